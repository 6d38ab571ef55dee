#pragma once

#include "store/Schema.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace brelova::store {

class Ordering;

// One open database file: a SQLite connection set up for shared use by two program instances
// (rollback journal, full sync, normal locking, busy timeout) and validated on opening.
// Never creates a file: a missing file is an OpenError.
class Database
{
public:
    enum class Mode {
        Library,       // one of the library's own files: writable, fully validated
        ForeignReadOnly, // written by another program: read-only, only the fields we read checked
        ForeignWritable  // the same checks, writable: for our tools and tests that make such files
    };

    // Throws OpenError naming the file. `kind` says which schema the file must hold.
    Database(const QString& path, DbKind kind, Mode mode = Mode::Library);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    DbKind kind() const { return m_kind; }
    bool readOnly() const { return m_mode == Mode::ForeignReadOnly; }
    sqlite3* handle() const { return m_db; }

    // Milliseconds a write waits for another connection's lock before failing as busy.
    static constexpr int kBusyTimeoutMs = 8000;

    // Runs a statement that returns no rows. Throws StoreError (DuplicateKeyError on a unique
    // violation).
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a query and calls `row` for each result row; the statement is reset at the end.
    void query(const QString& sql, const QVariantList& params,
               const std::function<void(sqlite3_stmt*)>& row);
    // First column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Makes another database file reachable under `schema` on this connection, so one
    // transaction can change both (a borrower and that borrower's loans).
    void attach(const QString& path, const QString& schema);
    void detach(const QString& schema);

    bool inTransaction() const;

    // Begins a write transaction at once (BEGIN IMMEDIATE), so it waits for another writer
    // instead of failing later. Rolled back unless commit() is called.
    class WriteTransaction
    {
    public:
        explicit WriteTransaction(Database& db);
        ~WriteTransaction();
        WriteTransaction(const WriteTransaction&) = delete;
        WriteTransaction& operator=(const WriteTransaction&) = delete;
        void commit();

    private:
        Database& m_db;
        bool m_done = false;
    };

    // Cached Slovak order of a text index, shared by the record sets of this connection.
    Ordering& ordering(const QString& table, const QString& column);
    // The orderings built so far for a table (own writes patch them).
    std::vector<Ordering*> orderingsOf(const QString& table) const;
    // Counts that change whenever any connection commits to the file; orderings compare them.
    quint64 changeStamp();

    // Throws a StoreError for the last error of this connection.
    [[noreturn]] void fail(const QString& what, int rc) const;
    sqlite3_stmt* prepare(const QString& sql) const;
    static void bind(sqlite3_stmt* st, const QVariantList& params);

private:
    void configure();
    void validate();

    QString m_path;
    DbKind m_kind;
    Mode m_mode;
    sqlite3* m_db = nullptr;
    std::vector<std::unique_ptr<Ordering>> m_orderings;
};

// Column value of a statement row as a QVariant (null, integer or text).
QVariant columnValue(sqlite3_stmt* st, int col);
// Column value as text; null gives an empty string.
QString columnText(sqlite3_stmt* st, int col);

} // namespace brelova::store
