#pragma once

#include "store/Schema.h"

#include <QStringList>

namespace brelova::store {
class Database;
}

namespace brelova::test {

// Every record of the library table of `kind` with its rowid, in rowid order, one line of
// texts a record ("<null>" for an absent value): equal lists mean equal tables on either
// engine.
QStringList tableRecords(store::Database& db, store::DbKind kind);
// The same of the library database of `kind` in a data folder (ending in '/').
QStringList folderRecords(const QString& dataPath, store::DbKind kind);

} // namespace brelova::test
