/*
 * Drives the discard and delete buttons and the editor's two editable lists, and checks the
 * questions asked, the stored row and the exact bytes of the files in the data folder. Discarding
 * only sets a date, deleting writes a line to the log and takes the row away, and an open loan
 * stops both. The list tests cover how periodicals and publishers are read, edited in the one
 * shared text box and written back. Answers are queued before the action that asks, since the
 * question comes up inside the click.
 */
#include "CatalogueFixture.h"

#include "common/Cp1250.h"

#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace brelova;
using namespace brelova::test;

namespace {

struct Removal : CatalogueFixture
{
    QString logFile() { return mw.folder().dataFile("DelTit.txt"); }
    // Dereferences the result unchecked, so the text must be representable in code page 1250; the
    // test with 中 therefore never passes that text through here.
    QByteArray cp1250(const QString& s) { return *cp1250::tryEncode(s); }
    const QString header = QStringLiteral(
        "\"Titul\", \"TitulCislo\", \"Autor\", \"Kod\", \"EAN\", \"KodCas\", \"KodCD\", "
        "\"SposobNadob\", \"DatumNadob\", \"Zaner\", \"Cena\", \"Jazyk\", \"Popis\", "
        "\"Vydavatelstvo\", \"DatumVyrad\"");
};

const QString kRefusal =
    QStringLiteral("Titul nemôže byť odstránený, pretože ho má požičaný užívateľ ");

} // namespace

TEST_F(Removal, OpenLoanRefusesDiscardAndDeleteNamingTheBorrower)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Kod", "0-1"}});
    const qint64 other = addTitle(0, {{"Titul", "Hora"}, {"Kod", "0-2"}});
    addBorrower("900101/1234", "Ján", "Kráľ");
    addLoan(id, "900101/1234", "1.9.2003"); // returned
    // The returned loan comes first and has to be passed over; the "0" marks this one as still
    // open.
    addLoan(id, "900101/1234", "0");
    addLoan(other, "900101/1234", "0");
    open();
    find(0, "Les");
    mw.scripted().answerAsk(true);
    pressMode(2);
    mw.scripted().answerAsk(true);
    pressMode(3);
    const QString refusal = kRefusal + QString::fromUtf8("Ján Kráľ.");
    // texts() holds questions and messages in the order shown, while messages() leaves the
    // questions out. The refusal follows the question, so the user has already said Yes when the
    // loan stops the action.
    EXPECT_EQ(mw.scripted().texts(),
              (QStringList{QStringLiteral("Naozaj chceš vyradiť titul Les?"), refusal,
                           QStringLiteral("Naozajchceš odstrániť titul Les?"), refusal}));
    EXPECT_TRUE(stored(id, "DatumVyrad").isNull());
    EXPECT_EQ(mw.Data1().recordCount(), 2);
    EXPECT_EQ(readBytes(logFile()), cp1250(header + "\r\n"));
    EXPECT_EQ(mw.Data4().index(), QStringLiteral("RC"));
}

TEST_F(Removal, RefusalNamesTheFirstOpenLoanInTheLoansCurrentOrder)
{
    // book and CD of one title lent to two borrowers; the later loan's borrower sorts first
    const qint64 id = addTitle(1, {{"Titul", "Atlas"}});
    addBorrower("990101/0009", "Zuzana", "Zelená");
    addBorrower("110101/0001", "Adam", "Biely");
    addLoan(id, "990101/0009", "0");
    addLoan(id, "110101/0001", "0");
    open();
    find(0, "Atlas");
    // By ID the loans stand as added, so the first borrower is named; by RC 110101/0001 comes
    // before 990101/0009, so it is the second; with no index the order is again that of adding.
    const struct
    {
        const char* index;
        const char* named;
    } cases[] = {{"ID", "Zuzana Zelená"}, {"RC", "Adam Biely"}, {"", "Zuzana Zelená"}};
    for (const auto& c : cases) {
        mw.Data5().setIndex(QString::fromUtf8(c.index));
        mw.scripted().clear();
        mw.scripted().answerAsk(true);
        pressMode(2);
        EXPECT_EQ(mw.scripted().messages(),
                  QStringList{kRefusal + QString::fromUtf8(c.named) + QStringLiteral(".")})
            << c.index;
    }
    EXPECT_TRUE(stored(id, "DatumVyrad").isNull());
}

TEST_F(Removal, LoanOfAMissingBorrowerNamesTheBirthNumber)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}});
    addLoan(id, "850505/0001", "0");
    open();
    find(0, "Les");
    mw.scripted().answerAsk(true);
    pressMode(3);
    // The loan is open though no borrower row has this number, so it still blocks the deletion,
    // and the number takes the place of the name.
    EXPECT_EQ(mw.scripted().messages(),
              QStringList{kRefusal + QStringLiteral("s rodným číslom 850505/0001.")});
    EXPECT_EQ(mw.Data1().recordCount(), 1);
}

TEST_F(Removal, DiscardWithReturnedLoansSetsAndOverwritesTheDate)
{
    const qint64 id = addTitle(0, {{"Titul", "Les"}});
    addBorrower("900101/1234", "Ján", "Kráľ");
    addLoan(id, "900101/1234", "1.9.2003");
    open();
    find(0, "Les");
    mw.scripted().answerAsk(true);
    pressMode(2);
    EXPECT_EQ(mw.scripted().texts(),
              (QStringList{QStringLiteral("Naozaj chceš vyradiť titul Les?"),
                           QStringLiteral("Titul Les bol začlenený medzi vyradené dokumenty.")}));
    EXPECT_EQ(stored(id, "DatumVyrad").toString(), QStringLiteral("15.10.2003"));
    // the title stays listed and shows its discard date
    EXPECT_EQ(filter().ListData()->items(), QStringList{"Les"});
    // Another working date, so that an overwritten date can be told from the first one,
    // 15.10.2003.
    mw.setWorkDate(QDate(2004, 1, 7));
    mw.scripted().answerAsk(true);
    pressMode(2);
    EXPECT_EQ(stored(id, "DatumVyrad").toString(), QStringLiteral("7.1.2004"));
    clickRow(filter().ListData(), 0);
    filter().selectRow(0);
    EXPECT_TRUE(mw.helpText().contains(QStringLiteral("Dát. vyr. - 7.1.2004\r\n")));

    // No changes nothing
    mw.scripted().answerAsk(false);
    mw.setWorkDate(QDate(2004, 2, 1));
    pressMode(2);
    EXPECT_EQ(stored(id, "DatumVyrad").toString(), QStringLiteral("7.1.2004"));
}

TEST_F(Removal, DeleteWritesTheLogAndRemovesTheTitle)
{
    const qint64 id = addTitle(1, {{"Titul", "Môj \"veľký\" atlas"},
                                   {"TitulCislo", "2"},
                                   {"Autor", "Novák"},
                                   {"Kod", "1-3"},
                                   {"KodCD", "1-4"},
                                   {"DatumNadob", "5.9.2002"},
                                   {"Jazyk", "Slovenčina"}});
    addTitle(0, {{"Titul", "Hora"}});
    addBorrower("900101/1234", "Ján", "Kráľ");
    addLoan(id, "900101/1234", "3.3.2003");
    // An entry already in the log. Its 15 fields match the header, and it has to survive the
    // rewrite, standing before the new line.
    const QString old = QStringLiteral(
        "\"Staré\", \"\", \"\", \"0-1\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", "
        "\"\", \"1.1.2003\"");
    writeBytes(logFile(), cp1250(header + "\r\n\r\n" + old + "\r\n\r\n"));
    open();
    find(0, QString::fromUtf8("Môj \"veľký\" atlas"));
    mw.scripted().answerAsk(true);
    pressMode(3);
    EXPECT_EQ(mw.scripted().texts(),
              QStringList{QString::fromUtf8("Naozajchceš odstrániť titul Môj \"veľký\" atlas?")});
    EXPECT_EQ(stored(id, "Titul").toString(), QStringLiteral("<none>"));
    EXPECT_EQ(mw.Data1().recordCount(), 1);
    // Fields stand in the header's order, not in the order given to addTitle: KodCD is the
    // seventh. Quotes inside a value are doubled, absent values are written as "", and the last
    // field takes the working date of the deletion.
    const QString line = QString::fromUtf8(
        "\"Môj \"\"veľký\"\" atlas\", \"2\", \"Novák\", \"1-3\", \"\", \"\", \"1-4\", \"\", "
        "\"5.9.2002\", \"\", \"\", \"Slovenčina\", \"\", \"\", \"15.10.2003\"");
    // The blank lines of the old log are gone after the rewrite, the old entry is not.
    EXPECT_EQ(readBytes(logFile()), cp1250(header + "\r\n" + old + "\r\n" + line + "\r\n"));
    // the page was refilled: results empty, the title's values gone
    EXPECT_EQ(filter().ListData()->count(), 0);
    EXPECT_EQ(filter().ListSF(0)->items(), QStringList{"Hora"});
}

TEST_F(Removal, TitleThatCannotBeLoggedIsKept)
{
    // This character has no code in code page 1250, so the log line cannot be written, and the
    // deletion has to stop with it.
    const qint64 id = addTitle(0, {{"Titul", "Les"}, {"Popis", QString::fromUtf8("中")}});
    open();
    find(0, "Les");
    mw.scripted().answerAsk(true);
    pressMode(3);
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    EXPECT_TRUE(mw.scripted().messages()[0].contains(QString::fromUtf8("\"中\"")))
        << mw.scripted().messages()[0].toStdString();
    EXPECT_EQ(stored(id, "Titul").toString(), QStringLiteral("Les"));
    EXPECT_EQ(readBytes(logFile()), cp1250(header + "\r\n"));
}

TEST_F(Removal, DeletionTheStoreRefusesKeepsTheTitleAndTheLogByteForByte)
{
    BRELOVA_FILES_ONLY(); // the refusal is a SQLite trigger
    const qint64 id = addTitle(0, {{"Titul", "Les"}});
    // Blank lines that a rewrite of the log would drop: the bytes must come back as they were.
    const QByteArray before = cp1250(header + "\r\n\r\n\"Staré\"\r\n\r\n");
    for (const bool logThere : {true, false}) {
        SCOPED_TRACE(logThere ? "log there" : "log vanished");
        // Opening creates a missing log, so the wanted state of the file is set only after the new
        // page is open.
        page.reset();
        open();
        if (logThere)
            writeBytes(logFile(), before);
        else
            ASSERT_TRUE(QFile::remove(logFile()));
        // Another workstation holds the titles database past the wait.
        store::Database other(mw.folder().dataFile("Knihy.mdb"), store::DbKind::Titles);
        // BEGIN IMMEDIATE takes SQLite's write lock at once. Reading still works, so the title is
        // found, but its deletion cannot get the lock.
        other.exec("BEGIN IMMEDIATE");
        // The lock is not released during the deletion, so a longer wait would only slow the test;
        // 50 ms run out soon.
        mw.titlesDb().setBusyTimeout(50);
        mw.scripted().clear();
        find(0, "Les");
        mw.scripted().answerAsk(true);
        pressMode(3);
        other.exec("ROLLBACK");
        ASSERT_EQ(mw.scripted().messages().size(), 1);
        EXPECT_TRUE(mw.scripted().messages()[0].startsWith(
            QString::fromUtf8("Titul sa nepodarilo odstrániť.\r\n")))
            << mw.scripted().messages()[0].toStdString();
        EXPECT_EQ(stored(id, "Titul").toString(), QStringLiteral("Les"));
        // A log that was missing before the failed deletion must be missing after it, not left
        // behind with a header or a line.
        EXPECT_EQ(QFile::exists(logFile()), logThere);
        if (logThere) {
            EXPECT_EQ(readBytes(logFile()), before);
        }
    }
}

TEST_F(Removal, NewDataFolderGetsTheLogHeaderAndEmptyLists)
{
    open();
    EXPECT_EQ(readBytes(logFile()), cp1250(header + "\r\n"));
    // An empty list is stored as one line end, and the blank line it makes is no entry: both boxes
    // below count 0.
    EXPECT_EQ(readBytes(mw.folder().dataFile("periodika.inf")), QByteArray("\r\n"));
    EXPECT_EQ(readBytes(mw.folder().dataFile("vydavatel.inf")), QByteArray("\r\n"));
    pressMode(0);
    EXPECT_EQ(static_cast<QComboBox*>(editor().Comb(0))->count(), 0);
    EXPECT_EQ(static_cast<QComboBox*>(editor().Comb(13))->count(), 0);
    mw.scripted().answerAsk(true);
    editor().cancel();
}

namespace {

using Lists = CatalogueFixture;

QStringList items(QWidget* w)
{
    // The cast is unchecked, so only a QComboBox may be passed in.
    auto* c = static_cast<QComboBox*>(w);
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

TEST_F(Lists, PeriodicalsSortedPublishersInFileOrder)
{
    // The source text is UTF-8, the file code page 1250. Only the two words with accented letters
    // differ between them, so they are swapped for their encoded bytes.
    writeBytes(mw.folder().dataFile("periodika.inf"),
               QByteArray("Zornička\r\n\r\n  Ahoj\r\nČtení\r\nCesta\r\nHlas\r\nChata\r\n")
                   .replace("Zornička", *cp1250::tryEncode(QString::fromUtf8("Zornička")))
                   .replace("Čtení", *cp1250::tryEncode(QString::fromUtf8("Čtení"))));
    writeBytes(mw.folder().dataFile("vydavatel.inf"), "Slovart\r\nIkar\r\nAlbatros\r\n");
    open();
    pressMode(0);
    // Slovak order: Č sorts after C, and Ch is a letter of its own after H, so Chata follows Hlas.
    // The leading blanks stay in the entry, the blank line is dropped.
    EXPECT_EQ(items(editor().Comb(0)),
              (QStringList{"  Ahoj", "Cesta", QString::fromUtf8("Čtení"), "Hlas", "Chata",
                           QString::fromUtf8("Zornička")}));
    EXPECT_EQ(items(editor().Comb(13)), (QStringList{"Slovart", "Ikar", "Albatros"}));
    EXPECT_TRUE(brelova::widgetText(editor().Comb(0)).isEmpty());
    mw.scripted().answerAsk(true);
    editor().cancel();
}

TEST_F(Lists, EditBoxOfThreeLinesIsWrittenAndOffered)
{
    open();
    pressMode(0);
    chooseType(0);
    QPushButton* vyd = editor().cmdDefVyd;
    EXPECT_FALSE(editor().cmdDefPer->isVisible());
    QTest::mouseClick(vyd, Qt::LeftButton);
    EXPECT_EQ(vyd->text(), QString::fromUtf8("Ulož vydavateľstvá"));
    EXPECT_TRUE(editor().TxtPer->isVisible());
    // The one text box serves both lists and moves: 600 / 15 = 40 here, 840 / 15 = 56 for
    // periodicals.
    EXPECT_EQ(editor().TxtPer->y(), 600 / 15);
    editor().TxtPer->setPlainText(QStringLiteral("Ikar\n\n  Slovart"));
    QTest::mouseClick(vyd, Qt::LeftButton);
    EXPECT_EQ(vyd->text(), QString::fromUtf8("Definuj vydavateľstvá"));
    EXPECT_FALSE(editor().TxtPer->isVisible());
    // The blank line reaches the file, and the last line gets a line end although the text in the
    // box had none, yet the list offers only the two filled lines.
    EXPECT_EQ(readBytes(mw.folder().dataFile("vydavatel.inf")),
              QByteArray("Ikar\r\n\r\n  Slovart\r\n"));
    EXPECT_EQ(items(editor().Comb(13)), (QStringList{"Ikar", "  Slovart"}));

    // a second edit starts from the file's non-empty lines
    QTest::mouseClick(vyd, Qt::LeftButton);
    EXPECT_EQ(editor().TxtPer->toPlainText(), QStringLiteral("Ikar\n  Slovart\n"));
    mw.scripted().answerAsk(true);
    editor().cancel();
}

TEST_F(Lists, AListSavedUnchangedKeepsItsBytes)
{
    // No-break spaces (0xA0), a soft hyphen (0xAD), a tab and leading blanks.
    const QByteArray periodicals("Hlas\xA0\xBEudu\r\n  Ahoj\r\nSlovensk\xE1\xADpo\x9Ata\r\n\r\n");
    // In these literals a hex escape swallows any hex digit that follows it, so the next letter
    // must not be a to f; here it is u, p, t or P.
    const QByteArray publishers("Ikar\xA0Plus\r\nA\tB\r\n\r\n");
    writeBytes(mw.folder().dataFile("periodika.inf"), periodicals);
    writeBytes(mw.folder().dataFile("vydavatel.inf"), publishers);
    open();
    pressMode(0);
    chooseType(3);
    for (QPushButton* b : {editor().cmdDefPer, editor().cmdDefVyd}) {
        QTest::mouseClick(b, Qt::LeftButton); // edit
        ASSERT_TRUE(editor().TxtPer->isVisible());
        // The librarian looks through it with the arrow keys and changes nothing.
        QTest::keyClick(editor().TxtPer, Qt::Key_Down);
        QTest::keyClick(editor().TxtPer, Qt::Key_End);
        // QPlainTextEdit gives a no-break space back as an ordinary blank, so a save taken from
        // the box's plain text alone would change the bytes even without an edit.
        QTest::mouseClick(b, Qt::LeftButton); // save
    }
    EXPECT_EQ(readBytes(mw.folder().dataFile("periodika.inf")), periodicals);
    EXPECT_EQ(readBytes(mw.folder().dataFile("vydavatel.inf")), publishers);
    EXPECT_EQ(items(editor().Comb(13)).value(0), QString::fromUtf8("Ikar\u00A0Plus"));
    mw.scripted().answerAsk(true);
    editor().cancel();
}

TEST_F(Lists, OneListAtATimeAndClosingDropsTheEdit)
{
    writeBytes(mw.folder().dataFile("periodika.inf"), "Hlas\r\n");
    writeBytes(mw.folder().dataFile("vydavatel.inf"), "Ikar\r\n");
    open();
    pressMode(0);
    chooseType(3);
    // For a periodical the title list drops open by itself, and an open popup would take the click
    // meant for the button.
    static_cast<QComboBox*>(editor().Comb(0))->hidePopup();
    QTest::mouseClick(editor().cmdDefPer, Qt::LeftButton);
    EXPECT_EQ(editor().TxtPer->y(), 840 / 15);
    EXPECT_EQ(editor().TxtPer->toPlainText(), QStringLiteral("Hlas\n"));
    EXPECT_FALSE(editor().cmdDefVyd->isEnabled());
    QTest::mouseClick(editor().cmdDefVyd, Qt::LeftButton);
    EXPECT_EQ(editor().cmdDefVyd->text(), QString::fromUtf8("Definuj vydavateľstvá"));
    // An unsaved change, so that the unchanged file below proves that closing throws it away.
    editor().TxtPer->setPlainText(QStringLiteral("Zmenené"));
    mw.scripted().answerAsk(true);
    QTest::mouseClick(editor().cmdOK[1], Qt::LeftButton);
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(readBytes(mw.folder().dataFile("periodika.inf")), QByteArray("Hlas\r\n"));
    EXPECT_EQ(readBytes(mw.folder().dataFile("vydavatel.inf")), QByteArray("Ikar\r\n"));
    pressMode(0);
    chooseType(3);
    static_cast<QComboBox*>(editor().Comb(0))->hidePopup();
    EXPECT_EQ(editor().cmdDefPer->text(), QString::fromUtf8("Definuj periodiká"));
    EXPECT_TRUE(editor().cmdDefVyd->isEnabled());
    EXPECT_FALSE(editor().TxtPer->isVisible());
    mw.scripted().answerAsk(true);
    editor().cancel();
}
