#include "store/Row.h"

#include "store/Database.h"

#include <sqlite3.h>

namespace brelova::store {

int Row::columnCount() const
{
    return sqlite3_column_count(m_st);
}

bool Row::isNull(int col) const
{
    return sqlite3_column_type(m_st, col) == SQLITE_NULL;
}

qint64 Row::integer(int col) const
{
    return sqlite3_column_int64(m_st, col);
}

QString Row::text(int col) const
{
    return columnText(m_st, col);
}

QVariant Row::value(int col) const
{
    return columnValue(m_st, col);
}

QByteArrayView Row::utf8(int col) const
{
    // Text first, then bytes: the order the engine documents for a stable pointer.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, col));
    if (!p)
        return {};
    return QByteArrayView(p, sqlite3_column_bytes(m_st, col));
}

} // namespace brelova::store
