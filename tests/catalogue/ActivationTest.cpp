/*
 * Checks that activating the catalogue page reads the titles again only after they have changed.
 * The filter's count of table reads reveals a new read, while a snapshot of the lists, the current
 * field and the result count shows whether activation and an explicit refill end in the same
 * state. The titles are changed first through a second database connection and then through the
 * main window's own record set, and both must cost exactly one read.
 */
#include "CatalogueFixture.h"

#include "store/Database.h"
#include "store/RecordSet.h"

using namespace brelova;
using namespace brelova::test;

namespace {

// What a user can see of the value lists.
struct Shown
{
    QVector<QStringList> items;
    QVector<int> rows;
    QVector<bool> visible;
    int current = -1;
    int results = -1;
    // Compares the members one by one, so a single EXPECT_EQ covers the whole visible state.
    bool operator==(const Shown&) const = default;
};

struct Activation : CatalogueFixture
{
    Shown shown()
    {
        Shown s;
        for (int i = 0; i < filter().fieldCount(); ++i) {
            s.items << filter().ListSF(i)->items();
            s.rows << filter().ListSF(i)->currentRow();
            s.visible << filter().ListSF(i)->isVisible();
        }
        s.current = filter().currentField();
        s.results = filter().ListData()->count();
        return s;
    }
};

// Brought back with nothing changed, the page shows what a refill would show without reading
// the titles again; after another workstation's commit it reads them.
TEST_F(Activation, ABroughtBackPageRefillsOnlyAfterTheTitlesChanged)
{
    addTitle(0, {{"Titul", "Les"}, {"Autor", "Novák"}, {"Kod", "0-1"}});
    addTitle(0, {{"Titul", "Čas"}, {"Autor", "Hrušovský"}, {"Kod", "0-2"}});
    open();
    // Taken after open(), which has its own reads; what counts from here is the difference.
    const int reads = filter().tableReads();
    // Leaves a result behind, so that the activation below has something to empty.
    find(0, QStringLiteral("Les"));
    ASSERT_EQ(filter().ListData()->count(), 1);

    page->activate();
    EXPECT_EQ(filter().tableReads(), reads);
    const Shown back = shown();
    EXPECT_EQ(back.results, 0);
    EXPECT_EQ(back.items[0], (QStringList{QStringLiteral("Čas"), QStringLiteral("Les")}));
    filter().fillValueLists();
    EXPECT_EQ(shown(), back);
    // A new baseline, so that reads made by the explicit refill are not blamed on the next
    // activation.
    const int afterRefill = filter().tableReads();

    {
        // A connection of its own stands for the other workstation; the block closes it before the
        // page is activated.
        store::Database other(mw.folder().dataFile(QStringLiteral("Knihy.mdb")),
                              store::DbKind::Titles);
        store::RecordSet rs(other, QStringLiteral("Knihy"));
        rs.addNew();
        rs.setField("Typ", 0);
        rs.setField("Titul", QStringLiteral("Zima"));
        rs.setField("Kod", QStringLiteral("0-3"));
        rs.update();
    }
    page->activate();
    EXPECT_EQ(filter().tableReads(), afterRefill + 1);
    EXPECT_EQ(filter().ListSF(0)->items(),
              (QStringList{QStringLiteral("Čas"), QStringLiteral("Les"), QStringLiteral("Zima")}));
    // This page's own change, too.
    addTitle(0, {{"Titul", "Ábel"}, {"Kod", "0-4"}});
    page->activate();
    EXPECT_EQ(filter().tableReads(), afterRefill + 2);
    // Á sorts with A, ahead of Čas, so the new title must come first.
    EXPECT_EQ(filter().ListSF(0)->items().front(), QStringLiteral("Ábel"));
}

} // namespace
