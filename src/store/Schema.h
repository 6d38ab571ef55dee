#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace brelova::store {

// How a column's values are stored and how an index on it orders.
enum class ColumnKind { Counter, Text, Integer, YesNo };

struct ColumnDef
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
};

struct IndexDef
{
    QString name;   // named after its field
    QString column; // the field it orders by
    bool unique = false;
};

struct TableDef
{
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;

    const ColumnDef* column(const QString& name) const;
    const IndexDef* index(const QString& name) const;
    QStringList columnNames() const;
};

// The database files the program knows. The first three are the library's own; the others are
// written by other programs of the family and only read here.
enum class DbKind { Titles, Borrowers, Loans, Rights, Pupils, Teachers };

struct DatabaseDef
{
    DbKind kind;
    QString fileName;         // e.g. "Knihy.mdb"
    QString templateFileName; // e.g. "Sablona_Knihy.mdb"; empty for non-library files
    int applicationId = 0;    // 0 for files that other programs write
    bool ownedByLibrary = false;
    std::vector<TableDef> tables;
};

// The schema version written to and expected in the library databases.
inline constexpr int kSchemaVersion = 1;

const DatabaseDef& databaseDef(DbKind kind);
const TableDef& tableDef(DbKind kind); // the one table of that file

// A name (table, column, index, schema) as an SQL identifier, in double quotes.
QString quoted(const QString& name);

// SQL that creates a table and its indexes; used for templates, tests and tools.
QStringList createStatements(const TableDef& table);

// Creates a new database file of that kind at path: tables, indexes, application id and
// schema version. The file is built under a temporary name in the same folder, checked as
// Database would check it, and renamed into place, so no half-made file ever stands under
// the name. Fails if path exists, unless replaceExisting (then an existing file is replaced
// in one step). Throws StoreError.
void createDatabaseFile(DbKind kind, const QString& path, bool replaceExisting = false);

// Removes the temporary files (path + ".tmp-*") that a creation of path interrupted by a crash
// left: making a database takes well under a second, so one untouched for a minute belongs to
// no creation still running.
void removeStaleTemporaries(const QString& path);

} // namespace brelova::store
