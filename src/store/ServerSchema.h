#pragma once

#include <QString>

namespace brelova::store {

class Database;
class ServerConnection;

// The library's schema on a PostgreSQL server: the tables Knihy, Uzivatelia and Vypozicky with
// the columns of the SQLite files plus a real rowid (for a table with a counter, its ID is the
// rowid), the data folder's text files in Subory, the schema version in Verzia, and per table a
// count of changing statements in Zmeny (a statement trigger keeps it) that the change stamp
// reads. Text indexes are on (COALESCE(column, '') COLLATE sk_ci, rowid), the Slovak order with
// letter case ignored; each text index also has a plain index for equality.
inline constexpr int kServerSchemaVersion = 1;

// Creates the schema in the connection's current schema (search_path), in one transaction.
// Throws StoreError; refuses a database that holds a version table already.
void createServerSchema(ServerConnection& server);

// Checks that the server holds this program's schema of the expected version, with the
// database's table and columns. Throws OpenError (WrongSchema) naming the table.
void checkServerSchema(Database& db);

// After records were written with their own rowid (a copy from files): the next new record
// gets a rowid above every stored one.
void resetServerCounters(ServerConnection& server);

} // namespace brelova::store
