#pragma once

#include "store/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace brelova::store {

class Database;

// Copies of the library's records between two databases of either engine (a folder's SQLite
// files and a server), for the migration to and from a server, the demo data and the backups.
// A record keeps its rowid (and so a counter's ID), so the copy walks in the same order, ties
// included, and every loan still names its title.

// Copies every record of the library table of `kind` from `source` into `target`, which must
// hold none of them, inside the caller's write transaction on `target`. Reads in rowid order
// and writes many records a statement, so a server is asked a few hundred times, not once a
// record. Returns the number copied. Throws StoreError.
qint64 copyRecords(Database& source, Database& target, DbKind kind);

// The number of records of the library table of `kind`.
qint64 countRecords(Database& db, DbKind kind);

// The data folder's text files by name with their exact bytes.
using TextFiles = std::map<QString, QByteArray>;

// The text files of a database that keeps them in its table Subory (a server).
TextFiles readTextFiles(Database& db);
// Replaces the rows of these files (others stay), inside the caller's write transaction.
void writeTextFiles(Database& db, const TextFiles& files);

} // namespace brelova::store
