#pragma once

#include "store/Database.h"
#include "store/Schema.h"

#include <QString>
#include <memory>

namespace brelova::store {

class JetFile;

// Opens, read-only, a database file that another program writes (the family's rights and
// server files, an earlier installation's library files) in either form it comes in, told by
// its first bytes: a SQLite file directly, an Access (Jet) file as a copy in memory of the
// tables of `kind`, read when it is opened. Either way the caller gets the same Database with
// the same tables, checked the same way: only the tables and fields the program reads. Throws
// OpenError naming the file.
std::unique_ptr<Database> openForeignDatabase(const QString& path, DbKind kind);

// The copy in memory of the tables of `kind` taken from a Jet file's content: every field of
// each table in the file's own order (the rights are read by position), every row in stored
// order (rowid 1, 2, ...). Throws OpenError (WrongSchema when a table or field is missing).
// A library table's counter stays an ordinary field of the copy, so that a record with a
// missing or repeated ID can still be read and reported: a copy of a library file is read
// through SQL in stored order, not walked by its index "ID".
std::unique_ptr<Database> jetCopy(const QString& path, DbKind kind, const JetFile& jet);

} // namespace brelova::store
