#pragma once

#include "store/Row.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace brelova::store {

class Database;

// Reads `columns` of every record of `table` in rowid order, cut into consecutive rowid ranges
// (parts) that are read at once, each on a read-only connection and a thread of its own.
// row(part, r) is called on that part's thread, in rowid order within the part; part 0 holds
// the lowest rowids. All parts see the same content: the calling connection holds its read
// lock until every part is read, so no other connection's commit comes between them.
//
// Read as one part on the calling connection: a table whose rowids span fewer than
// 2 × minRowsPerPart, a copy in memory, and a call inside an open transaction (other
// connections would not see its changes). Returns the number of parts, at most maxParts.
// Throws StoreError.
int scanInParts(Database& db, const QString& table, const QStringList& columns, int maxParts,
                qint64 minRowsPerPart, const std::function<void(int part, const Row& row)>& row);

} // namespace brelova::store
