#include "CatalogueFixture.h"

#include "store/DataFiles.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace brelova;
using namespace brelova::test;

namespace {

const QStringList kFiles = {"id.inf", "periodika.inf", "vydavatel.inf", "DelTit.txt"};
// The header, then the deleted book: its drawn code and the working date as its acquisition
// and deletion dates.
const QByteArray kLog =
    "\"Titul\", \"TitulCislo\", \"Autor\", \"Kod\", \"EAN\", \"KodCas\", \"KodCD\", "
    "\"SposobNadob\", \"DatumNadob\", \"Zaner\", \"Cena\", \"Jazyk\", \"Popis\", "
    "\"Vydavatelstvo\", \"DatumVyrad\"\r\n"
    "\"Dom v str\xE1ni\", \"\", \"\", \"0-1\", \"\", \"\", \"\", \"\", \"15.10.2003\", \"\", \"\", "
    "\"\", \"\", \"\", \"15.10.2003\"\r\n";

struct TextFiles : CatalogueFixture, ::testing::WithParamInterface<bool>
{
    // What a librarian does that touches every file of the catalogue: the page's first
    // opening, a new book with its drawn code, a publisher list, a deleted title.
    QMap<QString, QByteArray> work()
    {
        open();
        pressMode(0);
        chooseType(0);
        editor().inputs().setText(0, QString::fromUtf8("Dom v stráni"));
        mw.scripted().answerAsk(true);
        editor().confirm();
        EXPECT_FALSE(editor().isVisible()) << mw.scripted().texts().join(u'|').toStdString();

        pressMode(0);
        chooseType(0);
        QPushButton* vyd = editor().cmdDefVyd;
        QTest::mouseClick(vyd, Qt::LeftButton);
        editor().TxtPer->setPlainText(QString::fromUtf8("Ikar\nSlovenský\u00A0spisovateľ"));
        QTest::mouseClick(vyd, Qt::LeftButton);
        mw.scripted().answerAsk(true);
        editor().cancel();

        page->activate();
        find(0, QString::fromUtf8("Dom v stráni"));
        mw.scripted().answerAsk(true);
        pressMode(3);
        EXPECT_EQ(mw.Data1().recordCount(), 0);

        QMap<QString, QByteArray> bytes;
        for (const QString& name : kFiles) {
            const store::FileContent c = mw.files().read(name);
            EXPECT_TRUE(c.exists) << name.toStdString();
            bytes[name] = c.bytes;
        }
        return bytes;
    }
};

using Counters = CatalogueFixture;

} // namespace

// A library that keeps its text files in a table (a server) gets the bytes the data folder
// gets, and nothing of them lands in the folder.
TEST_P(TextFiles, TheCatalogueWritesItsFilesByteForByte)
{
    const bool table = GetParam();
    if (table) {
        for (const QString& name : kFiles)
            QFile::remove(mw.folder().dataFile(name));
        mw.keepTextFilesInTable();
    }
    const QMap<QString, QByteArray> bytes = work();
    EXPECT_EQ(bytes["id.inf"], QByteArray("ID0 = 1\r\nID1 = 0\r\nID2 = 0\r\n\r\n"));
    EXPECT_EQ(bytes["periodika.inf"], QByteArray("\r\n"));
    EXPECT_EQ(bytes["vydavatel.inf"], QByteArray("Ikar\r\nSlovensk\xFD\xA0spisovate\xBE\r\n"));
    EXPECT_EQ(bytes["DelTit.txt"], kLog);
    for (const QString& name : kFiles)
        EXPECT_EQ(QFileInfo::exists(mw.folder().dataFile(name)), !table) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, TextFiles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "table" : "folder"; });

// On a server no text editor reaches id.inf: the message sends the librarian to the server's
// administrator, and the mend the guide gives (the row deleted) numbers on above the highest
// code stored.
TEST_F(Counters, ABrokenCounterFileOnTheServerIsMendedByItsAdministrator)
{
    mw.keepTextFilesInTable();
    addTitle(0, {{"Titul", "Les"}, {"Kod", "0-41"}});
    ASSERT_TRUE(mw.files().write("id.inf", "ID0 = 16\r\nID1 = xx\r\nID2 = 7\r\n"));
    open();
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    const QString told = mw.scripted().messages()[0];
    EXPECT_TRUE(told.startsWith(
        QString::fromUtf8("V súbore počítadiel kódov id.inf na serveri nie je v riadku 2")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("neopraví správca servera"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QString::fromUtf8("textovom editore"))) << told.toStdString();
    mw.scripted().clear();
    page.reset();

    ASSERT_TRUE(mw.files().remove("id.inf"));
    open();
    EXPECT_TRUE(mw.scripted().messages().isEmpty());
    pressMode(0);
    chooseType(0);
    EXPECT_EQ(fieldText(editor().posKod()), QStringLiteral("0-42"));
    mw.scripted().answerAsk(true);
    editor().cancel();
}
