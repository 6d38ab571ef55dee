/*
 * Gives the library one way to reach its tables, whether they lie in a SQLite file, in an
 * in-memory copy of a foreign file or on a server connection shared between Database objects. A
 * file passes header, folder and journal checks before SQLite opens it, and configure() validates
 * the content before it sets the journal mode. Afterwards exec, query and scalar branch on
 * m_server, and transactions nest through a depth counter, held per object for SQLite and on the
 * shared connection for the server. Rollbacks, own writes and foreign commits feed changeStamp(),
 * by which a caller learns that something it read earlier may be stale.
 */
#include "store/Database.h"

#include "store/FileSync.h"
#include "store/Ordering.h"
#include "store/ServerConnection.h"
#include "store/ServerSchema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <sqlite3.h>

namespace brelova::store {

namespace {

// Finalizes the statement on each way out of a scope, also when a row callback or fail() throws.
// An unfinalized statement would keep its read lock and make sqlite3_close refuse.
struct StmtGuard
{
    sqlite3_stmt* st;
    ~StmtGuard() { sqlite3_finalize(st); }
};

// Sorts a SQLite error into the reason a refusal carries. The Database constructor puts a file
// back after a failed recovery only for some of these reasons, so moving a code to another case
// also changes when that happens.
OpenError::Reason reasonFor(int rc)
{
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xFF is 11, SQLITE_CORRUPT.
    switch (rc & 0xFF) {
    case SQLITE_NOTADB:
        return OpenError::Reason::NotADatabase;
    case SQLITE_CORRUPT:
        return OpenError::Reason::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenError::Reason::Locked;
    case SQLITE_CANTOPEN:
        return OpenError::Reason::Missing;
    default:
        return OpenError::Reason::Other;
    }
}

// A URI for the file, so the open mode travels with the name (mode=rw never creates) and
// names holding '?', '#' or '%' stay names.
QString fileUri(const QString& path, const char* mode)
{
    QString abs = QFileInfo(path).absoluteFilePath();
    QString prefix = QStringLiteral("file://");
    if (!abs.startsWith(u'/'))
        prefix += u'/'; // a drive letter: file:///C:/...
    return prefix + QString::fromUtf8(QUrl::toPercentEncoding(abs, "/:")) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

// Tells a file that cannot be opened (nullopt) from an empty one (no bytes). RecoveryCopy relies
// on this: nullopt compares unequal to every byte array, so a journal that has vanished counts as
// changed.
std::optional<QByteArray> bytesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Overwrites in place, unlike writeNew() below, because putBack() has to restore a file that
// exists already.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    // Closing hands QFile's buffer to the system; syncFile works from the path and could not flush
    // bytes still held in this object.
    f.close();
    return syncFile(path);
}

// A journal that SQLite may take for the leftover of a crash and roll back into the file.
bool mayBeHotJournal(const QString& journal)
{
    // The explicit length makes this exactly 8 bytes. A missing, empty or shorter journal yields
    // fewer bytes from read(8), so it does not match and no copy is made.
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    QFile f(journal);
    return f.open(QIODevice::ReadOnly) && f.read(8) == magic;
}

// A copy of a library database and of the journal beside it, made before SQLite rolls the
// journal back into the file. A database put back from a copy while the journal of another
// state lay beside it would otherwise be changed and broken by that rollback. The copies are
// named so that SQLite recovers the copy from its own journal copy too.
class RecoveryCopy
{
public:
    // Nothing to keep when no journal that could be hot lies beside the file.
    static std::optional<RecoveryCopy> make(const QString& path)
    {
        const QString journal = path + QStringLiteral("-journal");
        if (!mayBeHotJournal(journal))
            return std::nullopt;
        // Both files are read whole into memory before SQLite touches either. The same bytes later
        // serve to write the copy, to notice what the recovery changed and to put it back.
        const std::optional<QByteArray> file = bytesOf(path);
        const std::optional<QByteArray> log = bytesOf(journal);
        if (!file || !log)
            throw OpenError(path, OpenError::Reason::Other,
                            QStringLiteral("cannot read the file and its journal"));
        RecoveryCopy c;
        c.m_path = path;
        c.m_journal = journal;
        c.m_file = *file;
        c.m_journalBytes = *log;
        // Looks for a free name: first the path with the suffix alone, then the same with "-2",
        // "-3" and so on. A name is free only when neither the copy nor its journal exists, since
        // a stray journal beside a new copy could be rolled back into it.
        for (int n = 1;; ++n) {
            c.m_copy = path + Database::keptCopySuffix() +
                       (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
            const QString copyJournal = c.m_copy + QStringLiteral("-journal");
            if (!QFileInfo::exists(c.m_copy) && !QFileInfo::exists(copyJournal))
                break;
            // The same pair kept by an earlier start: no second copy of it.
            if (bytesOf(c.m_copy) == c.m_file && bytesOf(copyJournal) == c.m_journalBytes) {
                // Marks the pair as belonging to an earlier start, so that discard() leaves it in
                // place whatever happens in this one.
                c.m_reused = true;
                return c;
            }
        }
        const QString copyJournal = c.m_copy + QStringLiteral("-journal");
        // The database is written before its journal, and a failure of either removes both: half a
        // pair could not be recovered later. The throw stops the opening, so SQLite does not start
        // a rollback without a copy on disk.
        if (!writeNew(c.m_copy, c.m_file) || !writeNew(copyJournal, c.m_journalBytes)) {
            QFile::remove(c.m_copy);
            QFile::remove(copyJournal);
            throw OpenError(
                path, OpenError::Reason::Other,
                QStringLiteral("cannot keep a copy before recovering from the journal"));
        }
        // Flushes the folder as well, so that the new names, not only the bytes, survive a power
        // failure during the recovery that follows.
        syncFolder(QFileInfo(path).absolutePath());
        return c;
    }

    const QString& copyPath() const { return m_copy; }

    // Recovery went well: the copy is not needed.
    void discard()
    {
        if (m_reused)
            return;
        // Calling this twice does no harm: removing a file that is gone just returns false. The
        // constructor relies on that when putBack() has discarded the copy already.
        QFile::remove(m_copy);
        QFile::remove(m_copy + QStringLiteral("-journal"));
    }

    // The file was refused: when the recovery changed the file or took its journal, both go
    // back byte for byte. True when the copy is kept (and named in the refusal).
    bool putBack()
    {
        const bool fileSame = bytesOf(m_path) == m_file;
        const bool journalSame = bytesOf(m_journal) == m_journalBytes;
        // Nothing was changed, so there is nothing to restore and the copy would only repeat what
        // lies beside it. False tells the caller to name no kept copy.
        if (fileSame && journalSame) {
            discard();
            return false;
        }
        if (!fileSame)
            writeWhole(m_path, m_file);
        if (!journalSame)
            writeWhole(m_journal, m_journalBytes);
        // A journal that the recovery deleted is created anew here, so its folder entry needs
        // flushing too.
        syncFolder(QFileInfo(m_path).absolutePath());
        return true;
    }

private:
    // NewOnly makes the open fail when the name has been taken since make() looked, so a file that
    // appeared in between is not overwritten.
    static bool writeNew(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        return syncFile(path);
    }

    QString m_path, m_journal;
    // Contents as they were before SQLite opened the file; putBack() compares against these and
    // not against the copy on disk.
    QByteArray m_file, m_journalBytes;
    QString m_copy;
    bool m_reused = false;
};

// Journals and recovery need new files beside the database: a folder that takes none makes
// the first save fail.
bool folderTakesFiles(const QString& folder)
{
    // The random name keeps two workstations that probe the same folder at once from meeting on
    // one file, which NewOnly would report as a folder that takes none.
    QFile probe(folder + QStringLiteral("/.brelova-zapis-") +
                QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

// Turns a cell into a QVariant by the type of the stored value, not by the declared type of the
// column. SQL NULL becomes an invalid QVariant, so callers can tell it from an empty text or a
// zero.
QVariant columnValue(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for a zero-length blob. The QByteArray is then empty, but
        // the QVariant holding it is valid and so stays distinct from NULL.
        auto p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    default: {
        // The text is fetched before its length: sqlite3_column_text may convert the value, and
        // sqlite3_column_bytes then measures the converted form. Passing the length also keeps
        // text with an embedded zero byte whole.
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
    }
    }
}

// Reads a cell as text whatever it holds, so an integer 12 gives "12". NULL gives a null QString,
// while an empty text gives an empty one that is not null.
QString columnText(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return QString();
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
}

// Opens a file in steps that go from harmless to invasive: file type, header, folder probe,
// recovery copy, connection. The copy has to come before openConnection(), because SQLite's first
// read there may already roll a journal back into the file. When a step throws, the destructor
// does not run, so openConnection() releases its own handles.
Database::Database(const QString& path, DbKind kind, Mode mode, Check check)
    : m_path(path), m_kind(kind), m_mode(mode), m_fullCheck(check == Check::Full)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw OpenError(path, OpenError::Reason::Other, QStringLiteral("a folder, not a file"));
    if (!info.isFile())
        throw OpenError(path, OpenError::Reason::Missing, QStringLiteral("no such file"));
    checkHeader(path);
    // The other modes skip both the folder probe and the recovery copy.
    if (mode != Mode::Library) {
        openConnection();
        return;
    }
    if (!folderTakesFiles(info.absolutePath()))
        throw OpenError(path, OpenError::Reason::ReadOnly,
                        QStringLiteral("the folder takes no new files"));
    std::optional<RecoveryCopy> copy = RecoveryCopy::make(path);
    // A crash in the middle of a write: what SQLite rolls back is read in full.
    if (copy)
        m_fullCheck = true;
    try {
        openConnection();
    } catch (OpenError& e) {
        // Only a file refused for its content goes back: after a busy or any other failure the
        // recovery did not run, and another workstation's commit may have changed the file.
        const bool refused = e.reason() == OpenError::Reason::Damaged ||
                             e.reason() == OpenError::Reason::NotADatabase ||
                             e.reason() == OpenError::Reason::WrongSchema;
        // `e` is caught by reference, so the rethrow below carries the path of the kept copy to
        // the caller. When putBack() returns false the else branch runs, and its discard() finds
        // nothing left to remove or leaves a reused pair alone.
        if (copy && refused && copy->putBack())
            e.setKeptCopy(copy->copyPath());
        else if (copy)
            copy->discard();
        throw;
    }
    if (copy)
        copy->discard();
}

void Database::openConnection()
{
    // Never CREATE: a mistyped path must not become a new empty database.
    const bool ro = m_mode == Mode::ForeignReadOnly;
    // A foreign file is opened read-only both in the flags and in the URI's mode.
    const int flags = SQLITE_OPEN_URI | (ro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    const QByteArray uri = fileUri(m_path, ro ? "ro" : "rw").toUtf8();
    int rc = sqlite3_open_v2(uri.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 normally hands out a handle even when it fails, and that handle owns the
        // message. So the text is copied first and the handle closed after; the handle is null
        // only when memory ran out.
        QString msg =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("cannot open");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw OpenError(m_path, reasonFor(rc), msg, rc);
    }
    // Without extended codes fail() would see the plain SQLITE_CONSTRAINT and could not recognize
    // a duplicate key.
    sqlite3_extended_result_codes(m_db, 1);
    // A rollback undoes content an ordering may have been built from.
    sqlite3_rollback_hook(
        m_db, [](void* self) { static_cast<Database*>(self)->noteRollback(); }, this);
    try {
        configure();
    } catch (...) {
        // sqlite3_close refuses while a prepared statement is alive, so the statement goes first.
        // Both pointers are cleared to leave no dangling handle in the object.
        sqlite3_finalize(m_dataVersion);
        m_dataVersion = nullptr;
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

// SQLite calls this while another connection holds a lock: 1 means try again, 0 means give up with
// SQLITE_BUSY. `count` is the number of earlier calls for the same lock, so 0 marks a new wait and
// starts the clock.
int Database::onBusy(void* self, int count)
{
    auto* db = static_cast<Database*>(self);
    if (count == 0)
        db->m_waited.start();
    const qint64 left = db->m_busyTimeoutMs - db->m_waited.elapsed();
    if (left <= 0)
        return 0;
    // The last slice is cut to what is left. With a timeout of 250 ms and slices of 100, say, the
    // waits are 100, 100 and 50, and the next call gives up.
    const int slice = int(std::min<qint64>(kWaitSliceMs, left));
    try {
        // The hook replaces the sleep and is told how long this slice may last. A hook that
        // returns at once makes SQLite retry at once.
        if (db->m_waitHook) {
            db->m_waitHook(slice);
            return 1;
        }
    } catch (...) {
        return 0; // nothing may unwind through SQLite
    }
    sqlite3_sleep(slice);
    return 1;
}

// Builds a Database over an in-memory copy that `fill` creates, for a file SQLite cannot read
// itself. It counts as ForeignReadOnly although the handle is writable, so configure() leaves the
// journal mode alone; an in-memory database cannot be switched to DELETE.
Database::Database(const QString& path, DbKind kind, const std::function<void(Database&)>& fill)
    : m_path(path), m_kind(kind), m_mode(Mode::ForeignReadOnly), m_copy(true)
{
    const int rc =
        sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw OpenError(path, OpenError::Reason::Other, QStringLiteral("no memory for a copy"), rc);
    }
    sqlite3_extended_result_codes(m_db, 1);
    try {
        // The inner try turns other store errors into an OpenError naming the file that `path`
        // stands for; the outer one closes the handle whatever was thrown, since no destructor
        // runs.
        try {
            fill(*this);
            // From here on the copy is as read-only as the file it stands for.
            exec(QStringLiteral("PRAGMA query_only=ON"));
        } catch (const OpenError&) {
            throw;
        } catch (const StoreError& e) {
            throw OpenError(path, OpenError::Reason::Other, e.message(), e.sqliteCode());
        }
        configure();
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

// On the server there is no file, so m_path holds the name of the kind's first table and error
// messages name that instead. No SQLite handle is opened, which is why the methods test m_server
// before they touch m_db.
Database::Database(std::shared_ptr<ServerConnection> server, DbKind kind)
    : m_path(databaseDef(kind).tables.front().name), m_kind(kind), m_mode(Mode::Library),
      m_server(std::move(server))
{
    checkServerSchema(*this);
}

// The order matters: optimizing needs a working connection, the orderings were built on this
// object and have to go while it is whole, and the statements must be finalized before their
// connection closes. Finalizing a statement that was not prepared does nothing.
Database::~Database()
{
    optimizeAtClose();
    m_orderings.clear();
    sqlite3_finalize(m_dataVersion);
    sqlite3_finalize(m_beginRead);
    sqlite3_finalize(m_endRead);
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Database::optimizeAtClose() noexcept
{
    // Keeps the planner's statistics current for the tables this connection queried. A
    // sample is enough and keeps the close short; a busy file just keeps the old statistics.
    if (!m_db || m_copy || m_mode == Mode::ForeignReadOnly || !sqlite3_get_autocommit(m_db) ||
        sqlite3_db_readonly(m_db, "main") != 0)
        return;
    // Takes out onBusy, so that closing does not call the wait hook or wait for the full timeout;
    // 100 ms is the most it waits for a lock.
    sqlite3_busy_handler(m_db, nullptr, nullptr);
    sqlite3_busy_timeout(m_db, 100);
    sqlite3_exec(m_db, "PRAGMA analysis_limit=1000; PRAGMA main.optimize", nullptr, nullptr,
                 nullptr);
}

void Database::analyze()
{
    // The connection is shared with other tables, so only this kind's table is analyzed. The
    // SQLite branch names main and so leaves attached files out.
    if (m_server) {
        exec(QStringLiteral("ANALYZE ") + quoted(databaseDef(m_kind).tables.front().name));
        return;
    }
    exec(QStringLiteral("ANALYZE main"));
}

void Database::checkHeader(const QString& path) const
{
    // Checked before SQLite sees the file: it takes an empty file for a new database.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw OpenError(path, OpenError::Reason::Other,
                        QStringLiteral("cannot read: ") + f.errorString());
    // A SQLite file starts with a header of 100 bytes, so a shorter one is refused further down
    // even when its first bytes match.
    const QByteArray head = f.read(100);
    if (head.isEmpty())
        throw OpenError(path, OpenError::Reason::NotADatabase, QStringLiteral("empty file"));
    // The length 16 takes in the terminating zero byte, which is part of the signature. The Jet
    // signature below needs its length too, since it begins with a zero byte: 4 bytes and 15
    // letters make 19.
    static const QByteArray magic("SQLite format 3\0", 16);
    if (head.startsWith(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19)))
        throw OpenError(path, OpenError::Reason::JetFile,
                        QStringLiteral("an Access (Jet) file, read only through a copy"));
    if (head.size() < 100 || !head.startsWith(magic))
        throw OpenError(path, OpenError::Reason::NotADatabase,
                        QStringLiteral("not a SQLite database"));
}

void Database::setBusyTimeout(int ms)
{
    // onBusy reads this on each call, so a new value applies even to a wait under way, and SQLite
    // itself need not be told.
    m_busyTimeoutMs = ms;
}

// Prepares an opened connection, first for reading and then for writing. The busy handler comes
// first because the very first read may meet a lock. The settings that can alter the file come
// after validate(), so a refused file is not switched to another journal mode.
void Database::configure()
{
    // Waits in slices, so the hook can keep a window alive.
    sqlite3_busy_handler(m_db, &Database::onBusy, this);
    // Defensive mode makes SQLite refuse SQL that could corrupt the file on purpose, such as edits
    // of the schema table.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    auto pragma = [&](const QString& sql) -> QString {
        try {
            return scalar(sql).toString();
        } catch (const StoreError& e) {
            throw OpenError(m_path, reasonFor(e.sqliteCode()), e.message(), e.sqliteCode());
        }
    };
    // Functions with side effects never run from a file's own views or triggers.
    pragma(QStringLiteral("PRAGMA trusted_schema=OFF"));
    // Only reads until the file has proved to be what it should be: a refused file stays as
    // it was.
    validate(QStringLiteral("main"), m_path, m_kind,
             m_mode == Mode::Library && databaseDef(m_kind).ownedByLibrary, m_fullCheck);
    if (m_mode != Mode::ForeignReadOnly) {
        // SQLite falls back to read-only when a file opened for writing is write-protected,
        // without reporting an error, so it has to be asked.
        if (sqlite3_db_readonly(m_db, "main") == 1)
            throw OpenError(m_path, OpenError::Reason::ReadOnly,
                            QStringLiteral("file is read-only"));
        // A rollback journal: WAL neither works on a network share nor commits two attached
        // files atomically. Another program may have switched the file to WAL; switch back.
        const QString jm = pragma(QStringLiteral("PRAGMA main.journal_mode=DELETE"));
        if (jm.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw OpenError(m_path, OpenError::Reason::Other,
                            QStringLiteral("journal mode stays ") + jm);
    }
    pragma(QStringLiteral("PRAGMA main.synchronous=FULL"));
    if (pragma(QStringLiteral("PRAGMA main.synchronous")) != QLatin1String("2"))
        throw OpenError(m_path, OpenError::Reason::Other,
                        QStringLiteral("synchronous is not FULL"));
    // EXCLUSIVE would keep the other instance out for good.
    if (!m_copy && pragma(QStringLiteral("PRAGMA locking_mode=NORMAL"))
                           .compare(QLatin1String("normal"), Qt::CaseInsensitive) != 0)
        throw OpenError(m_path, OpenError::Reason::Other, QStringLiteral("locking mode stays"));
}

// Checks the schema named `schema` against the definition of `kind`, for the main file as for an
// attached one. Errors name `path`, which for an attached file differs from m_path. With `library`
// set, the ids, the type of each defined column, the counters and the indexes must fit too;
// otherwise tables, named fields and the counter are enough.
void Database::validate(const QString& schema, const QString& path, DbKind kind, bool library,
                        bool fullCheck)
{
    const DatabaseDef& def = databaseDef(kind);
    const QString q = quoted(schema);
    auto openError = [&](const StoreError& e) {
        return OpenError(path, reasonFor(e.sqliteCode()), e.message(), e.sqliteCode());
    };
    auto scalarText = [&](const QString& sql) {
        try {
            return scalar(sql).toString();
        } catch (const StoreError& e) {
            throw openError(e);
        }
    };
    auto rows = [&](const QString& sql, const QVariantList& params,
                    const std::function<void(const Row&)>& row) {
        try {
            query(sql, params, row);
        } catch (const StoreError& e) {
            throw openError(e);
        }
    };
    // The first read: garbage shows up here as "not a database", a torn file as damaged.
    scalarText(QStringLiteral("PRAGMA ") + q + QStringLiteral(".schema_version"));
    if (library) {
        if (fullCheck) {
            // quick_check returns the single row "ok" or a list of problems. scalar() takes the
            // first row, so the refusal quotes the first problem found.
            const QString check =
                scalarText(QStringLiteral("PRAGMA ") + q + QStringLiteral(".quick_check"));
            if (check != QLatin1String("ok"))
                throw OpenError(path, OpenError::Reason::Damaged, check);
        }
        if (scalarText(QStringLiteral("PRAGMA ") + q + QStringLiteral(".application_id")).toInt() !=
            def.applicationId)
            throw OpenError(path, OpenError::Reason::WrongSchema,
                            QStringLiteral("not a database of this kind (application id)"));
        const int version =
            scalarText(QStringLiteral("PRAGMA ") + q + QStringLiteral(".user_version")).toInt();
        // Only the exact number passes: a file with a higher schema version is refused like one
        // with a lower.
        if (version != kSchemaVersion)
            throw OpenError(
                path, OpenError::Reason::WrongSchema,
                QStringLiteral("schema version %1, expected %2").arg(version).arg(kSchemaVersion));
    }
    for (const TableDef& t : def.tables) {
        struct Col
        {
            QString type;
            int pk = 0;
        };
        // Field names are matched with their case, as QHash compares strings exactly. A missing
        // table raises no SQL error but yields no rows, hence the test for an empty hash.
        QHash<QString, Col> present;
        rows(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1, ?2)"),
             {t.name, schema}, [&](const Row& row) {
                 present.insert(row.text(0), Col{row.text(1), int(row.integer(2))});
             });
        if (present.isEmpty())
            throw OpenError(path, OpenError::Reason::WrongSchema,
                            QStringLiteral("table %1 is missing").arg(t.name));
        for (const ColumnDef& c : t.columns) {
            // Yes/no fields of another program's file are read by position: it names them as
            // it likes.
            if (!library && c.kind == ColumnKind::YesNo)
                continue;
            auto it = present.constFind(c.name);
            if (it == present.constEnd())
                throw OpenError(path, OpenError::Reason::WrongSchema,
                                QStringLiteral("table %1 lacks field %2").arg(t.name, c.name));
            // Columns that are not Text, yes/no fields and counters among them, are expected as
            // INTEGER.
            const bool integer = c.kind != ColumnKind::Text;
            // The counter is the rowid: walks in its index and the readable new ID rely on it.
            const bool typeOk =
                it->type.compare(integer ? QLatin1String("INTEGER") : QLatin1String("TEXT"),
                                 Qt::CaseInsensitive) == 0;
            // A copy keeps the counter as read, not as the rowid.
            if ((c.kind == ColumnKind::Counter && !m_copy && (!typeOk || it->pk != 1)) ||
                (library && !typeOk))
                throw OpenError(
                    path, OpenError::Reason::WrongSchema,
                    QStringLiteral("field %1.%2 has the wrong type").arg(t.name, c.name));
        }
        // The demands on counters and indexes that follow hold only for files the library owns.
        if (!library)
            continue;
        // The column list does not show AUTOINCREMENT, so the CREATE TABLE text is searched.
        // Without that word SQLite may give a number out twice: with rows 1 to 5, deleting 5 makes
        // the next new row 5 again, with it the next is 6.
        QString tableSql;
        rows(QStringLiteral("SELECT sql FROM ") + q +
                 QStringLiteral(".sqlite_schema WHERE type = 'table' AND name = ?1"),
             {t.name}, [&](const Row& row) { tableSql = row.text(0); });
        for (const ColumnDef& c : t.columns)
            if (c.kind == ColumnKind::Counter &&
                !tableSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                throw OpenError(
                    path, OpenError::Reason::WrongSchema,
                    QStringLiteral("counter %1.%2 may reuse values").arg(t.name, c.name));
        // The index of every field: a unique one refuses a second borrower with the same RC.
        struct Ix
        {
            bool unique = false;
            QStringList columns;
        };
        std::vector<Ix> indexes;
        // The list of indexes is read to its end first, and only then is each one asked for its
        // columns, in the order they have in the index.
        QStringList names;
        QVector<bool> uniques;
        rows(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?1, ?2)"),
             {t.name, schema}, [&](const Row& row) {
                 names << row.text(0);
                 uniques << (int(row.integer(1)) != 0);
             });
        for (int i = 0; i < names.size(); ++i) {
            Ix ix{uniques[i], {}};
            rows(QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"),
                 {names[i], schema}, [&](const Row& row) { ix.columns << row.text(0); });
            indexes.push_back(ix);
        }
        for (const IndexDef& want : t.indexes) {
            const ColumnDef* col = t.column(want.column);
            if (col && col->kind == ColumnKind::Counter)
                continue; // the rowid itself
            // The index name is not compared, only its shape. A plain index may have further
            // columns, since a search by its first one still works. A unique one must consist of
            // this column alone: unique over two columns, it would accept the same value twice
            // with different partners.
            bool found = false;
            for (const Ix& have : indexes)
                if (have.unique == want.unique && !have.columns.isEmpty() &&
                    have.columns.front() == want.column &&
                    (!want.unique || have.columns.size() == 1))
                    found = true;
            if (!found)
                throw OpenError(path, OpenError::Reason::WrongSchema,
                                QStringLiteral("index %1 on %2 is missing").arg(want.name, t.name));
        }
    }
}

// The caller owns the statement and must finalize it. Only the first statement of the text is
// compiled, so a call to exec, query or scalar carries a single one.
sqlite3_stmt* Database::prepare(const QString& sql) const
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK)
        fail(sql, sqlite3_extended_errcode(m_db));
    return st;
}

void Database::bind(sqlite3_stmt* st, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // SQLite counts parameters from 1, the list from 0.
        const int n = i + 1;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            // NULL is bound only for an invalid or nullptr QVariant. A null QString goes through
            // the default case and arrives as an empty text.
            sqlite3_bind_null(st, n);
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            sqlite3_bind_int64(st, n, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, n, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone before
            // the statement is stepped. The same holds for the text below.
            sqlite3_bind_blob(st, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        // Types without a case of their own are stored as the text QVariant makes of them.
        default: {
            const QByteArray utf8 = v.toString().toUtf8();
            sqlite3_bind_text(st, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
}

// Has to be called before another SQLite call on this connection, because sqlite3_errmsg describes
// the latest one. `rc` must be an extended code.
void Database::fail(const QString& what, int rc) const
{
    const QString msg = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
    // A type of its own lets a caller react to a taken key: TableFiles::update starts a second
    // round on it instead of giving up.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw DuplicateKeyError(m_path, msg, rc);
    throw StoreError(m_path, msg, rc);
}

void Database::exec(const QString& sql, const QVariantList& params)
{
    if (m_server) {
        m_server->run(sql, params, m_path);
        return;
    }
    StmtGuard g{prepare(sql)};
    bind(g.st, params);
    int rc;
    // Rows are stepped over and dropped, so a statement that returns some still runs to its end.
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(sql, sqlite3_extended_errcode(m_db));
}

// Hands the rows to the callback one at a time. The Row is a view that moves on with the result,
// so the callback has to take out what it wants to keep. On SQLite the statement is still open
// during the callback and holds its read lock; on the server the result has been fetched whole
// before.
void Database::query(const QString& sql, const QVariantList& params,
                     const std::function<void(const Row&)>& row)
{
    if (m_server) {
        const ServerConnection::Result res = m_server->run(sql, params, m_path);
        Row r(res.get(), 0);
        const int n = res.rows();
        for (int i = 0; i < n; ++i) {
            r.setRow(i);
            row(r);
        }
        return;
    }
    StmtGuard g{prepare(sql)};
    bind(g.st, params);
    int rc;
    const Row r(g.st);
    while ((rc = sqlite3_step(g.st)) == SQLITE_ROW)
        row(r);
    if (rc != SQLITE_DONE)
        fail(sql, sqlite3_extended_errcode(m_db));
}

// Gives the first column of the first row. No row and a NULL both come back as an invalid
// QVariant, which toInt() turns into 0. Further rows are not read.
QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    if (m_server) {
        const ServerConnection::Result res = m_server->run(sql, params, m_path);
        if (res.rows() == 0)
            return QVariant();
        return Row(res.get(), 0).value(0);
    }
    StmtGuard g{prepare(sql)};
    bind(g.st, params);
    int rc = sqlite3_step(g.st);
    if (rc == SQLITE_ROW)
        return columnValue(g.st, 0);
    if (rc != SQLITE_DONE)
        fail(sql, sqlite3_extended_errcode(m_db));
    return QVariant();
}

// Adds a second file to this connection under `schema`, with the demands configure() makes on the
// main file's kind, journal and synchronous setting. Without a `kind` the application id decides
// which one it is. On failure the file is detached again, so the same schema name can be used for
// the next attempt.
void Database::attach(const QString& path, const QString& schema, std::optional<DbKind> kind)
{
    if (m_server)
        throw StoreError(m_path, QStringLiteral("files are not attached on the server"));
    const QFileInfo info(path);
    if (info.isDir())
        throw OpenError(path, OpenError::Reason::Other, QStringLiteral("a folder, not a file"));
    if (!info.isFile())
        throw OpenError(path, OpenError::Reason::Missing, QStringLiteral("no such file"));
    checkHeader(path);
    // Kept apart from the second try block: when ATTACH itself fails there is nothing to detach.
    try {
        // mode=rw: attaching must not create a missing file either.
        exec(QStringLiteral("ATTACH DATABASE ?1 AS ") + quoted(schema),
             {QVariant(fileUri(path, "rw"))});
    } catch (const StoreError& e) {
        throw OpenError(path, reasonFor(e.sqliteCode()), e.message(), e.sqliteCode());
    }
    const QString q = quoted(schema);
    try {
        if (!kind) {
            const int appId =
                scalar(QStringLiteral("PRAGMA ") + q + QStringLiteral(".application_id")).toInt();
            // An id that fits none of the three kinds leaves `kind` empty, which is refused below.
            for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans})
                if (databaseDef(k).applicationId == appId)
                    kind = k;
            if (!kind)
                throw OpenError(path, OpenError::Reason::WrongSchema,
                                QStringLiteral("not a library database (application id)"));
        }
        validate(schema, path, *kind, databaseDef(*kind).ownedByLibrary);
        if (sqlite3_db_readonly(m_db, schema.toUtf8().constData()) == 1)
            throw OpenError(path, OpenError::Reason::ReadOnly, QStringLiteral("file is read-only"));
        // Both files need a rollback journal for one commit over both to be atomic.
        const QString jm =
            scalar(QStringLiteral("PRAGMA ") + q + QStringLiteral(".journal_mode=DELETE"))
                .toString();
        if (jm.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw OpenError(path, OpenError::Reason::Other,
                            QStringLiteral("journal mode stays ") + jm);
        // The synchronous setting belongs to each attached file separately, so the one made for
        // main in configure() does not cover this file.
        exec(QStringLiteral("PRAGMA ") + q + QStringLiteral(".synchronous=FULL"));
    } catch (const OpenError&) {
        // Uses sqlite3_exec and ignores its result, because detach() could throw and replace the
        // error that explains the refusal.
        sqlite3_exec(m_db, QByteArray("DETACH DATABASE " + q.toUtf8()).constData(), nullptr,
                     nullptr, nullptr);
        throw;
    } catch (const StoreError& e) {
        sqlite3_exec(m_db, QByteArray("DETACH DATABASE " + q.toUtf8()).constData(), nullptr,
                     nullptr, nullptr);
        throw OpenError(path, reasonFor(e.sqliteCode()), e.message(), e.sqliteCode());
    }
}

void Database::detach(const QString& schema)
{
    exec(QStringLiteral("DETACH DATABASE ") + quoted(schema));
}

bool Database::inTransaction() const
{
    if (m_server)
        return m_server->inTransaction();
    // SQLite leaves autocommit mode on BEGIN or an outermost SAVEPOINT, so read transactions count
    // here too.
    return sqlite3_get_autocommit(m_db) == 0;
}

Database::ReadTransaction::ReadTransaction(Database& db) : m_db(db)
{
    // On the server each statement reads one committed state and holds no lock after it.
    if (db.m_server || db.inTransaction())
        return;
    // The two statements are prepared once and kept for later read transactions; the destructor of
    // Database finalizes them.
    if (!db.m_beginRead) {
        db.m_beginRead = db.prepare(QStringLiteral("BEGIN DEFERRED"));
        db.m_endRead = db.prepare(QStringLiteral("COMMIT"));
    }
    const int rc = sqlite3_step(db.m_beginRead);
    // A statement must be reset before it can be stepped again, also after a failure.
    sqlite3_reset(db.m_beginRead);
    if (rc != SQLITE_DONE)
        db.fail(QStringLiteral("BEGIN DEFERRED"), sqlite3_extended_errcode(db.m_db));
    // Only the object that ran BEGIN ends the transaction. One created inside another transaction
    // leaves this false, and its destructor does nothing.
    m_began = true;
}

Database::ReadTransaction::~ReadTransaction()
{
    // SQLite can end a transaction by itself after a serious error; a COMMIT would then fail for
    // want of one.
    if (!m_began || !m_db.inTransaction())
        return;
    const int rc = sqlite3_step(m_db.m_endRead);
    sqlite3_reset(m_db.m_endRead);
    if (rc != SQLITE_DONE) // nothing was written: giving up the lock is all that matters
        sqlite3_exec(m_db.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Returns a reference, so that the assignments to depth() reach whichever counter applies.
int& Database::WriteTransaction::depth()
{
    // The library's tables on the server share one connection and so one transaction.
    return m_db.m_server ? m_db.m_server->transactionDepth() : m_db.m_txDepth;
}

Database::WriteTransaction::WriteTransaction(Database& db) : m_db(db)
{
    // Inside an open transaction this one becomes a savepoint named after its level: the outermost
    // is level 1 with a plain BEGIN, the next runs SAVEPOINT brelova_2. On SQLite, BEGIN IMMEDIATE
    // takes the write lock at once, so waiting for another writer happens here and not after half
    // of the work.
    m_savepoint = m_db.inTransaction();
    m_level = depth() + 1;
    if (m_db.m_server)
        m_db.m_server->command(
            m_savepoint ? QByteArray("SAVEPOINT brelova_" + QByteArray::number(m_level)).constData()
                        : "BEGIN",
            m_db.m_path);
    else
        m_db.exec(m_savepoint ? QStringLiteral("SAVEPOINT brelova_%1").arg(m_level)
                              : QStringLiteral("BEGIN IMMEDIATE"));
    // Set only after the command succeeded. When it throws, the destructor does not run and the
    // counter still has its old value.
    depth() = m_level;
}

Database::WriteTransaction::~WriteTransaction()
{
    // Leaving the scope without commit() undoes the work, whether by an exception or by an early
    // return such as the one in TableFiles::update when there is nothing to change.
    if (!m_done)
        rollback();
}

void Database::WriteTransaction::rollback() noexcept
{
    if (m_db.m_server) {
        if (m_savepoint) {
            const QByteArray name = "brelova_" + QByteArray::number(m_level);
            // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE then
            // removes it, so its name and level are free again.
            m_db.m_server->commandQuietly(QByteArray("ROLLBACK TO " + name).constData());
            m_db.m_server->commandQuietly(QByteArray("RELEASE " + name).constData());
        } else {
            m_db.m_server->commandQuietly("ROLLBACK");
        }
        m_db.noteRollback();
        depth() = m_level - 1;
        m_done = true;
        return;
    }
    // After an error such as a full disk SQLite may have rolled back already. Then only the
    // bookkeeping below remains to be done.
    if (m_db.inTransaction()) {
        if (m_savepoint) {
            const QByteArray name = "brelova_" + QByteArray::number(m_level);
            sqlite3_exec(m_db.handle(), QByteArray("ROLLBACK TO " + name).constData(), nullptr,
                         nullptr, nullptr);
            sqlite3_exec(m_db.handle(), QByteArray("RELEASE " + name).constData(), nullptr, nullptr,
                         nullptr);
        } else {
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    // Needed although a rollback hook is installed, since undoing to a savepoint ends no
    // transaction and does not fire the hook.
    m_db.noteRollback();
    m_db.m_txDepth = m_level - 1;
    m_done = true;
}

void Database::WriteTransaction::commit()
{
    if (m_done)
        throw StoreError(m_db.path(), QStringLiteral("transaction ended already"));
    // Transactions must end from the inside out. With an outer one at level 1 and an inner one
    // still open the depth is 2, so committing the outer throws.
    if (depth() != m_level)
        throw StoreError(m_db.path(), QStringLiteral("an inner transaction is still open"));
    if (m_db.m_server) {
        if (m_savepoint)
            m_db.m_server->command(
                QByteArray("RELEASE brelova_" + QByteArray::number(m_level)).constData(),
                m_db.m_path);
        else
            commitOnServer();
    } else {
        // Releasing an inner savepoint only merges its changes into the outer transaction, which
        // can still undo them. When the statement throws, m_done stays false and the destructor
        // rolls back.
        m_db.exec(m_savepoint ? QStringLiteral("RELEASE brelova_%1").arg(m_level)
                              : QStringLiteral("COMMIT"));
    }
    m_done = true;
    depth() = m_level - 1;
}

// Returns the one Ordering of this table and column, creating it at the first request. They are
// held by unique_ptr, so references given out stay valid when the vector grows.
Ordering& Database::ordering(const QString& table, const QString& column)
{
    for (auto& o : m_orderings)
        if (o->table() == table && o->column() == column)
            return *o;
    m_orderings.push_back(std::make_unique<Ordering>(*this, table, column));
    return *m_orderings.back();
}

// Lists only the orderings somebody has asked for so far. The pointers stay owned by this object.
std::vector<Ordering*> Database::orderingsOf(const QString& table) const
{
    std::vector<Ordering*> result;
    for (const auto& o : m_orderings)
        if (o->table() == table)
            result.push_back(o.get());
    return result;
}

// Returns a number that differs from the previous one when the data may have changed between the
// two calls. It is meant for comparing with an earlier stamp and says nothing about what changed.
quint64 Database::changeStamp()
{
    if (m_server)
        return serverStamp();
    if (!m_dataVersion)
        m_dataVersion = prepare(QStringLiteral("PRAGMA main.data_version"));
    const int rc = sqlite3_step(m_dataVersion);
    const qint64 dataVersion = rc == SQLITE_ROW ? sqlite3_column_int64(m_dataVersion, 0) : -1;
    // Resetting ends the read; a statement left in the middle of its result would hold a lock and
    // keep other workstations from committing.
    sqlite3_reset(m_dataVersion);
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("PRAGMA data_version"), sqlite3_extended_errcode(m_db));
    // data_version moves when another connection commits; total_changes when this one
    // writes; a rollback takes back what was written.
    return stampFor({dataVersion, qint64(sqlite3_total_changes64(m_db)), m_rollbacks});
}

quint64 Database::stampFor(const StampParts& now)
{
    // Folds three counters into one. If {5, 12, 0} gave stamp 3, a write of our own makes it {5,
    // 13, 0} and the stamp 4, and asking again without a change gives 4 once more.
    if (!(now == m_stampParts)) {
        m_stampParts = now;
        ++m_stamp;
    }
    return m_stamp;
}

} // namespace brelova::store

namespace brelova::store {

void Database::WriteTransaction::commitOnServer()
{
    // A commit the server refuses (a serialization failure found at commit) has rolled back.
    try {
        m_db.m_server->command("COMMIT", m_db.m_path);
    } catch (...) {
        // Clears whatever the failed COMMIT left open on the shared connection. Setting m_done
        // below keeps the destructor from rolling back and lowering the depth a second time.
        m_db.m_server->commandQuietly("ROLLBACK");
        m_db.noteRollback();
        depth() = m_level - 1;
        m_done = true;
        throw;
    }
}

quint64 Database::serverStamp()
{
    // A statement trigger counts the commits that change the table, so a look at one row
    // tells whether anything changed.
    const qint64 count =
        scalar(QStringLiteral("SELECT \"Pocet\" FROM \"Zmeny\" WHERE \"Tabulka\" = ?"),
               {databaseDef(m_kind).tables.front().name})
            .toLongLong();
    // The middle part, SQLite's count of own changes, has no counterpart here and stays 0. A
    // missing row reads as count 0.
    return stampFor({count, 0, m_rollbacks});
}

} // namespace brelova::store

namespace brelova::store {

// Makes a check followed by a write hold against other writers until the transaction ends. On
// SQLite the write transaction already keeps them out, so only its presence is tested. On the
// server an advisory lock on the pair of `what` and the hashed key does it; different keys with
// the same hash merely wait for each other.
void Database::guardCheck(Guard what, const QString& key)
{
    // The depth is tested as well because a read transaction also satisfies inTransaction() but
    // keeps no other writer out.
    if (!inTransaction() || (m_server ? m_server->transactionDepth() : m_txDepth) == 0)
        throw StoreError(m_path, QStringLiteral("a guarded check outside a write transaction"));
    if (!m_server)
        return;
    // A null key is replaced because a NULL argument would make the lock function return without
    // locking. The lock has no release of its own; PostgreSQL drops it at commit or rollback.
    scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?, hashtext(?))"),
           {int(what), key.isNull() ? QStringLiteral("") : key});
}

// Empties a table and starts its counter again at 1. This takes more than one statement and opens
// no transaction, so a caller who needs both or neither has to hold a WriteTransaction.
void Database::clearTable(const QString& table)
{
    if (m_server) {
        exec(QStringLiteral("DELETE FROM ") + quoted(table));
        // The third argument false means the value 1 has not been used, so the next row gets 1 and
        // not 2. The name is passed quoted because the function parses it as an identifier and
        // would fold capitals to lower case.
        exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'rowid'), 1, false)"),
             {quoted(table)});
        return;
    }
    exec(QStringLiteral("DELETE FROM ") + quoted(table));
    // AUTOINCREMENT keeps the highest counter here.
    if (scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'sqlite_sequence'"))
            .toInt() > 0)
        exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
}

// Names the fields in table order; an unknown table gives an empty list. The server's rowid column
// is left out of its list.
QStringList Database::columnNames(const QString& table)
{
    QStringList names;
    if (m_server)
        query(QStringLiteral("SELECT column_name::text FROM information_schema.columns "
                             "WHERE table_schema = current_schema() AND table_name = ? "
                             "AND column_name <> 'rowid' ORDER BY ordinal_position"),
              {table}, [&](const Row& r) { names << r.text(0); });
    else
        query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table},
              [&](const Row& r) { names << r.text(0); });
    return names;
}

// Runs `write` in one transaction that covers this database and the table of `other`, so both
// change or neither does. The callback must work through the Database it is given and use
// `otherTable` as the name. On SQLite the other file is attached here, and a transaction still
// open on the `other` object could hold a lock that this connection then waits for.
void Database::writeAcross(
    Database& other, const std::function<void(Database& db, const QString& otherTable)>& write)
{
    const QString table = quoted(databaseDef(other.kind()).tables.front().name);
    if (m_server) {
        // One transaction cannot span two server connections, so both objects must share the same
        // one.
        if (other.m_server != m_server)
            throw StoreError(m_path, QStringLiteral("the databases are on two connections"));
        WriteTransaction tx(*this);
        write(*this, table);
        tx.commit();
        return;
    }
    const QString schema = QStringLiteral("brelova_druha");
    attach(other.path(), schema, other.kind());
    // The transaction lives inside the try block, so it has been rolled back by the time the
    // handler detaches the file. A failing detach is swallowed there to let the first error reach
    // the caller.
    try {
        WriteTransaction tx(*this);
        write(*this, quoted(schema) + u'.' + table);
        tx.commit();
    } catch (...) {
        try {
            detach(schema);
        } catch (const StoreError&) {
        }
        throw;
    }
    // Stands outside the try block, so that a failure here is reported itself and does not lead to
    // a second detach.
    detach(schema);
}

} // namespace brelova::store
