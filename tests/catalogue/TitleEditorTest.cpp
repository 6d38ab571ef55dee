/*
 * Tests the title editor from choosing a type to the saved row: which codes are drawn, what
 * reaches the store and the counter file, and how focus and open lists behave. There are three
 * counters, for books (ID0), CDs (ID1) and periodicals (ID2), shared by the types: the prefix of a
 * code is the type, the number comes from the counter. A drawn number is only shown until the
 * save, which stores the row and writes the file; a cancel gives it back. Later tests deal with
 * other workstations that take a code or hold the lock.
 */
#include "CatalogueFixture.h"

#include "catalogue/CodeCounters.h"
#include "common/BusyWait.h"
#include "store/Database.h"

#include "store/Row.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace brelova;
using namespace brelova::test;

namespace {

struct Editor : CatalogueFixture
{
    QString counterFile() { return mw.folder().dataFile("id.inf"); }
    void setCounters(const QByteArray& bytes) { writeBytes(counterFile(), bytes); }
    QByteArray counters() { return readBytes(counterFile()); }
    QWidget* focused() { return QApplication::focusWidget(); }
    // Adds a title of this type through the editor, answering Yes; returns its codes.
    QStringList addThroughEditor(int type, const QString& titul)
    {
        // Needs the page open and the editor closed, and leaves the editor open when the save
        // fails. The codes are read before the save, so a code that changes while saving is not
        // the one returned; a field without a number gives an empty text.
        pressMode(0);
        chooseType(type);
        editor().inputs().setText(0, titul);
        const QStringList codes{fieldText(editor().posKod()), fieldText(editor().posKodCD()),
                                fieldText(editor().posKodCas())};
        // The question is asked inside the click, so the answer must be waiting already.
        mw.scripted().answerAsk(true);
        QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
        return codes;
    }
};

} // namespace

TEST_F(Editor, BookWithCdDrawsBookAndCdNumbersAndSavesCounters)
{
    setCounters("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n");
    open();
    pressMode(0);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().title(), QStringLiteral("&Príjem"));
    EXPECT_TRUE(editor().LstT->isVisible());
    EXPECT_FALSE(editor().cmdOK[0]->isVisible());
    EXPECT_TRUE(editor().cmdOK[1]->isVisible());
    EXPECT_FALSE(editor().Comb(0)->isVisible());

    chooseType(1);
    EXPECT_FALSE(editor().LstT->isVisible());
    EXPECT_EQ(editor().LabTypC->text(), QStringLiteral("1"));
    EXPECT_EQ(editor().LabTyp->text(), QStringLiteral("- Kniha + CD"));
    // Type 1 draws from two counters: 16 + 1 gives 1-17 and 40 + 1 gives 1-41, while the
    // periodical counter stays at 7.
    EXPECT_EQ(fieldText(editor().posKod()), QStringLiteral("1-17"));
    EXPECT_EQ(fieldText(editor().posKodCD()), QStringLiteral("1-41"));
    EXPECT_EQ(fieldText(editor().posKodCas()), QString());
    EXPECT_FALSE(editor().Comb(editor().posKodCas())->isEnabled());
    EXPECT_TRUE(editor().Comb(editor().posKodCD())->isEnabled());
    EXPECT_EQ(fieldText(editor().posDatumNadob()), QStringLiteral("15.10.2003"));
    EXPECT_TRUE(editor().cmdOK[0]->isVisible());

    editor().inputs().setText(0, QStringLiteral("Atlas"));
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_EQ(mw.scripted().texts(), QStringList{"Chceš uložiť zmeny?"});
    EXPECT_FALSE(editor().isVisible());
    // The program ends the file with an extra blank line that the bytes set above lack, so its
    // presence tells a rewritten file from an untouched one.
    EXPECT_EQ(counters(), QByteArray("ID0 = 17\r\nID1 = 41\r\nID2 = 7\r\n\r\n"));
    ASSERT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_EQ(stored(1, "Typ").toInt(), 1);
    EXPECT_EQ(stored(1, "Titul").toString(), QStringLiteral("Atlas"));
    EXPECT_EQ(stored(1, "Kod").toString(), QStringLiteral("1-17"));
    EXPECT_EQ(stored(1, "KodCD").toString(), QStringLiteral("1-41"));
    EXPECT_EQ(stored(1, "DatumNadob").toString(), QStringLiteral("15.10.2003"));
    // every field written, the empty ones as empty texts; the discard date stays absent
    EXPECT_EQ(stored(1, "KodCas"), QVariant(QString()));
    EXPECT_FALSE(stored(1, "EAN").isNull());
    EXPECT_TRUE(stored(1, "DatumVyrad").isNull());
    // the value lists were refilled
    EXPECT_EQ(filter().ListSF(0)->items(), QStringList{"Atlas"});
}

TEST_F(Editor, CancelledAddGivesTheNumbersBack)
{
    setCounters("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n");
    open();
    pressMode(0);
    chooseType(1);
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[1], Qt::LeftButton);
    EXPECT_EQ(mw.scripted().texts(),
              QStringList{QString::fromUtf8("Zmeny nebudú uložené.\r\nChceš pokračovať ďalej?")});
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(page->counters().value(0), 16);
    EXPECT_EQ(page->counters().value(1), 40);
    EXPECT_EQ(page->counters().value(2), 7);
    // the file is not written by the cancel
    EXPECT_EQ(counters(), QByteArray("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n"));
    // Index 1 is the CD code. 2-41 shows that the number given back is drawn again, here under
    // another type.
    EXPECT_EQ(addThroughEditor(2, "Hity")[1], QStringLiteral("2-41"));
}

TEST_F(Editor, NoToTheSaveQuestionSavesNothingAndKeepsTheCodes)
{
    setCounters("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n");
    open();
    pressMode(0);
    chooseType(0);
    mw.scripted().answerAsk(false);
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(fieldText(editor().posKod()), QStringLiteral("0-17"));
    EXPECT_EQ(mw.Data1().recordCount(), 0);
    EXPECT_EQ(counters(), QByteArray("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n"));
    // No to "Zruš" keeps it open as well
    mw.scripted().answerAsk(false);
    QTest::mouseClick(editor().cmdOK[1], Qt::LeftButton);
    EXPECT_TRUE(editor().isVisible());
}

TEST_F(Editor, FreshDataFolderNumbersFromOne)
{
    open();
    EXPECT_EQ(counters(), QByteArray("ID0 = 0\r\nID1 = 0\r\nID2 = 0\r\n\r\n"));
    EXPECT_EQ(addThroughEditor(0, "Kniha")[0], QStringLiteral("0-1"));
    EXPECT_EQ(addThroughEditor(2, "Cédečko")[1], QStringLiteral("2-1"));
    EXPECT_EQ(addThroughEditor(3, "Časopis")[2], QStringLiteral("3-1"));
    const QStringList both = addThroughEditor(4, "Časopis s CD");
    // The CD and the periodical before it have used 1 of their counters, so type 4 takes 2 from
    // both; the book counter stays at 1.
    EXPECT_EQ(both[2], QStringLiteral("4-2"));
    EXPECT_EQ(both[1], QStringLiteral("4-2"));
    EXPECT_EQ(counters(), QByteArray("ID0 = 1\r\nID1 = 2\r\nID2 = 2\r\n\r\n"));
}

TEST_F(Editor, EnterMovesToTheNextEnabledFieldAndLastToOk)
{
    open();
    pressMode(0);
    chooseType(2);
    EXPECT_TRUE(editor().Comb(0)->hasFocus());
    editor().Comb(1)->setFocus();
    QTest::keyClick(editor().Comb(1), Qt::Key_Return);
    // Fields 2 and 3 are disabled for type 2; a fixed step to the next field would end on one that
    // takes no focus.
    EXPECT_EQ(focused(), editor().Comb(4)); // past Autor and Kód knihy
    QTest::keyClick(editor().Comb(4), Qt::Key_Return);
    EXPECT_EQ(focused(), editor().Comb(6)); // past Kód časopisu
    editor().Comb(12)->setFocus();
    QTest::keyClick(editor().Comb(12), Qt::Key_Return);
    EXPECT_EQ(focused(), editor().Comb(13));
    QTest::keyClick(editor().Comb(13), Qt::Key_Return);
    EXPECT_EQ(focused(), editor().cmdOK[0]);
    // and Enter there presses it
    mw.scripted().answerAsk(false);
    QTest::keyClick(editor().cmdOK[0], Qt::Key_Return);
    EXPECT_EQ(mw.scripted().texts(), QStringList{"Chceš uložiť zmeny?"});
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[1], Qt::LeftButton);
}

TEST_F(Editor, TitleFieldDropsItsListOpenOnlyForPeriodicals)
{
    writeBytes(mw.folder().dataFile("periodika.inf"), "Zornička\r\nAhoj\r\n");
    open();
    for (int type = 0; type < 5; ++type) {
        pressMode(0);
        chooseType(type);
        auto* title = static_cast<QComboBox*>(editor().Comb(0));
        ASSERT_TRUE(title->hasFocus());
        QApplication::processEvents();
        EXPECT_EQ(title->view()->isVisible(), type == 3 || type == 4) << type;
        // An open popup would catch the input meant for the editor in the next steps.
        title->hidePopup();
        EXPECT_EQ(editor().cmdDefPer->isVisible(), type == 3 || type == 4) << type;
        EXPECT_TRUE(editor().cmdDefVyd->isVisible());
        mw.scripted().answerAsk(true);
        editor().cancel();
    }
}

TEST_F(Editor, EditingKeepsCodesAndDateAndAsksNothing)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"},
                                   {"Kod", "0-5"},
                                   {"DatumNadob", "1.2.2001"},
                                   {"Autor", "Novák"},
                                   {"Popis", "stará"}});
    // The counter stands at 16 and the title has 0-5: an edit that drew a number would show 0-17
    // and rewrite the file.
    setCounters("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n");
    open();
    find(0, "Les");
    pressMode(1);
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(editor().title(), QStringLiteral("&Oprava"));
    EXPECT_FALSE(editor().LstT->isVisible());
    EXPECT_EQ(editor().LabTyp->text(), QStringLiteral("- Kniha"));
    EXPECT_EQ(fieldText(editor().posKod()), QStringLiteral("0-5"));
    EXPECT_EQ(fieldText(editor().posDatumNadob()), QStringLiteral("1.2.2001"));
    EXPECT_EQ(filter().ListData()->count(), 0); // the results are emptied for the edit
    editor().inputs().setText(12, QStringLiteral("nová"));
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_TRUE(mw.scripted().texts().isEmpty());
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_EQ(stored(id, "Kod").toString(), QStringLiteral("0-5"));
    EXPECT_EQ(stored(id, "DatumNadob").toString(), QStringLiteral("1.2.2001"));
    EXPECT_EQ(stored(id, "Popis").toString(), QStringLiteral("nová"));
    EXPECT_EQ(stored(id, "Autor").toString(), QStringLiteral("Novák"));
    EXPECT_EQ(counters(), QByteArray("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n"));
}

TEST_F(Editor, ConfirmingTheTypeListWithoutASelectionDoesNothing)
{
    open();
    pressMode(0);
    editor().LstT->setCurrentRow(-1);
    QTest::keyClick(editor().LstT, Qt::Key_Return);
    EXPECT_TRUE(editor().LstT->isVisible());
    // -1 stands for no type chosen; Enter on an empty selection must not turn it into a type.
    EXPECT_EQ(editor().typeCode(), -1);
    EXPECT_TRUE(editor().LabTypC->text().isEmpty());
    mw.scripted().answerAsk(true);
    editor().cancel();
}

TEST_F(Editor, BrokenCounterLineStopsNumberingUntilMended)
{
    // Only the CD line is unreadable, yet the book below gets no number either: one bad line also
    // stops a counter whose own line is good.
    const QByteArray broken("ID0 = 16\r\nID1 = xx\r\nID2 = 7\r\n");
    setCounters(broken);
    open();
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    EXPECT_TRUE(mw.scripted().messages()[0].contains(QStringLiteral("riadku 2")));
    EXPECT_TRUE(mw.scripted().messages()[0].contains(QStringLiteral("ID1 = ")));
    mw.scripted().clear();
    const QStringList codes = addThroughEditor(0, "Les");
    EXPECT_EQ(mw.scripted().messages().size(), 1); // told again when adding
    EXPECT_TRUE(codes[0].isEmpty());
    // The title itself is saved, only without a code, and the broken file is not overwritten.
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    EXPECT_EQ(counters(), broken);

    setCounters("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n");
    // The same page reads the mended file when adding; it need not be opened again.
    EXPECT_EQ(addThroughEditor(0, "Hora")[0], QStringLiteral("0-17"));
    EXPECT_EQ(counters(), QByteArray("ID0 = 17\r\nID1 = 40\r\nID2 = 7\r\n\r\n"));
}

TEST_F(Editor, CoveredPageTakesNoInputWhileTheEditorIsOpen)
{
    addTitle(0, {{"Titul", "Les"}});
    open();
    find(0, "Les");
    pressMode(0);
    // disabled, so their access keys and Tab do not reach them
    for (QWidget* w : std::initializer_list<QWidget*>{
             page->cmd[1], page->cmd[3], page->closeButton(), filter().Text1(), filter().ListSF(0),
             filter().Text2(), filter().ListData()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[1], Qt::LeftButton);
    for (QPushButton* b : page->cmd)
        EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(filter().ListData()->isEnabled());
    // A cancelled add keeps the results and the selection, which the edit below relies on: it
    // works on the selected row.
    EXPECT_EQ(filter().selectedRow(), 0);

    // the same while editing, until the edit is saved
    pressMode(1);
    EXPECT_FALSE(page->cmd[0]->isEnabled());
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_TRUE(page->cmd[0]->isEnabled());
    EXPECT_TRUE(filter().Text1()->isEnabled());
    EXPECT_EQ(focused(), page->cmd[1]); // back on the page
}

TEST_F(Editor, TextsLongerThanALineEditHoldAreEditedWhole)
{
    // Both texts are longer than 32767 characters, the default limit of a QLineEdit. Such a field
    // would cut them, and the save would then store the cut text even though only the author was
    // changed.
    const QString popis(40000, u'p');
    const QString titul = QString(35000, u't');
    const qint64 id = addTitle(0, {{"Titul", titul}, {"Popis", popis}});
    open();
    find(0, titul);
    pressMode(1);
    editor().inputs().setText(2, QStringLiteral("Novák"));
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_EQ(stored(id, "Popis").toString().size(), popis.size());
    EXPECT_EQ(stored(id, "Titul").toString(), titul);
    EXPECT_EQ(stored(id, "Autor").toString(), QStringLiteral("Novák"));
}

TEST_F(Editor, TextTypedIntoAFieldWithAListStaysAsTyped)
{
    // a book named like the beginning of a periodical, a publisher like another's beginning
    writeBytes(mw.folder().dataFile("periodika.inf"), "Hlas ludu\r\n");
    writeBytes(mw.folder().dataFile("vydavatel.inf"), "Ikar Plus\r\n");
    open();
    pressMode(0);
    chooseType(0);
    // The inline completion that an editable QComboBox has by default would make Hlas ludu of
    // this.
    typeText(editor().Comb(0), "Hlas");
    QTest::keyClick(editor().Comb(0), Qt::Key_Return);
    editor().Comb(13)->setFocus();
    static_cast<QComboBox*>(editor().Comb(13))->hidePopup();
    typeText(editor().Comb(13), "Ikar");
    QTest::keyClick(editor().Comb(13), Qt::Key_Return);
    EXPECT_EQ(focused(), editor().cmdOK[0]);
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_EQ(stored(1, "Titul").toString(), QStringLiteral("Hlas"));
    EXPECT_EQ(stored(1, "Vydavatelstvo").toString(), QStringLiteral("Ikar"));
}

TEST_F(Editor, EnterInAnOpenListTakesOnlyAnEntryChosenInIt)
{
    writeBytes(mw.folder().dataFile("vydavatel.inf"), "Ikar\r\nSlovart\r\n");
    open();
    pressMode(0);
    chooseType(0);
    // Goes into field i the way a user does, by Enter in the field before it, so i must be at
    // least 1 and that field enabled. The view has the focus then, so later keys are sent to it
    // and not to the combo box.
    auto openList = [&](int i) {
        auto* combo = static_cast<QComboBox*>(editor().Comb(i));
        editor().Comb(i - 1)->setFocus();
        QTest::keyClick(editor().Comb(i - 1), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(combo->view()->isVisible()) << i; // dropped open on entry
        EXPECT_EQ(focused(), combo->view()) << i;
        return combo->view();
    };
    // Enter right away leaves the field empty
    QTest::keyClick(openList(7), Qt::Key_Return);
    // No entry is chosen when the list drops open, so Enter takes nothing and moves on.
    EXPECT_EQ(fieldText(7), QString());
    EXPECT_EQ(focused(), editor().Comb(8));
    // typed text stays as typed
    typeText(openList(11), "Slov");
    QTest::keyClick(editor().Comb(11)->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_EQ(fieldText(11), QStringLiteral("Slov"));
    // an entry chosen with the arrow keys is taken; the first key goes to the first entry
    QAbstractItemView* publishers = openList(13);
    QTest::keyClick(publishers, Qt::Key_Down);
    QTest::keyClick(publishers, Qt::Key_Return);
    EXPECT_EQ(fieldText(13), QStringLiteral("Ikar"));
    EXPECT_EQ(focused(), editor().cmdOK[0]);
    mw.scripted().answerAsk(true);
    editor().cancel();
}

namespace {

// The codes of every stored title, in one field.
QStringList storedCodes(store::Database& db, const QString& field)
{
    QStringList out;
    // A column name cannot be bound as a parameter, so it is put into the SQL text and must be a
    // real column of the table. Rows come by ID, which puts the title added last at the end; an
    // absent code reads as an empty text.
    db.query(QStringLiteral("SELECT \"%1\" FROM Knihy ORDER BY ID").arg(field), {},
             [&](const store::Row& row) { out << row.text(0); });
    return out;
}

} // namespace

// A title saved just before a crash (the counter file not yet written), or a counter file lost
// and made again at zero: the next number is drawn above the highest code stored.
TEST_F(Editor, NumbersAreDrawnAboveTheHighestStoredCode)
{
    struct Case
    {
        const char* name;
        QByteArray file; // empty: no counter file
    };
    for (const Case& c : {Case{"file behind the store", "ID0 = 3\r\nID1 = 0\r\nID2 = 0\r\n"},
                          Case{"file lost", QByteArray()}}) {
        SCOPED_TRACE(c.name);
        // The pass before left a file behind, and the second case needs to start with none.
        QFile::remove(counterFile());
        if (!c.file.isEmpty())
            setCounters(c.file);
        // Types 0 and 1 share the book counter, so the highest number is the 5 of 1-5 and the next
        // code is 0-6; the file's 3 would have led to 0-4, which is taken. 0-x9 has no number and
        // 9-99 no type the editor offers, and neither counts.
        for (const char* code : {"0-1", "1-5", "0-4", "0-x9", "9-99"})
            addTitle(0, {{"Kod", code}});
        page.reset();
        open();
        EXPECT_EQ(addThroughEditor(0, "Nová")[0], QStringLiteral("0-6"));
        EXPECT_TRUE(mw.scripted().messages().isEmpty())
            << mw.scripted().messages().join(u'|').toStdString();
        EXPECT_TRUE(counters().startsWith("ID0 = 6\r\n")) << counters().constData();
        mw.scripted().clear();
        store::Database& db = mw.titlesDb();
        // Otherwise the 0-6 of this pass would push the next one to 0-7.
        db.exec(QStringLiteral("DELETE FROM Knihy"));
    }
}

// Two workstations with the editor open show the same next code; the one that saves second
// gets the next free code and is told.
TEST_F(Editor, ACodeTakenMeanwhileIsSettledWhenSavingAndTold)
{
    setCounters("ID0 = 16\r\nID1 = 40\r\nID2 = 7\r\n");
    open();
    pressMode(0);
    chooseType(1);
    ASSERT_EQ(fieldText(editor().posKod()), QStringLiteral("1-17"));
    ASSERT_EQ(fieldText(editor().posKodCD()), QStringLiteral("1-41"));
    // The other workstation saves its "Kniha" 0-17 and a CD 2-42, and writes the counter file.
    {
        // A second connection, let go at the end of the block, writes as the other workstation
        // would. 0-17 has another type than 1-17 but the same number, and that is enough to make
        // the number taken.
        const auto otherOwn = mw.elsewhere(store::DbKind::Titles);
        store::Database& other = *otherOwn;
        other.exec(QStringLiteral("INSERT INTO Knihy (Typ, Titul, Kod) VALUES (0, 'Iná', '0-17')"));
        other.exec(
            QStringLiteral("INSERT INTO Knihy (Typ, Titul, KodCD) VALUES (2, 'Iné CD', '2-42')"));
    }
    // Written after the editor has shown 17 and 41, so those are out of date when the save comes.
    setCounters("ID0 = 17\r\nID1 = 42\r\nID2 = 7\r\n\r\n");
    editor().inputs().setText(0, QStringLiteral("Moja"));
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_FALSE(editor().isVisible());
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    // 17 is taken, so 18 follows. 41 is not stored itself, but the other workstation has got as
    // far as 42, so the CD gets 43. Both changes come in one message.
    EXPECT_EQ(mw.scripted().messages()[0],
              QString::fromUtf8("Kód 1-17 medzitým dostal iný titul, tento titul je preto uložený "
                                "s kódom 1-18.\r\nKód 1-41 medzitým dostal iný titul, tento titul "
                                "je preto uložený s kódom 1-43."));
    // The CD row inserted by the other connection has no Kod, hence the empty text in the middle.
    EXPECT_EQ(storedCodes(mw.titlesDb(), QStringLiteral("Kod")),
              QStringList({QStringLiteral("0-17"), QString(), QStringLiteral("1-18")}));
    EXPECT_EQ(storedCodes(mw.titlesDb(), QStringLiteral("KodCD")).last(), QStringLiteral("1-43"));
    EXPECT_EQ(counters(), QByteArray("ID0 = 18\r\nID1 = 43\r\nID2 = 7\r\n\r\n"));
    // A code the librarian typed is stored as typed.
    pressMode(0);
    chooseType(0);
    ASSERT_EQ(fieldText(editor().posKod()), QStringLiteral("0-19"));
    // 0-17 is in the store already. Drawn codes are moved to a free number, but a typed one is
    // kept even when it is a duplicate.
    editor().inputs().setText(editor().posKod(), QStringLiteral("0-17"));
    mw.scripted().clear();
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[0], Qt::LeftButton);
    EXPECT_TRUE(mw.scripted().messages().isEmpty());
    EXPECT_EQ(storedCodes(mw.titlesDb(), QStringLiteral("Kod")).last(), QStringLiteral("0-17"));
}

TEST_F(Editor, CountersAreSixtyFourBitAndRefusedAboveTheBound)
{
    // 2147483647 is the largest signed 32-bit number, so drawing the next one proves the wider
    // type. 999999999999 is the highest number accepted: it loads without a message, but there is
    // nothing above it to draw.
    setCounters("ID0 = 2147483647\r\nID1 = 999999999999\r\nID2 = 7\r\n");
    open();
    EXPECT_TRUE(mw.scripted().messages().isEmpty());
    EXPECT_EQ(addThroughEditor(0, "Veľká")[0], QStringLiteral("0-2147483648"));
    EXPECT_TRUE(counters().startsWith("ID0 = 2147483648\r\n"));
    // The last number there is: a CD cannot be numbered beyond it.
    addThroughEditor(2, "Posledné");
    // The message comes in place of a save: the editor stays open, the table keeps its one title,
    // and the cancel below closes the editor.
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    EXPECT_TRUE(mw.scripted().messages()[0].contains(QStringLiteral("vyčerpané")));
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[1], Qt::LeftButton);

    // Three ways to be too large: the greatest signed 64-bit value, where adding 1 would overflow,
    // the first number above the bound, and twenty digits that no 64-bit integer holds.
    for (const char* line : {"ID0 = 9223372036854775807\r\n", "ID0 = 1000000000000\r\n",
                             "ID0 = 99999999999999999999\r\n"}) {
        SCOPED_TRACE(line);
        setCounters(QByteArray(line) + "ID1 = 0\r\nID2 = 0\r\n");
        mw.scripted().clear();
        page.reset();
        open();
        ASSERT_EQ(mw.scripted().messages().size(), 1);
        EXPECT_TRUE(mw.scripted().messages()[0].contains(QStringLiteral("príliš veľké číslo")));
        mw.scripted().clear();
        EXPECT_TRUE(addThroughEditor(0, "Bez kódu")[0].isEmpty());
    }
}

// The window waiting for another workstation's lock keeps its event loop: here a timer of it
// lets the other connection go, so the save goes through, and the cursor shows the wait.
TEST_F(Editor, ALockedDatabaseIsWaitedForWithTheWindowAlive)
{
    BRELOVA_FILES_ONLY(); // a SQLite file lock
    open();
    store::Database other(mw.folder().dataFile(QStringLiteral("Knihy.mdb")), store::DbKind::Titles);
    // Takes the write lock now. It sits in a pointer so that the timer below can end the
    // transaction while the save is still waiting for it.
    auto held = std::make_unique<store::Database::WriteTransaction>(other);
    // Without a hook that keeps events running, the timer could not fire during the wait, and the
    // lock would not be let go in time.
    mw.titlesDb().setWaitHook(&gui::waitWithWindowPainted);
    bool waitCursor = false;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor* c = QGuiApplication::overrideCursor();
        waitCursor = waitCursor || (c && c->shape() == Qt::WaitCursor);
        // 15 ticks of 20 ms hold the lock for about 300 ms; then the commit releases it and the
        // waiting save goes on.
        if (ticks == 15 && held) {
            held->commit();
            held.reset();
        }
    });
    tick.start(20);
    const QStringList codes = addThroughEditor(0, "Čakal");
    tick.stop();
    EXPECT_GE(ticks, 15);
    EXPECT_TRUE(waitCursor);
    // An override left in place would keep the wait cursor on after the save.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(mw.scripted().messages().isEmpty())
        << mw.scripted().messages().join(u'|').toStdString();
    // The code shown before the wait is the one stored, as no other title took it meanwhile.
    EXPECT_EQ(storedCodes(mw.titlesDb(), QStringLiteral("Kod")), QStringList{codes[0]});

    // Held past the timeout: the store's Slovak sentence, the editor stays open, nothing saved.
    store::Database::WriteTransaction forever(other);
    // This lock lasts to the end of the test, so the wait has to end by its timeout; 300 ms keep
    // it short.
    mw.titlesDb().setBusyTimeout(300);
    addThroughEditor(0, "Nečakal");
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    EXPECT_EQ(mw.scripted().messages()[0],
              QString::fromUtf8("Titul sa nepodarilo uložiť.\r\nDatabázu Knihy.mdb práve "
                                "používa iný počítač. Skús to znova o chvíľu."));
    EXPECT_TRUE(editor().isVisible());
    EXPECT_EQ(mw.Data1().recordCount(), 1);
}
