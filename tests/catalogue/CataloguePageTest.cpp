/*
 * Runs the catalogue page through its everyday use: value lists, search, results, quick search,
 * details in the help panel, the field menu and the mode buttons. Tests write their titles first
 * and then open the page, which fills the lists, and act through mouse and key events or direct
 * calls of the filter. Results are read from the widgets, the window's recorded messages and help
 * text, and the stored records. Filter fields and editor fields are numbered differently: the
 * author is field 1 in the filter but 2 in the editor.
 */
#include "CatalogueFixture.h"

#include <QLabel>

using namespace brelova;
using namespace brelova::test;

namespace {

using Page = CatalogueFixture;

const QString kNoSelection = QStringLiteral("Pred opravou najprv vyber titul.");

} // namespace

// No search is made, so no title is selected, and the edit, discard and delete buttons must answer
// with the message and change nothing.
TEST_F(Page, EditDiscardDeleteWithoutSelectionAreRefused)
{
    addTitle(0, {{"Titul", "Les"}, {"Kod", "0-1"}});
    open();
    for (int button : {1, 2, 3}) {
        // Messages pile up between presses; clearing them lets the comparison prove exactly one
        // per button.
        mw.scripted().clear();
        pressMode(button);
        EXPECT_EQ(mw.scripted().texts(), QStringList{kNoSelection}) << button;
        EXPECT_FALSE(editor().isVisible());
    }
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_TRUE(stored(1, "DatumVyrad").isNull());
}

struct DetailCase
{
    int typ;
    const char* expected; // UTF-8, CR LF written as \r\n
};

// Joins the page fixture with a parameter, so that a TEST_P body has both the helpers and
// GetParam().
class Details : public CatalogueFixture, public ::testing::WithParamInterface<DetailCase>
{
};

TEST_P(Details, HelpPanelTextByType)
{
    const DetailCase c = GetParam();
    // The record has all three codes and an author whatever its type, so the expected text proves
    // which are left out: type 2 shows C-2 but neither K-1 nor the author. EAN, price and
    // publisher appear for no type.
    addTitle(c.typ, {{"Titul", "Veda"},
                     {"TitulCislo", "5"},
                     {"Autor", "Novák"},
                     {"Kod", "K-1"},
                     {"KodCD", "C-2"},
                     {"KodCas", "P-3"},
                     {"DatumNadob", "5.9.2002"},
                     {"Jazyk", "Slovenčina"},
                     {"Zaner", "román"},
                     {"Popis", "pekná"},
                     {"EAN", "123"},
                     {"Cena", "10"},
                     {"Vydavatelstvo", "Ikar"}});
    open();
    find(0, "Veda");
    // The result row joins Titul and TitulCislo with a space: "Veda" and "5" give "Veda 5".
    ASSERT_EQ(filter().ListData()->items(), QStringList{"Veda 5"});
    EXPECT_EQ(mw.helpText(), QString::fromUtf8(c.expected));
    EXPECT_TRUE(mw.helpVisible());
}

// Types 0 and 1 show the author, types 1, 2 and 4 the CD code. A field without a value keeps its
// label, as "Dát. vyr. - " does in all five cases.
INSTANTIATE_TEST_SUITE_P(
    Types, Details,
    ::testing::Values(
        DetailCase{0, "Veda 5\r\n\r\n/Kniha/\r\nAutor - Novák\r\nKód knihy - K-1\r\n"
                      "Dát. nad. - 5.9.2002\r\nDát. vyr. - \r\n\r\nJazyk - Slovenčina\r\n\r\n"
                      "Žáner - román\r\n\r\nPopis - pekná"},
        DetailCase{1, "Veda 5\r\n\r\n/Kniha + CD/\r\nAutor - Novák\r\nKód knihy - K-1\r\n"
                      "Kód CD - C-2\r\nDát. nad. - 5.9.2002\r\nDát. vyr. - \r\n\r\n"
                      "Jazyk - Slovenčina\r\n\r\nŽáner - román\r\n\r\nPopis - pekná"},
        DetailCase{2, "Veda 5\r\n\r\n/CD/\r\nKód CD - C-2\r\nDát. nad. - 5.9.2002\r\n"
                      "Dát. vyr. - \r\n\r\nJazyk - Slovenčina\r\n\r\nŽáner - román\r\n\r\n"
                      "Popis - pekná"},
        DetailCase{3, "Veda 5\r\n\r\n/Časopis/\r\nKód čas. - P-3\r\nDát. nad. - 5.9.2002\r\n"
                      "Dát. vyr. - \r\n\r\nJazyk - Slovenčina\r\n\r\nŽáner - román\r\n\r\n"
                      "Popis - pekná"},
        DetailCase{4, "Veda 5\r\n\r\n/Časopis + CD/\r\nKód čas. - P-3\r\nKód CD - C-2\r\n"
                      "Dát. nad. - 5.9.2002\r\nDát. vyr. - \r\n\r\nJazyk - Slovenčina\r\n\r\n"
                      "Žáner - román\r\n\r\nPopis - pekná"}));

TEST_F(Page, DiscardedTitleWithoutNumberShowsItsDiscardDate)
{
    addTitle(
        2, {{"Titul", "Hity"}, {"TitulCislo", "  "}, {"KodCD", "2-1"}, {"DatumVyrad", "1.2.2003"}});
    open();
    // a discarded title still gives its values and is found
    find(4, "2-1");
    // The number is two blanks and is not trimmed: "Hity", the joining space and the two blanks
    // make three trailing blanks in the list, while the panel's heading below ends in two.
    ASSERT_EQ(filter().ListData()->items(), QStringList{"Hity   "});
    EXPECT_EQ(mw.helpText(),
              QStringLiteral("Hity  \r\n\r\n/CD/\r\nKód CD - 2-1\r\nDát. nad. - \r\n"
                             "Dát. vyr. - 1.2.2003\r\n\r\nJazyk - \r\n\r\nŽáner - \r\n\r\n"
                             "Popis - "));
}

TEST_F(Page, ValueWithBlanksIsListedWithThemAndFindsTitlesDifferingByBlanks)
{
    const qint64 a = addTitle(0, {{"Titul", "Kniha A"}, {"Autor", "Novák"}});
    addTitle(0, {{"Titul", "Kniha B"}, {"Autor", "Kráľ"}});
    const qint64 c = addTitle(0, {{"Titul", "Kniha C"}, {"Autor", " Novák  "}});
    addTitle(0, {{"Titul", "Kniha D"}, {"Autor", ""}});
    const qint64 e = addTitle(0, {{"Titul", "Kniha E"}, {"Autor", "Novák "}});
    open();
    QStringList authors = filter().ListSF(1)->items();
    // Three spellings of Novák and one Kráľ make four entries; the empty author of Kniha D adds
    // none.
    EXPECT_EQ(authors.size(), 4);
    for (const char* v : {"Novák", " Novák  ", "Novák ", "Kráľ"})
        EXPECT_TRUE(authors.contains(QString::fromUtf8(v))) << v;
    find(1, " Novák  ");
    // Searching ignores the blanks around a value although the list keeps them apart, so one
    // spelling finds the titles of all three.
    EXPECT_EQ(filter().ListData()->items(), (QStringList{"Kniha A", "Kniha C", "Kniha E"}));
    // The keys are title IDs as text, in the same order as the result rows.
    EXPECT_EQ(filter().results().keys(),
              (QStringList{QString::number(a), QString::number(c), QString::number(e)}));
}

TEST_F(Page, ValueListsAreDistinctAndInSlovakOrder)
{
    for (const char* t : {"chata", "Hora", "cesta", "čaj", "hora", "Ihla", "chata", "Dub"})
        addTitle(0, {{"Titul", QString::fromUtf8(t)}});
    open();
    // Eight titles give seven values because "chata" occurs twice, while "Hora" and "hora" differ
    // in case and both stay. Slovak order puts č after c and treats ch as a letter after h, so
    // "chata" comes between "hora" and "Ihla".
    EXPECT_EQ(filter().ListSF(0)->items(), (QStringList{"cesta", QString::fromUtf8("čaj"), "Dub",
                                                        "Hora", "hora", "chata", "Ihla"}));
    // The titles here have no author, code or genre, yet those lists show too: one title in the
    // table is enough, whichever fields it fills.
    for (int i = 0; i < filter().fieldCount(); ++i)
        EXPECT_TRUE(filter().ListSF(i)->isVisible()) << i;
}

TEST_F(Page, EmptyTableLeavesValueListsHiddenAndSearchFindsNothing)
{
    open();
    for (int i = 0; i < filter().fieldCount(); ++i) {
        EXPECT_FALSE(filter().ListSF(i)->isVisible()) << i;
        EXPECT_EQ(filter().ListSF(i)->count(), 0) << i;
    }
    // Nothing can be selected in an empty list, so this covers a search without a value.
    QTest::mouseClick(filter().searchButton(), Qt::LeftButton);
    EXPECT_EQ(filter().ListData()->count(), 0);
}

TEST_F(Page, ChoosingAFieldEmptiesTheResults)
{
    addTitle(0, {{"Titul", "Les"}, {"Autor", "Novák"}});
    addTitle(0, {{"Titul", "Les"}, {"Autor", "Hronský"}});
    open();
    find(0, "Les");
    ASSERT_EQ(filter().ListData()->count(), 2);
    filter().showMenu();
    ASSERT_TRUE(filter().menuVisible());
    QLabel* entry = filter().LabSFs(1);
    // The menu entry is indented by three blanks; the label and its tag, checked below, must get
    // the name without them.
    EXPECT_EQ(entry->text(), QStringLiteral("   Autor"));
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_FALSE(filter().menuVisible());
    EXPECT_EQ(filter().LabSF()->text(), QStringLiteral("Autor"));
    EXPECT_EQ(filter().LabSF()->property("tag").toString(), QStringLiteral("Autor"));
    EXPECT_EQ(filter().currentField(), 1);
    EXPECT_EQ(filter().ListData()->count(), 0);
    EXPECT_EQ(filter().results().count(), 0);
    // the first value is selected, and a search then finds it
    EXPECT_EQ(filter().ListSF(1)->currentRow(), 0);
    // "Hronský" sorts before "Novák", so it is row 0 although its title was added second.
    EXPECT_EQ(filter().selectedValue(), QStringLiteral("Hronský"));
    // Return in the search box runs the same search as the button, on the value selected in the
    // list.
    QTest::keyClick(filter().Text1(), Qt::Key_Return);
    EXPECT_EQ(filter().ListData()->items(), QStringList{"Les"});
}

TEST_F(Page, TypingAPrefixNobodyHasKeepsTheSelectedValue)
{
    addTitle(0, {{"Titul", "Alfa"}});
    addTitle(0, {{"Titul", "Mapa"}});
    addTitle(0, {{"Titul", "Mapa"}, {"TitulCislo", "2"}});
    open();
    filter().chooseField(0);
    // Matching ignores case, so "ma" selects "Mapa". The next letter makes "max", which no value
    // starts with, and the selection must stay where it was.
    QTest::keyClicks(filter().Text1(), "ma");
    EXPECT_EQ(filter().selectedValue(), QStringLiteral("Mapa"));
    QTest::keyClicks(filter().Text1(), "x");
    EXPECT_EQ(filter().selectedValue(), QStringLiteral("Mapa"));
    QTest::keyClick(filter().Text1(), Qt::Key_Return);
    // The search uses the selected value and not the typed "max". Both titles named Mapa share one
    // list entry but are two results, told apart by the number.
    EXPECT_EQ(filter().ListData()->items(), (QStringList{"Mapa", "Mapa 2"}));
}

TEST_F(Page, KeyInAValueListGoesOnInTheSearchBox)
{
    addTitle(0, {{"Titul", "Alfa"}});
    addTitle(0, {{"Titul", "Mapa"}});
    open();
    filter().ListSF(0)->setFocus();
    // The key is sent to the list, which must hand both the letter and the focus to the search
    // box; the letter then selects as if typed there.
    QTest::keyClicks(filter().ListSF(0), "m");
    EXPECT_EQ(filter().Text1()->text(), QStringLiteral("m"));
    EXPECT_TRUE(filter().Text1()->hasFocus());
    EXPECT_EQ(filter().selectedValue(), QStringLiteral("Mapa"));
}

TEST_F(Page, QuickSearchMovesTheSelectionOnlyAndAModeButtonActsOnIt)
{
    addTitle(0, {{"Titul", "Les"}, {"Autor", "A"}, {"Zaner", "r"}});
    addTitle(0, {{"Titul", "Mlyn"}, {"Autor", "B"}, {"Zaner", "r"}});
    const qint64 third = addTitle(0, {{"Titul", "Potok"}, {"Autor", "C"}, {"Zaner", "r"}});
    open();
    // The three titles share the genre "r", so one search lists them all, with the first row
    // selected.
    find(7, "r");
    ASSERT_EQ(filter().ListData()->items(), (QStringList{"Les", "Mlyn", "Potok"}));
    ASSERT_EQ(filter().selectedRow(), 0);
    const QStringList helpBefore = mw.helpHistory();
    QTest::keyClicks(filter().Text2(), "po");
    EXPECT_EQ(filter().selectedRow(), 2);
    EXPECT_EQ(filter().selectedId(), QString::number(third));
    EXPECT_EQ(filter().Text2()->text(), QStringLiteral("Potok"));
    // Quick search moves the selection without showing details, so the panel still describes the
    // first row while the selected ID is already the third title's.
    EXPECT_EQ(mw.helpHistory(), helpBefore);
    EXPECT_FALSE(filter().completionFlag());

    pressMode(1);
    EXPECT_TRUE(editor().isVisible());
    // The editor must open on the row chosen by quick search, not on the title last shown in the
    // panel.
    EXPECT_EQ(fieldText(0), QStringLiteral("Potok"));
    EXPECT_EQ(fieldText(2), QStringLiteral("C"));
}

TEST_F(Page, ClickingARowEmptiesTheQuickSearchBoxAndKeepsTheRow)
{
    addTitle(0, {{"Titul", "Les"}, {"Zaner", "r"}});
    addTitle(0, {{"Titul", "Mlyn"}, {"Zaner", "r"}});
    addTitle(0, {{"Titul", "Potok"}, {"Zaner", "r"}});
    open();
    find(7, "r");
    // Set directly, without key events, to text that no title starts with; the click has to clear
    // it.
    filter().Text2()->setText(QStringLiteral("xyz"));
    clickRow(filter().ListData(), 1);
    EXPECT_EQ(filter().selectedRow(), 1);
    EXPECT_TRUE(filter().Text2()->text().isEmpty());
    EXPECT_TRUE(mw.helpText().startsWith(QStringLiteral("Mlyn\r\n")));

    // the row a completion selected, clicked: now its details are shown
    QTest::keyClicks(filter().Text2(), "p");
    ASSERT_EQ(filter().selectedRow(), 2);
    // Precondition for the last click: row 2 is selected, but the panel still shows Mlyn. A click
    // on a row that is already selected must therefore still load its details.
    ASSERT_TRUE(mw.helpText().startsWith(QStringLiteral("Mlyn\r\n")));
    clickRow(filter().ListData(), 2);
    EXPECT_EQ(filter().selectedRow(), 2);
    EXPECT_TRUE(filter().Text2()->text().isEmpty());
    EXPECT_TRUE(mw.helpText().startsWith(QStringLiteral("Potok\r\n")));
}

TEST_F(Page, TitleRemovedElsewhereAfterListingIsReportedNotActedOn)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Kod", "0-1"}});
    addTitle(0, {{"Titul", "Hora"}});
    open();
    find(0, "Les");
    // Kept because a click on the vanished title must leave the panel as it was.
    const QString shown = mw.helpText();
    // another copy of the program deletes the title meanwhile
    store::RecordSet& rs = mw.Data1();
    rs.setIndex("ID");
    rs.seek(QString::number(id));
    // Removes the record behind the page's back; the result row stays listed and selected, now
    // pointing at an ID that no longer exists.
    rs.remove();
    clickRow(filter().ListData(), 0);
    EXPECT_EQ(mw.helpText(), shown);
    for (int button : {1, 2, 3}) {
        mw.scripted().clear();
        pressMode(button);
        EXPECT_EQ(mw.scripted().texts(), QStringList{"Vybraný titul už v katalógu nie je."})
            << button;
        EXPECT_FALSE(editor().isVisible());
    }
    // Hora alone is left: the three refused presses removed nothing more.
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_EQ(readBytes(mw.folder().dataFile("DelTit.txt")).count('\n'), 1);
}

TEST_F(Page, MenuShowsOverTheLabelAndHidesOverAModeButton)
{
    addTitle(0, {{"Titul", "Les"}});
    open();
    QTest::mouseMove(filter().LabSF());
    QApplication::processEvents();
    // The enter event is made by hand, so the hover does not depend on the platform reporting a
    // real pointer.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(filter().LabSF(), &enter);
    EXPECT_TRUE(filter().menuVisible());
    // Entering a mode button must do two things at once: close the field menu and make this
    // button's text bold, leaving the others plain.
    QApplication::sendEvent(page->cmd[2], &enter);
    EXPECT_FALSE(filter().menuVisible());
    EXPECT_TRUE(page->cmd[2]->font().bold());
    EXPECT_FALSE(page->cmd[1]->font().bold());
}

TEST_F(Page, MovingOverTheBarePageHidesTheMenuAndResetsTheHover)
{
    addTitle(0, {{"Titul", "Les"}});
    open();
    filter().showMenu();
    // Sets by hand the bold font that a hovered button has, so that the move below has a hover to
    // undo.
    page->cmd[0]->setFont([] {
        QFont f;
        f.setBold(true);
        return f;
    }());
    const int before = mw.hoverResets();
    // Halfway across and three pixels above the bottom edge. The check below confirms that no
    // child widget covers the point; otherwise it would not be bare page.
    const QPoint bare(page->width() / 2, page->height() - 3);
    ASSERT_EQ(page->childAt(bare), nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(bare), page->mapToGlobal(QPointF(bare)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the page, with no button held, as a plain pointer move.
    QApplication::sendEvent(page.get(), &move);
    EXPECT_FALSE(filter().menuVisible());
    EXPECT_FALSE(page->cmd[0]->font().bold());
    // One move must ask the main window for exactly one hover reset, hence the count taken before
    // it.
    EXPECT_EQ(mw.hoverResets(), before + 1);
}
