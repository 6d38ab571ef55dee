// The export on real record sets and files: its checks, what it writes and what it leaves.

#include "ExportFixture.h"
#include "common/Cp1250.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <sys/resource.h>

namespace brelova::test {

using namespace exporting;

namespace {

// Shared by the refusals below: the first sentence answers an unusable template, the second an
// unusable target.
const QString kNoTemplate = QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu.");
const QString kBadTarget = QStringLiteral("Nemáš správne definovanú cieľovú cestu.");

// The pages are written in code page 1250, so Slovak text is compared only after decoding; ASCII
// fragments can be sought in the raw bytes.
QString decoded(const QByteArray& bytes)
{
    return cp1250::decode(bytes);
}

} // namespace

TEST_F(ExportFixture, WritesTheThreePagesFromTheRecords)
{
    // Typ 0 goes to the main page and typ 3 to the periodicals page, while the descriptions page
    // lists both kinds.
    const qint64 book = addTitle(0, QStringLiteral("Ďuro"), {{"Autor", "Kukučín"}});
    addTitle(3, QStringLiteral("Zornička"), {{"Popis", "mesačník"}});
    addLoan(book, QStringLiteral("Ďuro"), QStringLiteral("1.3.2003"));
    ASSERT_TRUE(run());
    EXPECT_TRUE(mw.scripted().shown().empty());
    const QString mainPage = decoded(readBytes(pagePath(MainPage)));
    EXPECT_TRUE(mainPage.startsWith(QStringLiteral("<html>\r\n\r\n<STYLE>\r\n")));
    EXPECT_TRUE(mainPage.endsWith(QStringLiteral("</Table>\r\n</html>\r\n\r\n")));
    EXPECT_TRUE(mainPage.contains(QStringLiteral("Aktualizované: 5.3.2003, 10:00:00\r\n")));
    EXPECT_TRUE(mainPage.contains(
        QStringLiteral("<tr BGCOLOR=#CCCCCC><td> &nbsp;&nbsp;<Font Color=#000000>1</td><td><Font "
                       "Color=#000000>Ďuro </td><td><Font Color=#000000>Kukučín</td>")));
    // The due date: lent on 1.3.2003 plus the default loan period of ten days.
    EXPECT_TRUE(mainPage.contains(QStringLiteral("11.3.2003")));
    EXPECT_FALSE(mainPage.contains(QStringLiteral("Zornička")));
    EXPECT_TRUE(decoded(readBytes(pagePath(PeriodicalsPage)))
                    .contains(QStringLiteral("<tr><td> &nbsp;&nbsp;1</td><td>Zornička </td>")));
    const QString desc = decoded(readBytes(pagePath(DescriptionsPage)));
    EXPECT_TRUE(desc.contains(QStringLiteral("<a name=2>Zornička </a></td><td>mesačník</td>")));
    EXPECT_TRUE(desc.indexOf(QStringLiteral("Ďuro")) < desc.indexOf(QStringLiteral("Zornička")));
}

TEST_F(ExportFixture, RefusalsShowTheirMessageAndTouchNoFile)
{
    struct Case
    {
        const char* what;
        // Changes a fresh copy of the valid settings; a case that captures the fixture can also
        // prepare the file it needs.
        std::function<void(Settings&)> setUp;
        QString message;
        QString title;
    };
    const std::vector<Case> cases = {
        {"default template", [](Settings& s) { s = defaultSettings(); }, kNoTemplate,
         QStringLiteral("Export do HTML")},
        {"missing template",
         [this](Settings& s) { s[TemplatePath] = webFolder() + QStringLiteral("nie.htm"); },
         kNoTemplate, QStringLiteral("Export do HTML")},
        {"template is a folder", [this](Settings& s) { s[TemplatePath] = webFolder(); },
         kNoTemplate, QStringLiteral("Export do HTML")},
        {"missing target",
         [this](Settings& s) { s[TargetPath] = webFolder() + QStringLiteral("nie.htm"); },
         kBadTarget, QStringLiteral("Export do HTML")},
        {"target in the data folder",
         [this](Settings& s) {
             // The file has to exist, because a missing target gets the same message and would
             // hide what this case checks.
             writeBytes(mw.folder().dataFile(QStringLiteral("katalog.htm")), "stary");
             s[TargetPath] = mw.folder().dataFile(QStringLiteral("katalog.htm"));
         },
         kBadTarget, QStringLiteral("Export do HTML")},
        {"a database as target",
         [this](Settings& s) { s[TargetPath] = mw.folder().dataFile(QStringLiteral("Knihy.mdb")); },
         kBadTarget, QStringLiteral("Export do HTML")},
        {"the settings file as target, typed without a folder",
         [this](Settings& s) {
             writeBytes(mw.folder().file(QStringLiteral("ExportHTML.inf")), "nastavenia\r\n");
             s[TargetPath] = QStringLiteral("ExportHTML.inf");
         },
         kBadTarget, QStringLiteral("Export do HTML")},
        {"a database reached through ..",
         [this](Settings& s) {
             // Mixes both kinds of slash: from web/ the path climbs to the program folder and down
             // to the loans database, so its text alone does not look like a path in the data
             // folder.
             s[TargetPath] = webFolder() + QStringLiteral("..\\Data\\KnVyp.mdb");
         },
         kBadTarget, QStringLiteral("Export do HTML")},
    };
    // An empty catalogue is reported before the paths are checked, so without this title no case
    // would reach its own refusal.
    addTitle(0, QStringLiteral("Kniha"));
    for (const Case& c : cases) {
        Settings s = settings();
        c.setUp(s);
        mw.scripted().clear();
        // Taken after setUp, which may itself write a file; an earlier snapshot would count that
        // file as a change made by the export.
        const QMap<QString, QByteArray> before = allFiles();
        EXPECT_FALSE(run(s)) << c.what;
        EXPECT_EQ(mw.scripted().messages(), QStringList{c.message}) << c.what;
        // Stops the test here, since front() on an empty list is undefined.
        ASSERT_FALSE(mw.scripted().shown().empty());
        EXPECT_EQ(mw.scripted().shown().front().title, c.title) << c.what;
        EXPECT_EQ(allFiles(), before) << c.what;
    }
}

TEST_F(ExportFixture, AnEmptyCatalogueLeavesThePagesAsTheyWere)
{
    // Given old text so that even an emptied or rewritten page would show up in the comparison.
    writeBytes(pagePath(PeriodicalsPage), "stara stranka");
    const QMap<QString, QByteArray> before = allFiles();
    EXPECT_FALSE(run());
    EXPECT_EQ(mw.scripted().messages(),
              QStringList{QStringLiteral("Databáza kníh je prázdna. Nemám čo exportovať.")});
    EXPECT_EQ(mw.scripted().shown().front().title, QStringLiteral("Brelova"));
    EXPECT_EQ(allFiles(), before);
}

TEST_F(ExportFixture, ATargetWithoutAFolderIsInTheProgramFolderWithItsPagesBeside)
{
    addTitle(3, QStringLiteral("Zornička"));
    // The target must already exist; a missing one is refused.
    writeBytes(mw.folder().file(QStringLiteral("katalog.htm")), "\r\n");
    Settings s = settings();
    s[TargetPath] = QStringLiteral("katalog.htm");
    ASSERT_TRUE(run(s)) << mw.scripted().texts().join(u'|').toStdString();
    EXPECT_TRUE(readBytes(mw.folder().file(QStringLiteral("katalog.htm"))).contains("<STYLE>"));
    EXPECT_TRUE(readBytes(mw.folder().file(QStringLiteral("movaper.htm"))).contains("Zorni"));
    EXPECT_TRUE(readBytes(mw.folder().file(QStringLiteral("movapopis.htm"))).contains("Zorni"));
}

TEST_F(ExportFixture, TwoRunsDifferOnlyInTheTime)
{
    addTitle(0, QStringLiteral("Kniha"));
    addTitle(4, QStringLiteral("Časopis"));
    // A one-digit hour, minute and second: the stamp pads the last two but not the hour, giving
    // 9:05:01.
    ASSERT_TRUE(run(settings(), QTime(9, 5, 1)));
    std::array<QByteArray, kPageCount> first;
    for (int p = 0; p < kPageCount; ++p)
        first[size_t(p)] = readBytes(pagePath(p));
    ASSERT_TRUE(run(settings(), QTime(21, 45, 59)));
    for (int p = 0; p < kPageCount; ++p) {
        const QByteArray second = readBytes(pagePath(p));
        // Each page has to change, which shows that the second run wrote it and that it carries
        // the stamp. With the stamp exchanged in the first copy, the rest must match exactly.
        EXPECT_NE(second, first[size_t(p)]);
        QString expected = decoded(first[size_t(p)]);
        expected.replace(QStringLiteral("Aktualizované: 5.3.2003, 9:05:01\r\n"),
                         QStringLiteral("Aktualizované: 5.3.2003, 21:45:59\r\n"));
        EXPECT_EQ(decoded(second), expected) << p;
    }
}

TEST_F(ExportFixture, TheLastOpenLoanInTitleOrderWinsAndUnreadableLoansAreSkipped)
{
    const qint64 id = addTitle(0, QStringLiteral("Hobit"));
    const qint64 other = addTitle(0, QStringLiteral("Iné"));
    // Lent under an older name: "Zem" sorts after "Hobbit", so its loan is the last one even
    // though it was added first.
    addLoan(id, QStringLiteral("Zem"), QStringLiteral("1.3.2003"));
    // At ten days a loan, "Zem" falls due on 11.3.2003 and this one on 13.3.2003, so the date on
    // the page tells which of the two open loans was taken.
    addLoan(id, QStringLiteral("Hobbit"), QStringLiteral("3.3.2003"));
    // A date in Vratene means returned, so this loan does not count.
    addLoan(id, QStringLiteral("Hobit"), QStringLiteral("2.3.2003"), QStringLiteral("4.3.2003"));
    // Unreadable records of the other title; the readable one after them counts.
    addLoan(QVariant(), QStringLiteral("Iné"), QStringLiteral("1.3.2003"));
    // With the loan before it and the one after, this covers three unreadable forms: no title ID,
    // no lending date, and a text that is no date.
    addLoan(other, QStringLiteral("Iné"), QVariant());
    addLoan(other, QStringLiteral("Iné"), QStringLiteral("zajtra"));
    // Due on 2.3.2003: ten days from 20 February, in a year whose February has 28 days.
    addLoan(other, QStringLiteral("Iné"), QStringLiteral("20.2.2003"));
    ASSERT_TRUE(run());
    const QString mainPage = decoded(readBytes(pagePath(MainPage)));
    EXPECT_TRUE(mainPage.contains(QStringLiteral("Hobit </td>")));
    EXPECT_TRUE(mainPage.contains(QStringLiteral("<Font Color=#000000>11.3.2003</td>")));
    EXPECT_FALSE(mainPage.contains(QStringLiteral("13.3.2003")));
    EXPECT_TRUE(mainPage.contains(QStringLiteral("<Font Color=#000000>2.3.2003</td>")));
    // The manual export reads the loans in the order the closing sets.
    EXPECT_EQ(mw.Data5().index(), QStringLiteral("Titul"));
}

TEST_F(ExportFixture, TheTemplateAsTargetGivesCopiesOfTheFreshMainPage)
{
    addTitle(0, QStringLiteral("Kniha"));
    Settings s = settings();
    // The main page is written first and here replaces the template. The two later pages are then
    // made from that finished page, which has no marker line left to fill in, so they come out as
    // copies of it.
    s[TargetPath] = templatePath();
    ASSERT_TRUE(run(s));
    const QByteArray mainPage = readBytes(templatePath());
    EXPECT_TRUE(mainPage.contains("<a href=movaper.htm"));
    // Each pass adds one line break at the end: the template ends in one, the main page made from
    // it in two, and a page made from the main page in three.
    EXPECT_EQ(readBytes(pagePath(PeriodicalsPage)), mainPage + "\r\n");
    EXPECT_EQ(readBytes(pagePath(DescriptionsPage)), mainPage + "\r\n");
}

TEST_F(ExportFixture, AFullDiskDuringTheSecondPageLeavesTheOldPagesWhole)
{
    addTitle(0, QStringLiteral("Kniha"));
    // All of typ 3, so they swell the periodicals page only: 300 rows with more than 50 characters
    // of title and their markup exceed 16384 bytes, while the main page holds a single book.
    for (int i = 0; i < 300; ++i)
        addTitle(3,
                 QStringLiteral("Časopis číslo %1 s dlhým názvom, aby stránka bola veľká").arg(i));
    writeBytes(pagePath(PeriodicalsPage), "stary zoznam casopisov");
    writeBytes(pagePath(DescriptionsPage), "stary zoznam popisov");
    const QByteArray oldMain = readBytes(pagePath(MainPage));

    // The main page stays under the limit, the periodicals page does not.
    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error, as on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = run();
    // Restored before any check, because a failed ASSERT leaves the test at once and the limit
    // would then hold for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    EXPECT_TRUE(mw.scripted().messages().front().contains(QStringLiteral("movaper.htm")));
    EXPECT_EQ(mw.scripted().shown().front().title, QStringLiteral("Export do HTML"));
    // The pages are replaced one after another, not as a set: the main page is already new when
    // the second page fails, and the third is not touched.
    EXPECT_NE(readBytes(pagePath(MainPage)), oldMain);
    EXPECT_TRUE(readBytes(pagePath(MainPage)).endsWith("</html>\r\n\r\n"));
    EXPECT_EQ(readBytes(pagePath(PeriodicalsPage)), QByteArray("stary zoznam casopisov"));
    EXPECT_EQ(readBytes(pagePath(DescriptionsPage)), QByteArray("stary zoznam popisov"));
    // No temporary file is left beside the pages.
    EXPECT_EQ(QDir(webFolder()).entryList(QDir::Files).size(), 4);
}

} // namespace brelova::test

namespace brelova::test {

TEST_F(ExportFixture, TitlesAreReadInTheOrderOfTheTitleIndexWalk)
{
    // Includes a pair that differs only in case, a title entered twice, an empty one, and letters
    // with carons and the digraph ch, which plain character order would misplace.
    for (const char* t : {"hora", "Chata", "Čaj", "cesta", "Hora", "ihla", "", "Ďateľ", "Chata",
                          "ch", "Ábel", "abeceda"})
        addTitle(0, QString::fromUtf8(t));
    store::RecordSet& rs = mw.Data1();
    // Starts from another index to show that readTitles selects the title index itself.
    rs.setIndex(QStringLiteral("Typ"));
    const std::vector<TitleRow> rows = readTitles(rs);
    EXPECT_EQ(rs.index(), QStringLiteral("Titul"));
    std::vector<qint64> walked;
    // The record set's own walk is the reference, so the expected order is not spelled out by
    // hand.
    rs.moveFirst();
    for (int i = 0; i < rs.recordCount(); ++i, rs.moveNext())
        walked.push_back(rs.field(QStringLiteral("ID")).toLongLong());
    // IDs are compared rather than titles: the two records named "Chata" look alike, and only
    // their IDs show whether both orders agree on them.
    std::vector<qint64> read;
    for (const TitleRow& r : rows)
        read.push_back(r.id);
    EXPECT_EQ(read, walked);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.back().titul, QStringLiteral("ihla")); // ch comes after h
}

} // namespace brelova::test

namespace brelova::test {

TEST_F(ExportFixture, ADatabaseThatCannotBeReadIsReportedAndNoPageIsWritten)
{
    // Keeps the catalogue from being empty, which would end the run with a different message.
    addTitle(0, QStringLiteral("Kniha"));
    {
        // Another program damages the loans file after it was opened.
        store::Database other(mw.folder().dataFile(QStringLiteral("KnVyp.mdb")),
                              store::DbKind::Loans);
        // The inner block destroys this second handle before the run, so the export meets a
        // missing table through the connection the fixture opened earlier.
        other.exec(QStringLiteral("DROP TABLE Vypozicky"));
    }
    const QMap<QString, QByteArray> pagesBefore = {
        {pagePath(MainPage), readBytes(pagePath(MainPage))}};
    EXPECT_FALSE(run());
    ASSERT_EQ(mw.scripted().messages().size(), 1);
    // The store's sentence for the file, then what did not happen.
    EXPECT_EQ(mw.scripted().messages().front(),
              QStringLiteral("S databázou KnVyp.mdb sa nepodarilo pracovať. Skús to znova; ak sa "
                             "to opakuje, obráť sa na správcu počítača.\r\nExport sa neurobil."));
    // The unchanged main page shows that the loans are read before the first page is replaced.
    EXPECT_EQ(readBytes(pagePath(MainPage)), pagesBefore.first());
    EXPECT_FALSE(QFileInfo::exists(pagePath(PeriodicalsPage)));
}

} // namespace brelova::test
