/*
 * Reads one result row by column position, from a SQLite statement or from a libpq result. A set
 * m_res picks the server branch in each method; otherwise the call goes to the statement. The
 * server's values arrive as text, so that branch parses them by the column's type number and gives
 * callers the same kinds of value that a local file gives.
 */
#include "store/Row.h"

#include "store/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace brelova::store {

namespace {

// The server's type numbers (pg_type.oid) of the columns read here.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

QByteArray unhex(const char* p, int len)
{
    // bytea in text form: "\x" and two hex digits a byte
    if (len < 2 || p[0] != '\\' || p[1] != 'x')
        return QByteArray(p, len);
    // "\x4142" becomes the two bytes "AB". Wrapping the raw memory without a copy is fine here,
    // because fromHex builds its own array before p can go away.
    return QByteArray::fromHex(QByteArray::fromRawData(p + 2, len - 2));
}

} // namespace

int Row::columnCount() const
{
    if (m_res)
        return PQnfields(m_res);
    return sqlite3_column_count(m_st);
}

bool Row::isNull(int col) const
{
    if (m_res)
        return PQgetisnull(m_res, m_row, col) == 1;
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

qint64 Row::integer(int col) const
{
    if (m_res) {
        const char* p = PQgetvalue(m_res, m_row, col);
        // A boolean arrives as the letter t or f, which toLongLong would turn into 0 in both
        // cases. A null arrives as an empty string and so gives 0 on either path.
        if (PQftype(m_res, col) == kBool)
            return *p == 't' ? 1 : 0;
        return QByteArray::fromRawData(p, PQgetlength(m_res, m_row, col)).toLongLong();
    }
    return sqlite3_column_int64(m_st, col);
}

QString Row::text(int col) const
{
    if (m_res) {
        if (isNull(col))
            return QString();
        // Gives "1" or "0" instead of the server's letters, matching the integers that value()
        // gives for the same column.
        if (PQftype(m_res, col) == kBool)
            return QString::number(integer(col));
        return QString::fromUtf8(PQgetvalue(m_res, m_row, col), PQgetlength(m_res, m_row, col));
    }
    return columnText(m_st, col);
}

QVariant Row::serverValue(int col) const
{
    if (PQgetisnull(m_res, m_row, col))
        return QVariant();
    const char* p = PQgetvalue(m_res, m_row, col);
    const int len = PQgetlength(m_res, m_row, col);
    switch (PQftype(m_res, col)) {
    case kBool:
        return QVariant(qlonglong(*p == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(QByteArray::fromRawData(p, len).toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QVariant(QByteArray::fromRawData(p, len).toDouble());
    case kBytea:
        return QVariant(unhex(p, len));
    // Types not listed above are handed on in the server's own text form.
    default:
        return QVariant(QString::fromUtf8(p, len));
    }
}

QVariant Row::value(int col) const
{
    if (m_res)
        return serverValue(col);
    return columnValue(m_st, col);
}

QByteArrayView Row::utf8(int col) const
{
    if (m_res) {
        if (PQgetisnull(m_res, m_row, col))
            return {};
        return QByteArrayView(PQgetvalue(m_res, m_row, col), PQgetlength(m_res, m_row, col));
    }
    // Text first, then bytes: the order the engine documents for a stable pointer.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, col));
    if (!p)
        return {};
    return QByteArrayView(p, sqlite3_column_bytes(m_st, col));
}

} // namespace brelova::store
