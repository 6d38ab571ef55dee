#pragma once

#include "store/Row.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace brelova::store {

class Database;

// What a scan in parts reads: result columns and condition as SQL, on one table.
struct TableScan
{
    QString table;       // the table's name
    QString columns;     // the result columns, quoted as SQL needs them
    QString where;       // empty: every row
    QVariantList params; // the values of the condition's `?`s
    // The caller only sums the rows: a server may send them in any order, which spares it
    // sorting a large table.
    bool anyOrder = false;
};

// The most parts a scan is cut into.
constexpr int kMaxScanParts = 8;
// Parts worth reading at once on this machine: its cores, at most kMaxScanParts.
int scanParts();

// Reads the rows of a table that the condition takes, in rowid order, cut into consecutive
// rowid ranges (parts) that are read at once, each on a read-only connection and a thread of
// its own. row(part, r) is called on that part's thread, in rowid order within the part; part
// 0 holds the lowest rowids. All parts see the same content: the calling connection holds its
// read lock until every part is read, so no other connection's commit comes between them.
// For a condition that no index narrows: each part walks its whole range.
//
// A database on a server sends the rows at once; they are cut into consecutive runs of at
// least minRowsPerPart rows, passed on at once on threads of their own. Read as one part on
// the calling connection: a table whose rowids span fewer than 2 × minRowsPerPart, a copy in
// memory, and a call inside a transaction that writes (other connections do not see its
// changes). Returns the number of parts, at most maxParts. Throws StoreError.
int scanInParts(Database& db, const TableScan& scan, int maxParts, qint64 minRowsPerPart,
                const std::function<void(int part, const Row& row)>& row);

// The `count` rows of a server's result, row rowAt(k) k-th, passed on as scanInParts passes
// its parts: consecutive runs of at least minRowsPerPart rows on up to maxParts threads.
// Returns the number of parts.
int passOnInParts(pg_result* result, int count, int maxParts, qint64 minRowsPerPart,
                  const std::function<int(int k)>& rowAt,
                  const std::function<void(int part, const Row& row)>& row);

} // namespace brelova::store
