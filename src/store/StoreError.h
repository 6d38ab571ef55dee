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
    // SQLITE_BUSY after the busy timeout: another program holds the file.
    bool isBusy() const { return (m_code & 0xFF) == 5; }

private:
    QString m_file;
    QString m_message;
    int m_code = 0;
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
        JetFile, // an Access (Jet) file where the program needs one of its own
        Other
    };
    OpenError(const QString& file, Reason reason, const QString& message, int sqliteCode = 0);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// A save would give two records the same value of a unique index (a borrower's birth number).
class DuplicateKeyError : public StoreError
{
public:
    using StoreError::StoreError;
};

} // namespace brelova::store
