/*
 * Runs a field-value filter widget over the borrowers' table and checks what a user of its
 * controls would see. Each test stores records first, then has the filter collect the values on
 * offer, picks a field and a value, and searches. Results are read back from the list lines, the
 * record keys and the details callback. The fixture owns the table's window, the parent widget and
 * the filter, so each test starts with its own set. The last test works through keyboard focus and
 * therefore needs a shown, active window.
 */
#include "lists/FieldValueFilter.h"
#include "common/ListBox.h"
#include "support/FakeMainWindow.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace brelova;
using namespace brelova::lists;

namespace {

// The filter over the borrowers, configured as another page would: exact match, surname
// order, birth numbers as keys, and only active borrowers in the value lists.
struct BorrowerFilter : ::testing::Test
{
    test::FakeMainWindow mw;
    QWidget host;
    // Declared after mw and host, so it is destroyed before the table its callbacks read and
    // before the parent of its controls.
    std::unique_ptr<FieldValueFilter> filter;
    QStringList shown;

    BorrowerFilter()
    {
        host.resize(461, 305);
        FieldValueFilterConfig c;
        c.records = [this]() -> store::RecordSet& { return mw.Data4(); };
        // Each entry gives the caption, the table column and the vertical place in the menu.
        // Fifteen units make one pixel, so 960 puts the third label at y = 64.
        c.fields = {
            {"Meno", "Meno", 0}, {"Priezvisko", "Priezvisko", 240}, {"Trieda", "Trieda", 960}};
        c.menuHeight = 1935;
        c.searchIndex = "Priezvisko";
        c.match = FilterMatch::Exact;
        c.idField = "RC";
        // The predicate below reads a column that is not among the searchable fields, so it is
        // named here separately.
        c.feedFields = {"DatVyrad"};
        c.feedsValueLists = [](const FilterRecord& r) {
            return trimBlanks(r.text("DatVyrad")).isEmpty();
        };
        c.displayText = [](const FilterRecord& r) -> QString {
            return r.text("Priezvisko") + ", " + r.text("Meno");
        };
        // Records each call as "row:key", so "0:3" means that row 0 was shown for the borrower
        // with key 3.
        c.showDetails = [this](int row, const QString& id) {
            shown << QStringLiteral("%1:%2").arg(row).arg(id);
        };
        c.searchButtonName = "Cmd2";
        c.controlsParent = &host;
        filter = std::make_unique<FieldValueFilter>(std::move(c));
    }
    // The default vyrad is a single blank, which trims to empty, so a borrower added without it
    // counts as active and feeds the value lists.
    void add(const QString& rc, const QString& meno, const QString& priezvisko,
             const QString& trieda, const QString& vyrad = " ")
    {
        store::RecordSet& rs = mw.Data4();
        rs.addNew();
        rs.setField("RC", rc);
        rs.setField("Meno", meno);
        rs.setField("Priezvisko", priezvisko);
        rs.setField("Trieda", trieda);
        rs.setField("DatVyrad", vyrad);
        rs.update();
    }
    // Works only after fillValueLists(), because the value is looked up among the items on offer.
    // A value not listed gives row -1, and the assertion then leaves this helper but not the
    // calling test.
    void searchFor(int field, const QString& value)
    {
        filter->chooseField(field);
        const int row = int(filter->ListSF(field)->items().indexOf(value));
        ASSERT_GE(row, 0);
        filter->ListSF(field)->setCurrentRow(row);
        filter->search();
    }
};

} // namespace

TEST_F(BorrowerFilter, ControlsCarryTheirNames)
{
    for (const char* name :
         {"LabSF", "PicSF", "LabSFs(2)", "ListSF(2)", "Text1", "Cmd2", "Text2", "ListData(0)"})
        EXPECT_NE(host.findChild<QWidget*>(name), nullptr) << name;
    // Menu entries carry three leading blanks, while the label of the current field shows the bare
    // caption.
    EXPECT_EQ(filter->LabSFs(1)->text(), QStringLiteral("   Priezvisko"));
    EXPECT_EQ(filter->PicSF()->height(), 1935 / 15);
    EXPECT_EQ(filter->LabSFs(2)->y(), 960 / 15);
}

TEST_F(BorrowerFilter, ExactMatchInSurnameOrderWithPredicateOnValueLists)
{
    add("1", "Eva", "Zelená", "1.A");
    add("2", "Ján", "Čierny", "1.A ");
    add("3", "Ema", "Biely", "1.A");
    add("4", "Ola", "Chudá", "2.B", "1.1.2003"); // discarded: no values of its own
    add("5", "Ida", "Hrubá", "1.A");
    filter->fillValueLists();
    // Exact matching keeps the trailing blank, so "1.A" and "1.A " are two values, and each finds
    // only its own records.
    EXPECT_EQ(filter->ListSF(2)->items(), (QStringList{"1.A", "1.A "}));
    EXPECT_FALSE(filter->ListSF(0)->items().contains("Ola"));
    searchFor(2, "1.A");
    EXPECT_EQ(filter->ListData()->items(),
              (QStringList{"Biely, Ema", "Hrubá, Ida", "Zelená, Eva"}));
    // Keys run parallel to the lines above: Biely is 3, Hrubá is 5 and Zelená is 1, by surname and
    // not by order of adding.
    EXPECT_EQ(filter->results().keys(), (QStringList{"3", "5", "1"}));
    // A search that finds something selects the first row and reports its details, hence "0:3" as
    // the last call.
    EXPECT_EQ(filter->selectedRow(), 0);
    EXPECT_EQ(shown.last(), QStringLiteral("0:3"));
    EXPECT_EQ(mw.Data4().index(), QStringLiteral("Priezvisko"));
    searchFor(2, "1.A ");
    EXPECT_EQ(filter->results().keys(), QStringList{"2"});
}

TEST_F(BorrowerFilter, RefillEmptiesResultsAndKeepsTheCurrentField)
{
    add("1", "Eva", "Zelená", "1.A");
    filter->fillValueLists();
    searchFor(1, QString::fromUtf8("Zelená"));
    ASSERT_EQ(filter->results().count(), 1);
    // Leaves text in the box so that the refill has something to clear.
    filter->Text2()->setText("Z");
    filter->fillValueLists();
    EXPECT_EQ(filter->results().count(), 0);
    EXPECT_TRUE(filter->Text2()->text().isEmpty());
    EXPECT_EQ(filter->currentField(), 1);
    EXPECT_EQ(filter->LabSF()->text(), QStringLiteral("Priezvisko"));
}

// The field menu by keys alone: F4 or Alt+Down opens it on the current field, arrows and a
// first letter move, Esc closes, Enter chooses; the search then looks in the chosen field.
// The mouse way (hover opens, click chooses) stays, and leaves the focus where it was.
TEST_F(BorrowerFilter, KeysOpenTheFieldMenuAndTheChosenFieldIsSearched)
{
    add("1", "Eva", "Zelená", "1.A");
    add("2", "Ján", "Čierny", "2.B");
    add("3", "Eva", "Biely", "2.B");
    host.show();
    // Qt reports a focus widget only within the active window, so the focus checks below depend on
    // this call.
    QApplication::setActiveWindow(&host);
    filter->fillValueLists();
    QLineEdit* box = filter->Text1();
    box->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Sends the key to whichever widget holds the focus at that moment, so a wrong focus move also
    // misdirects the keys that follow.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    EXPECT_FALSE(filter->PicSF()->accessibleName().isEmpty());
    EXPECT_EQ(filter->LabSFs(2)->accessibleName(), QStringLiteral("Trieda"));

    key(Qt::Key_F4);
    ASSERT_TRUE(filter->menuVisible());
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(0));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(2));
    key(Qt::Key_Down); // round to the top
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(0));
    // Up from the first entry wraps to the last one, the counterpart of Down wrapping to the top.
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(2));
    key(Qt::Key_Escape);
    EXPECT_FALSE(filter->menuVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    // Moving through the menu changes only the focus; the current field stays 0 until an entry is
    // chosen.
    EXPECT_EQ(filter->currentField(), 0);

    key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(filter->menuVisible());
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(0));
    key(Qt::Key_T);
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(2));
    key(Qt::Key_Return);
    EXPECT_FALSE(filter->menuVisible());
    EXPECT_EQ(filter->currentField(), 2);
    EXPECT_EQ(filter->LabSF()->text(), QStringLiteral("Trieda"));
    EXPECT_EQ(filter->LabSF()->property("tag").toString(), QStringLiteral("Trieda"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Choosing a field also selects the first of its values, here "1.A" ahead of "2.B".
    EXPECT_EQ(filter->selectedValue(), QStringLiteral("1.A"));

    QTest::keyClicks(box, "2");
    EXPECT_EQ(filter->selectedValue(), QStringLiteral("2.B"));
    // Enter in the box searches for the selected value. Records 2 and 3 hold "2.B", and Biely
    // sorts before Čierny.
    key(Qt::Key_Return);
    EXPECT_EQ(filter->ListData()->items(), (QStringList{"Biely, Eva", "Čierny, Ján"}));
    EXPECT_EQ(filter->results().keys(), (QStringList{"3", "2"}));

    // From the value list, where the search leaves the focus, on the field now current.
    ASSERT_EQ(QApplication::focusWidget(), filter->ListSF(2));
    key(Qt::Key_F4);
    EXPECT_EQ(QApplication::focusWidget(), filter->LabSFs(2));
    // Tab closes the menu without choosing and puts the focus in the text box, even though the
    // menu was opened from the value list.
    key(Qt::Key_Tab);
    EXPECT_FALSE(filter->menuVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(filter->currentField(), 2);

    // The mouse: moving over the label shows the menu without taking the keys, a click on an
    // entry chooses it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(filter->LabSF(), &enter);
    ASSERT_TRUE(filter->menuVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::mouseClick(filter->LabSFs(1), Qt::LeftButton);
    EXPECT_FALSE(filter->menuVisible());
    EXPECT_EQ(filter->currentField(), 1);
    // Choosing another field empties the two results of the earlier search, since they belonged to
    // the previous field.
    EXPECT_EQ(filter->results().count(), 0);
}
