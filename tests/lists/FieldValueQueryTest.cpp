#include "lists/FieldValueQuery.h"
#include "store/Library.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::lists;
using namespace Qt::StringLiterals;

namespace {

// The filter's query part on real files and no widgets: the titles with three searchable
// fields, results in index "Titul" keyed by ID.
struct TitleQuery : ::testing::Test
{
    test::TempProgramFolder folder;
    std::unique_ptr<store::Library> lib = store::Library::open(folder.dataPath());
    FieldValueQuery query{config(FilterMatch::Trimmed, u"Titul"_s)};

    FieldValueQueryConfig config(FilterMatch match, const QString& searchIndex)
    {
        FieldValueQueryConfig c;
        c.records = [this]() -> store::RecordSet& { return lib->titles(); };
        c.fields = {{u"Titul"_s, u"Titul"_s, 0},
                    {u"Autor"_s, u"Autor"_s, 240},
                    {u"Žáner"_s, u"Zaner"_s, 480}};
        c.searchIndex = searchIndex;
        c.match = match;
        c.displayText = [](const FilterRecord& r) -> QString {
            return r.text(u"Titul"_s) + u" / "_s + r.text(u"Autor"_s);
        };
        return c;
    }

    qint64 add(const QVariant& titul, const QVariant& autor, const QVariant& zaner = {})
    {
        store::RecordSet& rs = lib->titles();
        rs.addNew();
        const qint64 id = rs.field(u"ID"_s).toLongLong();
        rs.setField(u"Typ"_s, 0);
        rs.setField(u"Titul"_s, titul);
        rs.setField(u"Autor"_s, autor);
        rs.setField(u"Zaner"_s, zaner);
        rs.update();
        return id;
    }

    // Removes the title as the catalogue page does: the stamps around it in its transaction.
    bool removeAndTakeOut(qint64 id) { return removeAndTakeOut(id, query); }
    bool removeAndTakeOut(qint64 id, FieldValueQuery& from)
    {
        store::RecordSet& rs = lib->titles();
        store::Database::WriteTransaction tx(rs.database());
        const quint64 before = rs.database().changeStamp();
        rs.setIndex(u"ID"_s);
        rs.seek(QString::number(id));
        const RecordSnapshot removed(rs);
        rs.remove();
        const quint64 after = rs.database().changeStamp();
        tx.commit();
        return from.takeOut(removed, before, after);
    }
};

} // namespace

TEST_F(TitleQuery, ValueListsHoldEachStoredValueOnceInSlovakOrder)
{
    add(u"Hora"_s, u"Král"_s, u"krásná literatúra"_s);
    add(u" Hora "_s, u"Čech"_s);
    add(u"chata"_s, QVariant(), u""_s);
    add(u"Cesta"_s, u"Král"_s);
    add(u"čaj"_s, u"cibula"_s, u"krásná literatúra"_s);
    add(u"Hora"_s, u"Horváth"_s);

    const QVector<QStringList> lists = query.fill();
    ASSERT_EQ(lists.size(), 3);
    // Untrimmed values stay apart (a leading blank sorts first); CH follows H; case is ignored
    // for the order only.
    EXPECT_EQ(lists[0], (QStringList{u" Hora "_s, u"Cesta"_s, u"čaj"_s, u"Hora"_s, u"chata"_s}));
    EXPECT_EQ(lists[1], (QStringList{u"cibula"_s, u"Čech"_s, u"Horváth"_s, u"Král"_s}));
    EXPECT_EQ(lists[2], (QStringList{u"krásná literatúra"_s})) << "absent and empty skipped";
    EXPECT_EQ(query.values(), lists);
    EXPECT_EQ(query.tableReads(), 1);
}

TEST_F(TitleQuery, OnlyRecordsThePredicateTakesFeedTheLists)
{
    FieldValueQueryConfig c = config(FilterMatch::Trimmed, u"ID"_s);
    c.feedFields = {u"DatumVyrad"_s};
    c.feedsValueLists = [](const FilterRecord& r) { return r.isNull(u"DatumVyrad"_s); };
    FieldValueQuery active(c);
    add(u"Zostáva"_s, u"A"_s);
    const qint64 gone = add(u"Vyradený"_s, u"B"_s);
    store::RecordSet& rs = lib->titles();
    rs.setIndex(u"ID"_s);
    rs.seek(QString::number(gone));
    rs.edit();
    rs.setField(u"DatumVyrad"_s, u"1.9.2003"_s);
    rs.update();
    EXPECT_EQ(active.fill()[0], QStringList{u"Zostáva"_s});
}

TEST_F(TitleQuery, SearchFindsTheValueInTheSearchIndexOrder)
{
    const qint64 b = add(u"Zima"_s, u"Hora"_s);
    const qint64 a = add(u"ábel"_s, u" Hora"_s);
    add(u"Leto"_s, u"Horváth"_s);
    const qint64 c = add(u"Čas"_s, u"Hora "_s);
    add(u"Jar"_s, QVariant());

    // Trimmed, in index "Titul": Slovak order of the titles.
    FieldValueQuery::Results r = query.search(u"Autor"_s, u"Hora"_s);
    EXPECT_EQ(r.lines, (QStringList{u"ábel /  Hora"_s, u"Čas / Hora "_s, u"Zima / Hora"_s}));
    EXPECT_EQ(r.keys, (QStringList{QString::number(a), QString::number(c), QString::number(b)}));
    EXPECT_EQ(lib->titles().index(), u"Titul"_s) << "the search sets its index";

    // Exact, in index "ID": only the unpadded value, by order of adding.
    FieldValueQuery exact(config(FilterMatch::Exact, u"ID"_s));
    r = exact.search(u"Autor"_s, u" Hora"_s);
    EXPECT_EQ(r.keys, QStringList{QString::number(a)});
    EXPECT_EQ(exact.search(u"Autor"_s, QString()).keys, QStringList{})
        << "an absent value matches nothing";
}

TEST_F(TitleQuery, ARemovalTakesTheValuesOutAsAFullReadWould)
{
    add(u"Hora"_s, u"Král"_s);
    const qint64 only = add(u"Les"_s, u"Král"_s, u"krásná literatúra"_s);
    add(u"Hora"_s, u"Čech"_s);
    query.fill();

    ASSERT_TRUE(removeAndTakeOut(only));
    EXPECT_EQ(query.tableReads(), 1) << "no read for a removal of our own";
    FieldValueQuery fresh(config(FilterMatch::Trimmed, u"Titul"_s));
    EXPECT_EQ(query.values(), fresh.fill());
    EXPECT_EQ(query.values()[1], (QStringList{u"Čech"_s, u"Král"_s})) << "Král is still held";
    EXPECT_EQ(query.values()[2], QStringList{});

    // Another program changed the table since: the lists cannot be trusted, a read is due.
    {
        store::Database other(folder.dataFile(u"Knihy.mdb"_s), store::DbKind::Titles);
        store::RecordSet rs(other, u"Knihy"_s);
        rs.addNew();
        rs.setField(u"Titul"_s, u"Cudzí"_s);
        rs.update();
    }
    const qint64 next = add(u"Potom"_s, u"X"_s);
    EXPECT_FALSE(removeAndTakeOut(next));
    EXPECT_TRUE(query.values().isEmpty());
}

// A large table is read in rowid ranges on several threads. Values that differ only in case
// or blanks sort as equals and keep the order of their first record, so their first records lie
// in different ranges here; a removal keeps a value that records of two ranges hold.
TEST_F(TitleQuery, ReadInPartsTheListsAreThoseOfOneRead)
{
    QVector<qint64> ids;
    {
        store::Database::WriteTransaction tx(lib->titlesDb());
        const QStringList titles{u"hora"_s, u"HORA"_s, u"Hora"_s, u" hora"_s, u"Čas"_s};
        const QStringList authors{u"Král"_s, u"král"_s, u"KRÁL"_s, u"Chalupka"_s};
        for (int i = 0; i < 400; ++i) {
            // Each variant first appears in another eighth of the table, the last one first.
            const QString titul =
                i % 50 == 7 ? titles[(8 - i / 50) % titles.size()] : u"Titul %1"_s.arg(i % 97);
            const QVariant autor = i % 11 == 0   ? QVariant()
                                   : i % 13 == 0 ? QVariant(u""_s)
                                                 : QVariant(authors[(i / 60) % authors.size()]);
            ids << add(titul, autor, i % 5 == 0 ? u"krásná literatúra"_s : u"Krásna literatúra"_s);
        }
        tx.commit();
    }
    FieldValueQueryConfig one = config(FilterMatch::Trimmed, u"Titul"_s);
    one.rowsPerReadPart = 1000000;
    FieldValueQueryConfig parted = config(FilterMatch::Trimmed, u"Titul"_s);
    parted.rowsPerReadPart = 50;
    FieldValueQuery inParts(parted);

    const QVector<QStringList> expected = FieldValueQuery(one).fill();
    EXPECT_EQ(inParts.fill(), expected);
    // A search reads in parts too; results in the index's order, here Slovak by title.
    const FieldValueQuery::Results found = inParts.search(u"Titul"_s, u"hora"_s);
    EXPECT_EQ(found.keys, FieldValueQuery(one).search(u"Titul"_s, u"hora"_s).keys);
    EXPECT_EQ(found.keys, (QStringList{QString::number(ids[7]), QString::number(ids[257]),
                                       QString::number(ids[157])}))
        << "\" hora\" twice before \"hora\", each in the order of adding";
    EXPECT_EQ(expected[0].mid(0, 5),
              (QStringList{u" hora"_s, u"Čas"_s, u"Hora"_s, u"HORA"_s, u"hora"_s}))
        << "equals in the order of their first records";

    // "Chalupka" is held by the records from 180 to 239 except the empty and absent ones: the
    // ranges of 50 cut them, and the last of them takes the value away.
    for (int i = 180; i < 240; ++i) {
        if (i % 11 == 0 || i % 13 == 0)
            continue;
        ASSERT_TRUE(removeAndTakeOut(ids[i], inParts));
        EXPECT_EQ(inParts.values(), FieldValueQuery(one).fill()) << "after record " << i;
    }
    EXPECT_FALSE(inParts.values()[1].contains(u"Chalupka"_s));
    EXPECT_EQ(inParts.tableReads(), 1);
}
