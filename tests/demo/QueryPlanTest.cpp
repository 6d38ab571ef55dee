#include "demo/DemoData.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "support/TempProgramFolder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace brelova {
namespace {

using store::DbKind;

// The plan SQLite makes for a query, one line per step.
QString plan(store::Database& db, const QString& sql, const QVariantList& params)
{
    QStringList steps;
    db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params,
             [&](const store::Row& row) { steps << row.text(3); });
    return steps.join(u'\n');
}

// On data shaped like a library's (most loans returned, a borrower with a few of them), the
// frequent queries go through the index that narrows them most. A borrower's open loans keep
// off the Vratene index by its unary plus: the statistics see thousands of return dates there
// and cannot tell that '0' stands for a twentieth of all loans.
TEST(QueryPlan, FrequentQueriesUseTheNarrowestIndex)
{
    test::TempProgramFolder folder(false);
    demo::Options o;
    o.folder = folder.path();
    o.titles = 1500;
    o.borrowers = 300;
    o.loans = 12000;
    o.today = QDate(2024, 3, 15);
    demo::fill(o);

    const struct
    {
        DbKind kind;
        const char* sql;
        QVariantList params;
        const char* index;
    } cases[] = {
        {DbKind::Loans,
         "SELECT count(*) FROM Vypozicky WHERE RC = ? AND +Vratene = '0'",
         {QStringLiteral("0101011234")},
         "RC"},
        {DbKind::Loans,
         "SELECT ID FROM Vypozicky WHERE RC = ? AND +Vratene = '0' ORDER BY ID",
         {QStringLiteral("0101011234")},
         "RC"},
        {DbKind::Loans,
         "SELECT ID FROM Vypozicky WHERE TitulID = ? AND Vratene = '0' ORDER BY ID",
         {7},
         "TitulID"},
        {DbKind::Loans,
         "SELECT ID FROM Vypozicky WHERE TitulID = ? AND RC IS NOT NULL AND Vratene = '0'",
         {7},
         "TitulID"},
        {DbKind::Loans, "SELECT TitulID, ID FROM Vypozicky WHERE Vratene = '0'", {}, "Vratene"},
        {DbKind::Loans,
         "SELECT * FROM Vypozicky WHERE RC = ?1 AND rowid > ?2 ORDER BY rowid "
         "LIMIT ?3",
         {QStringLiteral("0101011234"), 0, 4},
         "RC"},
        {DbKind::Titles,
         "SELECT * FROM Knihy WHERE Titul = ?1 AND rowid > ?2 ORDER BY rowid "
         "LIMIT ?3",
         {QStringLiteral("Atlas"), 0, 4},
         "Titul"},
        {DbKind::Titles,
         "SELECT * FROM Knihy WHERE Typ = ?1 AND rowid > ?2 ORDER BY rowid LIMIT ?3",
         {3, 0, 4},
         "Typ"},
        {DbKind::Borrowers, "SELECT * FROM Uzivatelia WHERE RC = ?", {QStringLiteral("1")}, "RC"},
    };
    for (const auto& c : cases) {
        const QString path = folder.dataFile(store::databaseDef(c.kind).fileName);
        store::Database db(path, c.kind);
        EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_stat1")).toInt(), 0)
            << path.toStdString();
        const QString p = plan(db, QString::fromUtf8(c.sql), c.params);
        const QRegularExpression uses(QStringLiteral("^SEARCH \\w+ USING (COVERING )?INDEX %1 \\(")
                                          .arg(QString::fromUtf8(c.index)));
        EXPECT_TRUE(uses.match(p).hasMatch()) << c.sql << "\n" << p.toStdString();
    }
}

} // namespace
} // namespace brelova
