/*
 * Drives the loans page through its widgets and checks what it displays, what messages it gives
 * and what it leaves in the databases. A test inserts its records, calls open(), which makes the
 * page read them, then openPanel() for one borrower, and lends, returns or cancels there. Index i
 * of the panel's arrays of labels and tick boxes belongs to one loan, whose ID sits in the tick
 * box's "tag" property. The fake main window supplies the working date, the user and the scripted
 * answers to questions, so the expected dates and texts are fixed.
 */
#include "LoansPageFixture.h"

#include "common/AdminSettings.h"
#include "common/ListBox.h"
#include "lists/FieldValueFilter.h"
#include "loans/frmVypozicky.h"
#include "store/DataFiles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace brelova::test {

namespace {

// Sends a press and a release for each character straight to the widget, whether or not it has the
// focus. sendEvent returns after the event is handled, so the effect can be checked on the next
// line.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        // Qt's key codes for A to Z and 0 to 9 equal the upper-case ASCII codes, so 'n' gives 78,
        // Qt::Key_N. A hyphen or an accented letter gets Key_unknown, and the widget takes the
        // character from the event's text.
        const int key = c.isLetterOrNumber() && c.toUpper().unicode() < 128 ? c.toUpper().unicode()
                                                                            : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// For keys that act without text: Return, Escape and Space. The release matters, because a Qt
// button pressed with Space clicks when the key goes up.
void pressKey(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

const QString kRc = QStringLiteral("905512/1234");

// Field numbers of the title search.
enum Field { Titul = 0, Autor = 1, Kod = 3, KodCD = 4, KodCas = 5, Zaner = 7 };

} // namespace

// googletest builds a new object for each test, so windows and records are not carried over. The
// order of the members counts: w comes first because d and the page refer to it, and page comes
// last so that it is destroyed before them.
class LoansPage : public testing::Test
{
protected:
    FakeMainWindow w;
    LoansData d{w};
    std::unique_ptr<frmVypozicky> page;

    // Kept apart from the construction so that a test can insert its records and settings first;
    // page is null until this is called.
    void open() { page = openLoansPage(w); }
    QStringList borrowerLines() const { return page->ListM0->items(); }
    // Finds a borrower's line by the key behind it, not by its text, and gives -1 when the
    // borrower is not listed.
    int row(const QString& rc) const
    {
        for (int i = 0; i < page->ListM0->count(); ++i)
            if (page->borrowerKey(i) == rc)
                return i;
        return -1;
    }
    // Gives the texts of all rows of one panel column. Unused rows come out as empty strings, so a
    // comparison that runs one cell past the expected loans also proves that no further row is
    // filled.
    QStringList column(const std::array<QLabel*, frmVypozicky::kRows>& cells) const
    {
        QStringList out;
        for (QLabel* l : cells)
            out << l->text();
        return out;
    }
    // Opens the loan panel of a borrower as a click on the list and cmdM do.
    void openPanel(const QString& rc)
    {
        // The order matters: the panel opens for the borrower chosen at the moment of the click.
        page->ListM0->setCurrentRow(row(rc));
        page->cmdM->click();
    }
    // Searches a value of a field as the librarian picks it in the value list.
    void search(int field, const QString& value)
    {
        lists::FieldValueFilter& f = page->filter();
        f.chooseField(field);
        // The match is exact, trailing spaces included, so "Novák" and "Novák " are two values.
        // The value must already be in the list, which the page fills on activation.
        const int r = f.ListSF(field)->items().indexOf(value);
        // A failed ASSERT leaves just this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_GE(r, 0) << value.toStdString();
        f.ListSF(field)->setCurrentRow(r);
        f.searchButton()->click();
    }
    // Cmd(0), a search, then Cmd3 on the first result.
    void lend(int field, const QString& value)
    {
        // This click is refused when the borrower has reached the limit of loans; the check below
        // then stops the helper before it searches. The panel must be open already. For a title in
        // two parts, the last click may open the parts box instead of writing a loan.
        page->Cmd[0]->click();
        ASSERT_TRUE(page->Frame3->isVisible());
        search(field, value);
        page->Cmd3->click();
    }
    // n books T0, T1, ... with codes K-0, K-1, ..., each lent to kRc; the loans' IDs.
    std::vector<qint64> openBooks(int n)
    {
        // The IDs come in the order of insertion, which is also the order of the panel's rows, so
        // ids[i] is the loan in row i when the borrower has no others. The panel has ten rows, so
        // n should not exceed 10.
        std::vector<qint64> ids;
        for (int i = 0; i < n; ++i) {
            const QString code = QStringLiteral("K-%1").arg(i);
            const QString titul = QStringLiteral("T%1").arg(i);
            ids.push_back(d.addLoan(d.addTitle(0, titul, code), kRc, 0, code, {},
                                    QStringLiteral("0"), QStringLiteral("1.10.2003"), titul));
        }
        return ids;
    }
    int visibleBoxes() const
    {
        // isVisible() is false for a widget inside a hidden parent, so the count is 0 while the
        // panel is closed. Each bool adds 0 or 1.
        int n = 0;
        for (QCheckBox* b : page->ChckPoz)
            n += b->isVisible();
        return n;
    }
};

// The names are chosen for the width of the line. The name part is the surname, two spaces and the
// first name, and the tabs after it keep the numbers in a column, so the lengths around the change
// from two tabs to one matter most.
TEST_F(LoansPage, BorrowerLinesAndWhoIsListed)
{
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Mária"),
                  QStringLiteral("Kováčová")); // 16
    d.addBorrower(QStringLiteral("222222/2222"), QStringLiteral("Jana"),
                  QStringLiteral("Abrahámová1")); // 17
    d.addBorrower(QStringLiteral("333333/3333"), QStringLiteral("Elena"),
                  QStringLiteral("Babulíkova")); // 17
    d.addBorrower(QStringLiteral("444444/4444"), QStringLiteral("Adam"),
                  QStringLiteral("Dobrovodský")); // 17
    d.addBorrower(QStringLiteral("555555/5555"), QStringLiteral("Peter"),
                  QStringLiteral("Czmarkovičo")); // 18
    d.addBorrower(QStringLiteral("666666/6666"), QStringLiteral("Peter"),
                  QStringLiteral("Czmarkovičov")); // 19
    // Three spaces in DatVyrad count as blank, just like the single space that is the default, so
    // this borrower stays listed. The next one has a date there and must be missing.
    d.addBorrower(QStringLiteral("777777/7777"), QStringLiteral("Ivan"), QStringLiteral("Nový"),
                  QStringLiteral("   "));
    d.addBorrower(QStringLiteral("888888/8888"), QStringLiteral("Oto"), QStringLiteral("Starý"),
                  QStringLiteral("1.9.2003"));
    open();
    const QStringList lines = borrowerLines();
    // "Czmarkovičo  Peter" is 11 + 2 + 5 = 18 characters and still gets two tabs; one letter more
    // makes 19 and leaves one tab.
    EXPECT_TRUE(lines.contains(QStringLiteral("Czmarkovičo  Peter\t\t555555/5555")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Czmarkovičov  Peter\t666666/6666")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Nový  Ivan\t\t777777/7777")));
    EXPECT_FALSE(lines.join(u'|').contains(QStringLiteral("Starý")));
    // Surname order; the first borrower is chosen and shown.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Abrahámová1")));
    EXPECT_EQ(page->chosenRc(), QStringLiteral("222222/2222"));
    // The stored letter "Z" is shown as the word "žiak"; "U" would be shown as "učiteľ".
    EXPECT_EQ(w.helpText(),
              QStringLiteral("Jana Abrahámová1\r\nrč:  222222/2222\r\n\r\nU-Z-I:  žiak\r\n"));
    // Overviews not built yet: their options are off.
    EXPECT_TRUE(page->Option1[0]->isChecked());
    EXPECT_FALSE(page->Option1[1]->isEnabled());
    EXPECT_FALSE(page->Option1[2]->isEnabled());
}

// Separates highlighting from choosing. Typing moves the list's current row and completes the text
// in the box, but the chosen borrower and the help text stay with the first line until Enter.
// Enter then chooses, opens the panel and empties the box.
TEST_F(LoansPage, TypingChoosesOnEnterOpensThePanelAndEmptiesTheBox)
{
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Ján"), QStringLiteral("Adamec"));
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nováková"), QStringLiteral(" "),
                  QStringLiteral("U"));
    d.addBorrower(QStringLiteral("333333/3333"), QStringLiteral("Ivo"), QStringLiteral("Zeman"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    open();
    page->Text3->setFocus();
    // Lets the events of the focus change run before the help text is recorded, so that they
    // cannot be mistaken for an effect of typing.
    QApplication::processEvents();
    const QString helpBefore = w.helpText();
    typeText(page->Text3, QStringLiteral("nov"));
    // "nov" in lower case finds "Nováková", so the search ignores case, and the box receives the
    // whole line, tabs included.
    EXPECT_EQ(page->ListM0->currentRow(), row(kRc));
    EXPECT_EQ(page->Text3->text(), QStringLiteral("Nováková  Eva\t\t905512/1234"));
    EXPECT_EQ(w.helpText(), helpBefore);
    EXPECT_EQ(page->chosenRc(), QStringLiteral("111111/1111"));
    pressKey(page->Text3, Qt::Key_Return);
    EXPECT_EQ(page->chosenRc(), kRc);
    EXPECT_EQ(page->panelRc(), kRc);
    EXPECT_TRUE(page->Frame2->isVisible());
    EXPECT_EQ(page->Frame2->title(), QStringLiteral("Eva  Nováková  905512/1234"));
    EXPECT_EQ(w.helpText(),
              QStringLiteral("Eva Nováková\r\nrč:  905512/1234\r\n\r\nU-Z-I:  učiteľ\r\n"));
    EXPECT_TRUE(page->Text3->text().isEmpty());
    // Emptying the box must not move the list, or the choice just made would change with it.
    EXPECT_EQ(page->ListM0->currentRow(), row(kRc));

    // The hidden list moving on changes the chosen borrower, not the panel's.
    page->ListM0->setCurrentRow(row(QStringLiteral("333333/3333")));
    EXPECT_EQ(page->chosenRc(), QStringLiteral("333333/3333"));
    EXPECT_EQ(page->panelRc(), kRc);
    lend(Kod, QStringLiteral("K-1"));
    // The loan goes to the panel's borrower, although the list now stands on another one. No WHERE
    // is needed, as this is the sole loan in the table.
    EXPECT_EQ(d.w.loansDb().scalar(QStringLiteral("SELECT RC FROM Vypozicky")).toString(), kRc);
}

// Five loans belong to the borrower and a sixth to somebody else. The two with a date in Vratene
// are returned, so three rows must remain, in the order of insertion and without gaps where the
// returned ones stood.
TEST_F(LoansPage, PanelRowsShowOpenLoansWithTypeCellsCodesAndDueDates)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const qint64 t = d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    d.addLoan(t, kRc, 3, QStringLiteral("C-1"), {}, QStringLiteral("0"),
              QStringLiteral("5.10.2003"), QStringLiteral("Týždeň"));
    d.addLoan(t, kRc, 0, QStringLiteral("K-9"), {}, QStringLiteral("7.10.2003"));
    d.addLoan(t, kRc, 7, QStringLiteral("C-2"), {}, QStringLiteral("0"),
              QStringLiteral("25.12.2003"), QStringLiteral("Rytmus"), QStringLiteral("eva"));
    d.addLoan(t, kRc, 0, QStringLiteral("K-8"), {}, QStringLiteral("8.10.2003"));
    // A loan of type 1 has two codes, but Kod2 is left null here. The code cell is expected as
    // "K-1, " with its separator, so the page joins Kod1 and Kod2 itself; the stored TitulKod is
    // plain "K-1".
    d.addLoan(t, kRc, 1, QStringLiteral("K-1"), {}, QStringLiteral("0"), QStringLiteral("nikdy"),
              QStringLiteral("Les"));
    d.addLoan(t, QStringLiteral("999999/9999"), 0, QStringLiteral("K-7"));
    open();
    openPanel(kRc);
    EXPECT_EQ(column(page->LabPozT).mid(0, 4),
              (QStringList{QStringLiteral("Týždeň"), QStringLiteral("Rytmus"),
                           QStringLiteral("Les"), QString()}));
    // The type cell follows the loan's own Typ, not the title's: all loans here point to the same
    // book of type 0. Type 3 gives "Cas.", type 7 gives "Cas" without the full stop, and type 1
    // gives "Kn., CD".
    EXPECT_EQ(
        column(page->LabPozTp).mid(0, 3),
        (QStringList{QStringLiteral("Cas."), QStringLiteral("Cas"), QStringLiteral("Kn., CD")}));
    EXPECT_EQ(column(page->LabPozK).mid(0, 3),
              (QStringList{QStringLiteral("C-1"), QStringLiteral("C-2"), QStringLiteral("K-1, ")}));
    // A lending date that is no date gives no due date and stops nothing.
    EXPECT_EQ(column(page->LabPozDt).mid(0, 3),
              (QStringList{QStringLiteral("15.10.2003"), QStringLiteral("4.1.2004"), QString()}));
    EXPECT_EQ(visibleBoxes(), 3);
    // The row without a due date still has its tick box, so such a loan can be returned as well.
    EXPECT_TRUE(page->ChckPoz[2]->isVisible());
    EXPECT_FALSE(page->ChckPoz[3]->isVisible());
    EXPECT_EQ(page->LabPozT[1]->toolTip(), QStringLiteral("Zapožičal: eva"));
    EXPECT_EQ(page->LabPozK[1]->toolTip(), QString::number(t));
}

// Follows one copy through two borrowers: the first gets it with no question asked, the second is
// told who has it and until when, and no second record is written.
TEST_F(LoansPage, AFreeBookIsLentAtOnceAndALentOneIsRefusedWithItsHolder)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Ján"), QStringLiteral("Adamec"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"), {}, {}, QStringLiteral("Novák"));
    w.setWorkDate(QDate(2003, 9, 25)); // a working date set into the past
    w.setUser(QStringLiteral("eva"));
    open();
    openPanel(kRc);
    lend(Kod, QStringLiteral("K-1"));
    // A title with a single part needs no choice, so neither a message nor the parts box appears,
    // and the search frame closes by itself.
    EXPECT_TRUE(w.scripted().shown().empty());
    EXPECT_FALSE(page->Picture3->isVisible());
    EXPECT_FALSE(page->Frame3->isVisible());
    EXPECT_EQ(page->LabPozT[0]->text(), QStringLiteral("Les"));
    EXPECT_EQ(page->LabPozTp[0]->text(), QStringLiteral("Kn."));
    EXPECT_EQ(page->LabPozK[0]->text(), QStringLiteral("K-1"));
    // Counted from the working date, not from the computer's clock: 25.9. plus ten days passes the
    // 30 days of September and gives 5.10.
    EXPECT_EQ(page->LabPozDt[0]->text(), QStringLiteral("5.10.2003"));
    // The tag leads from the row to the record that lending has just written, so the columns can
    // be checked without guessing the ID.
    const qint64 id = page->ChckPoz[0]->property("tag").toLongLong();
    EXPECT_EQ(d.loanField(id, QStringLiteral("Typ")).toInt(), 0);
    // A loan of one part leaves Kod2 null.
    EXPECT_TRUE(d.loanField(id, QStringLiteral("Kod2")).isNull());
    EXPECT_EQ(d.loanField(id, QStringLiteral("Vratene")).toString(), QStringLiteral("0"));
    EXPECT_EQ(d.loanField(id, QStringLiteral("KtoPozical")).toString(), QStringLiteral("eva"));
    EXPECT_EQ(d.loanField(id, QStringLiteral("Pozicane")).toString(), QStringLiteral("25.9.2003"));
    EXPECT_EQ(d.loanField(id, QStringLiteral("RC")).toString(), kRc);

    // Cmd[3] closes the first borrower's panel and brings the lists back, so that the next
    // borrower can be picked.
    page->Cmd[3]->click();
    openPanel(QStringLiteral("111111/1111"));
    lend(Kod, QStringLiteral("K-1"));
    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral(
                  "Táto publikácia je požičaná\r\nna meno: Eva Nová\r\ndo dňa: 5.10.2003")});
    EXPECT_EQ(d.loanCount(), 1);
    EXPECT_TRUE(page->LabPozK[0]->text().isEmpty());
}

// Nine loans are prepared, the tenth is lent through the page and must land in the last row, index
// 9. The next attempt fails as soon as lending is started, before a title can be searched.
TEST_F(LoansPage, TheEleventhLoanIsRefusedAndTheTenthFillsRowNine)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    for (int i = 0; i < 9; ++i)
        d.addLoan(d.addTitle(0, QStringLiteral("X"), QStringLiteral("K-x%1").arg(i)), kRc, 0,
                  QStringLiteral("K-x"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    d.addTitle(0, QStringLiteral("Hora"), QStringLiteral("K-2"));
    open();
    openPanel(kRc);
    lend(Kod, QStringLiteral("K-1"));
    EXPECT_EQ(page->LabPozT[9]->text(), QStringLiteral("Les"));
    EXPECT_EQ(visibleBoxes(), 10);
    // Clicked directly, not through lend(), because lend() requires the search frame to open, and
    // here it must stay closed.
    page->Cmd[0]->click();
    // The comparison with a list of one also proves that the tenth loan raised no message.
    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral("Povolený max. počet výpožičiek je 10.")});
    EXPECT_EQ(w.scripted().shown().back().icon, Dialogs::Icon::Information);
    EXPECT_FALSE(page->Frame3->isVisible());
    EXPECT_EQ(d.loanCount(), 10);
}

// A title in two parts can be out in halves. Title type 1 is a book with a CD, type 4 a periodical
// with a CD; a loan of type 5 takes just the book and one of type 6 just the CD, while both parts
// together carry the title's own type. ChckT[0] stands for the book, [1] for the CD and [2] for
// the periodical.
TEST_F(LoansPage, PartsOfTwoPartTitles)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Ján"), QStringLiteral("Adamec"));
    const qint64 book =
        d.addTitle(1, QStringLiteral("Les"), QStringLiteral("K-1"), QStringLiteral("CD-1"));
    d.addTitle(4, QStringLiteral("Rytmus"), {}, QStringLiteral("CD-2"), QStringLiteral("C-2"));
    const qint64 both =
        d.addTitle(1, QStringLiteral("Hora"), QStringLiteral("K-3"), QStringLiteral("CD-3"));
    d.addLoan(book, QStringLiteral("111111/1111"), 5, QStringLiteral("K-1"));
    d.addLoan(both, QStringLiteral("111111/1111"), 5, QStringLiteral("K-3"), {},
              QStringLiteral("0"), QStringLiteral("1.10.2003"));
    // This borrower is not in the borrowers' table on purpose, so the message about the holder has
    // no name to show and must fall back on the number.
    d.addLoan(both, QStringLiteral("777777/7777"), 6, QStringLiteral("CD-3"), {},
              QStringLiteral("0"), QStringLiteral("3.10.2003"));
    open();
    openPanel(kRc);

    // Book out: only the CD can go.
    lend(Kod, QStringLiteral("K-1"));
    ASSERT_TRUE(page->Picture3->isVisible());
    // The book is lent and the title has no periodical, so the CD's box is the one left enabled.
    // It is not ticked in advance, although there is nothing else to choose.
    EXPECT_FALSE(page->ChckT[0]->isEnabled());
    EXPECT_TRUE(page->ChckT[1]->isEnabled());
    EXPECT_FALSE(page->ChckT[1]->isChecked());
    EXPECT_FALSE(page->ChckT[2]->isEnabled());
    page->CmdT->click(); // nothing ticked: nothing happens
    EXPECT_TRUE(page->Picture3->isVisible());
    // These are the three loans inserted above; a confirmation without ticks writes no record and
    // leaves the box open.
    EXPECT_EQ(d.loanCount(), 3);
    page->ChckT[1]->setChecked(true);
    page->CmdT->click();
    EXPECT_FALSE(page->Picture3->isVisible());
    const qint64 cd = page->ChckPoz[0]->property("tag").toLongLong();
    // The title is of type 1, but the record gets 6, and the CD's code goes into Kod1, since it is
    // the single part of this loan.
    EXPECT_EQ(d.loanField(cd, QStringLiteral("Typ")).toInt(), 6);
    EXPECT_EQ(d.loanField(cd, QStringLiteral("Kod1")).toString(), QStringLiteral("CD-1"));
    EXPECT_EQ(page->LabPozTp[0]->text(), QStringLiteral("CD"));

    // Both parts out: the last loan examined names the holder; it has no borrower record.
    lend(Kod, QStringLiteral("K-3"));
    // The date tells which loan was used: 3.10. plus ten days is 13.10., the CD's loan, whereas
    // the book's loan of 1.10. would give 11.10.
    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral(
                  "Táto publikácia je požičaná\r\nna meno: rč 777777/7777\r\ndo dňa: 13.10.2003")});
    EXPECT_FALSE(page->Picture3->isVisible());
    w.scripted().clear();

    // A periodical with its CD, both ticked.
    lend(KodCas, QStringLiteral("C-2"));
    ASSERT_TRUE(page->Picture3->isVisible());
    EXPECT_TRUE(page->ChckT[1]->isEnabled());
    EXPECT_TRUE(page->ChckT[2]->isEnabled());
    EXPECT_FALSE(page->ChckT[0]->isEnabled());
    page->ChckT[1]->setChecked(true);
    page->ChckT[2]->setChecked(true);
    page->CmdT->click();
    // Row 1, because the CD lent above occupies row 0. The periodical's code comes before the CD's
    // in the cell and in TitulKod.
    EXPECT_EQ(page->LabPozK[1]->text(), QStringLiteral("C-2, CD-2"));
    EXPECT_EQ(page->LabPozTp[1]->text(), QStringLiteral("Cas., CD"));
    const qint64 per = page->ChckPoz[1]->property("tag").toLongLong();
    // With both parts ticked, one record covers them, with the type of the title itself, 4, and
    // the CD's code in Kod2.
    EXPECT_EQ(d.loanField(per, QStringLiteral("Typ")).toInt(), 4);
    EXPECT_EQ(d.loanField(per, QStringLiteral("TitulKod")).toString(), QStringLiteral("C-2, CD-2"));
    EXPECT_EQ(d.loanField(per, QStringLiteral("Kod2")).toString(), QStringLiteral("CD-2"));
}

// Leaving the parts box must drop the pending title. A part is ticked before Escape, so a tick
// alone must not lead to a loan either.
TEST_F(LoansPage, ThePartsBoxIsLeftWithEscapeOrItsCloseButton)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addTitle(1, QStringLiteral("Les"), QStringLiteral("K-1"), QStringLiteral("CD-1"));
    open();
    openPanel(kRc);
    lend(Kod, QStringLiteral("K-1"));
    ASSERT_TRUE(page->Picture3->isVisible());
    page->ChckT[0]->setChecked(true);
    pressKey(page->ChckT[0], Qt::Key_Escape);
    EXPECT_FALSE(page->Picture3->isVisible());
    lend(Kod, QStringLiteral("K-1"));
    ASSERT_TRUE(page->Picture3->isVisible());
    page->cmdPartsClose->click();
    EXPECT_FALSE(page->Picture3->isVisible());
    // click() also works on a hidden button as long as it is enabled, so this reaches the
    // confirmation after the box is closed; no loan may be written.
    page->CmdT->click();
    EXPECT_EQ(d.loanCount(), 0);
    EXPECT_TRUE(page->LabPozK[0]->text().isEmpty());
}

// Shows the difference between the two ways to clear a row: returning keeps the record and fills
// in the date and the user, while cancelling deletes it. The rows below move up in both cases.
TEST_F(LoansPage, ReturningAndCancellingTickedRows)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const std::vector<qint64> ids = openBooks(4);
    w.setUser(QStringLiteral("jana"));
    open();
    openPanel(kRc);
    page->ChckPoz[1]->setChecked(true);
    page->ChckPoz[3]->setChecked(true);
    page->Cmd[1]->click();
    EXPECT_EQ(column(page->LabPozT).mid(0, 3),
              (QStringList{QStringLiteral("T0"), QStringLiteral("T2"), QString()}));
    // The fake window's working date, which this test leaves at its default. KomuVratil takes the
    // current user in the same way.
    EXPECT_EQ(d.loanField(ids[1], QStringLiteral("Vratene")).toString(),
              QStringLiteral("15.10.2003"));
    EXPECT_EQ(d.loanField(ids[3], QStringLiteral("KomuVratil")).toString(), QStringLiteral("jana"));
    EXPECT_EQ(d.loanCount(), 4);
    EXPECT_FALSE(page->ChckPoz[0]->isChecked());
    EXPECT_TRUE(w.scripted().shown().empty());

    // A returned title can be lent at once.
    lend(Titul, QStringLiteral("T1"));
    // Lending T1 again adds a fifth record and leaves the returned one alone. It takes row 2, the
    // first free one after T0 and T2.
    EXPECT_EQ(page->LabPozT[2]->text(), QStringLiteral("T1"));

    // Cancelling: No keeps rows and ticks, Yes deletes.
    page->ChckPoz[0]->setChecked(true);
    page->ChckPoz[2]->setChecked(true);
    // The answer is scripted before the click, because the question is asked and answered while
    // the click is being handled.
    w.scripted().answerAsk(false);
    page->Cmd[4]->click();
    EXPECT_EQ(
        w.scripted().shown().back().text,
        QStringLiteral("Označené tituly sa odstránia bez akejkoľvek zálohy.\r\nTieto údaje sa "
                       "nezahrnú do štatistiky.\r\n\r\nChceš pokračovať ďalej?"));
    EXPECT_TRUE(page->ChckPoz[0]->isChecked());
    EXPECT_EQ(d.loanCount(), 5);
    // The ticks survived the No, so the same two rows, T0 and the new T1, are cancelled now
    // without ticking them again.
    w.scripted().answerAsk(true);
    page->Cmd[4]->click();
    EXPECT_EQ(column(page->LabPozT).mid(0, 2), (QStringList{QStringLiteral("T2"), QString()}));
    // Even the ID comes back null, so the row itself is gone and not merely marked.
    EXPECT_TRUE(d.loanField(ids[0], QStringLiteral("ID")).isNull());
    // Five minus the two cancelled leaves three: the open T2 and the returned T1 and T3.
    EXPECT_EQ(d.loanCount(), 3);
}

// Returning several loans is all or nothing. One of ten updates is made to fail, and the other
// nine must not stay written; with the fault gone, the same action returns all ten.
TEST_F(LoansPage, TenTickedAreAllReturnedAndAStoreFaultChangesNothing)
{
    BRELOVA_FILES_ONLY(); // the fault is a SQLite trigger, its message names the file
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    const std::vector<qint64> ids = openBooks(10);
    open();
    openPanel(kRc);
    for (QCheckBox* b : page->ChckPoz)
        b->setChecked(true);
    // The trigger aborts just the update of the seventh loan. Updates made before it would remain
    // if the ten were not written as one unit.
    w.loansDb().exec(
        QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE ON Vypozicky WHEN old.ID = ") +
        QString::number(ids[6]) +
        QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    page->Cmd[1]->click();
    ASSERT_EQ(w.scripted().messages().size(), 1);
    EXPECT_TRUE(w.scripted().messages()[0].startsWith(
        QStringLiteral("Vrátenie sa nepodarilo zapísať; nič sa nezmenilo.\r\nS databázou "
                       "KnVyp.mdb sa nepodarilo pracovať.")));
    // The engine's text is raised by the trigger and must not reach the librarian.
    EXPECT_FALSE(w.scripted().messages()[0].contains(QStringLiteral("disk I/O")));
    EXPECT_EQ(w.loansDb()
                  .scalar(QStringLiteral("SELECT count(*) FROM Vypozicky WHERE Vratene = '0'"))
                  .toInt(),
              10);
    EXPECT_EQ(visibleBoxes(), 10);
    w.loansDb().exec(QStringLiteral("DROP TRIGGER fault"));
    // Ticked afresh, so that the second attempt does not depend on what the failure did to the
    // ticks.
    for (QCheckBox* b : page->ChckPoz)
        b->setChecked(true);
    page->Cmd[1]->click();
    EXPECT_EQ(visibleBoxes(), 0);
    EXPECT_EQ(w.loansDb()
                  .scalar(QStringLiteral("SELECT count(*) FROM Vypozicky WHERE Vratene = '0'"))
                  .toInt(),
              0);
}

// Checks how a title becomes a line and a help text, how values are matched, and when the value
// lists are rebuilt. The line holds the title, the author for a book, the code, the date, the
// genre and the type number.
TEST_F(LoansPage, TitleSearchLinesDetailsAndValueLists)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    // Inserted first on purpose: in the search by genre below it must still come after the books.
    d.addTitle(3, QStringLiteral("Rytmus"), {}, {}, QStringLiteral("C-1"), QStringLiteral(""), {},
               QStringLiteral("román"), QStringLiteral("2001"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"), {}, {}, QStringLiteral("Novák"), {},
               QStringLiteral("román"), QStringLiteral("2001"));
    // The trailing space makes this another author than the one above. The genre is null, which
    // leaves an empty place between two commas in the line.
    d.addTitle(0, QStringLiteral("Hora"), QStringLiteral("K-2"), {}, {}, QStringLiteral("Novák "),
               {}, {});
    d.addTitle(2, QStringLiteral("Piesne"), {}, QStringLiteral("CD-1"), {}, QStringLiteral(""), {},
               QStringLiteral("hudba"), QStringLiteral("2002"));
    const qint64 old = d.addTitle(0, QStringLiteral("Staré"), QStringLiteral("K-3"), {}, {},
                                  QStringLiteral("Kráľ"), {}, QStringLiteral("román"));
    open();
    openPanel(kRc);
    page->Cmd[0]->click();
    lists::FieldValueFilter& f = page->filter();
    EXPECT_TRUE(f.ListSF(Autor)->items().contains(QStringLiteral("Novák")));
    EXPECT_TRUE(f.ListSF(Autor)->items().contains(QStringLiteral("Novák ")));
    search(Autor, QStringLiteral("Novák"));
    EXPECT_EQ(f.ListData()->items(),
              QStringList{QStringLiteral("Les, Novák, K-1, 2001, román, 0")});
    EXPECT_EQ(w.helpText(),
              QStringLiteral("Les,\r\n\r\n/Kniha/\r\nAutor -  Novák,\r\nKód knihy -  K-1,\r\n"
                             "Dát. nad. -  2001,\r\nŽáner -  román,"));
    // Searching the value with the space finds this title alone, just as the value without it
    // found just the other one. The space is kept in the line.
    search(Autor, QStringLiteral("Novák "));
    EXPECT_EQ(f.ListData()->items(),
              QStringList{QStringLiteral("Hora, Novák , K-2, 1.9.2001, , 0")});
    // Books before periodicals.
    search(Zaner, QStringLiteral("román"));
    // All three share the genre. The periodical's line has no place for an author, unlike a
    // book's, where an empty author still leaves its comma.
    EXPECT_EQ(f.ListData()->items(),
              (QStringList{QStringLiteral("Les, Novák, K-1, 2001, román, 0"),
                           QStringLiteral("Staré, Kráľ, K-3, 1.9.2001, román, 0"),
                           QStringLiteral("Rytmus, C-1, 2001, román, 3")}));
    search(KodCD, QStringLiteral("CD-1"));
    EXPECT_EQ(f.ListData()->items(), QStringList{QStringLiteral("Piesne, CD-1, 2002, hudba, 2")});
    EXPECT_EQ(
        w.helpText(),
        QStringLiteral(
            "Piesne,\r\n\r\n/CD/\r\nKód CD -  CD-1,\r\nDát. nad. -  2002,\r\nŽáner -  hudba,"));

    // Typing in Text2 selects without showing, Cmd3 lends exactly that title.
    search(Zaner, QStringLiteral("román"));
    const QString help = w.helpText();
    f.Text2()->setFocus();
    typeText(f.Text2(), QStringLiteral("Sta"));
    // "Sta" selects row 1, "Staré", while the help text keeps what it said before. Lending must go
    // by the selected row and not by the title last shown.
    EXPECT_EQ(f.selectedRow(), 1);
    EXPECT_EQ(w.helpText(), help);
    page->Cmd3->click();
    EXPECT_EQ(page->LabPozT[0]->text(), QStringLiteral("Staré"));

    // A discarded title's only value is gone after the next activation.
    w.scripted().answerAsk(false);
    page->Cmd[4]->click(); // nothing ticked: the question all the same
    // An activation with no change since: the same lists, the results emptied.
    const QStringList authors = f.ListSF(Autor)->items();
    // Emptying the results means that a title found before the activation can't be lent by mistake
    // afterwards.
    page->activate();
    EXPECT_EQ(f.ListSF(Autor)->items(), authors);
    EXPECT_EQ(f.ListData()->count(), 0);
    // Discarded on another workstation (another connection to the file).
    {
        // The block ends the handle's life before the page reads the file again.
        const auto other = w.elsewhere(store::DbKind::Titles);
        other->exec(QStringLiteral("UPDATE Knihy SET DatumVyrad = '1.10.2003' WHERE ID = ?"),
                    {old});
    }
    // The change in the database alone does not touch the list; the value disappears with the next
    // activate(). This author has no other title, so nothing else keeps the value there.
    EXPECT_TRUE(f.ListSF(Autor)->items().contains(QStringLiteral("Kráľ")));
    page->activate();
    EXPECT_FALSE(f.ListSF(Autor)->items().contains(QStringLiteral("Kráľ")));
}

// A scanner types the code and sends Enter, so the focus has to move by itself: from the lending
// button to the code box, on to the results and back to the button. One code is the beginning of
// the other, which would expose a search that matches prefixes.
TEST_F(LoansPage, ABarcodeScannerLendsFromTheKeyboardAlone)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("0-17"));
    d.addTitle(0, QStringLiteral("Hora"), QStringLiteral("0-170"));
    open();
    openPanel(kRc);
    // Set once; the field stays chosen for the later rounds, which go straight to typing a code.
    page->filter().chooseField(Kod);
    pressKey(page->Cmd[0], Qt::Key_Space);
    ASSERT_TRUE(page->Frame3->isVisible());
    QLineEdit* text1 = page->filter().Text1();
    // ASSERT, because the steps below send keys to whichever widget has the focus, and they make
    // sense just along this path.
    ASSERT_EQ(QApplication::focusWidget(), text1);
    typeText(text1, QStringLiteral("0-17"));
    pressKey(text1, Qt::Key_Return);
    // A single result: "0-170" begins with the same characters but must not be offered. The empty
    // place after the title is the book's missing author.
    ASSERT_EQ(page->filter().ListData()->items(),
              QStringList{QStringLiteral("Les, , 0-17, 1.9.2001, román, 0")});
    // The search moves the focus to the results, so the next Enter lends the title instead of
    // repeating the search.
    ASSERT_EQ(QApplication::focusWidget(), page->filter().ListData());
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(page->LabPozK[0]->text(), QStringLiteral("0-17"));
    EXPECT_EQ(d.loanCount(), 1);
    // The next one: Space on "Požičanie", the code, Enter, Enter.
    ASSERT_EQ(QApplication::focusWidget(), page->Cmd[0]);
    pressKey(page->Cmd[0], Qt::Key_Space);
    ASSERT_EQ(QApplication::focusWidget(), text1);
    typeText(text1, QStringLiteral("0-170"));
    pressKey(text1, Qt::Key_Return);
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    // The code box must take the new code cleanly; anything left from the first one would make a
    // code that no title has.
    EXPECT_EQ(page->LabPozK[1]->text(), QStringLiteral("0-170"));
    EXPECT_EQ(d.loanCount(), 2);
    // A code no title has: "0-17" stays selected in the value list, but nothing is offered.
    pressKey(page->Cmd[0], Qt::Key_Space);
    typeText(text1, QStringLiteral("0-179"));
    EXPECT_EQ(text1->text(), QStringLiteral("0-179"));
    pressKey(text1, Qt::Key_Return);
    EXPECT_EQ(page->filter().ListData()->count(), 0);
    // With no results the focus must not go to the list, so the Enter that follows has nothing to
    // lend and the count stays at 2.
    EXPECT_NE(QApplication::focusWidget(), page->filter().ListData());
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d.loanCount(), 2);
}

} // namespace brelova::test

namespace brelova::test {

// Walks through all widgets below the page and collects the buttons, line edits and lists that a
// screen reader could not announce. The parts box is opened first, which needs a title with two
// parts.
TEST_F(LoansPage, EveryControlHasAnAccessibleName)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addTitle(1, QStringLiteral("Les"), QStringLiteral("K-1"), QStringLiteral("CD-1"));
    open();
    openPanel(kRc);
    lend(Kod, QStringLiteral("K-1")); // the parts box open too
    QStringList unnamed;
    // findChildren() goes down through all levels and returns hidden widgets too, so frames that
    // are closed at this moment are checked as well.
    for (QWidget* c : page->findChildren<QWidget*>()) {
        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QLineEdit*>(c) &&
            !qobject_cast<ListBox*>(c))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
        // A control without an accessibility interface counts as unnamed, and so does one whose
        // name is just blanks. The object names are gathered so that a failure lists every culprit
        // at once.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << c->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u' ').toStdString();
}

} // namespace brelova::test

namespace brelova::test {

// The activation resets the list to its first line, which belongs to somebody else, while the open
// panel must keep its own borrower. A loan written afterwards shows which of the two is used.
TEST_F(LoansPage, AnOpenPanelOutlivesAnActivationAndKeepsItsBorrower)
{
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Ján"), QStringLiteral("Adamec"));
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    open();
    openPanel(kRc);
    page->activate(); // the page comes to the front again
    EXPECT_EQ(page->ListM0->currentRow(), 0);
    EXPECT_EQ(page->chosenRc(), QStringLiteral("111111/1111"));
    EXPECT_TRUE(page->Frame2->isVisible());
    lend(Kod, QStringLiteral("K-1"));
    EXPECT_EQ(w.loansDb().scalar(QStringLiteral("SELECT RC FROM Vypozicky")).toString(), kRc);
    // OK closes it: the lists again, the first borrower chosen.
    page->Cmd[3]->click();
    EXPECT_FALSE(page->Frame2->isVisible());
    EXPECT_TRUE(page->Frame2->title().isEmpty());
    EXPECT_EQ(page->chosenRc(), QStringLiteral("111111/1111"));
}

// The two parts of one title are with two borrowers. After the book is returned, the parts box
// must offer the book again but not the CD, so availability is judged for each part and not for
// the title as a whole.
TEST_F(LoansPage, ReturningOnePartFreesOnlyThatPart)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Ján"), QStringLiteral("Adamec"));
    const qint64 t =
        d.addTitle(1, QStringLiteral("Les"), QStringLiteral("K-1"), QStringLiteral("CD-1"));
    d.addLoan(t, kRc, 5, QStringLiteral("K-1"));
    d.addLoan(t, QStringLiteral("111111/1111"), 6, QStringLiteral("CD-1"));
    open();
    openPanel(kRc);
    page->ChckPoz[0]->setChecked(true);
    page->Cmd[1]->click();
    lend(Kod, QStringLiteral("K-1"));
    ASSERT_TRUE(page->Picture3->isVisible());
    EXPECT_TRUE(page->ChckT[0]->isEnabled());
    // The CD's loan of the other borrower is still open, and returning the first borrower's row
    // must not have touched it.
    EXPECT_FALSE(page->ChckT[1]->isEnabled());
}

// A refused insert must leave no record, no filled row and no open box, and the page must stay
// usable: the same loan succeeds once the fault is removed.
TEST_F(LoansPage, AFailedLoanWriteIsReportedAndWritesNothing)
{
    BRELOVA_FILES_ONLY(); // the fault is a SQLite trigger, its message names the file
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    open();
    openPanel(kRc);
    // Created after the page is open, and it hits any insert into the loans table, so lending
    // itself is the step that fails.
    w.loansDb().exec(QStringLiteral("CREATE TRIGGER fault BEFORE INSERT ON Vypozicky BEGIN "
                                    "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    lend(Kod, QStringLiteral("K-1"));
    ASSERT_EQ(w.scripted().messages().size(), 1);
    // The program's one sentence for the store's failure, never the engine's own words.
    EXPECT_EQ(w.scripted().messages()[0],
              QStringLiteral("Výpožičku sa nepodarilo zapísať; nič sa nezmenilo.\r\n"
                             "S databázou KnVyp.mdb sa nepodarilo pracovať. Skús to znova; ak "
                             "sa to opakuje, obráť sa na správcu počítača."));
    EXPECT_EQ(d.loanCount(), 0);
    EXPECT_TRUE(page->LabPozK[0]->text().isEmpty());
    EXPECT_FALSE(page->Picture3->isVisible());
    w.loansDb().exec(QStringLiteral("DROP TRIGGER fault"));
    lend(Kod, QStringLiteral("K-1"));
    EXPECT_EQ(page->LabPozK[0]->text(), QStringLiteral("K-1"));
}

} // namespace brelova::test

namespace brelova::test {

// The period set by the administration must reach both places that use a due date: the panel's
// cell and the message to the next borrower.
TEST_F(LoansPage, DueDatesFollowTheAdministrationsLoanPeriod)
{
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    d.addBorrower(QStringLiteral("111111/1111"), QStringLiteral("Ján"), QStringLiteral("Adamec"));
    d.addTitle(0, QStringLiteral("Les"), QStringLiteral("K-1"));
    AdminSettings admin;
    admin.loanDays = 21;
    // Written before the page opens, so the page starts with the changed period.
    ASSERT_TRUE(admin.write(w.files()));
    open();
    openPanel(kRc);
    lend(Kod, QStringLiteral("K-1"));
    // The fake window's date, 15.10.2003, plus 21 days: 16 of them reach 31.10. and the remaining
    // five give 5.11.
    EXPECT_EQ(page->LabPozDt[0]->text(), QStringLiteral("5.11.2003"));
    page->Cmd[3]->click();
    openPanel(QStringLiteral("111111/1111"));
    lend(Kod, QStringLiteral("K-1"));
    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral(
                  "Táto publikácia je požičaná\r\nna meno: Eva Nová\r\ndo dňa: 5.11.2003")});
}

// A library whose text files are kept in a table (a server): the loan period comes from
// there, and the page's first opening makes the catalogue's files there, not in the folder.
TEST_F(LoansPage, TheLoanPeriodAndTheCataloguesFilesComeFromTheLibrarysTable)
{
    const QStringList names = {"periodika.inf", "vydavatel.inf", "id.inf", "Admin.inf"};
    // Any copies in the folder are removed first; otherwise the check at the end could not tell an
    // old file from one that the page has just written.
    for (const QString& name : names)
        QFile::remove(w.folder().dataFile(name));
    // Must come before the settings are written, so that Admin.inf goes into the table too.
    w.keepTextFilesInTable();
    AdminSettings admin;
    admin.loanDays = 21;
    ASSERT_TRUE(admin.write(w.files()));
    EXPECT_EQ(w.loanDays(), 21);
    d.addBorrower(kRc, QStringLiteral("Eva"), QStringLiteral("Nová"));
    open();
    // Opening the page creates the files that do not exist yet, with their starting contents: one
    // empty line in each of these two and three counters at zero in id.inf.
    EXPECT_EQ(w.files().read(QStringLiteral("periodika.inf")).bytes, QByteArray("\r\n"));
    EXPECT_EQ(w.files().read(QStringLiteral("vydavatel.inf")).bytes, QByteArray("\r\n"));
    EXPECT_EQ(w.files().read(QStringLiteral("id.inf")).bytes,
              QByteArray("ID0 = 0\r\nID1 = 0\r\nID2 = 0\r\n\r\n"));
    // Covers Admin.inf as well, so neither the settings nor the catalogue's files were written to
    // the folder on the side.
    for (const QString& name : names)
        EXPECT_FALSE(QFileInfo::exists(w.folder().dataFile(name))) << name.toStdString();
}

} // namespace brelova::test
