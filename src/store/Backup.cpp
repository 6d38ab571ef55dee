#include "store/Backup.h"

#include "store/Database.h"
#include "store/FileSync.h"
#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <future>
#include <sqlite3.h>

namespace brelova::store {

namespace {

QByteArray uri(const QString& path, const char* mode)
{
    QString abs = QFileInfo(path).absoluteFilePath();
    QString prefix = QStringLiteral("file://");
    if (!abs.startsWith(u'/'))
        prefix += u'/';
    return (prefix + QString::fromUtf8(QUrl::toPercentEncoding(abs, "/:")) +
            QStringLiteral("?mode=") + QLatin1String(mode))
        .toUtf8();
}

struct Connection
{
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

[[noreturn]] void fail(const QString& file, sqlite3* db, const QString& what, int rc)
{
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    throw StoreError(file, what + QStringLiteral(": ") + detail, rc);
}

void open(Connection& c, const QString& path, const char* mode, int flags)
{
    const int rc =
        sqlite3_open_v2(uri(path, mode).constData(), &c.db, flags | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK)
        fail(path, c.db, QStringLiteral("cannot open"), rc);
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, Database::kBusyTimeoutMs);
}

void copyPages(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        throw OpenError(source, OpenError::Reason::Missing, QStringLiteral("no such file"));
    Connection from;
    Connection to;
    // The source only read; it must exist (mode=ro never creates).
    open(from, source, "ro", SQLITE_OPEN_READONLY);
    open(to, target, "rwc", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Read through the mapped file. The copy is a new file that nobody else sees: no journal
    // and no flush of each step; a failed copy is thrown away and a good one flushed whole.
    sqlite3_exec(from.db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    sqlite3_exec(to.db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(to.db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b)
        fail(target, to.db, QStringLiteral("backup"), sqlite3_extended_errcode(to.db));
    // All pages in one step: the copy is taken under one read lock, one committed state.
    // A writer in the middle of its commit holds the file briefly; wait for it as a write
    // would.
    int rc = SQLITE_OK;
    for (int waited = 0;; waited += 50) {
        rc = sqlite3_backup_step(b, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= Database::kBusyTimeoutMs)
            break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        fail(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? source : target,
             rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? from.db : to.db, QStringLiteral("backup"),
             rc);
    // The copy keeps a rollback journal like every library file.
    sqlite3_exec(to.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

} // namespace

void copyDatabase(const QString& source, const QString& target, DbKind kind)
{
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw StoreError(target, QStringLiteral("file exists already"));
    try {
        copyPages(source, target);
        // The flush goes on while the copy is checked: the check reads what is in memory.
        std::future<bool> flushed = std::async(std::launch::async, syncFile, target);
        try {
            // What start-up would refuse is no copy.
            Database check(target, kind, Database::Mode::Library);
        } catch (...) {
            flushed.wait();
            throw;
        }
        if (!flushed.get())
            throw StoreError(target, QStringLiteral("cannot flush the copy to disk"));
    } catch (const StoreError&) {
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace brelova::store
