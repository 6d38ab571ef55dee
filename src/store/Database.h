#pragma once

#include "store/Row.h"
#include "store/Schema.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace brelova::store {

class Ordering;
class ServerConnection;

// The deciding key of a check that guards a write: a borrower (the limit of ten open loans, open
// loans before a removal), a title (a part already out, open loans before a removal), the title
// codes (a code given once).
enum class Guard { Borrower = 1, Title = 2, TitleCodes = 3 };

// One open database file: a SQLite connection set up for shared use by two program instances
// (rollback journal, full sync, normal locking, busy timeout) and validated on opening.
// Never creates a file and never changes a file it refuses: a missing, damaged or foreign file
// is an OpenError naming it. Must outlive the record sets opened on it.
//
// Or one of the library's tables on a PostgreSQL server, on a connection that the library's
// other tables share (one transaction spans them). The same SQL runs on both: "?" placeholders,
// the schema's names, a rowid column; see ServerConnection.
class Database
{
public:
    enum class Mode {
        Library,         // one of the library's own files: writable, fully validated
        ForeignReadOnly, // written by another program: read-only, only the fields we read checked
        ForeignWritable  // the same checks, writable: for our tools and tests that make such files
    };

    // How much of a library file is read before it is used: its header, kind and schema
    // always; every page (quick_check) when Full, or when a journal left by a crash lies
    // beside it.
    enum class Check { Full, Schema };

    // Throws OpenError naming the file. `kind` says which schema the file must hold. An Access
    // (Jet) file is refused with Reason::JetFile: only copies of one are read (below).
    Database(const QString& path, DbKind kind, Mode mode = Mode::Library,
             Check check = Check::Full);
    // A read-only copy in memory of a file that is no SQLite file (the family's Jet files):
    // `fill` makes and fills the tables on the fresh connection, which are then checked as a
    // foreign file's are, except that a counter need not be the rowid. path() names the file
    // the copy was made from. Throws OpenError.
    Database(const QString& path, DbKind kind, const std::function<void(Database&)>& fill);
    // The table of a library database kind on the server. Checks that the server holds this
    // program's schema of the expected version; throws OpenError (WrongSchema) otherwise.
    Database(std::shared_ptr<ServerConnection> server, DbKind kind);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    DbKind kind() const { return m_kind; }
    bool readOnly() const { return m_mode == Mode::ForeignReadOnly; }
    bool isCopy() const { return m_copy; }
    // True when every page of the file was checked on opening.
    bool fullyChecked() const { return m_fullCheck; }
    // Null on the server.
    sqlite3* handle() const { return m_db; }
    // The connection when the data is on the server, otherwise null.
    ServerConnection* server() const { return m_server.get(); }
    const std::shared_ptr<ServerConnection>& sharedServer() const { return m_server; }
    bool onServer() const { return m_server != nullptr; }

    // Milliseconds a write waits for another connection's lock before failing as busy.
    static constexpr int kBusyTimeoutMs = 8000;
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // While a statement waits for another connection's lock, the wait runs in slices of about
    // kWaitSliceMs through this hook, so a window can keep painting and show that it waits.
    // Without a hook each slice sleeps.
    static constexpr int kWaitSliceMs = 40;
    using WaitHook = std::function<void(int sliceMs)>;
    void setWaitHook(WaitHook hook) { m_waitHook = std::move(hook); }

    // The suffix of the copy a library database gets before SQLite recovers it from a journal
    // left by a crash (Knihy.mdb.pred-obnovou; the journal's copy adds it to its own name).
    static QString keptCopySuffix() { return QStringLiteral(".pred-obnovou"); }

    // Runs a statement that returns no rows. Throws StoreError (DuplicateKeyError on a unique
    // violation).
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a query and calls `row` for each result row; the statement is reset at the end.
    void query(const QString& sql, const QVariantList& params,
               const std::function<void(const Row&)>& row);
    // First column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Gathers the planner's statistics of every table (ANALYZE), so SQLite picks the index
    // that narrows a query best. After filling or replacing many records.
    void analyze();

    // Makes another database file reachable under `schema` on this connection, so one
    // transaction can change both (a borrower and that borrower's loans). The file must exist
    // (nothing is created) and is validated like a library file of `kind`; without a kind, it
    // must be one of the library's own files. Throws OpenError, leaving nothing attached.
    // Not inside a transaction.
    void attach(const QString& path, const QString& schema,
                std::optional<DbKind> kind = std::nullopt);
    void detach(const QString& schema);

    bool inTransaction() const;

    // Inside a WriteTransaction, before the check: another workstation's check of the same key
    // waits until this transaction ends, so no check and the write it guards interleave with
    // another's. A file's write lock (BEGIN IMMEDIATE) holds the whole file already; on the
    // server the key is locked until the transaction ends. Throws StoreError outside a write
    // transaction, or when the lock stays held past the wait limit (busy).
    void guardCheck(Guard what, const QString& key = QString());

    // Removes every record of a table; its counter starts from 1 again. Inside the caller's
    // transaction when one is open.
    void clearTable(const QString& table);

    // The column names of a table of this database, in their order; empty when it has none.
    QStringList columnNames(const QString& table);

    // Runs `write` in one transaction over this database and `other` (another library
    // database): a file's `other` is attached to this connection for it; on the server both
    // share one connection. `write` runs the other's statements on `db` naming its table as
    // `otherTable`. Commits when `write` returns; throws StoreError, writing nothing.
    void writeAcross(Database& other,
                     const std::function<void(Database& db, const QString& otherTable)>& write);

    // Begins a write transaction at once (BEGIN IMMEDIATE), so it waits for another writer
    // instead of failing later. Rolled back unless commit() is called. Inside a transaction
    // that is already open it is a savepoint: commit() then only keeps its changes for the
    // enclosing transaction, and rolling back undoes just its own. Transactions end in the
    // reverse order of their beginning.
    class WriteTransaction
    {
    public:
        explicit WriteTransaction(Database& db);
        ~WriteTransaction();
        WriteTransaction(const WriteTransaction&) = delete;
        WriteTransaction& operator=(const WriteTransaction&) = delete;
        void commit();
        // True when this one ends the outermost transaction (its commit is durable).
        bool outermost() const { return !m_savepoint; }

    private:
        void rollback() noexcept;
        void commitOnServer();
        int& depth();

        Database& m_db;
        int m_level = 0;
        bool m_savepoint = false;
        bool m_done = false;
    };

    // Holds one read lock over the statements of one operation (a seek checks the order and
    // reads its rows): on its own each statement takes and drops the lock and checks the file
    // again. Does nothing inside a transaction that is open already. Ends with the scope, so
    // no lock is held between two calls.
    class ReadTransaction
    {
    public:
        explicit ReadTransaction(Database& db);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;

    private:
        Database& m_db;
        bool m_began = false;
    };

    // Cached Slovak order of a text index, shared by the record sets of this connection.
    Ordering& ordering(const QString& table, const QString& column);
    // The orderings built so far for a table (own writes patch them).
    std::vector<Ordering*> orderingsOf(const QString& table) const;
    // A number that changes whenever the file's content may have changed for this connection:
    // another connection committed, this one wrote, or a transaction was rolled back. Equal
    // stamps mean equal content.
    quint64 changeStamp();

    // Throws a StoreError for the last error of this connection.
    [[noreturn]] void fail(const QString& what, int rc) const;
    sqlite3_stmt* prepare(const QString& sql) const;
    static void bind(sqlite3_stmt* st, const QVariantList& params);

private:
    static int onBusy(void* self, int count);
    void openConnection();
    void checkHeader(const QString& path) const;
    void configure();
    void validate(const QString& schema, const QString& path, DbKind kind, bool library,
                  bool fullCheck = true);
    void noteRollback() { ++m_rollbacks; }
    void optimizeAtClose() noexcept;
    quint64 serverStamp();

    QString m_path;
    DbKind m_kind;
    Mode m_mode;
    bool m_copy = false;
    bool m_fullCheck = true;
    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    WaitHook m_waitHook;
    QElapsedTimer m_waited;
    int m_txDepth = 0;
    quint64 m_rollbacks = 0;
    struct StampParts
    {
        qint64 dataVersion = -1;
        qint64 totalChanges = -1;
        quint64 rollbacks = 0;
        bool operator==(const StampParts&) const = default;
    };
    StampParts m_stampParts;
    // The stamp, moved on when the parts differ from the last ones seen.
    quint64 stampFor(const StampParts& now);
    quint64 m_stamp = 0;
    sqlite3_stmt* m_dataVersion = nullptr;
    sqlite3_stmt* m_beginRead = nullptr;
    sqlite3_stmt* m_endRead = nullptr;
    std::vector<std::unique_ptr<Ordering>> m_orderings;
    std::shared_ptr<ServerConnection> m_server;
};

// Column value of a statement row as a QVariant (null, integer or text).
QVariant columnValue(sqlite3_stmt* st, int col);
// Column value as text; null gives an empty string.
QString columnText(sqlite3_stmt* st, int col);

} // namespace brelova::store
