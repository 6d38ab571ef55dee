/*
 * Runs startUp() of the main window against real files and checks what it opens, copies and says.
 * Trouble with the server, such as a missing pointer file or a damaged database there, still lets
 * startUp() return true, with Data2() and Data3() null and LabServerPath() set to the text False.
 * Trouble with the library's own databases, their folder or the templates makes it return false
 * after a single message. The tests put the files into the wanted state before they start the
 * window, then read the result from the window, the recorded dialogs and the bytes on disk.
 */
#include "AppFixture.h"

#include "app/StartUp.h"
#include "common/Dialogs.h"
#include "store/StoreError.h"
#include "support/JetSamples.h"
#include "support/WriteProtect.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <memory>

namespace brelova::test {
namespace {

using store::DbKind;

QStringList leftovers(const QString& dataPath)
{
    // Hidden files are listed too, since QDir leaves them out otherwise; an empty list means that
    // no copy was left under a temporary name.
    return QDir(dataPath).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
}

TEST_F(AppTest, FirstStartCreatesDataAndCopiesTheThreeTemplates)
{
    ASSERT_FALSE(QFileInfo::exists(folder.dataPath()));
    // Kept to show at the end that adding a title changed the copy and not the template.
    const QByteArray templ = readBytes(folder.file(QStringLiteral("Sablona_Knihy.mdb")));
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());

    EXPECT_TRUE(QFileInfo(folder.dataPath()).isDir());
    EXPECT_EQ(main->LabDataPath(), folder.dataPath());
    for (const char* name : {"Knihy.mdb", "KnUziv.mdb", "KnVyp.mdb"})
        EXPECT_TRUE(QFileInfo(folder.dataFile(QLatin1String(name))).isFile()) << name;
    EXPECT_TRUE(leftovers(folder.dataPath()).isEmpty());
    EXPECT_EQ(main->Data1().recordCount(), 0);
    EXPECT_EQ(main->Data4().recordCount(), 0);
    EXPECT_EQ(main->Data5().recordCount(), 0);
    // The copies are writable databases of their own.
    addTitle(main->Data1(), QStringLiteral("Ábel"));
    EXPECT_EQ(main->Data1().recordCount(), 1);
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("Sablona_Knihy.mdb"))), templ);
}

TEST_F(AppTest, AnEmptyDataFolderIsUsedAndFilled)
{
    // The folder exists but holds no database, so the test fails if the copying depends on the
    // folder being new.
    ASSERT_TRUE(QDir().mkpath(folder.dataPath()));
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    for (const char* name : {"Knihy.mdb", "KnUziv.mdb", "KnVyp.mdb"})
        EXPECT_TRUE(QFileInfo(folder.dataFile(QLatin1String(name))).isFile()) << name;
}

TEST_F(AppTest, OnlyTheMissingLoansDatabaseIsCopiedAgain)
{
    folder.createData();
    {
        // One record goes into each database that stays, so a fresh copy over it would show as a
        // count of 0 instead of 1. The inner scope closes both connections before start-up opens
        // the files.
        store::Database titles(folder.dataFile(QStringLiteral("Knihy.mdb")), DbKind::Titles);
        store::RecordSet t(titles, QStringLiteral("Knihy"));
        addTitle(t, QStringLiteral("Dobšinský: Povesti"));
        store::Database borrowers(folder.dataFile(QStringLiteral("KnUziv.mdb")), DbKind::Borrowers);
        store::RecordSet b(borrowers, QStringLiteral("Uzivatelia"));
        addBorrower(b, QStringLiteral("9001011234"), QStringLiteral("Šťastný"));
    }
    ASSERT_TRUE(QFile::remove(folder.dataFile(QStringLiteral("KnVyp.mdb"))));

    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_TRUE(QFileInfo(folder.dataFile(QStringLiteral("KnVyp.mdb"))).isFile());
    EXPECT_EQ(main->Data1().recordCount(), 1);
    EXPECT_EQ(main->Data4().recordCount(), 1);
    EXPECT_EQ(main->Data5().recordCount(), 0);
}

TEST_F(AppTest, WithoutPointerFileTheMessageIsShownAndTheServerIsOff)
{
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, ScriptedDialogs::Kind::Message);
    EXPECT_EQ(dialogs.shown()[0].text, kNoServer);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Brelova"));
    EXPECT_EQ(dialogs.shown()[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(main->LabServerPath(), QStringLiteral("False"));
    EXPECT_EQ(main->Data2(), nullptr);
    EXPECT_EQ(main->Data3(), nullptr);

    // Again at the next login.
    dialogs.clear();
    // The first window still exists here, so the message is tied to each start and not to the
    // process.
    auto again = makeMain();
    ASSERT_TRUE(again->startUp());
    EXPECT_EQ(dialogs.messages(), QStringList{kNoServer});
}

TEST_F(AppTest, ThePointerFileNamesTheServerAndOnlyItsFirstLineCounts)
{
    const QString server = installServer();
    // The first line ends in CRLF and a different folder follows; LabServerPath() below must equal
    // the path without the line end.
    writeBytes(pointerFile(), server.toUtf8() + "\r\nC:/iny/priecinok\r\n");
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(main->LabServerPath(), server);
    ASSERT_NE(main->Data2(), nullptr);
    ASSERT_NE(main->Data3(), nullptr);
    EXPECT_EQ(main->Data2()->table().name, QStringLiteral("ziaci"));
    EXPECT_EQ(main->Data3()->table().name, QStringLiteral("Ucitelia"));
    EXPECT_TRUE(main->Data2()->database().readOnly());
    EXPECT_TRUE(main->Data3()->database().readOnly());
}

// One way for a server to be unusable. The row gives the pointer file's text and the server files
// to delete, then the fragments the message has to contain and those it must not.
struct BrokenServerCase
{
    const char* name;
    QByteArray pointer; // "@" stands for the server folder
    QStringList removeFromServer;
    QStringList mustMention; // besides the closing line
    // Keeps the message from blaming a file that is there: with all.mdb removed, Standardy must
    // not appear.
    QStringList mustNotMention;
};

class BrokenServerTest : public AppTest, public ::testing::WithParamInterface<BrokenServerCase>
{
};

TEST_P(BrokenServerTest, CountsAsNoServerWithAMessageNamingWhatIsMissing)
{
    const BrokenServerCase& c = GetParam();
    const QString server = installServer();
    for (const QString& f : c.removeFromServer)
        ASSERT_TRUE(QFile::remove(server + u'/' + f));
    QByteArray pointer = c.pointer;
    pointer.replace("@", server.toUtf8());
    // installServer() has already written a pointer file that works; this replaces it with the
    // row's text, so @/nie-je becomes a folder below the server that does not exist.
    writeBytes(pointerFile(), pointer);

    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->LabServerPath(), QStringLiteral("False"));
    EXPECT_EQ(main->Data2(), nullptr);
    EXPECT_EQ(main->Data3(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString text = dialogs.messages().first();
    EXPECT_NE(text, kNoServer);
    EXPECT_TRUE(text.endsWith(kCrLf + QStringLiteral("V aplikácii budeš môcť pokračovať bez "
                                                     "funkcií využívajúce tieto služby.")))
        << text.toStdString();
    for (QString m : c.mustMention) {
        // Messages show paths with the platform's separators, while the pointer file was written
        // with the plain path. The loop variable is a copy because the placeholders are replaced
        // in it.
        m.replace(QStringLiteral("@"), QDir::toNativeSeparators(server));
        m.replace(QStringLiteral("%P"), QDir::toNativeSeparators(pointerFile()));
        EXPECT_TRUE(text.contains(m)) << text.toStdString() << " lacks " << m.toStdString();
    }
    for (const QString& m : c.mustNotMention)
        EXPECT_FALSE(text.contains(m)) << text.toStdString();
    // The program goes on: the library databases are open.
    EXPECT_EQ(main->Data1().recordCount(), 0);
}

// EmptyFirstLine has a valid path in its second line and still counts as empty, because the first
// line alone decides. NoTeachers has no line end after the path, which must work too. With both
// databases gone the message uses the plural and names the two files together.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenServerTest,
    ::testing::Values(
        BrokenServerCase{"EmptyFile", "", {}, {"%P", "neobsahuje cestu"}, {}},
        BrokenServerCase{"EmptyFirstLine", "\r\n@\r\n", {}, {"%P", "neobsahuje cestu"}, {}},
        BrokenServerCase{"NoPupils", "@\r\n", {"all.mdb"}, {"@", "chýba all.mdb"}, {"Standardy"}},
        BrokenServerCase{
            "NoTeachers", "@", {"Standardy.mdb"}, {"@", "chýba Standardy.mdb"}, {"all.mdb"}},
        BrokenServerCase{"NeitherDatabase",
                         "@\r\n",
                         {"all.mdb", "Standardy.mdb"},
                         {"@", "chýbajú all.mdb a Standardy.mdb"},
                         {}},
        BrokenServerCase{"NoSuchFolder", "@/nie-je\r\n", {}, {"@", "neexistuje"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, ADamagedServerDatabaseCountsAsNoServer)
{
    const QString server = installServer();
    // The file exists, so looking for names is not enough to notice this; it shows when the
    // database is opened. Data2() must then be null as well, although all.mdb is intact.
    writeBytes(server + QStringLiteral("/Standardy.mdb"), QByteArray(4096, 'x'));
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->LabServerPath(), QStringLiteral("False"));
    EXPECT_EQ(main->Data2(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(
        QDir::toNativeSeparators(server + QStringLiteral("/Standardy.mdb"))));
}

TEST_F(AppTest, AnAccessFileInDataIsRefusedNamingTheMigrationTool)
{
    BRELOVA_JET_SAMPLE(jet, "nwind.mdb");
    folder.createData();
    const QString knihy = folder.dataFile(QStringLiteral("KnUziv.mdb"));
    const QByteArray bytes = readBytes(jet);
    writeBytes(knihy, bytes);
    auto main = makeMain();
    // A library database in Access format is refused outright, whereas an Access file on the
    // server gets as far as the check of its tables, as the next test shows.
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first(),
              QStringLiteral("Súbor ") + QDir::toNativeSeparators(knihy) +
                  QStringLiteral(" je databáza Access zo staršej inštalácie. Program ju priamo "
                                 "nepoužíva.\r\nÚdaje z nej prevezme nástroj brelova-migrate, "
                                 "postup opisuje návod v kapitole Prechod zo staršej "
                                 "inštalácie.\r\n\r\nProgram sa vráti k prihláseniu."));
    EXPECT_EQ(readBytes(knihy), bytes);
}

TEST_F(AppTest, AServerOfAccessFilesIsReadAndItsTablesChecked)
{
    // The sample has no table of the server: found as a server whose files lack them, the
    // program goes on without it, and nothing is written to the sample's copy.
    BRELOVA_JET_SAMPLE(jet, "DateTestDatabase.mdb");
    const QString server = installServer();
    const QByteArray bytes = readBytes(jet);
    writeBytes(server + QStringLiteral("/all.mdb"), bytes);
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->LabServerPath(), QStringLiteral("False"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    // This is the wording for OpenError::Reason::WrongSchema, so the file got past the format
    // check and failed on its contents.
    EXPECT_TRUE(dialogs.messages().first().contains(QStringLiteral("nemá tabuľky a polia")))
        << dialogs.messages().first().toStdString();
    EXPECT_EQ(readBytes(server + QStringLiteral("/all.mdb")), bytes);
}

TEST(OpenErrorText, SaysWhyAndNamesTheFile)
{
    using store::OpenError;
    const QString file = QStringLiteral("/skola/Kniha/Data/KnVyp.mdb");
    const std::vector<std::pair<OpenError::Reason, QString>> cases = {
        {OpenError::Reason::Missing, QStringLiteral("neexistuje")},
        {OpenError::Reason::NotADatabase, QStringLiteral("nie je databáza")},
        {OpenError::Reason::Damaged, QStringLiteral("je poškodená")},
        {OpenError::Reason::WrongSchema, QStringLiteral("nemá tabuľky a polia")},
        {OpenError::Reason::Locked, QStringLiteral("práve používa iný počítač")},
        {OpenError::Reason::ReadOnly, QStringLiteral("je len na čítanie")},
        {OpenError::Reason::JetFile, QStringLiteral("prevezme nástroj brelova-migrate")},
        {OpenError::Reason::Other, QStringLiteral("nie je možné otvoriť")},
    };
    for (const auto& [reason, says] : cases) {
        const QString text = startup::openErrorText(OpenError(file, reason, QStringLiteral("x")));
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file))) << text.toStdString();
        EXPECT_TRUE(text.contains(says)) << text.toStdString();
    }
}

TEST(PointerFile, IsFiveCharactersUpFromTheProgramFolder)
{
    using startup::pointerFilePath;
    // The trailing slash does not count. Dropping five characters from /school/Lib01 leaves
    // /school/, and the file name is put straight after it.
    EXPECT_EQ(pointerFilePath(QStringLiteral("/school/Lib01/")),
              QStringLiteral("/school/mova.inf"));
    EXPECT_EQ(pointerFilePath(QStringLiteral("/school/Lib01")), QStringLiteral("/school/mova.inf"));
    // The rule counts characters, not folders: D:/Skola/Kniznica loses znica, which leaves
    // D:/Skola/Kni in front of mova.inf.
    EXPECT_EQ(pointerFilePath(QStringLiteral("D:/Skola/Kniznica/")),
              QStringLiteral("D:/Skola/Knimova.inf"));
    // Without the closing slash, six characters are the least that works: /abcde leaves the root
    // slash, while /abcd below has five and leaves nothing.
    EXPECT_EQ(pointerFilePath(QStringLiteral("/abcde/")), QStringLiteral("/mova.inf"));
    // Too short for the rule: no pointer file, so no server.
    EXPECT_EQ(pointerFilePath(QStringLiteral("/abcd/")), QString());
    EXPECT_EQ(pointerFilePath(QStringLiteral("C:/")), QString());
    EXPECT_EQ(pointerFilePath(QStringLiteral("/")), QString());
}

TEST_F(AppTest, IndexesAreSetAfterStartUpWhateverTheLastLoginLeft)
{
    {
        auto first = startedMain();
        // Each of these differs from the index expected below, so a start that kept the last
        // choice would fail the test.
        first->Data1().setIndex(QStringLiteral("Typ"));
        first->Data4().setIndex(QStringLiteral("RC"));
        first->Data5().setIndex(QStringLiteral("TitulID"));
        first->close();
    }
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->Data1().index(), QStringLiteral("Titul"));
    EXPECT_EQ(main->Data4().index(), QStringLiteral("Priezvisko"));
    EXPECT_EQ(main->Data5().index(), QStringLiteral("RC"));
}

TEST_F(AppTest, ADamagedDatabaseIsNamedAndLeftByteForByte)
{
    folder.createData();
    const QString knihy = folder.dataFile(QStringLiteral("Knihy.mdb"));
    QByteArray bytes = readBytes(knihy);
    // A page of garbage in the middle of a real file.
    bytes.append(QByteArray(8192, 'y'));
    // Bytes 4096 to 6143 are overwritten. The appended 8192 bytes make the array long enough for
    // these indexes even if the real file is small, and the start of the file stays as it was.
    for (int i = 0; i < 2048; ++i)
        bytes[4096 + i] = char(0xA5);
    writeBytes(knihy, bytes);

    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const auto& shown = dialogs.shown().back();
    EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(knihy))) << shown.text.toStdString();
    // A bad library database stops the start and gets the critical icon; a missing pointer file
    // gets the information icon.
    EXPECT_EQ(shown.icon, Dialogs::Icon::Critical);
    EXPECT_EQ(readBytes(knihy), bytes);
}

struct BadFileCase
{
    const char* name;
    QByteArray content;
};

class BadTitlesFileTest : public AppTest, public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P(BadTitlesFileTest, StartUpStopsWithAMessageAndNothingIsOverwritten)
{
    folder.createData();
    const QString knihy = folder.dataFile(QStringLiteral("Knihy.mdb"));
    const QByteArray content = GetParam().content;
    writeBytes(knihy, content);
    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString text = dialogs.messages().first();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(knihy))) << text.toStdString();
    EXPECT_EQ(readBytes(knihy), content);
    EXPECT_TRUE(leftovers(folder.dataPath()).isEmpty());
}

// Empty is the row to watch: a file of zero bytes counts as present, so it has to be refused and
// not filled from the template.
INSTANTIATE_TEST_SUITE_P(Cases, BadTitlesFileTest,
                         ::testing::Values(BadFileCase{"Garbage", QByteArray(5000, 'x')},
                                           BadFileCase{"Empty", QByteArray()},
                                           BadFileCase{"Text", QByteArray("Titul;Autor\r\n")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, AFailureAfterSomeDatabasesOpenedLeavesNothingHalfOpen)
{
    installServer();
    folder.createData();
    // The titles file stays good in both passes and the server is complete, so the start fails
    // while other databases could be opened.
    for (const char* name : {"KnUziv.mdb", "KnVyp.mdb"}) {
        SCOPED_TRACE(name);
        const QString file = folder.dataFile(QLatin1String(name));
        const QByteArray good = readBytes(file);
        writeBytes(file, QByteArray(5000, 'x'));
        dialogs.clear();
        {
            auto main = makeMain();
            EXPECT_FALSE(main->startUp());
            EXPECT_EQ(main->Data2(), nullptr);
            EXPECT_EQ(main->Data3(), nullptr);
            EXPECT_EQ(main->startPage(), nullptr);
            // Nothing a half-made window offers does anything.
            for (int i = 0; i < 7; ++i)
                main->cmd_Click(i);
            main->Timer1_Timer();
            main->close();
        }
        // Counted after the clicks and the close, so this also shows that none of them raised a
        // message.
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().contains(QDir::toNativeSeparators(file)));
        writeBytes(file, good);
    }
    // With the files restored a normal start must work in the same process, server included; a
    // connection left open by the failed ones could prevent it.
    auto main = makeMain();
    EXPECT_TRUE(main->startUp());
    EXPECT_NE(main->Data2(), nullptr);
}

TEST_F(AppTest, AMissingTemplateStopsStartUpNamingIt)
{
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Sablona_KnUziv.mdb"))));
    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(
        QDir::toNativeSeparators(folder.file(QStringLiteral("Sablona_KnUziv.mdb")))));
    EXPECT_FALSE(QFileInfo::exists(folder.dataFile(QStringLiteral("KnUziv.mdb"))));
    EXPECT_TRUE(leftovers(folder.dataPath()).isEmpty());
}

TEST_F(AppTest, ADamagedTemplateIsNotCopiedUnderTheRealName)
{
    const QString templ = folder.file(QStringLiteral("Sablona_KnVyp.mdb"));
    writeBytes(templ, QByteArray(3000, 'z'));
    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QDir::toNativeSeparators(templ)));
    // The template has to be checked before its copy gets the real name. A start copies just the
    // databases that are missing, so a bad KnVyp.mdb would be taken for an existing one next time.
    EXPECT_FALSE(QFileInfo::exists(folder.dataFile(QStringLiteral("KnVyp.mdb"))));
    EXPECT_TRUE(leftovers(folder.dataPath()).isEmpty());
}

TEST_F(AppTest, ADataFolderThatCannotBeCreatedStopsStartUp)
{
    // A file named Data stands where the folder should be.
    writeBytes(folder.path() + QStringLiteral("Data"), "nie priecinok");
    auto main = makeMain();
    EXPECT_FALSE(main->startUp());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(
        QDir::toNativeSeparators(folder.path() + QStringLiteral("Data"))));
    EXPECT_EQ(readBytes(folder.path() + QStringLiteral("Data")), QByteArray("nie priecinok"));
}

// Accepted before, the first save then failed with an English text.
TEST_F(AppTest, AReadOnlyDataFolderOrDatabaseStopsStartUpNamingIt)
{
    folder.createData();
    const QString data = folder.dataPath();
    struct Case
    {
        QString protect;
        QString named;
    };
    // absolutePath() drops the closing slash of the data folder, so the text is found whether or
    // not the message shows one.
    for (const Case& c :
         {Case{QDir(data).absolutePath(), QDir(data).absolutePath()},
          Case{data + QStringLiteral("KnUziv.mdb"), data + QStringLiteral("KnUziv.mdb")}}) {
        SCOPED_TRACE(c.protect.toStdString());
        const QByteArray before = readBytes(data + QStringLiteral("KnUziv.mdb"));
        WriteProtect guard(c.protect);
        // Skipping leaves the whole test, not just this row.
        if (!guard.ok())
            GTEST_SKIP() << "this file system cannot refuse writing";
        dialogs.clear();
        auto main = makeMain();
        EXPECT_FALSE(main->startUp());
        const QStringList texts = dialogs.messages();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(QDir::toNativeSeparators(c.named))) << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("len na čítanie"))) << texts[0].toStdString();
        EXPECT_EQ(readBytes(data + QStringLiteral("KnUziv.mdb")), before);
    }
}

TEST_F(AppTest, AReadOnlyTemplateGivesAWritableDatabase)
{
    const QString templ = folder.file(QStringLiteral("Sablona_Knihy.mdb"));
    // QFile::copy() hands the source's permissions on to the copy, so a plain copy of this
    // template would be a read-only database, which start-up refuses.
    ASSERT_TRUE(QFile::setPermissions(templ, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    addTitle(main->Data1(), QStringLiteral("Kronika"));
    EXPECT_EQ(main->Data1().recordCount(), 1);
}

} // namespace
} // namespace brelova::test

namespace brelova::test {
namespace {

// The databases start-up opens wait for another workstation's lock with the event loop
// running: here a timer of it is what lets the other connection go.
TEST_F(AppTest, TheLibraryDatabasesWaitWithTheEventLoopRunning)
{
    auto main = startedMain();
    store::Database other(folder.dataPath() + QStringLiteral("Knihy.mdb"), DbKind::Titles);
    // The transaction sits in a unique_ptr so that the timer can end it while the test is still
    // inside addTitle().
    auto held = std::make_unique<store::Database::WriteTransaction>(other);
    bool released = false;
    // The timer belongs to this same thread, so it can fire after 300 ms only if addTitle() keeps
    // handling events as it waits. A wait that blocked the thread would hold up the release it is
    // waiting for.
    QTimer::singleShot(300, [&] {
        held->commit();
        held.reset();
        released = true;
    });
    QElapsedTimer waited;
    waited.start();
    addTitle(main->Data1(), QStringLiteral("Počkal"));
    EXPECT_TRUE(released);
    // A shorter wait than the limit shows that the release ended it and not the timeout.
    EXPECT_LT(waited.elapsed(), store::Database::kBusyTimeoutMs);
    EXPECT_EQ(main->Data1().recordCount(), 1);
    // An override cursor set during the wait has to be taken off again.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace brelova::test
