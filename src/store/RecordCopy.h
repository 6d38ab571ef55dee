#pragma once

#include "store/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <map>

namespace brelova::store {

class Database;
class ServerConnection;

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

// Makes a new library file of `kind` at `target` (which must not exist) holding every record of
// `source`: the same file a folder keeps, flushed to the disk and checked as start-up checks
// one. Returns the number of records. Throws StoreError; a file that failed is removed.
qint64 copyIntoNewFile(Database& source, DbKind kind, const QString& target);

// The library's three tables: titles, borrowers, loans.
using LibraryTables = std::array<Database*, 3>;

// The data folder's text files by name with their exact bytes.
using TextFiles = std::map<QString, QByteArray>;

// The text files of a database that keeps them in its table Subory (a server).
TextFiles readTextFiles(Database& db);
// Replaces the rows of these files (others stay), inside the caller's write transaction.
void writeTextFiles(Database& db, const TextFiles& files);

// Replaces every record of the three tables on the server (on one connection) by the records
// of `sources` (files, read each in one state), the rows of `files` and removes those named in
// `removed`, in one transaction:
// the counts and the files' bytes are checked before it commits, and the counters continue
// after the new records. On any failure the server keeps what it had, its counters included.
// Returns the records of each table. Throws StoreError.
std::array<qint64, 3> replaceServerRecords(const LibraryTables& server,
                                           const LibraryTables& sources, const TextFiles& files,
                                           const QStringList& removed = {});

// While it lives, every statement on the connection reads the one committed moment the
// snapshot began at (three tables copied while other workstations write), and nothing is
// written.
class ServerSnapshot
{
public:
    ServerSnapshot(ServerConnection& server, const QString& label);
    ~ServerSnapshot();
    ServerSnapshot(const ServerSnapshot&) = delete;
    ServerSnapshot& operator=(const ServerSnapshot&) = delete;

private:
    ServerConnection& m_server;
};

} // namespace brelova::store
