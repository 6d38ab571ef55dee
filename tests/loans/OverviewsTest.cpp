// The two overviews of the loans page: who has titles out and which titles are out.

#include "LoansPageFixture.h"

#include "common/ListBox.h"
#include "loans/frmVypozicky.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <memory>

namespace brelova::test {

namespace {

// As text, kRc2 sorts before kRc. Tests that add kRc's loan first can therefore tell the order of
// index "RC" from the order of adding.
const QString kRc = QStringLiteral("905512/1234");
const QString kRc2 = QStringLiteral("111111/1111");

// Sends one key press per character straight to the widget. The key code comes from the upper-case
// character, as with Qt's letter keys, while the text part keeps the character as given, so "ž"
// arrives as "ž". sendEvent() returns after the widget has handled the press, so a check may
// follow at once.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// For keys that act by their code, such as Return and Backspace; the event carries no text.
void pressKey(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The colour the due date at the start of Text4's line is drawn in.
QColor dueColour(QTextEdit* text, int line)
{
    // Lines count from 0, and each line of the text is a block of its own. The first fragment is
    // the stretch of equal format at the start of the line, so the line must hold some text. Where
    // no foreground is set the default brush gives black, which passes the checks for "not red".
    const QTextBlock b = text->document()->findBlockByNumber(line);
    return b.begin().fragment().charFormat().foreground().color();
}

} // namespace

// Members are destroyed in reverse order, so page goes before the data helper and the window it
// was opened on. A test usually fills the tables through d, opens the page and then clicks its
// options.
class Overviews : public testing::Test
{
protected:
    FakeMainWindow w; // working date 15.10.2003
    LoansData d{w};
    std::unique_ptr<frmVypozicky> page;

    // Call it after the records are added: the page builds its lists here and shows loans added
    // later only after activate().
    void open() { page = openLoansPage(w); }
    // Option 1 shows the borrowers with loans, 2 the lent titles, and 0 goes back to the borrower
    // list. click() does nothing on a disabled button, so an option that is off leaves the page as
    // it was.
    void choose(int option) { page->Option1[size_t(option)]->click(); }
};

TEST_F(Overviews, OneBorrowerWithThreeOpenLoansGivesOneEntryAndThreeLines)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const qint64 t = d.addTitle(0, QStringLiteral("x"), QStringLiteral("K"));
    // "0" as the return date marks the loan as open. The loan date plus ten days gives the due
    // date: 1.10. becomes 11.10., four days before the working date.
    d.addLoan(t, kRc, 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("Les"));
    // This loan has a return date, so it must be missing from both lists although its due date,
    // 11.10., has passed too.
    d.addLoan(t, kRc, 0, QStringLiteral("K-2"), {}, QStringLiteral("3.10.2003"),
              QStringLiteral("1.10.2003"), QStringLiteral("Vrátená"));
    // Due exactly on the working date is not overdue.
    d.addLoan(t, kRc, 0, QStringLiteral("K-3"), {}, QStringLiteral("0"),
              QStringLiteral("5.10.2003"), QStringLiteral("Hora"));
    d.addLoan(t, kRc, 0, QStringLiteral("K-4"), {}, QStringLiteral("0"),
              QStringLiteral("12.10.2003"), QStringLiteral("Rieka"));
    open();
    EXPECT_TRUE(page->Option1[1]->isEnabled());
    EXPECT_TRUE(page->Option1[2]->isEnabled());
    choose(1);
    EXPECT_TRUE(page->Frame4->isVisible());
    EXPECT_EQ(page->ListVU->items(), QStringList{QStringLiteral("Nová  Eva")});
    EXPECT_EQ(page->borrowersWithLoans().keys(), QStringList{kRc});
    // The page's own text ends its lines with \r\n, while the text box gives them back with \n.
    EXPECT_EQ(page->borrowersLoansText(), QStringLiteral("11.10.2003   Les\r\n"
                                                         "15.10.2003   Hora\r\n"
                                                         "22.10.2003   Rieka\r\n"));
    EXPECT_EQ(page->Text4->toPlainText(),
              QStringLiteral("11.10.2003   Les\n15.10.2003   Hora\n22.10.2003   Rieka\n"));
    EXPECT_EQ(dueColour(page->Text4, 0), QColor(Qt::red));
    EXPECT_NE(dueColour(page->Text4, 1), QColor(Qt::red));
    EXPECT_NE(dueColour(page->Text4, 2), QColor(Qt::red));
    // The list of titles is filled although option 2 was not chosen: opening the page builds both
    // lists.
    EXPECT_EQ(page->ListPT->items(), (QStringList{QStringLiteral("Les"), QStringLiteral("Hora"),
                                                  QStringLiteral("Rieka")}));
}

TEST_F(Overviews, TwoBorrowersOfOneNameShareTheEntryOfTheFirstMet)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(kRc2, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const qint64 t = d.addTitle(0, QStringLiteral("x"), QStringLiteral("K"));
    d.addLoan(t, kRc, 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("10.10.2003"), QStringLiteral("Druhej"));
    d.addLoan(t, kRc2, 0, QStringLiteral("K-2"), {}, QStringLiteral("0"),
              QStringLiteral("10.10.2003"), QStringLiteral("Prvej"));
    open();
    choose(1);
    // Index "RC" order: 111111/1111 comes first, though its loan was added later.
    EXPECT_EQ(page->ListVU->items(), QStringList{QStringLiteral("Nová  Eva")});
    // The entry carries one birth number, that of the loan reached first. The text below therefore
    // shows Prvej and leaves out Druhej, which can still be found in the list of titles.
    EXPECT_EQ(page->borrowersWithLoans().keys(), QStringList{kRc2});
    EXPECT_EQ(page->borrowersLoansText(), QStringLiteral("20.10.2003   Prvej\r\n"));
    EXPECT_EQ(page->ListPT->items(),
              (QStringList{QStringLiteral("Prvej"), QStringLiteral("Druhej")}));
}

TEST_F(Overviews, ATitleLentInTwoPartsIsListedTwiceWithTheFirstHolder)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(kRc2, QStringLiteral("Ján"), QStringLiteral("Adamec"));
    const qint64 t =
        d.addTitle(1, QStringLiteral("Les"), QStringLiteral("K-1"), QStringLiteral("CD-1"));
    // This loan is added first but belongs to the birth number that sorts last; with the next loan
    // it is the other way round.
    d.addLoan(t, kRc, 5, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("Les"));
    d.addLoan(t, kRc2, 6, QStringLiteral("CD-1"), {}, QStringLiteral("0"),
              QStringLiteral("9.10.2003"), QStringLiteral("Les"));
    open();
    choose(2);
    EXPECT_TRUE(page->Frame5->isVisible());
    EXPECT_EQ(page->ListPT->items(), (QStringList{QStringLiteral("Les"), QStringLiteral("Les")}));
    // Both rows carry the ID of the same title, so the key cannot tell the two loans apart.
    EXPECT_EQ(page->lentTitles().keys(), (QStringList{QString::number(t), QString::number(t)}));
    // The holder shown is that of the loan added first, due on 1.10. plus ten days. Ján's loan,
    // due 19.10., is shown for neither row, even though his birth number sorts first.
    EXPECT_EQ(page->Text5->text(), QStringLiteral("11.10.2003   Nová  Eva"));
    page->ListPT->setCurrentRow(1);
    EXPECT_EQ(page->Text5->text(), QStringLiteral("11.10.2003   Nová  Eva"));
}

TEST_F(Overviews, TypingInText6LeavesTheHolderUntilEnter)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(kRc2, QStringLiteral("Ján"), QStringLiteral("Adamec"));
    const qint64 a = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    const qint64 b = d.addTitle(0, QStringLiteral("Žaba"), QStringLiteral("K-2"));
    // Adamec's birth number sorts first, so Les is row 0 and Žaba row 1.
    d.addLoan(a, kRc2, 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("Les"));
    d.addLoan(b, kRc, 0, QStringLiteral("K-2"), {}, QStringLiteral("0"),
              QStringLiteral("14.10.2003"), QStringLiteral("Žaba"));
    open();
    choose(2);
    ASSERT_EQ(page->Text5->text(), QStringLiteral("11.10.2003   Adamec  Ján"));
    page->Text6->setFocus(Qt::OtherFocusReason);
    // Two letters are enough to find row 1. The field then holds the full title in the list's
    // spelling, "Žaba" for the typed "ža", but Text5 still shows the holder of Les.
    typeText(page->Text6, QStringLiteral("ža"));
    EXPECT_EQ(page->ListPT->currentRow(), 1);
    EXPECT_EQ(page->Text6->text(), QStringLiteral("Žaba"));
    EXPECT_EQ(page->Text5->text(), QStringLiteral("11.10.2003   Adamec  Ján"));
    // Return brings the holder in line with the selected row: 14.10. plus ten days is 24.10. It
    // also empties Text6, and that emptying must not move the selection to row 0 as the user's own
    // does.
    pressKey(page->Text6, Qt::Key_Return);
    EXPECT_EQ(page->Text5->text(), QStringLiteral("24.10.2003   Nová  Eva"));
    EXPECT_EQ(page->Text6->text(), QString());
    EXPECT_EQ(page->ListPT->currentRow(), 1);
    // The user's own emptying selects and shows the first entry again.
    typeText(page->Text6, QStringLiteral("l"));
    pressKey(page->Text6, Qt::Key_Backspace);
    // Empties whatever Backspace left in the field, so the check does not depend on how much of
    // the title one press removes.
    page->Text6->clear();
    EXPECT_EQ(page->ListPT->currentRow(), 0);
    EXPECT_EQ(page->Text5->text(), QStringLiteral("11.10.2003   Adamec  Ján"));
}

TEST_F(Overviews, TheHolderShownIsNotTheChosenBorrower)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(kRc2, QStringLiteral("Ján"), QStringLiteral("Adamec"));
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    // Added without dates of its own, so the check on Text5 compares just the end of the line, the
    // name.
    d.addLoan(t, kRc, 0, QStringLiteral("K-1"));
    open();
    ASSERT_EQ(page->chosenRc(), kRc2); // Adamec stands first
    choose(2);
    EXPECT_TRUE(page->Text5->text().endsWith(QStringLiteral("Nová  Eva")));
    // Looking at a lent title must leave the choice alone; otherwise the panel would open for Eva
    // instead of Ján.
    EXPECT_EQ(page->chosenRc(), kRc2);
    // Back on the borrower list (its button is out of reach behind the overview).
    EXPECT_FALSE(page->cmdM->isEnabled());
    // The borrower list has to be back before the click, because a disabled cmdM ignores click().
    choose(0);
    EXPECT_EQ(page->chosenRc(), kRc2);
    page->cmdM->click();
    EXPECT_EQ(page->panelRc(), kRc2);
}

TEST_F(Overviews, OptionsAreOffWithoutOpenLoansAndTheListsAreSnapshots)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    open();
    EXPECT_FALSE(page->Option1[1]->isEnabled());
    EXPECT_FALSE(page->Option1[2]->isEnabled());
    EXPECT_EQ(page->ListVU->count(), 0);

    d.addLoan(t, kRc, 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("Les"));
    // The loan was added while the page was open; activate() reads the loans again and turns the
    // options on.
    page->activate();
    ASSERT_TRUE(page->Option1[1]->isEnabled());
    page->cmdM->click();
    // Ticks the first loan on the borrower's panel, which Cmd[1] then returns.
    page->ChckPoz[0]->setChecked(true);
    page->Cmd[1]->click();
    // Returned, but the overviews keep it until OK; the options keep their state under the
    // panel, which covers them.
    EXPECT_EQ(page->ListPT->items(), QStringList{QStringLiteral("Les")});
    // isEnabledTo() leaves out Frame6 and whatever lies above it, so it tells the option's own
    // state. isEnabled() also counts the disabled parents and is false here.
    EXPECT_TRUE(page->Option1[2]->isEnabledTo(page->Frame6));
    EXPECT_FALSE(page->Option1[2]->isEnabled());
    // The lists are built anew on OK. The one loan is returned by now, so both are empty and the
    // options go off.
    page->Cmd[3]->click();
    EXPECT_EQ(page->ListPT->count(), 0);
    EXPECT_EQ(page->ListVU->count(), 0);
    EXPECT_FALSE(page->Option1[1]->isEnabled());
    EXPECT_FALSE(page->Option1[2]->isEnabled());
}

TEST_F(Overviews, ALoanWhoseBirthNumberNoBorrowerHoldsIsShownWithTheNumber)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    // No borrower has this birth number. The loan must still be listed, with "rč" and the number
    // where the name would stand; Eva has no loan and gives no entry.
    d.addLoan(t, QStringLiteral("000000/0000"), 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("Les"));
    open();
    choose(1);
    EXPECT_EQ(page->ListVU->items(), QStringList{QStringLiteral("rč 000000/0000")});
    EXPECT_EQ(page->borrowersLoansText(), QStringLiteral("11.10.2003   Les\r\n"));
    choose(2);
    EXPECT_EQ(page->Text5->text(), QStringLiteral("11.10.2003   rč 000000/0000"));
}

TEST_F(Overviews, TheOrderIsIndexRcWhateverIndexTheLoansHad)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(kRc2, QStringLiteral("Ján"), QStringLiteral("Adamec"));
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    // The loans are added as A, B, C. Index "RC" puts B first, as 111111/1111 is the lower number,
    // and keeps A before C, which share a borrower.
    d.addLoan(t, kRc, 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("A"));
    d.addLoan(t, kRc2, 0, QStringLiteral("K-2"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("B"));
    d.addLoan(t, kRc, 0, QStringLiteral("K-3"), {}, QStringLiteral("0"),
              QStringLiteral("1.10.2003"), QStringLiteral("C"));
    open();
    const QStringList expected{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")};
    EXPECT_EQ(page->ListPT->items(), expected);
    // All three loans have the same title ID, so this index cannot give the order B, A, C. The
    // page has to go by "RC" whatever index the record set was left on.
    w.Data5().setIndex(QStringLiteral("TitulID"));
    page->activate();
    EXPECT_EQ(page->ListPT->items(), expected);
    EXPECT_EQ(page->ListVU->items(),
              (QStringList{QStringLiteral("Adamec  Ján"), QStringLiteral("Nová  Eva")}));
}

TEST_F(Overviews, AnOverdueDueDateOnThePanelIsRed)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    d.addLoan(t, kRc, 0, QStringLiteral("K-1"), {}, QStringLiteral("0"),
              QStringLiteral("4.10.2003"));
    // Due on the working date itself, so it marks the border: the loan above, lent a day earlier,
    // is late by one day.
    d.addLoan(t, kRc, 0, QStringLiteral("K-2"), {}, QStringLiteral("0"),
              QStringLiteral("5.10.2003"));
    open();
    page->cmdM->click();
    EXPECT_EQ(page->LabPozDt[0]->text(), QStringLiteral("14.10.2003"));
    // A label draws its text in the palette's WindowText colour, so this is where the red is
    // looked for.
    EXPECT_EQ(page->LabPozDt[0]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(page->LabPozDt[1]->text(), QStringLiteral("15.10.2003"));
    EXPECT_NE(page->LabPozDt[1]->palette().color(QPalette::WindowText), QColor(Qt::red));
}

} // namespace brelova::test
