/*
 * Checks the borrowers page as a user meets it: its texts and layout, the field menu, the value
 * lists, the search results and the card shown in the help area. Most tests insert borrowers, open
 * the page and run a search, which fills the result list and selects its first row, and that
 * selection brings up the card. The remaining checks cover what a second activation, a vanished
 * record, quick search and mouse movement do to this state.
 */
#include "BorrowersFixture.h"

#include "common/ShadowLabel.h"

namespace brelova::test {
namespace {

// Adds nothing to the fixture; the separate class gives these tests a suite name of their own.
class PageTest : public BorrowersTest
{
};

TEST_F(PageTest, LayoutAndTexts)
{
    openPage();
    EXPECT_EQ(page->title()->text(), QStringLiteral("Užívatelia "));
    const QStringList captions{QStringLiteral("&Nový"),        QStringLiteral("&Oprava"),
                               QStringLiteral("&Vyradenie"),   QStringLiteral("&A - MOVA"),
                               QStringLiteral("O&dstránenie"), QStringLiteral("&Tlač")};
    // The button texts are compared with their ampersands, so the keyboard shortcuts are checked
    // along with the words.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(button(QStringLiteral("cmd(%1)").arg(i))->text(), captions[i]);
    const QStringList menu{QStringLiteral("   Meno"),
                           QStringLiteral("   Priezvisko"),
                           QStringLiteral("   Rodné číslo"),
                           QStringLiteral("   Škola"),
                           QStringLiteral("   Trieda"),
                           QStringLiteral("   Typ U - Z - I"),
                           QStringLiteral("   Dátum prihlásenia"),
                           QStringLiteral("   Dátum vyradenia")};
    ASSERT_EQ(filter().fieldCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(filter().LabSFs(i)->text(), menu[i]);
    // The divisions are whole-number ones: 1935 / 15 is 129, while 620 / 15 gives 41 and drops the
    // remainder.
    EXPECT_EQ(filter().PicSF()->height(), 1935 / 15);
    EXPECT_EQ(filter().LabSF()->pos(), QPoint(240 / 15, 1845 / 15));
    EXPECT_EQ(page->Frame1->pos(), QPoint(3120 / 15, 620 / 15));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("Frame"))->pos(), QPoint(8, 0));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("Frame2"))->pos(), QPoint(8, 16));
    EXPECT_FALSE(editor().isVisible());
}

TEST_F(PageTest, FirstActivationChoosesTheSurnameAndLaterOnesKeepTheField)
{
    addBorrower({QStringLiteral("1"), QStringLiteral("Jana"), QStringLiteral("Nová")});
    // Opened without activation, the page still stands on field 0; only the first activation moves
    // it to field 1.
    openPage(false);
    EXPECT_EQ(filter().currentField(), 0);
    EXPECT_EQ(filter().LabSF()->text(), QStringLiteral("Meno"));
    page->activate();
    EXPECT_EQ(filter().currentField(), 1);
    EXPECT_EQ(filter().LabSF()->text(), QStringLiteral("Priezvisko"));

    search(4, QStringLiteral("1.A"));
    EXPECT_EQ(filter().ListData()->count(), 1);
    // A later activation keeps field 4 but empties the results, so the count falls from 1 to 0.
    page->activate();
    EXPECT_EQ(filter().currentField(), 4);
    EXPECT_EQ(filter().ListData()->count(), 0);
}

TEST_F(PageTest, SameClassGivesOneEntryAndBothBorrowersInSurnameOrder)
{
    // The rows go in out of order, so neither the value list nor the results can pass by merely
    // keeping the table's order.
    addBorrower({QStringLiteral("3"), QStringLiteral("Ema"), QStringLiteral("Čierna"),
                 QStringLiteral("OŠ"), QStringLiteral("2.B"), QStringLiteral("Z")});
    addBorrower({QStringLiteral("1"), QStringLiteral("Ján"), QStringLiteral("Chudý"),
                 QStringLiteral("ZSŠ"), QStringLiteral("2.B"), QStringLiteral("U")});
    addBorrower({QStringLiteral("2"), QStringLiteral("Ivan"), QStringLiteral("Hudec"),
                 QStringLiteral("ZSŠ"), QStringLiteral("1.A"), QStringLiteral("Z")});
    openPage();
    // Class 2.B is stored twice but listed once.
    EXPECT_EQ(filter().ListSF(4)->items(),
              (QStringList{QStringLiteral("1.A"), QStringLiteral("2.B")}));
    // Slovak order: C, Č, ..., H, CH.
    EXPECT_EQ(
        search(4, QStringLiteral("2.B")),
        (QStringList{QStringLiteral("Čierna, Ema, OŠ, Z"), QStringLiteral("Chudý, Ján, ZSŠ, U")}));
    // The keys run parallel to the result lines: Čierna is borrower 3 and Chudý borrower 1.
    EXPECT_EQ(filter().results().keys(), (QStringList{QStringLiteral("3"), QStringLiteral("1")}));
}

TEST_F(PageTest, ValuesMatchExactlyWithTheirBlanks)
{
    // The names differ only in blanks: "Ema", "Ema " with a trailing blank, a lone blank, and none
    // at all. Trimming anywhere on the way would merge the first two. The lone blank gets an entry
    // in the value list, the missing name does not.
    Borrower plain{QStringLiteral("1"), QStringLiteral("Ema"), QStringLiteral("Malá")};
    Borrower trailing{QStringLiteral("2"), QStringLiteral("Ema "), QStringLiteral("Biela")};
    Borrower blank{QStringLiteral("3"), QStringLiteral(" "), QStringLiteral("Nikto")};
    Borrower empty{QStringLiteral("4"), QString(), QStringLiteral("Prázdna")};
    for (const Borrower& b : {plain, trailing, blank, empty})
        addBorrower(b);
    openPage();
    EXPECT_EQ(filter().ListSF(0)->items(),
              (QStringList{QStringLiteral(" "), QStringLiteral("Ema"), QStringLiteral("Ema ")}));
    EXPECT_EQ(search(0, QStringLiteral("Ema ")),
              QStringList{QStringLiteral("Biela, Ema , ZSŠ, Z")});
    EXPECT_EQ(search(0, QStringLiteral("Ema")), QStringList{QStringLiteral("Malá, Ema, ZSŠ, Z")});
    EXPECT_EQ(search(0, QStringLiteral(" ")), QStringList{QStringLiteral("Nikto,  , ZSŠ, Z")});
}

TEST_F(PageTest, AnEmptyTableHidesTheValueListsAndASearchFindsNothing)
{
    openPage();
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(filter().ListSF(i)->isVisible()) << i;
        EXPECT_EQ(filter().ListSF(i)->count(), 0);
    }
    // With no value to choose, the search must still run without results and without putting a
    // card in the help area.
    filter().search();
    EXPECT_EQ(filter().ListData()->count(), 0);
    EXPECT_TRUE(w.helpHistory().isEmpty());
}

TEST_F(PageTest, SelectingARowShowsTheCard)
{
    addBorrower({QStringLiteral("905512/1234"), QStringLiteral("Jana"), QStringLiteral("Nováková"),
                 QStringLiteral("Gymnázium"), QStringLiteral("2.A"), QStringLiteral("Z"),
                 QStringLiteral("rada číta"), QStringLiteral("2.9.2002"), QStringLiteral(" ")});
    openPage();
    // No row is selected by hand here: the search selects its first result, and that shows the
    // card. The two blanks after "Vyradený:" are one from the card's layout and one from the
    // stored value.
    search(1, QStringLiteral("Nováková"));
    EXPECT_EQ(w.helpText(),
              QStringLiteral("Jana  Nováková\r\nRC: 905512/1234\r\n\r\nŠkola: Gymnázium\r\n"
                             "Trieda: 2.A\r\nUžívateľ: Z\r\n\r\nPrijatý: 2.9.2002\r\n"
                             "Vyradený:  \r\n\r\nPopis: rada číta"));
    EXPECT_TRUE(w.helpVisible());
}

TEST_F(PageTest, QuickSearchMovesTheSelectionWithoutChangingTheCard)
{
    addBorrower({QStringLiteral("1"), QStringLiteral("Adam"), QStringLiteral("Bielik")});
    addBorrower({QStringLiteral("2"), QStringLiteral("Eva"), QStringLiteral("Hudcová")});
    addBorrower({QStringLiteral("3"), QStringLiteral("Oto"), QStringLiteral("Šimko")});
    openPage();
    // All three borrowers have the default class 1.A, so the results are Bielik, Hudcová and Šimko
    // in rows 0 to 2, with Bielik's card shown.
    search(4, QStringLiteral("1.A"));
    ASSERT_EQ(filter().ListData()->count(), 3);
    const QString bielik = w.helpText();
    ASSERT_TRUE(bielik.startsWith(QStringLiteral("Adam  Bielik")));
    QLineEdit* text2 = lineEdit(QStringLiteral("Text2"));
    text2->setFocus();
    // The lower-case letter finds "Šimko" in row 2. From here the selected id and the card differ
    // on purpose, and the edit command has to follow the selection, not the card.
    typeText(text2, QStringLiteral("š"));
    EXPECT_EQ(filter().ListData()->currentRow(), 2);
    EXPECT_EQ(filter().selectedId(), QStringLiteral("3"));
    EXPECT_EQ(w.helpText(), bielik);
    // "&Oprava" opens the completed borrower.
    click(QStringLiteral("cmd(1)"));
    EXPECT_EQ(editor().inputText(BorrowerEditor::Priezvisko), QStringLiteral("Šimko"));
    EXPECT_EQ(text2->text(), QString());
}

TEST_F(PageTest, ACardWhoseBorrowerIsGoneShowsNothing)
{
    addBorrower({QStringLiteral("1"), QStringLiteral("Adam"), QStringLiteral("Bielik")});
    addBorrower({QStringLiteral("2"), QStringLiteral("Eva"), QStringLiteral("Hudcová")});
    openPage();
    search(4, QStringLiteral("1.A"));
    // Taken after the search, which has already shown the first borrower's card. The record of row
    // 1 is then deleted behind the list's back, so selecting that row must add nothing to the
    // history.
    const QStringList before = w.helpHistory();
    w.borrowersDb().exec(QStringLiteral("DELETE FROM Uzivatelia WHERE RC = '2'"));
    filter().ListData()->setCurrentRow(1);
    EXPECT_EQ(w.helpHistory(), before);
}

TEST_F(PageTest, AnActivationUnderAnOpenEditorKeepsTheEditorInFront)
{
    addBorrower({QStringLiteral("1"), QStringLiteral("Adam"), QStringLiteral("Bielik")});
    openPage();
    click(QStringLiteral("cmd(0)"));
    // Back from another page: the refill brings the value list forward.
    page->activate();
    ListBox* values = filter().ListSF(filter().currentField());
    ASSERT_TRUE(values->isVisible());
    // childAt returns the topmost child at a point, so getting the editor or something inside it
    // proves that the editor covers the value list there.
    QWidget* top = page->childAt(values->geometry().center());
    EXPECT_TRUE(top == &editor() || editor().isAncestorOf(top));
}

TEST_F(PageTest, HoverBoldsTheCommandAndTheBarePageResetsIt)
{
    openPage();
    filter().showMenu();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // The event is sent straight to the button, so no real pointer has to move. It must close the
    // menu and leave cmd(2) as the only bold command.
    QApplication::sendEvent(button(QStringLiteral("cmd(2)")), &move);
    EXPECT_FALSE(filter().menuVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(button(QStringLiteral("cmd(%1)").arg(i))->font().bold(), i == 2) << i;

    filter().showMenu();
    const int resets = w.hoverResets();
    // Makes sure that the point really is bare page; if a widget lay there, the next event would
    // not test the page's own handling.
    ASSERT_EQ(page->childAt(100, 296), nullptr);
    QMouseEvent bare(QEvent::MouseMove, QPointF(100, 296), QPointF(100, 296), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(page.get(), &bare);
    EXPECT_FALSE(filter().menuVisible());
    EXPECT_GT(w.hoverResets(), resets);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(button(QStringLiteral("cmd(%1)").arg(i))->font().bold()) << i;

    // The search box hides the menu on this page.
    filter().showMenu();
    QApplication::sendEvent(lineEdit(QStringLiteral("Text1")), &move);
    EXPECT_FALSE(filter().menuVisible());
}

} // namespace
} // namespace brelova::test
