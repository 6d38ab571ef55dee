/*
 * Holds the fixed description of the database files and turns it into SQL and into new files on
 * disk. makeDefs() builds the descriptions once, databaseDef() and tableDef() hand out references
 * to them, and createStatements() derives the CREATE statements from a table's columns and
 * indexes. createDatabaseFile() runs those statements on a temporary file, opens the result as a
 * Database to check it, and only then renames it to its final name.
 */
#include "store/Schema.h"

#include "store/Database.h"
#include "store/FileSync.h"
#include "store/StoreError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace brelova::store {

namespace {

using K = ColumnKind;

// The order of the entries must be that of the DbKind enumerators, because databaseDef() uses the
// kind as a position in this list. A new kind needs its entry at the same place in both. The order
// of a table's columns counts too: columnNames() and CREATE TABLE follow it.
std::vector<DatabaseDef> makeDefs()
{
    std::vector<DatabaseDef> defs;
    defs.push_back({DbKind::Titles,
                    QStringLiteral("Knihy.mdb"),
                    QStringLiteral("Sablona_Knihy.mdb"),
                    0x42524B31, // "BRK1"
                    true,
                    {{QStringLiteral("Knihy"),
                      {{"ID", K::Counter},
                       {"Typ", K::Integer},
                       {"Titul", K::Text},
                       {"TitulCislo", K::Text},
                       {"Autor", K::Text},
                       {"Kod", K::Text},
                       {"EAN", K::Text},
                       {"KodCas", K::Text},
                       {"KodCD", K::Text},
                       {"SposobNadob", K::Text},
                       {"DatumNadob", K::Text},
                       {"Zaner", K::Text},
                       {"Cena", K::Text},
                       {"Jazyk", K::Text},
                       {"Popis", K::Text},
                       {"Vydavatelstvo", K::Text},
                       {"DatumVyrad", K::Text}},
                      {{"ID", "ID", true}, {"Titul", "Titul", false}, {"Typ", "Typ", false}}}}});
    // This table has no counter, so its unique key is the text column RC and createStatements()
    // makes a real index for it. The column U-Z-I can stand in SQL only in double quotes, since
    // the hyphens would otherwise read as minus signs.
    defs.push_back({DbKind::Borrowers,
                    QStringLiteral("KnUziv.mdb"),
                    QStringLiteral("Sablona_KnUziv.mdb"),
                    0x42525531, // "BRU1"
                    true,
                    {{QStringLiteral("Uzivatelia"),
                      {{"RC", K::Text},
                       {"Meno", K::Text},
                       {"Priezvisko", K::Text},
                       {"Skola", K::Text},
                       {"Trieda", K::Text},
                       {"U-Z-I", K::Text},
                       {"Popis", K::Text},
                       {"DatPrihlas", K::Text},
                       {"DatVyrad", K::Text}},
                      {{"RC", "RC", true}, {"Priezvisko", "Priezvisko", false}}}}});
    defs.push_back({DbKind::Loans,
                    QStringLiteral("KnVyp.mdb"),
                    QStringLiteral("Sablona_KnVyp.mdb"),
                    0x42525631, // "BRV1"
                    true,
                    {{QStringLiteral("Vypozicky"),
                      {{"ID", K::Counter},
                       {"Titul", K::Text},
                       {"TitulID", K::Integer},
                       {"TitulKod", K::Text},
                       {"Typ", K::Integer},
                       {"Kod1", K::Text},
                       {"Kod2", K::Text},
                       {"RC", K::Text},
                       {"Pozicane", K::Text},
                       {"Vratene", K::Text},
                       {"KtoPozical", K::Text},
                       {"KomuVratil", K::Text}},
                      {{"ID", "ID", true},
                       {"RC", "RC", false},
                       {"Titul", "Titul", false},
                       {"TitulID", "TitulID", false},
                       {"Vratene", "Vratene", false}}}}});
    // From here on the application id is 0 and ownedByLibrary is false, so buildFile() writes
    // neither an application id nor a schema version into such a file.
    defs.push_back({DbKind::Rights,
                    QStringLiteral("Brelova.mdb"),
                    QString(),
                    0,
                    false,
                    {{QStringLiteral("User"),
                      {{"Meno", K::Text},
                       {"Heslo", K::Text},
                       {"Vypozicky", K::YesNo},
                       {"ExportHTML", K::YesNo},
                       {"Statistika", K::YesNo},
                       {"Konfiguracia", K::YesNo},
                       {"Uzivatelia", K::YesNo},
                       {"Administracia", K::YesNo}},
                      {{"Meno", "Meno", false}}}}});
    defs.push_back(
        {DbKind::Pupils,
         QStringLiteral("all.mdb"),
         QString(),
         0,
         false,
         {{QStringLiteral("ziaci"),
           {{"RC", K::Text}, {"Meno", K::Text}, {"Priezvisko", K::Text}, {"Trieda", K::Text}},
           {{"RC", "RC", false}, {"Priezvisko", "Priezvisko", false}}}}});
    defs.push_back({DbKind::Teachers,
                    QStringLiteral("Standardy.mdb"),
                    QString(),
                    0,
                    false,
                    {{QStringLiteral("Ucitelia"),
                      {{"RC", K::Text}, {"Meno", K::Text}, {"Priezvisko", K::Text}},
                      {{"RC", "RC", false}, {"Priezvisko", "Priezvisko", false}}}}});
    return defs;
}

} // namespace

// A double quote inside the name is doubled, so that it cannot end the identifier: a"b becomes
// "a""b".
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The comparison is exact, letter case included. The pointer leads into this TableDef's own
// vector, so it holds only as long as the definition lives unchanged; nullptr means there is no
// such column.
const ColumnDef* TableDef::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& n) const
{
    for (const auto& i : indexes)
        if (i.name == n)
            return &i;
    return nullptr;
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const auto& c : columns)
        names << c.name;
    return names;
}

const DatabaseDef& databaseDef(DbKind kind)
{
    // Built on the first call and kept until the program ends, so references and pointers into the
    // definitions stay valid. C++ guarantees that threads calling at the same time build it only
    // once.
    static const std::vector<DatabaseDef> defs = makeDefs();
    return defs.at(size_t(kind));
}

const TableDef& tableDef(DbKind kind)
{
    return databaseDef(kind).tables.front();
}

QStringList createStatements(const TableDef& table)
{
    QStringList cols;
    for (const auto& c : table.columns) {
        switch (c.kind) {
        case ColumnKind::Counter:
            // SQLite makes this column an alias of the rowid, and AUTOINCREMENT keeps it from
            // giving out the number of a deleted row again.
            cols << quoted(c.name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case ColumnKind::Integer:
        case ColumnKind::YesNo:
            cols << quoted(c.name) + QStringLiteral(" INTEGER");
            break;
        case ColumnKind::Text:
            cols << quoted(c.name) + QStringLiteral(" TEXT");
            break;
        }
    }
    // CREATE TABLE must come first, since the indexes refer to it. For Knihy the list has three
    // statements: the table, then the indexes Titul and Typ; the index entry for ID adds none.
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE ") + quoted(table.name) + QStringLiteral(" (") +
               cols.join(QStringLiteral(", ")) + QStringLiteral(")");
    for (const auto& ix : table.indexes) {
        const ColumnDef* col = table.column(ix.column);
        if (col && col->kind == ColumnKind::Counter)
            continue; // the primary key is that index
        sql << QStringLiteral("CREATE ") + (ix.unique ? QStringLiteral("UNIQUE ") : QString()) +
                   QStringLiteral("INDEX ") + quoted(ix.name) + QStringLiteral(" ON ") +
                   quoted(table.name) + QStringLiteral(" (") + quoted(ix.column) +
                   QStringLiteral(")");
    }
    return sql;
}

namespace {

// Fills the existing empty file at path with the tables and marks of def. The open flags leave out
// SQLITE_OPEN_CREATE, so a missing file is an error. Errors carry this temporary path;
// createDatabaseFile() replaces it with the target's.
void buildFile(const DatabaseDef& def, const QString& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    auto fail = [&](const QString& what) {
        // The message has to be composed before the close, because its text belongs to the
        // connection. A failed open can still leave a handle that needs closing, and db is null
        // only when SQLite could not allocate one; closing null does nothing.
        QString msg =
            what + QStringLiteral(": ") +
            (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory"));
        sqlite3_close(db);
        throw StoreError(path, msg, rc);
    };
    if (rc != SQLITE_OK)
        fail(QStringLiteral("cannot create"));
    // Both settings stand before BEGIN because SQLite does not change the journal mode or the
    // synchronous level inside a transaction. Everything after BEGIN is committed as one unit.
    QStringList sql{QStringLiteral("PRAGMA journal_mode=DELETE"),
                    QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("BEGIN")};
    for (const auto& t : def.tables)
        sql << createStatements(t);
    if (def.applicationId)
        sql << QStringLiteral("PRAGMA application_id=%1").arg(def.applicationId);
    if (def.ownedByLibrary)
        sql << QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion);
    sql << QStringLiteral("COMMIT");
    for (const QString& s : sql) {
        rc = sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(s);
    }
    // SQLite refuses to close a connection that still has unfinished statements, so the result is
    // checked before the caller goes on to rename the file.
    rc = sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw StoreError(path, QStringLiteral("cannot close"), rc);
}

} // namespace

// Only files last modified more than 60 seconds ago go: one written 59 seconds ago stays, one
// written 61 seconds ago is removed. A file that cannot be removed is left without an error, to be
// tried again at the next call.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo& f : target.absoluteDir().entryInfoList(
             {target.fileName() + QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden))
        if (f.lastModified().toUTC() < limit)
            QFile::remove(f.absoluteFilePath());
}

void createDatabaseFile(DbKind kind, const QString& path, bool replaceExisting)
{
    const QFileInfo target(path);
    // exists() follows a symbolic link and is false when the link's target is missing, so links
    // are asked about separately.
    if (!replaceExisting && (target.exists() || target.isSymLink()))
        throw StoreError(path, QStringLiteral("file exists already"));
    if (target.isDir())
        throw StoreError(path, QStringLiteral("a folder stands under that name"));
    const DatabaseDef& def = databaseDef(kind);

    // An empty file under a fresh name (made as any new file, so the usual permissions hold):
    // SQLite makes a new database of it.
    const QString temp = target.absolutePath() + u'/' + target.fileName() +
                         QStringLiteral(".tmp-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // NewOnly fails if the name is taken, so no other file can be overwritten. The inner block
        // closes the file before SQLite opens it.
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw StoreError(path, QStringLiteral("cannot create a file in the folder: ") +
                                       f.errorString());
    }
    try {
        buildFile(def, temp);
        // What the program would refuse on opening is never put in place.
        const bool library = def.ownedByLibrary;
        // The constructor does the checking and throws StoreError on refusal. The object ends with
        // the try block, so the file is closed again before the rename.
        Database check(temp, kind,
                       library ? Database::Mode::Library : Database::Mode::ForeignWritable);
    } catch (const StoreError& e) {
        // A failed build can leave a rollback journal beside the temporary file, so both are
        // removed. The error is thrown again under the target's path, which the caller knows, with
        // the message and SQLite code kept.
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw StoreError(path, e.message(), e.sqliteCode());
    }
    bool renamed = false;
    if (replaceExisting) {
        // This rename replaces an existing target, which QFile::rename refuses to do. The
        // error_code form reports failure without throwing, so the temporary file is still removed
        // below and the old file stays as it was.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(temp.toStdWString()),
                                std::filesystem::path(target.absoluteFilePath().toStdWString()),
                                ec);
        renamed = !ec;
    } else {
        renamed = QFile::rename(temp, path); // refuses to replace a file that appeared meanwhile
    }
    if (!renamed) {
        QFile::remove(temp);
        throw StoreError(path, QStringLiteral("cannot put the new file in place"));
    }
    // Comes after the rename, because only then does the folder hold the entry with the new name.
    syncFolder(target.absolutePath());
}

} // namespace brelova::store
