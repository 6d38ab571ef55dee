/*
 * Drives the borrower editor on an opened page through buttons, access keys and typed text, then
 * compares what is left in the borrowers table, the loans, the removal log DelUziv.txt and the
 * scripted message boxes. A typical test adds its borrowers first, opens the page, selects one by
 * birth number, presses a command and reads the results back. Answers to questions are queued
 * before the click that raises them. A save turns empty inputs into single blanks. A removal
 * writes a log line and deletes the record, and when either step fails both are expected to be as
 * before. The last tests add a second connection that changes the same record in between.
 */
#include "BorrowersFixture.h"

#include "borrowers/Borrowers.h"
#include "loans/LoanRules.h"
#include "store/DataFiles.h"

#include <QFile>
#include <QFocusEvent>
#include <QTest>

namespace brelova::test {
namespace {

using E = BorrowerEditor;

// Messages are compared as whole strings, so the blank before the line break and the CR LF belong
// to the expected text.
const QString kDuplicate = QStringLiteral(
    "Tento užívateľ sa už nachádza v databáze. \r\nPouži OPRAVU, alebo ODSTRÁNENIE.");
// The log's first line names the nine columns in the order of the editor's inputs and of the list
// that record() returns. The separator is a comma and a blank, and the line ends in CR LF. Nearly
// every log check is this header followed by the expected removal lines.
const QByteArray kHeader =
    "\"RC\", \"Meno\", \"Priezvisko\", \"Skola\", \"Trieda\", \"U-Z-I\", \"Popis\", "
    "\"DatPrihlas\", \"DatVyrad\"\r\n";

// Gives the first three values and leaves the rest to the defaults of Borrower. Several expected
// log lines depend on those defaults: school "ZSŠ", class "1.A", kind "Z", a blank description and
// the joining date "1.9.2003".
Borrower jana()
{
    return {QStringLiteral("905512/1234"), QStringLiteral("Jana"), QStringLiteral("Nováková")};
}
// Differs from the first borrower in school and class as well, so a change that hits the wrong
// record shows up, for example when class "3.B" must survive an edit of the other one.
Borrower peter()
{
    return {QStringLiteral("880101/5678"), QStringLiteral("Peter"), QStringLiteral("Horák"),
            QStringLiteral("Gymnázium"), QStringLiteral("3.B")};
}

// Adds keyboard helpers to the shared fixture. They look up the focused widget at the time of each
// call, so a test follows the focus wherever the editor has moved it.
class EditorTest : public BorrowersTest
{
protected:
    // Opens the editor with the "new" command and then sets the inputs by position, starting from
    // the birth number at 0. A list shorter than nine leaves the later inputs as the editor opened
    // them, which keeps the proposed joining date. A null string in the list sets an empty input.
    void fillNew(const QStringList& texts)
    {
        click(QStringLiteral("cmd(0)"));
        for (int i = 0; i < texts.size(); ++i)
            editor().setInputText(i, texts[i]);
    }
    // The path is in the data folder. When the library keeps its text files in a table, no file is
    // expected here and the log has to be read through w.files() instead.
    QString logPath() { return w.folder().dataFile(QStringLiteral("DelUziv.txt")); }

    // Keys go where the keyboard sends them: to the widget with the focus (an open list).
    static void typeHere(const QString& text)
    {
        // The target is looked up once for the whole text. Text for the next input therefore needs
        // a new call after the focus has moved.
        typeText(QApplication::focusWidget(), text);
        // The drop-down lists open once the focus has settled, so pending events have to run
        // before the next key or check.
        QApplication::processEvents();
    }
    static void keyHere(Qt::Key key)
    {
        pressKey(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
    void alt(Qt::Key key)
    {
        // Access keys need some widget to receive them. When nothing has the focus, the key goes
        // to the page itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page.get(), key,
                        Qt::AltModifier);
        QApplication::processEvents();
    }
    // The cast gives null for an input that is not a combo box. The callers use it for the school
    // and the kind, which are.
    QComboBox* combo(int i) { return qobject_cast<QComboBox*>(editor().input(i)); }
};

// Goes through the whole life of a record by keyboard: a full entry, an entry with nothing but the
// number, and a removal. Focus is asserted at the turning points, because a single missed step
// would send all later text into the wrong input.
TEST_F(EditorTest, AKeyboardPassStoresWhatWasTypedOrChosenAndTheRemovalLogsIt)
{
    openPage();
    alt(Qt::Key_N);
    ASSERT_TRUE(editor().isVisible());
    ASSERT_EQ(QApplication::focusWidget(), editor().rcInput());
    typeHere(QStringLiteral("9055121234")); // the slash comes by itself, the 11th moves on
    ASSERT_EQ(QApplication::focusWidget(), editor().input(E::Meno));
    typeHere(QStringLiteral("Jana"));
    keyHere(Qt::Key_Return);
    typeHere(QStringLiteral("Nováková"));
    keyHere(Qt::Key_Return);
    // The school's list drops open; what is typed lands in the input all the same.
    EXPECT_TRUE(combo(E::Skola)->view()->isVisible());
    typeHere(QStringLiteral("ZŠ Hlboká"));
    EXPECT_EQ(input(E::Skola), QStringLiteral("ZŠ Hlboká"));
    keyHere(Qt::Key_Return);
    // The first Enter both closes the open list and moves on, which is why the class can be typed
    // directly afterwards.
    EXPECT_FALSE(combo(E::Skola)->view()->isVisible());
    typeHere(QStringLiteral("5.A"));
    keyHere(Qt::Key_Return);
    // Two arrows down in the kind's list: "I", then "U".
    EXPECT_TRUE(combo(E::UZI)->view()->isVisible());
    keyHere(Qt::Key_Down);
    keyHere(Qt::Key_Down);
    keyHere(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), editor().input(E::Popis));
    typeHere(QStringLiteral("čitateľ"));
    keyHere(Qt::Key_Return);
    keyHere(Qt::Key_Return); // the proposed date of joining stays
    keyHere(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), editor().cmdOK[0]);
    keyHere(Qt::Key_Return);
    EXPECT_FALSE(editor().isVisible());
    // The birth number was typed without its slash and is stored with it. The date of discarding
    // was passed over with Enter and is stored as one blank, not as an empty string.
    const QStringList stored{
        QStringLiteral("905512/1234"), QStringLiteral("Jana"),       QStringLiteral("Nováková"),
        QStringLiteral("ZŠ Hlboká"),   QStringLiteral("5.A"),        QStringLiteral("U"),
        QStringLiteral("čitateľ"),     QStringLiteral("15.10.2003"), QStringLiteral(" ")};
    EXPECT_EQ(record(QStringLiteral("905512/1234")), stored);

    // Enter alone through the two lists chooses nothing from them.
    alt(Qt::Key_N);
    typeHere(QStringLiteral("8801015678"));
    // Nine presses: one for each of the eight inputs from the first name to the date of
    // discarding, and the ninth, at DatVyrad + 1, lands on the OK button and saves.
    for (int i = E::Meno; i <= E::DatVyrad + 1; ++i)
        keyHere(Qt::Key_Return);
    EXPECT_EQ(
        record(QStringLiteral("880101/5678")),
        (QStringList{QStringLiteral("880101/5678"), QStringLiteral(" "), QStringLiteral(" "),
                     QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                     QStringLiteral(" "), QStringLiteral("15.10.2003"), QStringLiteral(" ")}));

    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(true);
    alt(Qt::Key_D);
    EXPECT_TRUE(record(QStringLiteral("905512/1234")).isEmpty());
    // The stored date of discarding was a blank, yet the last column of the log line holds the
    // working date 15.10.2003. The removal puts it in when it writes the line.
    EXPECT_EQ(readBytes(logPath()),
              kHeader + cp1250(QStringLiteral("\"905512/1234\", \"Jana\", \"Nováková\", "
                                              "\"ZŠ Hlboká\", \"5.A\", \"U\", \"čitateľ\", "
                                              "\"15.10.2003\", \"15.10.2003\"\r\n")));
}

// Sends one long text through loading, saving, discarding and logging, since a length limit in any
// of these steps would cut it.
TEST_F(EditorTest, ALongDescriptionIsStoredAndLoggedWhole)
{
    Borrower b = jana();
    // The text is 40006 characters long and ends in a distinct word, so a cut anywhere is noticed.
    // It is plain ASCII, so its Latin-1 bytes are the same as those in the log's Windows-1250.
    b.popis = QString(40000, u'p') + QStringLiteral("koniec");
    addBorrower(b);
    openPage();
    select(b.rc);
    alt(Qt::Key_O); // "&Oprava"
    ASSERT_EQ(editor().title(), QStringLiteral("&Oprava"));
    EXPECT_EQ(input(E::Popis), b.popis);
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_EQ(record(b.rc).value(E::Popis), b.popis);

    // Selected again because closing the editor refills the lists and leaves no borrower listed.
    select(b.rc);
    alt(Qt::Key_V); // "&Vyradenie"
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_EQ(record(b.rc).value(E::Popis), b.popis);
    EXPECT_EQ(record(b.rc).value(E::DatVyrad), QStringLiteral("15.10.2003"));

    select(b.rc);
    w.scripted().answerAsk(true);
    alt(Qt::Key_D);
    EXPECT_TRUE(record(b.rc).isEmpty());
    EXPECT_TRUE(readBytes(logPath()).contains(QByteArray(", \"" + b.popis.toLatin1() + "\", ")));
}

TEST_F(EditorTest, NewBorrowerStoresABlankForEveryEmptyInput)
{
    openPage();
    // Six texts for nine inputs: the class is explicitly empty, the description is left untouched,
    // and the joining date keeps what the editor proposed. After the save the first two read back
    // as blanks.
    fillNew({QStringLiteral("905512/1234"), QStringLiteral("Jana"), QStringLiteral("Nováková"),
             QStringLiteral("OŠ"), QString(), QStringLiteral("Z")});
    EXPECT_EQ(editor().title(), QStringLiteral("&Nový"));
    EXPECT_EQ(input(E::DatPrihlas), QStringLiteral("15.10.2003"));
    // The covered page takes no access keys or clicks meanwhile.
    EXPECT_FALSE(button(QStringLiteral("cmd(1)"))->isEnabled());
    EXPECT_FALSE(filter().ListData()->isEnabled());
    EXPECT_FALSE(filter().Text1()->isEnabled());
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_TRUE(button(QStringLiteral("cmd(1)"))->isEnabled());
    EXPECT_TRUE(filter().ListData()->isEnabled());
    // This button is disabled before the editor opens too, so closing the editor must bring back
    // the earlier state and not simply enable every button.
    EXPECT_FALSE(button(QStringLiteral("cmd(3)"))->isEnabled());

    EXPECT_TRUE(w.scripted().shown().empty());
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(record(QStringLiteral("905512/1234")),
              (QStringList{QStringLiteral("905512/1234"), QStringLiteral("Jana"),
                           QStringLiteral("Nováková"), QStringLiteral("OŠ"), QStringLiteral(" "),
                           QStringLiteral("Z"), QStringLiteral(" "), QStringLiteral("15.10.2003"),
                           QStringLiteral(" ")}));
    // Closing the editor refilled the lists and chose the surname field.
    EXPECT_EQ(filter().currentField(), 1);
    // The filter numbers its fields differently from the editor. Here 0 is the first name, 1 the
    // surname, 2 the birth number and 4 the class, while the editor has the birth number at 0.
    EXPECT_EQ(filter().ListSF(1)->items(), QStringList{QStringLiteral("Nováková")});
    // The blank put in for the empty class is an ordinary value to the filter and gets its own
    // row.
    EXPECT_EQ(filter().ListSF(4)->items(), QStringList{QStringLiteral(" ")});
}

// The refusal must leave the editor usable: the same inputs are saved again after just the number
// has been replaced.
TEST_F(EditorTest, NewBorrowerWithATakenBirthNumberIsRefusedAndKeepsTheInputs)
{
    addBorrower(jana());
    openPage();
    fillNew({QStringLiteral("905512/1234"), QStringLiteral("Eva"), QStringLiteral("Malá"),
             QString(), QStringLiteral("2.C")});
    click(QStringLiteral("cmdOK(0)"));

    EXPECT_EQ(w.scripted().messages(), QStringList{kDuplicate});
    EXPECT_EQ(w.scripted().shown()[0].title, QStringLiteral("Brelova"));
    EXPECT_TRUE(editor().isVisible());
    // The blanks put in for the save stay in the inputs.
    EXPECT_EQ(input(E::Meno), QStringLiteral("Eva"));
    EXPECT_EQ(input(E::Skola), QStringLiteral(" "));
    EXPECT_EQ(input(E::Trieda), QStringLiteral("2.C"));
    EXPECT_EQ(input(E::Popis), QStringLiteral(" "));
    EXPECT_EQ(input(E::DatVyrad), QStringLiteral(" "));
    EXPECT_EQ(borrowerColumn(QStringLiteral("Meno")), QStringList{QStringLiteral("Jana")});
    EXPECT_EQ(w.Data4().recordCount(), 1);

    // With a free number the same editor stores.
    w.scripted().clear();
    editor().setInputText(E::RC, QStringLiteral("905512/9999"));
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_TRUE(w.scripted().shown().empty());
    EXPECT_EQ(record(QStringLiteral("905512/9999")).value(E::Meno), QStringLiteral("Eva"));
}

// Covers two states without a selection: no borrower listed at all, and a filled list with no
// current row. The discard command answers differently in the two, with the edit message in the
// first and its own in the second.
TEST_F(EditorTest, EditingWithoutASelectionShowsTheMessage)
{
    const QString edit = QStringLiteral("Pred opravou najprv vyber užívateľa.");
    openPage();
    for (const char* name : {"cmd(1)", "cmd(2)", "cmd(4)"})
        click(QString::fromLatin1(name));
    EXPECT_EQ(w.scripted().messages(), (QStringList{edit, edit, edit}));
    EXPECT_FALSE(editor().isVisible());

    // A list with no selected row: the discard command has its own message.
    addBorrower(jana());
    // The borrower was added after the page had opened, so the page is activated once more before
    // the search looks for her.
    page->activate();
    search(1, QStringLiteral("Nováková"));
    // Row -1 is how a Qt list says that nothing is current. The list keeps its rows, which is the
    // state this half of the test needs.
    filter().ListData()->setCurrentRow(-1);
    w.scripted().clear();
    click(QStringLiteral("cmd(2)"));
    click(QStringLiteral("cmd(1)"));
    EXPECT_EQ(w.scripted().messages(),
              (QStringList{QStringLiteral("Pred vyradením najprv vyber užívateľa."), edit}));
    EXPECT_FALSE(editor().isVisible());
}

TEST_F(EditorTest, EditLoadsTheSelectedBorrowerAndStoresOverIt)
{
    // The UPDATE below has no WHERE clause and hits every record. The second borrower is added
    // after it so that only this one gets the NULL.
    addBorrower(jana());
    // An absent value gives an empty input.
    w.borrowersDb().exec(QStringLiteral("UPDATE Uzivatelia SET Popis = NULL"));
    addBorrower(peter());
    openPage();
    select(QStringLiteral("905512/1234"));
    lineEdit(QStringLiteral("Text2"))->setText(QStringLiteral("H"));
    click(QStringLiteral("cmd(1)"));
    // Opening the editor empties the search text as well, so no half-typed search is left behind
    // it.
    EXPECT_EQ(lineEdit(QStringLiteral("Text2"))->text(), QString());
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().title(), QStringLiteral("&Oprava"));
    EXPECT_EQ(input(E::Meno), QStringLiteral("Jana"));
    EXPECT_EQ(input(E::Popis), QString());
    editor().setInputText(E::Trieda, QStringLiteral("2.A"));
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_TRUE(w.scripted().shown().empty());
    const QStringList r = record(QStringLiteral("905512/1234"));
    EXPECT_EQ(r.value(E::Trieda), QStringLiteral("2.A"));
    // The NULL was loaded as an empty input, and the save replaced it with a blank like any other
    // empty input.
    EXPECT_EQ(r.value(E::Popis), QStringLiteral(" "));
    EXPECT_EQ(record(QStringLiteral("880101/5678")).value(E::Trieda), QStringLiteral("3.B"));
    EXPECT_EQ(w.Data4().recordCount(), 2);
}

// A change of birth number also has to carry the borrower's loans along. When the new number is
// taken, the record and the loans must both be as they were.
TEST_F(EditorTest, ChangingTheBirthNumberToATakenOneIsRefusedAndChangesNothing)
{
    addBorrower(jana());
    addBorrower(peter());
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Babička"), QStringLiteral("0"));
    openPage();
    select(QStringLiteral("905512/1234"));
    click(QStringLiteral("cmd(1)"));
    editor().setInputText(E::RC, QStringLiteral("880101/5678"));
    click(QStringLiteral("cmdOK(0)"));

    EXPECT_EQ(w.scripted().messages(), QStringList{kDuplicate});
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(record(QStringLiteral("905512/1234")).value(E::Meno), QStringLiteral("Jana"));
    EXPECT_EQ(record(QStringLiteral("880101/5678")).value(E::Meno), QStringLiteral("Peter"));
    // The loans moved with the refused change are moved back with it.
    EXPECT_EQ(loanRcs(), QStringList{QStringLiteral("905512/1234")});
    // The loans file attached for the move is detached again.
    if (!w.onServer()) {
        EXPECT_EQ(w.borrowersDb()
                      .scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list "
                                             "WHERE name NOT IN ('main', 'temp')"))
                      .toInt(),
                  0);
    }
}

// Mixes an open loan, a returned loan and another borrower's loan. The first two must take the new
// number whatever their return state, and the third must stay.
TEST_F(EditorTest, ChangingTheBirthNumberToAFreeOneMovesTheRecordAndItsLoans)
{
    addBorrower(jana());
    addBorrower(peter());
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Babička"), QStringLiteral("0"));
    addLoan(QStringLiteral("880101/5678"), QStringLiteral("Hobit"), QStringLiteral("0"));
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Dášeňka"), QStringLiteral("3.10.2003"));
    openPage();
    // The loans record set has walked its index before.
    w.Data5().setIndex(QStringLiteral("RC"));
    w.Data5().seek(QStringLiteral("905512/1234"));
    ASSERT_FALSE(w.Data5().noMatch());

    select(QStringLiteral("905512/1234"));
    click(QStringLiteral("cmd(1)"));
    editor().setInputText(E::RC, QStringLiteral("905512/4321"));
    click(QStringLiteral("cmdOK(0)"));

    EXPECT_TRUE(w.scripted().shown().empty());
    EXPECT_TRUE(record(QStringLiteral("905512/1234")).isEmpty());
    EXPECT_EQ(record(QStringLiteral("905512/4321")).value(E::Priezvisko),
              QStringLiteral("Nováková"));
    EXPECT_EQ(w.Data4().recordCount(), 2);
    EXPECT_EQ(loanRcs(), (QStringList{QStringLiteral("905512/4321"), QStringLiteral("880101/5678"),
                                      QStringLiteral("905512/4321")}));
    // The shared loans record set sees the change on its next walk.
    store::RecordSet& loans = w.Data5();
    loans.setIndex(QStringLiteral("RC"));
    loans.seek(QStringLiteral("905512/1234"));
    EXPECT_TRUE(loans.noMatch());
    loans.seek(QStringLiteral("905512/4321"));
    ASSERT_FALSE(loans.noMatch());
    QStringList titles;
    // Index "RC" puts equal numbers next to each other, so the walk starts at the first match and
    // ends at the first different number or at the end of the records.
    while (!loans.eof() && loans.text(QStringLiteral("RC")) == QStringLiteral("905512/4321")) {
        titles << loans.text(QStringLiteral("Titul"));
        loans.moveNext();
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Babička"), QStringLiteral("Dášeňka")}));
    // The borrowers' own record set finds the new key too.
    w.Data4().setIndex(QStringLiteral("RC"));
    w.Data4().seek(QStringLiteral("905512/4321"));
    EXPECT_FALSE(w.Data4().noMatch());
}

// The record already carries 30.6.2003 and the working date is moved to 4.11.2003, so neither the
// old value nor the usual date of the other tests can pass by chance. Dates are written without
// leading zeros.
TEST_F(EditorTest, DiscardPutsTheWorkingDateInAndReplacesAnEarlierOne)
{
    Borrower b = jana();
    b.datVyrad = QStringLiteral("30.6.2003");
    addBorrower(b);
    w.setWorkDate(QDate(2003, 11, 4));
    openPage();
    select(QStringLiteral("905512/1234"));
    click(QStringLiteral("cmd(2)"));
    EXPECT_EQ(editor().title(), QStringLiteral("&Vyradenie"));
    EXPECT_EQ(input(E::DatVyrad), QStringLiteral("4.11.2003"));
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_EQ(record(QStringLiteral("905512/1234")).value(E::DatVyrad),
              QStringLiteral("4.11.2003"));
}

TEST_F(EditorTest, DropAskedAndAnsweredNoKeepsTheEditorOpen)
{
    addBorrower(jana());
    openPage();
    // Searching by first name makes field 0 the current one. The later check for field 1 then
    // shows that closing the editor really chose the surname.
    search(0, QStringLiteral("Jana"));
    fillNew({QStringLiteral("111111/1111"), QStringLiteral("Ján")});
    w.scripted().answerAsk(false);
    click(QStringLiteral("cmdOK(1)"));
    EXPECT_EQ(w.scripted().texts(),
              QStringList{QStringLiteral("Zmeny nebudú uložené.\r\nChceš pokračovať ďalej?")});
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(input(E::Meno), QStringLiteral("Ján"));

    // The second "yes" drops the entry: the count stays at 1, so the half-filled new borrower was
    // not stored.
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmdOK(1)"));
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(filter().currentField(), 1);
    EXPECT_EQ(filter().ListData()->count(), 0);
}

// Of the four loans, one belongs to another number and one has a return date. The message must
// name the remaining two, in the order they were lent and not by alphabet.
TEST_F(EditorTest, RemovalWithOpenLoansListsTheirTitlesAndChangesNothing)
{
    addBorrower(jana());
    // Listed in the order of lending, as the walk over index "RC" meets them.
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Čarovný les"), QStringLiteral("0"));
    addLoan(QStringLiteral("880101/5678"), QStringLiteral("Hobit"), QStringLiteral("0"));
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Malý princ"),
            QStringLiteral("1.10.2003"));
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Babička"), QStringLiteral("0"));
    openPage();
    // Taken after the page has opened, because opening creates the log when it is missing.
    const QByteArray logBefore = readBytes(logPath());
    select(QStringLiteral("905512/1234"));
    // The question comes first and the loans are looked at after a "yes", so this removal shows
    // two boxes, not one.
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));

    EXPECT_EQ(w.scripted().texts(),
              (QStringList{QStringLiteral("Naozajchceš odstrániť užívateľa Jana Nováková?"),
                           QStringLiteral("Užívateľ Jana Nováková má ešte stále vypožičané "
                                          "tituly: \r\nČarovný les\r\nBabička\r\n\r\nZ tohto "
                                          "dôvodu nemôže byť tento užívateľ odstránený.")}));
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(readBytes(logPath()), logBefore);

    // The one query gives the titles of a walk over every loan in index "RC".
    store::RecordSet& loans = w.Data5();
    loans.setIndex(QStringLiteral("RC"));
    loans.moveFirst();
    QStringList walked;
    // Visits all records by count rather than seeking the number, so the query is compared with a
    // result that does not depend on seek().
    for (int i = 0, n = loans.recordCount(); i < n; ++i, loans.moveNext())
        if (loans.text(QStringLiteral("RC")) == QStringLiteral("905512/1234") &&
            loans.text(QStringLiteral("Vratene")) == QStringLiteral("0"))
            walked << loans.text(QStringLiteral("Titul"));
    EXPECT_EQ(loans::openLoanTitles(w.loansDb(), QStringLiteral("905512/1234")), walked);
}

TEST_F(EditorTest, RemovalAnsweredNoKeepsTheBorrower)
{
    addBorrower(jana());
    openPage();
    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(false);
    click(QStringLiteral("cmd(4)"));
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(readBytes(logPath()), kHeader);
}

// The borrower's one loan was returned on 2.10.2003, so it does not stand in the way of the
// removal.
TEST_F(EditorTest, RemovalLogsTheRecordWithTheWorkingDateAndDeletesIt)
{
    Borrower b = jana();
    // A quotation mark inside a value is doubled in the log, so "Janka" in quotes ends up with two
    // marks before it and, together with the closing one, three after it.
    b.popis = QStringLiteral("prezývka \"Janka\"");
    addBorrower(b);
    addBorrower(peter());
    addLoan(QStringLiteral("905512/1234"), QStringLiteral("Babička"), QStringLiteral("2.10.2003"));
    openPage();
    EXPECT_EQ(readBytes(logPath()), kHeader);
    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));

    EXPECT_EQ(w.scripted().texts(),
              QStringList{QStringLiteral("Naozajchceš odstrániť užívateľa Jana Nováková?")});
    EXPECT_TRUE(record(QStringLiteral("905512/1234")).isEmpty());
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(readBytes(logPath()),
              kHeader + cp1250(QStringLiteral("\"905512/1234\", \"Jana\", \"Nováková\", \"ZSŠ\", "
                                              "\"1.A\", \"Z\", \"prezývka \"\"Janka\"\"\", "
                                              "\"1.9.2003\", \"15.10.2003\"\r\n")));
    // The removal refilled the lists and kept the chosen field.
    EXPECT_EQ(filter().currentField(), 2);
    EXPECT_EQ(filter().ListSF(2)->items(), QStringList{QStringLiteral("880101/5678")});
    EXPECT_EQ(filter().ListData()->count(), 0);
}

TEST_F(EditorTest, RemovalIsLoggedWhereTheLibraryKeepsItsTextFiles)
{
    // Any file left from the setup is deleted and the storage switched before the page opens,
    // since opening already writes the header. The last check then proves that nothing was written
    // to the folder.
    QFile::remove(logPath());
    w.keepTextFilesInTable();
    addBorrower(jana());
    openPage();
    EXPECT_EQ(w.files().read(QStringLiteral("DelUziv.txt")).bytes, kHeader);
    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));
    EXPECT_EQ(w.Data4().recordCount(), 0);
    EXPECT_EQ(w.files().read(QStringLiteral("DelUziv.txt")).bytes,
              kHeader + cp1250(QStringLiteral(
                            "\"905512/1234\", \"Jana\", \"Nováková\", \"ZSŠ\", "
                            "\"1.A\", \"Z\", \" \", \"1.9.2003\", \"15.10.2003\"\r\n")));
    EXPECT_FALSE(QFile::exists(logPath()));
}

// A removal rewrites the log instead of just appending to it: lines with no content disappear, the
// others keep their order and the new line goes last.
TEST_F(EditorTest, RemovalDropsEmptyLogLinesAndRecreatesAVanishedLog)
{
    addBorrower(jana());
    addBorrower(peter());
    openPage();
    writeBytes(logPath(), "\r\n" + kHeader + "\r\n\r\n\"1\", \"A\"\r\n\r\n");
    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));
    const QByteArray janaLine = cp1250(
        QStringLiteral("\"905512/1234\", \"Jana\", \"Nováková\", \"ZSŠ\", \"1.A\", \"Z\", \" \", "
                       "\"1.9.2003\", \"15.10.2003\"\r\n"));
    EXPECT_EQ(readBytes(logPath()), kHeader + "\"1\", \"A\"\r\n" + janaLine);

    // The page is still open, so nothing but the removal itself can bring the file back. It has to
    // write the header before its own line.
    ASSERT_TRUE(QFile::remove(logPath()));
    select(QStringLiteral("880101/5678"));
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));
    EXPECT_EQ(readBytes(logPath()),
              kHeader + cp1250(QStringLiteral("\"880101/5678\", \"Peter\", \"Horák\", "
                                              "\"Gymnázium\", \"3.B\", \"Z\", \" \", "
                                              "\"1.9.2003\", \"15.10.2003\"\r\n")));
    EXPECT_EQ(w.Data4().recordCount(), 0);
}

TEST_F(EditorTest, RemovalThatCannotBeLoggedKeepsTheBorrower)
{
    Borrower b = jana();
    // This character has no code in Windows-1250, so the log line cannot be encoded. The removal
    // must then stop with the record still stored and the log still holding just its header.
    b.popis = QStringLiteral("中");
    addBorrower(b);
    openPage();
    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));
    ASSERT_EQ(w.scripted().messages().size(), 1);
    const QString message = w.scripted().messages()[0];
    EXPECT_TRUE(message.contains(QStringLiteral("中"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\r\nUžívateľ nebol odstránený.")));
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(readBytes(logPath()), kHeader);
}

// The delete fails here after the user has agreed. A log that existed must come back unchanged,
// and a log that had vanished must not be left behind as a new file.
TEST_F(EditorTest, RemovalThatTheStoreRefusesKeepsTheBorrowerAndTheLog)
{
    BRELOVA_FILES_ONLY(); // the refusal is a SQLite trigger
    addBorrower(jana());
    addBorrower(peter());
    openPage();
    // As another program holding or changing the record would make the delete fail.
    w.borrowersDb().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Uzivatelia "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The order matters: the first pass needs the log that the page created, and the second
    // deletes it.
    for (const bool logThere : {true, false}) {
        SCOPED_TRACE(logThere ? "log there" : "log vanished");
        if (!logThere) {
            ASSERT_TRUE(QFile::remove(logPath()));
        }
        w.scripted().clear();
        select(QStringLiteral("905512/1234"));
        w.scripted().answerAsk(true);
        click(QStringLiteral("cmd(4)"));
        ASSERT_EQ(w.scripted().messages().size(), 1);
        EXPECT_TRUE(w.scripted().messages()[0].startsWith(
            QStringLiteral("Užívateľa sa nepodarilo odstrániť.\r\n")));
        EXPECT_EQ(w.Data4().recordCount(), 2);
        EXPECT_EQ(QFile::exists(logPath()), logThere);
        if (logThere) {
            EXPECT_EQ(readBytes(logPath()), kHeader);
        }
    }
}

TEST_F(EditorTest, RemovalInALockedDatabaseKeepsTheBorrowerAndTheLogByteForByte)
{
    BRELOVA_FILES_ONLY(); // a SQLite file lock
    addBorrower(jana());
    openPage();
    // The empty lines are there on purpose. A successful removal would drop them, so finding them
    // afterwards shows that not even the tidying of the log was kept.
    const QByteArray before = kHeader + "\r\n\"kept\"\r\n\r\n";
    writeBytes(logPath(), before);
    // Another workstation holds the borrowers database past the wait.
    store::Database other(w.folder().dataFile(QStringLiteral("KnUziv.mdb")),
                          store::DbKind::Borrowers);
    // BEGIN IMMEDIATE takes SQLite's write lock at once. The page can still read and list the
    // borrower, but its delete has to wait.
    other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Shortens the wait for the lock to 50 milliseconds, so the removal fails quickly.
    w.borrowersDb().setBusyTimeout(50);
    select(QStringLiteral("905512/1234"));
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));
    // The lock is released before the checks, so the reads below do not depend on it.
    other.exec(QStringLiteral("ROLLBACK"));
    ASSERT_EQ(w.scripted().messages().size(), 1);
    EXPECT_TRUE(w.scripted().messages()[0].startsWith(
        QStringLiteral("Užívateľa sa nepodarilo odstrániť.\r\n")));
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(readBytes(logPath()), before);
}

TEST_F(EditorTest, PageLoadCreatesTheLogOnlyWhenMissing)
{
    // The existing file has a different header and a line in another form. Opening the page must
    // not correct or extend it.
    writeBytes(logPath(), "\"RC\"\r\nkept\r\n");
    openPage();
    EXPECT_EQ(readBytes(logPath()), QByteArray("\"RC\"\r\nkept\r\n"));
    // The first page is destroyed before the log is deleted, so the new file can come only from
    // the second opening.
    page.reset();
    ASSERT_TRUE(QFile::remove(logPath()));
    openPage();
    EXPECT_EQ(readBytes(logPath()), kHeader);
}

TEST_F(EditorTest, TheSlashIsTypedInAtSixCharactersAndAgainAfterItIsDeleted)
{
    openPage();
    click(QStringLiteral("cmd(0)"));
    QLineEdit* rc = editor().rcInput();
    ASSERT_EQ(rc->objectName(), QStringLiteral("Comb(0)"));
    rc->setFocus();
    typeText(rc, QStringLiteral("90551"));
    EXPECT_EQ(rc->text(), QStringLiteral("90551"));
    typeText(rc, QStringLiteral("2"));
    EXPECT_EQ(rc->text(), QStringLiteral("905512/"));
    EXPECT_EQ(rc->cursorPosition(), 7);
    // Backspace takes the slash away and leaves six characters, and that brings the slash in
    // again. The text therefore looks unchanged.
    pressKey(rc, Qt::Key_Backspace);
    EXPECT_EQ(rc->text(), QStringLiteral("905512/"));
    // The number now has ten characters, one short of the length that moves the focus, so the
    // input must still hold it.
    typeText(rc, QStringLiteral("123"));
    EXPECT_EQ(rc->text(), QStringLiteral("905512/123"));
    EXPECT_TRUE(rc->hasFocus());
    typeText(rc, QStringLiteral("4"));
    EXPECT_EQ(rc->text(), QStringLiteral("905512/1234"));
    // The eleventh character moves on to the name.
    EXPECT_TRUE(editor().input(E::Meno)->hasFocus());
}

// The slash belongs to typing. Loading a stored number of six characters must not add it, or
// saving without any change would give the borrower a new birth number.
TEST_F(EditorTest, LoadingASixCharacterBirthNumberAddsNoSlash)
{
    addBorrower({QStringLiteral("905512"), QStringLiteral("Jana"), QStringLiteral("Krátka")});
    openPage();
    select(QStringLiteral("905512"));
    click(QStringLiteral("cmd(1)"));
    EXPECT_EQ(input(E::RC), QStringLiteral("905512"));
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_EQ(borrowerColumn(QStringLiteral("RC")), QStringList{QStringLiteral("905512")});
}

TEST_F(EditorTest, EnterMovesThroughTheInputsToOk)
{
    openPage();
    click(QStringLiteral("cmd(0)"));
    editor().input(E::Meno)->setFocus();
    // Each round presses Enter in input i and expects the focus in i + 1. The last round ends in
    // the date of discarding, and one more Enter after the loop reaches OK.
    for (int i = E::Meno; i < E::DatVyrad; ++i) {
        QWidget* focused = QApplication::focusWidget();
        pressKey(focused, Qt::Key_Return);
        // The drop-down opens once the focus has settled.
        QApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(editor().input(i + 1));
        if (combo) {
            // The drop-down opens when the input gets the focus.
            EXPECT_TRUE(combo->view()->isVisible()) << i + 1;
            // While the list is open it takes the keys. It is closed here and the focus handed
            // back as after a popup, so the next Enter goes to the input.
            combo->hidePopup();
            combo->setFocus(Qt::PopupFocusReason);
        }
        // An editable combo box may pass the focus to its inner line edit, so either of the two
        // counts as having arrived.
        EXPECT_EQ(QApplication::focusWidget() == editor().input(i + 1) ||
                      (combo && QApplication::focusWidget() == combo->lineEdit()),
                  true)
            << i + 1;
    }
    pressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(editor().cmdOK[0]->hasFocus());
    // Enter on "OK" stores.
    editor().setInputText(E::Meno, QStringLiteral("Ema"));
    pressKey(editor().cmdOK[0], Qt::Key_Return);
    EXPECT_TRUE(w.scripted().shown().empty());
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(borrowerColumn(QStringLiteral("Meno")), QStringList{QStringLiteral("Ema")});
}

TEST_F(EditorTest, ComingBackToTheWindowDoesNotOpenTheDropDown)
{
    openPage();
    click(QStringLiteral("cmd(0)"));
    auto* school = qobject_cast<QComboBox*>(editor().input(E::Skola));
    ASSERT_NE(school, nullptr);
    // The event is built by hand because the reason is what matters: the same focus-in comes once
    // from returning to the window and once from a mouse click, and only the second may open the
    // list.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(school, &back);
    QApplication::processEvents();
    EXPECT_FALSE(school->view()->isVisible());
    school->setFocus(Qt::OtherFocusReason);
    QFocusEvent entered(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(school, &entered);
    QApplication::processEvents();
    EXPECT_TRUE(school->view()->isVisible());
    school->hidePopup();
}

TEST_F(EditorTest, InertCommandsDoNothing)
{
    openPage();
    EXPECT_FALSE(button(QStringLiteral("cmd(3)"))->isEnabled());
    EXPECT_EQ(button(QStringLiteral("cmd(3)"))->text(), QStringLiteral("&A - MOVA"));
    EXPECT_EQ(button(QStringLiteral("cmd(3)"))->toolTip(),
              QStringLiteral(" Aktualizácia podľa MOVA "));
    click(QStringLiteral("cmd(5)"));
    EXPECT_EQ(button(QStringLiteral("cmd(5)"))->text(), QStringLiteral("&Tlač"));
    EXPECT_FALSE(editor().isVisible());
    EXPECT_TRUE(w.scripted().shown().empty());
}

// Two workstations on one borrowers database: this page, and another connection to it.
class ChangedElsewhereTest : public EditorTest
{
protected:
    void changeElsewhere(const QString& rc, const QString& field, const QString& value)
    {
        const auto other = w.elsewhere(store::DbKind::Borrowers);
        // A column name cannot be bound as a parameter, so it goes into the SQL text in quotes.
        // The value and the birth number are bound.
        other->exec(QStringLiteral("UPDATE Uzivatelia SET \"%1\" = ? WHERE RC = ?").arg(field),
                    {value, rc});
    }
    void removeElsewhere(const QString& rc)
    {
        const auto other = w.elsewhere(store::DbKind::Borrowers);
        other->exec(QStringLiteral("DELETE FROM Uzivatelia WHERE RC = ?"), {rc});
    }
    // Replaces the input's text from the keyboard, as the librarian does.
    void retype(int i, const QString& text)
    {
        QWidget* input = editor().input(i);
        input->setFocus(Qt::OtherFocusReason);
        // Selecting all and deleting first makes the typed text replace the old value instead of
        // being added to it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(input, Qt::Key_Delete);
        typeText(input, text);
    }
};

const QString kJana = QStringLiteral("905512/1234");

// The edit and the foreign change touch different fields, and the save is refused all the same.
// Otherwise the old description held by the editor would overwrite the new one.
TEST_F(ChangedElsewhereTest, AnEditSavedOverAnotherWorkstationsChangeIsRefusedAndReopened)
{
    addBorrower(jana());
    addBorrower(peter());
    openPage();
    select(kJana);
    click(QStringLiteral("cmd(1)"));
    ASSERT_TRUE(editor().isVisible());
    // The other workstation saves its change of the description while this editor is open.
    changeElsewhere(kJana, QStringLiteral("Popis"), QStringLiteral("nová"));
    retype(E::Trieda, QStringLiteral("2.A"));
    click(QStringLiteral("cmdOK(0)"));

    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral("Užívateľa medzitým zmenil iný počítač, zmeny sa "
                                         "neuložili. Oprava teraz ukazuje jeho nové údaje, "
                                         "zopakuj zmenu.")});
    EXPECT_EQ(record(kJana).value(E::Popis), QStringLiteral("nová"));
    EXPECT_EQ(record(kJana).value(E::Trieda), QStringLiteral("1.A"));
    ASSERT_TRUE(editor().isVisible());
    EXPECT_EQ(input(E::Popis), QStringLiteral("nová"));
    // The typed "2.A" is gone and the stored class is shown. The editor now starts from the
    // current record, so the second save no longer conflicts.
    EXPECT_EQ(input(E::Trieda), QStringLiteral("1.A"));

    // Made again on the values shown, the change is saved and keeps the other one's.
    w.scripted().clear();
    retype(E::Trieda, QStringLiteral("2.A"));
    click(QStringLiteral("cmdOK(0)"));
    EXPECT_TRUE(w.scripted().shown().empty()) << w.scripted().texts().join(u'|').toStdString();
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(record(kJana).value(E::Popis), QStringLiteral("nová"));
    EXPECT_EQ(record(kJana).value(E::Trieda), QStringLiteral("2.A"));
    EXPECT_EQ(record(QStringLiteral("880101/5678")).value(E::Trieda), QStringLiteral("3.B"));
}

// With no record left to reload, the editor closes instead of reopening. The save must neither
// bring the borrower back nor touch the other one, and the refilled list of numbers no longer has
// her.
TEST_F(ChangedElsewhereTest, AnEditOfABorrowerRemovedElsewhereSaysSoAndSavesNothing)
{
    addBorrower(jana());
    addBorrower(peter());
    openPage();
    select(kJana);
    click(QStringLiteral("cmd(1)"));
    ASSERT_TRUE(editor().isVisible());
    removeElsewhere(kJana);
    retype(E::Trieda, QStringLiteral("2.A"));
    click(QStringLiteral("cmdOK(0)"));

    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral("Užívateľa medzitým z databázy niekto odstránil, zmeny "
                                         "sa neuložili.")});
    EXPECT_FALSE(editor().isVisible());
    EXPECT_TRUE(record(kJana).isEmpty());
    EXPECT_EQ(w.Data4().recordCount(), 1);
    EXPECT_EQ(filter().ListSF(2)->items(), QStringList{QStringLiteral("880101/5678")});
}

TEST_F(ChangedElsewhereTest, ARemovalOfABorrowerChangedMeanwhileIsRefusedAndLogsNothing)
{
    addBorrower(jana());
    addBorrower(peter());
    openPage();
    const QByteArray log = readBytes(logPath());
    select(kJana);
    // The other workstation saves a change while the removal is being confirmed.
    w.scripted().answerAsk(
        true, [&] { changeElsewhere(kJana, QStringLiteral("Trieda"), QStringLiteral("2.A")); });
    click(QStringLiteral("cmd(4)"));

    EXPECT_EQ(w.scripted().messages(),
              QStringList{QStringLiteral("Užívateľa medzitým zmenil alebo z databázy odstránil "
                                         "iný počítač, preto sa neodstránil. Vyhľadaj ho "
                                         "znova.")});
    EXPECT_EQ(record(kJana).value(E::Trieda), QStringLiteral("2.A"));
    EXPECT_EQ(w.Data4().recordCount(), 2);
    EXPECT_EQ(readBytes(logPath()), log);
    // Listed afresh: the classes as stored now.
    EXPECT_EQ(filter().ListData()->count(), 0);
    EXPECT_EQ(filter().ListSF(4)->items(), (QStringList{"2.A", "3.B"}));

    // Found again, he is removed as he is now, and logged so.
    w.scripted().clear();
    select(kJana);
    w.scripted().answerAsk(true);
    click(QStringLiteral("cmd(4)"));
    EXPECT_TRUE(w.scripted().messages().isEmpty())
        << w.scripted().messages().join(u'|').toStdString();
    EXPECT_TRUE(record(kJana).isEmpty());
    const QByteArray after = readBytes(logPath());
    // The log as it was must stay at the front, so the bytes after its length are the new line
    // alone.
    ASSERT_TRUE(after.startsWith(log));
    // The comparison stops before the "á", whose byte in the log differs from the UTF-8 bytes of a
    // plain literal.
    EXPECT_TRUE(after.mid(log.size()).startsWith("\"905512/1234\", \"Jana\", \"Nov"));
    EXPECT_TRUE(after.mid(log.size()).contains("\"2.A\"")) << after.toStdString();
}

} // namespace
} // namespace brelova::test
