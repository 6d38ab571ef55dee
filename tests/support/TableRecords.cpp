/*
 * Turns a table into plain text lines by building one SELECT from the schema's column names, so
 * that two tables can be compared as string lists without a word about their columns.
 */
#include "support/TableRecords.h"

#include "store/Database.h"
#include "store/Row.h"

namespace brelova::test {

QStringList tableRecords(store::Database& db, store::DbKind kind)
{
    const store::TableDef& t = store::tableDef(kind);
    QStringList cols{QStringLiteral("rowid")};
    for (const auto& c : t.columns)
        cols << store::quoted(c.name);
    QStringList rows;
    db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                 .arg(cols.join(QStringLiteral(", ")), store::quoted(t.name)),
             {}, [&](const store::Row& row) {
                 QStringList r;
                 // Column 0 is the rowid. NULL gets a mark of its own to stay apart from an empty
                 // text.
                 for (int i = 0; i < row.columnCount(); ++i)
                     r << (row.isNull(i) ? QStringLiteral("<null>") : row.value(i).toString());
                 rows << r.join(u'|');
             });
    return rows;
}

QStringList folderRecords(const QString& dataPath, store::DbKind kind)
{
    store::Database db(dataPath + store::databaseDef(kind).fileName, kind);
    return tableRecords(db, kind);
}

} // namespace brelova::test
