/*
 * Checks a list box that can keep its entries in Slovak order, announces selection changes and
 * activation as signals, and offers key presses to its page before acting on them. Signal spies
 * record the rows, and the tests compare the whole sequence, so a signal too many or too few fails
 * just as a wrong row does. The last test adds a list of keys that runs beside the lines and has
 * to stay in step with them when the box sorts, inserts or removes.
 */
#include "common/ListBox.h"
#include "store/Slovak.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace brelova {
namespace {

// Reads the first argument of each recorded signal, which is the row for both currentRowChanged
// and activated.
QList<int> rows(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toInt();
    return out;
}

// The order plain character codes would not give: C before Č whatever follows, case ignored, and
// "ch" as a letter of its own between h and i.
const QStringList kSorted = {QStringLiteral("Cibula"), QStringLiteral("Čech"),
                             QStringLiteral("Dobrý"),  QStringLiteral("hora"),
                             QStringLiteral("chata"),  QStringLiteral("ihla")};

TEST(ListBox, SortedListKeepsSlovakOrder)
{
    ListBox list;
    list.setSorted(true);
    list.setItems({QStringLiteral("ihla"), QStringLiteral("chata"), QStringLiteral("Dobrý"),
                   QStringLiteral("hora"), QStringLiteral("Čech"), QStringLiteral("Cibula")});
    EXPECT_EQ(list.items(), kSorted);

    // One by one: each at its place, after an equal entry.
    EXPECT_EQ(list.addItem(QStringLiteral("čaj")), 1);
    // By now "hora" is at row 4, after "čaj" went in at 1. The new entry differs from it only in
    // case, so it goes behind it, to row 5.
    EXPECT_EQ(list.addItem(QStringLiteral("Hora")), 5);
    EXPECT_EQ(list.addItem(QStringLiteral("zima")), 8);
    EXPECT_EQ(list.items(), (QStringList{"Cibula", "čaj", "Čech", "Dobrý", "hora", "Hora", "chata",
                                         "ihla", "zima"}));
}

TEST(ListBox, UnsortedListKeepsGivenOrder)
{
    ListBox list;
    list.setItems({QStringLiteral("ihla"), QStringLiteral("Cibula")});
    EXPECT_EQ(list.addItem(QStringLiteral("Čech")), 2);
    EXPECT_EQ(list.items(), (QStringList{"ihla", "Cibula", "Čech"}));
    // A row outside the list gives an empty string, so callers may pass -1 for no selection.
    EXPECT_EQ(list.item(5), QString());
    EXPECT_EQ(list.item(-1), QString());
}

TEST(ListBox, HundredThousandEntries)
{
    QStringList items;
    items.reserve(100000);
    // 7919 shares no factor with 100000, so the products modulo 100000 hit each number from 0 to
    // 99999 once, in mixed order. The largest product, 99999 * 7919, still fits a 32-bit int.
    // Padding to six digits makes text order equal number order, so a title's number is also its
    // row.
    for (int i = 0; i < 100000; ++i)
        items << QStringLiteral("Titul %1 č.").arg((i * 7919) % 100000, 6, 10, QLatin1Char('0'));
    ListBox list;
    list.setSorted(true);
    list.resize(200, 300);
    list.show();
    list.setItems(items);
    ASSERT_EQ(list.count(), 100000);
    EXPECT_EQ(list.item(0), QStringLiteral("Titul 000000 č."));
    EXPECT_EQ(list.item(99999), QStringLiteral("Titul 099999 č."));
    for (int i = 1; i < list.count(); i += 997)
        EXPECT_LE(store::slovakCompare(list.item(i - 1), list.item(i)), 0);
    list.setCurrentRow(99999);
    EXPECT_EQ(list.currentText(), QStringLiteral("Titul 099999 č."));
    // The prefix covers 099900 to 099999, and the first of these is at row 99900.
    EXPECT_EQ(list.findStartingWith(QStringLiteral("titul 0999")), 99900);
}

TEST(ListBox, FindStartingWithIgnoresCase)
{
    ListBox list;
    list.setSorted(true);
    list.setItems(kSorted);
    // Case is ignored but the accent is not: "č" passes over "Cibula" at row 0.
    EXPECT_EQ(list.findStartingWith(QStringLiteral("č")), 1);
    EXPECT_EQ(list.findStartingWith(QStringLiteral("ČE")), 1);
    EXPECT_EQ(list.findStartingWith(QStringLiteral("CH")), 4);
    EXPECT_EQ(list.findStartingWith(QStringLiteral("dobrÝ")), 2);
    EXPECT_EQ(list.findStartingWith(QStringLiteral("h")), 3);
    // The search includes the start row itself; to find the next match a caller has to pass the
    // row after the last one.
    EXPECT_EQ(list.findStartingWith(QStringLiteral("h"), 3), 3);
    EXPECT_EQ(list.findStartingWith(QStringLiteral("h"), 4), -1); // "ch" begins with c
    // Starting at row 2 leaves out "Cibula". "chata" matches on its bare first letter here,
    // although sorting treats "ch" as one letter.
    EXPECT_EQ(list.findStartingWith(QStringLiteral("c"), 2), 4);
    EXPECT_EQ(list.findStartingWith(QStringLiteral("x")), -1);
}

TEST(ListBox, EverySelectionChangeIsAnnounced)
{
    ListBox list;
    list.setItems(kSorted);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QSignalSpy spy(&list, &ListBox::currentRowChanged);

    list.setCurrentRow(2);
    list.setCurrentRow(2); // no change, no signal
    QTest::keyClick(&list, Qt::Key_Down);
    // Item views take mouse events on their viewport, and visualRect gives its answer in the same
    // coordinates.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualRect(list.model()->index(5, 0)).center());
    list.setCurrentRow(-1);
    EXPECT_EQ(rows(spy), (QList<int>{2, 3, 5, -1}));
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(list.currentText(), QString());

    // New items and clearing drop the selection; rows inserted or removed above it move it.
    spy.clear();
    list.setCurrentRow(4);
    list.setItems(kSorted);
    list.setCurrentRow(3);
    list.addItem(QStringLiteral("a")); // unsorted: at the end, the selection stays
    // The selected "hora" moves from row 3 to 2. That is announced although the text stays the
    // same, because pages hold on to the row number.
    list.removeItem(0);
    EXPECT_EQ(list.currentText(), QStringLiteral("hora"));
    // This removes the selected row itself, which gives -1 and not a neighbour. The clear that
    // follows has no selection left to drop and adds no signal.
    list.removeItem(2);
    list.clear();
    EXPECT_EQ(rows(spy), (QList<int>{4, -1, 3, 2, -1}));
}

TEST(ListBox, EnterAndDoubleClickActivate)
{
    QWidget page;
    auto* list = new ListBox(&page);
    list->setItems(kSorted);
    list->resize(200, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy activated(list, &ListBox::activated);
    int typed = 0;
    QObject::connect(list, &ListBox::keyTyped, [&](QKeyEvent*) { ++typed; });

    QTest::keyClick(list, Qt::Key_Return); // no selection: -1
    list->setCurrentRow(1);
    // The keypad's Enter has a key code of its own, so it is tried apart from Return.
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(4, 0)).center());
    EXPECT_EQ(rows(activated), (QList<int>{-1, 1, 4}));
    EXPECT_EQ(typed, 0); // Enter is not offered to the page
}

TEST(ListBox, PageMayTakeAKeyFirst)
{
    ListBox list;
    list.setItems(kSorted);
    list.resize(200, 300);
    list.show();
    list.setCurrentRow(0);
    bool take = true;
    QList<int> seen;
    QObject::connect(&list, &ListBox::keyTyped, [&](QKeyEvent* e) {
        // A new QKeyEvent starts out accepted, so the list has to ignore it before the signal;
        // otherwise it could not tell whether the page took the key.
        EXPECT_FALSE(e->isAccepted());
        seen << e->key();
        if (take)
            e->accept();
    });

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 0); // the page took it
    take = false;
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 1); // the list's own handling
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Down, Qt::Key_Down}));
}

TEST(ParallelList, KeysFollowRows)
{
    ListBox list;
    ParallelList pl(&list);
    pl.set({QStringLiteral("Dobrý"), QStringLiteral("Cibula")},
           {QStringLiteral("7"), QStringLiteral("3")});
    EXPECT_EQ(pl.key(0), QStringLiteral("7"));
    EXPECT_EQ(pl.currentKey(), QString());

    // A sorted list puts every pair at its line's place.
    list.setSorted(true);
    // Each key travels with its line: "ihla" is given first with 40 and ends up last, and 40 with
    // it.
    pl.set(
        {QStringLiteral("ihla"), QStringLiteral("Čech"), QStringLiteral("chata"),
         QStringLiteral("Cibula")},
        {QStringLiteral("40"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("10")});
    EXPECT_EQ(list.items(), (QStringList{"Cibula", "Čech", "chata", "ihla"}));
    EXPECT_EQ(pl.keys(), (QStringList{"10", "20", "30", "40"}));

    // The key a page reads while the row changes is already the right one.
    QStringList keysSeen;
    // The slot reads the key from inside the signal, so the keys must already be updated when the
    // list announces the row.
    QObject::connect(&list, &ListBox::currentRowChanged, [&](int) { keysSeen << pl.currentKey(); });
    // "chata" is selected at row 2, pushed to 3 by the insertion and back to 2 by the removal,
    // which makes three signals. With keys updated too late, the second would read 40 and the
    // third 25 instead of 30.
    list.setCurrentRow(2);
    pl.append(QStringLiteral("Dobrý"), QStringLiteral("25")); // above the selection: row 3
    EXPECT_EQ(list.items(), (QStringList{"Cibula", "Čech", "Dobrý", "chata", "ihla"}));
    EXPECT_EQ(pl.keys(), (QStringList{"10", "20", "25", "30", "40"}));
    pl.remove(0);
    EXPECT_EQ(pl.currentKey(), QStringLiteral("30"));
    EXPECT_EQ(keysSeen, (QStringList{"30", "30", "30"}));
    EXPECT_EQ(pl.rowOfKey(QStringLiteral("40")), 3);

    pl.clear();
    EXPECT_EQ(pl.count(), 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(pl.currentKey(), QString());
}

} // namespace
} // namespace brelova
