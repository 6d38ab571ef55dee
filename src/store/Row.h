#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;
struct pg_result;

namespace brelova::store {

// One result row of a query, read by column position; valid only inside the query's callback.
// Keeps the engine's statement type out of every caller.
class Row
{
public:
    explicit Row(sqlite3_stmt* st) : m_st(st) {}
    // Row `row` of a server's result; setRow() moves it on.
    Row(pg_result* res, int row) : m_res(res), m_row(row) {}
    void setRow(int row) { m_row = row; }

    int columnCount() const;
    bool isNull(int col) const;
    // Null gives 0.
    qint64 integer(int col) const;
    // Null gives an empty string.
    QString text(int col) const;
    // Null, integer, real, text or blob.
    QVariant value(int col) const;
    // The stored UTF-8 bytes of a text column, without a copy; empty for null. Valid until the
    // callback returns.
    QByteArrayView utf8(int col) const;

private:
    QVariant serverValue(int col) const;

    sqlite3_stmt* m_st = nullptr;
    pg_result* m_res = nullptr;
    int m_row = 0;
};

} // namespace brelova::store
