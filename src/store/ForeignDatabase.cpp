/*
 * Gives callers one kind of Database for a foreign file, whatever its format. openForeignDatabase
 * looks at the first bytes: a Jet file is read whole by JetFile and handed to jetCopy, which
 * creates and fills a table for each one the schema of the kind names; the rest is opened in
 * place, read-only.
 */
#include "store/ForeignDatabase.h"

#include "store/JetFile.h"
#include "store/StoreError.h"

#include <QStringList>

namespace brelova::store {

namespace {

QString quotedName(const QString& name)
{
    // Doubling an inner quote keeps it part of the name: a"b becomes "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString sqlType(JetFile::Type type)
{
    switch (type) {
    case JetFile::Type::Integer:
    case JetFile::Type::YesNo:
        return QStringLiteral("INTEGER");
    case JetFile::Type::Real:
        return QStringLiteral("REAL");
    case JetFile::Type::Binary:
        return QStringLiteral("BLOB");
    // The reader already delivers dates as text.
    case JetFile::Type::Date:
    case JetFile::Type::Text:
        break;
    }
    return QStringLiteral("TEXT");
}

void copyTable(Database& db, const QString& name, const JetFile::Table& table)
{
    QStringList columns, marks;
    for (const JetFile::Column& c : table.columns) {
        columns << quotedName(c.name) + u' ' + sqlType(c.type);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("CREATE TABLE ") + quotedName(name) + QStringLiteral(" (") +
            columns.join(QStringLiteral(", ")) + u')');
    // No column list is given, so values bind by position: each row needs one value per column, in
    // column order.
    const QString insert = QStringLiteral("INSERT INTO ") + quotedName(name) +
                           QStringLiteral(" VALUES (") + marks.join(QStringLiteral(", ")) + u')';
    Database::WriteTransaction tx(db);
    for (const QVariantList& row : table.rows)
        db.exec(insert, row);
    tx.commit();
}

} // namespace

std::unique_ptr<Database> jetCopy(const QString& path, DbKind kind, const JetFile& jet)
{
    return std::make_unique<Database>(path, kind, [&](Database& db) {
        for (const TableDef& t : databaseDef(kind).tables)
            if (const JetFile::Table* table = jet.table(t.name))
                copyTable(db, t.name, *table);
        // A missing table is found by the check that follows, as in a SQLite file.
    });
}

std::unique_ptr<Database> openForeignDatabase(const QString& path, DbKind kind)
{
    if (isJet(fileFormat(path)))
        return jetCopy(path, kind, JetFile::read(path));
    // A missing or unrecognised file also comes here, since fileFormat answers Other for it.
    return std::make_unique<Database>(path, kind, Database::Mode::ForeignReadOnly);
}

} // namespace brelova::store
