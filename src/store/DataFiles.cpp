#include "store/DataFiles.h"

#include "store/Database.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

namespace brelova::store {

namespace {

FileResult done()
{
    FileResult r;
    r.ok = true;
    return r;
}

FileResult failure(const QString& why)
{
    FileResult r;
    r.error = why;
    return r;
}

} // namespace

FileResult saveFileWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    // Never write into the target itself: it is replaced whole or stays as it was.
    f.setDirectWriteFallback(false);
    // No Text mode (its line-end translation differs between platforms) and no buffer, so
    // the one write() below reaches the file and a short write shows in its result.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(f.errorString());
    const qint64 written = f.write(bytes);
    if (written != bytes.size() || f.error() != QFileDevice::NoError) {
        // A short write sets no error, yet commit() would put the truncated file in place.
        const QString why = f.error() != QFileDevice::NoError
                                ? f.errorString()
                                : QStringLiteral("zapísalo sa len %1 z %2 bajtov (plný disk?)")
                                      .arg(qMax<qint64>(written, 0))
                                      .arg(bytes.size());
        f.cancelWriting();
        f.commit(); // discards the temporary file
        return failure(why);
    }
    if (!f.commit())
        return failure(f.errorString());
    return done();
}

// --- FolderFiles ------------------------------------------------------------------------------

QString FolderFiles::shownName(const QString& name) const
{
    return QDir::toNativeSeparators(path(name));
}

FileContent FolderFiles::read(const QString& name)
{
    FileContent c;
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly)) {
        if (QFileInfo::exists(path(name)))
            c.error = f.errorString();
        return c;
    }
    c.bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        c.bytes.clear();
        c.error = f.errorString();
        return c;
    }
    c.exists = true;
    return c;
}

FileResult FolderFiles::write(const QString& name, const QByteArray& bytes)
{
    return saveFileWhole(path(name), bytes);
}

FileResult FolderFiles::ensure(const QString& name, const QByteArray& bytes)
{
    const QFileInfo info(path(name));
    if (info.exists())
        return info.isFile() ? done() : failure(QStringLiteral("na jeho mieste je priečinok"));
    // Under the update's lock: another workstation's first change cannot be written over.
    return update(name, [&](const std::optional<QByteArray>& current) {
        return current ? std::nullopt : std::optional<QByteArray>(bytes);
    });
}

FileResult FolderFiles::remove(const QString& name)
{
    QFile f(path(name));
    if (!f.exists() || f.remove())
        return done();
    return failure(f.errorString());
}

FileResult FolderFiles::update(const QString& name, const Change& change)
{
    // Another workstation on the same folder takes the same lock; one that crashed holding it
    // leaves it stale, and QLockFile takes a stale lock over.
    QLockFile lock(path(name) + QStringLiteral(".lock"));
    // An update holds the lock for milliseconds; a lock file a kill left half written names no
    // process, and waiting out Qt's 30 s default would fail every update meanwhile.
    lock.setStaleLockTime(kStaleLockMs);
    // Short polls: QLockFile's own wait sleeps far longer than another update holds the lock.
    QElapsedTimer waited;
    waited.start();
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError)
            return failure(QStringLiteral("vedľa súboru sa nedá zapisovať"));
        if (waited.elapsed() > kLockWaitMs)
            return failure(QStringLiteral("súbor práve mení iný počítač, skús to znova"));
        QThread::msleep(10);
    }
    const FileContent now = read(name);
    if (now.failed())
        return failure(now.error);
    const std::optional<QByteArray> next =
        change(now.exists ? std::optional<QByteArray>(now.bytes) : std::nullopt);
    if (!next)
        return done();
    return write(name, *next);
}

// --- TableFiles -------------------------------------------------------------------------------

TableFiles::TableFiles(Database& db, RowLock lock) : m_db(db), m_lock(lock) {}

QString TableFiles::createStatement(const QString& blobType)
{
    return QStringLiteral("CREATE TABLE \"Subory\" (\"Nazov\" TEXT PRIMARY KEY NOT NULL, "
                          "\"Obsah\" %1 NOT NULL)")
        .arg(blobType);
}

QString TableFiles::shownName(const QString& name) const
{
    return name + QStringLiteral(" na serveri");
}

std::optional<QByteArray> TableFiles::select(const QString& name, bool lock)
{
    std::optional<QByteArray> bytes;
    QString sql = QStringLiteral("SELECT \"Obsah\" FROM \"Subory\" WHERE \"Nazov\" = ?");
    if (lock && m_lock == RowLock::ForUpdate)
        sql += QStringLiteral(" FOR UPDATE");
    m_db.query(sql, {name}, [&](const Row& row) { bytes = row.value(0).toByteArray(); });
    return bytes;
}

FileContent TableFiles::read(const QString& name)
{
    FileContent c;
    try {
        const std::optional<QByteArray> bytes = select(name, false);
        c.exists = bytes.has_value();
        c.bytes = bytes.value_or(QByteArray());
    } catch (const StoreError& e) {
        c.error = storeErrorText(e);
    }
    return c;
}

FileResult TableFiles::change(const QString& sql, const QVariantList& params)
{
    try {
        Database::WriteTransaction tx(m_db);
        m_db.exec(sql, params);
        tx.commit();
    } catch (const StoreError& e) {
        return failure(storeErrorText(e));
    }
    return done();
}

FileResult TableFiles::write(const QString& name, const QByteArray& bytes)
{
    return change(QStringLiteral("INSERT INTO \"Subory\" (\"Nazov\", \"Obsah\") VALUES (?, ?) "
                                 "ON CONFLICT (\"Nazov\") DO UPDATE SET \"Obsah\" = "
                                 "excluded.\"Obsah\""),
                  {name, bytes});
}

FileResult TableFiles::ensure(const QString& name, const QByteArray& bytes)
{
    return change(QStringLiteral("INSERT INTO \"Subory\" (\"Nazov\", \"Obsah\") VALUES (?, ?) "
                                 "ON CONFLICT (\"Nazov\") DO NOTHING"),
                  {name, bytes});
}

FileResult TableFiles::remove(const QString& name)
{
    return change(QStringLiteral("DELETE FROM \"Subory\" WHERE \"Nazov\" = ?"), {name});
}

FileResult TableFiles::update(const QString& name, const Change& changed)
{
    // A missing row cannot be locked: when another workstation inserts it first, our insert
    // fails on the key and the second round finds the row and locks it.
    for (int round = 0;; ++round) {
        try {
            Database::WriteTransaction tx(m_db);
            const std::optional<QByteArray> now = select(name, true);
            const std::optional<QByteArray> next = changed(now);
            if (!next)
                return done();
            if (now)
                m_db.exec(QStringLiteral("UPDATE \"Subory\" SET \"Obsah\" = ? WHERE \"Nazov\" = ?"),
                          {*next, name});
            else
                m_db.exec(
                    QStringLiteral("INSERT INTO \"Subory\" (\"Nazov\", \"Obsah\") VALUES (?, ?)"),
                    {name, *next});
            tx.commit();
            return done();
        } catch (const DuplicateKeyError& e) {
            if (round > 0)
                return failure(storeErrorText(e));
        } catch (const StoreError& e) {
            return failure(storeErrorText(e));
        }
    }
}

} // namespace brelova::store
