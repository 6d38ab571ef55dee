#pragma once

#include <QString>
#include <stdexcept>

namespace brelova::store {

// Any failure of the data layer. what() is an English developer text; file() names the
// database file concerned.
class StoreError : public std::runtime_error
{
public:
    StoreError(const QString& file, const QString& message, int sqliteCode = 0);
    const QString& file() const { return m_file; }
    const QString& message() const { return m_message; }
    int sqliteCode() const { return m_code; }
    // What went wrong on a database server; None for a file's failures.
    enum class ServerFault {
        None,
        Unreachable,    // no connection could be made
        PasswordNeeded, // the server asks for a password not given (or refused the one given)
        Lost,           // the connection broke off; the transaction under way was not committed
        Serialization,  // a concurrent transaction won; running it again may succeed
        Busy,           // a lock stayed held past the wait limit
        Full,           // the server's disk is full
        Other
    };
    ServerFault serverFault() const { return m_serverFault; }
    const QByteArray& sqlState() const { return m_sqlState; }
    void setServerFault(ServerFault fault, const QByteArray& sqlState = {})
    {
        m_serverFault = fault;
        m_sqlState = sqlState;
    }

    // SQLITE_BUSY after the busy timeout, or a server's lock wait that ran out: another program
    // holds the data.
    bool isBusy() const { return (m_code & 0xFF) == 5 || m_serverFault == ServerFault::Busy; }

private:
    QString m_file;
    QString m_message;
    int m_code = 0;
    ServerFault m_serverFault = ServerFault::None;
    QByteArray m_sqlState;
};

// A file could not be opened as the database it should be. The file is left untouched.
class OpenError : public StoreError
{
public:
    enum class Reason {
        Missing,
        NotADatabase,
        Damaged,
        WrongSchema,
        Locked,
        ReadOnly,
        JetFile, // an Access (Jet) file where the program needs one of its own
        Other
    };
    OpenError(const QString& file, Reason reason, const QString& message, int sqliteCode = 0);
    Reason reason() const { return m_reason; }
    // A copy of the file (and of its journal) kept before a recovery that failed; the file
    // itself was put back as it was. Empty when there is none.
    const QString& keptCopy() const { return m_keptCopy; }
    void setKeptCopy(const QString& path) { m_keptCopy = path; }

private:
    Reason m_reason;
    QString m_keptCopy;
};

// The record to be changed or removed is no longer what was read: another program changed or
// removed it in the meantime. Nothing was written.
class ConflictError : public StoreError
{
public:
    using StoreError::StoreError;
};

// A save would give two records the same value of a unique index (a borrower's birth number).
class DuplicateKeyError : public StoreError
{
public:
    using StoreError::StoreError;
};

} // namespace brelova::store
