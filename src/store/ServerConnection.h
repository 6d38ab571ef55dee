#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct pg_conn;
struct pg_result;

namespace brelova::store {

// One connection to the library's PostgreSQL database, shared by the three Database objects of
// a Library so that one transaction can change titles, borrowers and loans together. Statements
// are written as for SQLite: "?" or "?N" placeholders, and the schema's table and column names
// may stand unquoted (they are quoted here, since the server folds unquoted names to lower
// case). Each distinct statement is prepared once per connection.
class ServerConnection
{
public:
    // A result of one statement; frees it with its scope.
    class Result
    {
    public:
        explicit Result(pg_result* r = nullptr) : m_res(r) {}
        ~Result();
        Result(Result&& o) noexcept : m_res(o.m_res) { o.m_res = nullptr; }
        Result& operator=(Result&& o) noexcept;
        Result(const Result&) = delete;
        Result& operator=(const Result&) = delete;
        pg_result* get() const { return m_res; }
        int rows() const;

    private:
        pg_result* m_res;
    };

    // Opens a connection. A password (kept in memory only) is used when the server asks for one
    // and libpq's password file has none. Throws OpenError whose serverFault() is Unreachable or
    // PasswordNeeded, naming `label` as its file.
    static std::shared_ptr<ServerConnection> open(const QString& connection,
                                                  const QString& password = QString(),
                                                  const QString& label = QString());
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // The connection string as given (never holds a password).
    const QString& connection() const { return m_connection; }
    // Why the connection string cannot be used, in Slovak, or empty when it can: it does not
    // parse, or it holds a password (which belongs in the password file, never in a setting).
    static QString refusal(const QString& connection);

    // Runs one statement with its parameters (null, integers, reals, text, bytes). Throws
    // StoreError naming `file` (DuplicateKeyError on a unique violation), with its server fault
    // set. After a broken connection the next statement outside a transaction reconnects; a
    // read (SELECT) outside a transaction that meets a connection the server ended meanwhile
    // (it restarted while the program sat idle) goes once more on a new one.
    Result run(const QString& sql, const QVariantList& params, const QString& file);
    // A statement of the connection's own (transaction control), neither translated nor
    // prepared; a BEGIN is tried once more as a read is.
    void command(const char* sql, const QString& file);
    // The same, errors ignored: rolling back after a failure.
    void commandQuietly(const char* sql) noexcept;

    bool inTransaction() const;
    int& transactionDepth() { return m_txDepth; }

    // The statement as the server takes it: placeholders numbered ($1), names quoted.
    static QByteArray translate(const QString& sql, int* paramCount = nullptr);

    // Milliseconds a statement waits for another connection's lock before failing as busy.
    static constexpr int kLockTimeoutMs = 8000;

private:
    ServerConnection() = default;
    void setUp(const QString& file);
    [[noreturn]] void fail(pg_result* res, const QString& what, const QString& file);
    void reconnectIfBroken(const QString& file);
    Result runOnce(const QString& sql, const QVariantList& params, const QString& file);
    // Whether a statement that failed may go once more on a new connection: the server ended
    // the connection, and nothing has been changed through it that could be lost or doubled.
    bool worthRetrying(bool changesNothing) const;

    struct Prepared
    {
        QByteArray name;
        int params = 0;
    };

    QString m_connection;
    QByteArray m_password;
    pg_conn* m_conn = nullptr;
    static constexpr int kMaxPrepared = 400;
    QHash<QString, Prepared> m_prepared;
    quint64 m_statementNumber = 0;
    int m_txDepth = 0;
};

} // namespace brelova::store
