/*
 * Checks that after a deletion the value lists look the same as after a complete fill from the
 * table, and that the table is not read again for it unless another connection has changed it. The
 * fixture deletes a title through the page and takes a snapshot of what the lists, the results and
 * the quick search show. The first two tests set that snapshot or the list contents beside the
 * counter of table reads, which must not move. The last one writes a row through a second
 * connection, and there one more read is expected.
 */
#include "CatalogueFixture.h"

#include "store/RecordSet.h"

#include <algorithm>

using namespace brelova;
using namespace brelova::test;

namespace {

// What a user can see of the value lists and the results.
struct ListsSeen
{
    QVector<QStringList> items;
    QVector<int> rows;
    QVector<bool> visible;
    QVector<int> stacking; // the lists from back to front
    int current = -1;
    QString caption;
    int results = -1;
    int keys = -1;
    QString quick;

    bool operator==(const ListsSeen&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and prints both snapshots when a
// comparison fails. The defaulted equality takes in a new member by itself, this output does not,
// so a member added to the struct has to be added here too.
void PrintTo(const ListsSeen& s, std::ostream* os)
{
    for (int i = 0; i < s.items.size(); ++i)
        *os << "\n  " << i << (s.visible[i] ? " shown" : " hidden") << " row " << s.rows[i] << ": "
            << s.items[i].join(QStringLiteral("|")).toStdString();
    *os << "\n  front " << (s.stacking.isEmpty() ? -1 : s.stacking.last()) << ", field "
        << s.current << " " << s.caption.toStdString() << ", results " << s.results << "/" << s.keys
        << " quick '" << s.quick.toStdString() << "'";
}

struct RefillAfterRemoval : CatalogueFixture
{
    ListsSeen seen()
    {
        ListsSeen s;
        QVector<QPair<int, int>> order;
        const QObjectList siblings = filter().ListSF(0)->parent()->children();
        for (int i = 0; i < filter().fieldCount(); ++i) {
            ListBox* list = filter().ListSF(i);
            s.items << list->items();
            s.rows << list->currentRow();
            s.visible << list->isVisible();
            // Qt keeps sibling widgets in the parent's child list from back to front, so the index
            // there gives the stacking. Sorting the pairs by it leaves the field numbers in that
            // order: lists 0 and 1 at indexes 7 and 4 give 1, 0.
            order << qMakePair(int(siblings.indexOf(list)), i);
        }
        std::sort(order.begin(), order.end());
        for (const auto& o : order)
            s.stacking << o.second;
        s.current = filter().currentField();
        s.caption = filter().LabSF()->text();
        s.results = filter().ListData()->count();
        s.keys = int(filter().results().keys().size());
        s.quick = filter().Text2()->text();
        return s;
    }
    // Deletes the title with this book code, found through the code's list.
    void deleteByCode(const QString& code)
    {
        find(3, code);
        ASSERT_GT(filter().ListData()->count(), 0);
        // A leftover quick text, so that the check for an empty one after the deletion has
        // something to prove.
        filter().Text2()->setText(QStringLiteral("x"));
        mw.scripted().answerAsk(true);
        pressMode(3);
    }
};

} // namespace

TEST_F(RefillAfterRemoval, ListsAfterEachDeletionEqualAFullFill)
{
    // unique, shared, empty, absent, and values that differ only by blanks
    addTitle(0, {{"Titul", "Les"},
                 {"Autor", "Novák"},
                 {"Kod", "0-1"},
                 {"EAN", ""},
                 {"Zaner", "román"},
                 {"Vydavatelstvo", " Ikar "}});
    addTitle(0, {{"Titul", "Hora"},
                 {"Autor", "Novák"},
                 {"Kod", "0-2"},
                 {"Zaner", "román"},
                 {"Vydavatelstvo", "Ikar"},
                 {"DatumNadob", "1.2.2003"}});
    addTitle(1, {{"Titul", "Les "}, {"Kod", "0-3"}, {"KodCD", "1-1"}, {"Zaner", " román"}});
    addTitle(2, {{"Titul", "Čas"}, {"Kod", "0-4"}, {"KodCas", "2-1"}, {"Autor", "Ďurica"}});
    open();
    // 0-1 goes first while 0-2 still has the same author and genre, so a shared value must outlive
    // one of its owners.
    const char* codes[] = {"0-1", "0-3", "0-2", "0-4"};
    for (const char* code : codes) {
        const int reads = filter().tableReads();
        deleteByCode(QString::fromUtf8(code));
        // The snapshot has to be taken before the full fill, which rebuilds what is being
        // compared.
        const ListsSeen after = seen();
        EXPECT_EQ(filter().tableReads(), reads) << code;
        filter().fillValueLists();
        EXPECT_EQ(after, seen()) << code;
        EXPECT_EQ(after.results, 0) << code;
        EXPECT_TRUE(after.quick.isEmpty()) << code;
    }
    // the last deletion left an empty table: every list hidden
    EXPECT_EQ(seen().visible, QVector<bool>(filter().fieldCount(), false));
}

TEST_F(RefillAfterRemoval, ValuesOfOneTitleGoTheOthersStay)
{
    addTitle(0, {{"Titul", "Les"}, {"Autor", "Novák"}, {"Kod", "0-1"}, {"Zaner", " báseň "}});
    addTitle(0, {{"Titul", "Hora"}, {"Autor", "Novák"}, {"Kod", "0-2"}, {"Zaner", "báseň"}});
    open();
    const int reads = filter().tableReads();
    deleteByCode(QStringLiteral("0-1"));
    EXPECT_EQ(filter().tableReads(), reads);
    EXPECT_EQ(filter().ListSF(0)->items(), QStringList{"Hora"});
    EXPECT_EQ(filter().ListSF(1)->items(), QStringList{QString::fromUtf8("Novák")});
    EXPECT_EQ(filter().ListSF(3)->items(), QStringList{"0-2"});
    // The two genres differ only by the blanks around them; the value must stay in the list after
    // the padded one is gone.
    EXPECT_EQ(filter().ListSF(7)->items(), QStringList{QString::fromUtf8("báseň")});
}

TEST_F(RefillAfterRemoval, ChangeByAnotherConnectionGivesTheFullFill)
{
    addTitle(0, {{"Titul", "Les"}, {"Autor", "Novák"}, {"Kod", "0-1"}});
    addTitle(0, {{"Titul", "Hora"}, {"Kod", "0-2"}});
    open();
    {
        const auto otherOwn = mw.elsewhere(store::DbKind::Titles);
        store::Database& other = *otherOwn;
        store::RecordSet rs(other, QStringLiteral("Knihy"));
        rs.addNew();
        rs.setField("Typ", 0);
        rs.setField("Titul", QStringLiteral("Pole"));
        rs.setField("Autor", QStringLiteral("Kráľ"));
        rs.setField("Kod", QStringLiteral("0-9"));
        rs.update();
    }
    const int reads = filter().tableReads();
    deleteByCode(QStringLiteral("0-1"));
    // One read more: the foreign row makes the lists come from the table again, which is why Pole
    // appears below although this page never added it.
    EXPECT_EQ(filter().tableReads(), reads + 1);
    const ListsSeen after = seen();
    EXPECT_EQ(after.items[0], (QStringList{"Hora", "Pole"}));
    EXPECT_EQ(after.items[1], QStringList{QString::fromUtf8("Kráľ")});
    EXPECT_EQ(after.items[3], (QStringList{"0-2", "0-9"}));
    filter().fillValueLists();
    EXPECT_EQ(after, seen());
}
