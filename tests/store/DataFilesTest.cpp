/*
 * Runs one set of checks against three ways of keeping named text files: a folder, a table in a
 * SQLite file and a table on a server. The fixture makes a fresh place for each test, the test
 * opens workstations on it, and what one writes is read back through another or through itself. A
 * missing file, an empty file and a failed read have to stay three different answers. The tests
 * without a parameter set up their files by hand, to reach states such as an unreadable file or an
 * abandoned lock.
 */
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "support/TestServer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace brelova;
using namespace brelova::store;

namespace {

// One workstation's view of the shared files, with what it needs kept open.
struct Workstation
{
    // Has to stay declared before files: members are destroyed in reverse, so the TableFiles goes
    // before the Database it was built on. Null for a folder, which needs no connection.
    std::unique_ptr<Database> db;
    std::unique_ptr<DataFiles> files;
    DataFiles& operator*() const { return *files; }
    DataFiles* operator->() const { return files.get(); }
};

// A place the library keeps its text files in. Every open() is one more workstation on the
// same files.
class Place
{
public:
    virtual ~Place() = default;
    virtual Workstation open() = 0;
    // False when the place needs the test server and there is none.
    virtual bool available() const { return true; }
};

class FolderPlace : public Place
{
public:
    Workstation open() override
    {
        return {nullptr, std::make_unique<FolderFiles>(m_dir.path() + u'/')};
    }

private:
    QTemporaryDir m_dir;
};

// The table in a SQLite library file, as tests and single-computer tools can make it.
class SqliteTablePlace : public Place
{
public:
    SqliteTablePlace() : m_path(m_dir.filePath(QStringLiteral("Knihy.mdb")))
    {
        // Done once per place: the file and the table exist before the first open(), and this
        // connection is closed when the constructor ends. createDatabaseFile alone does not make
        // the table; a test below relies on that.
        createDatabaseFile(DbKind::Titles, m_path);
        Database db(m_path, DbKind::Titles);
        db.exec(TableFiles::createStatement(QStringLiteral("BLOB")));
    }
    Workstation open() override
    {
        auto db = std::make_unique<Database>(m_path, DbKind::Titles, Database::Mode::Library,
                                             Database::Check::Schema);
        auto files = std::make_unique<TableFiles>(*db, TableFiles::RowLock::Transaction);
        return {std::move(db), std::move(files)};
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The server's table Subory, as Library::openServer uses it; each workstation its connection.
class ServerTablePlace : public Place
{
public:
    Workstation open() override
    {
        // m_server is null without a server, so open() may be called only when available() is
        // true; SetUp sees to that by ending the test first.
        auto db = std::make_unique<Database>(m_server->connect(), DbKind::Titles);
        auto files = std::make_unique<TableFiles>(*db, TableFiles::RowLock::ForUpdate);
        return {std::move(db), std::move(files)};
    }
    bool available() const override { return m_server != nullptr; }

private:
    std::unique_ptr<test::TestServer> m_server = test::TestServer::make();
};

struct PlaceKind
{
    const char* name;
    // A maker and not a finished Place, because the array is built once per program while a test
    // must start with no files left from another.
    std::function<std::unique_ptr<Place>()> make;
};

const PlaceKind kPlaces[] = {
    {"folder", [] { return std::make_unique<FolderPlace>(); }},
    {"sqlite_table", [] { return std::make_unique<SqliteTablePlace>(); }},
    {"server_table", [] { return std::make_unique<ServerTablePlace>(); }},
};

class DataFilesTest : public ::testing::TestWithParam<PlaceKind>
{
protected:
    std::unique_ptr<Place> place = GetParam().make();

    // Both macros return from SetUp, and GoogleTest then leaves the test body out, so a body does
    // not run on a place that is not available.
    void SetUp() override
    {
        if (place->available())
            return;
        if (test::TestServer::required())
            FAIL() << "BRELOVA_TEST_PG is not set";
        GTEST_SKIP() << "no test server (BRELOVA_TEST_PG)";
    }
};

// The next number; takes its time, so that an update that does not hold the file lets the
// other workstation in between its read and its write.
QByteArray decimal(const std::optional<QByteArray>& bytes)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // No file counts as zero, so the first update writes 1; from 39 comes 40.
    return QByteArray::number(bytes ? bytes->toLongLong() + 1 : 1);
}

} // namespace

TEST_P(DataFilesTest, AnotherWorkstationReadsTheExactBytesWritten)
{
    Workstation a = place->open();
    Workstation b = place->open();
    const FileContent missing = b->read(QStringLiteral("periodika.inf"));
    EXPECT_FALSE(missing.exists);
    EXPECT_FALSE(missing.failed());

    QByteArray large;
    for (int i = 0; i < 20000; ++i)
        large += "\"" + QByteArray::number(i) + "\", \"Dom\xA0v str\xE1ni\"\r\n";
    // Some of the bytes are not valid UTF-8 and one is zero, so a store that passed them through
    // text would change them. The length 15 is given because the constructor would otherwise stop
    // at the zero after nula. The sizes run 0, 2, 18, 15 and then large: at the fourth, a write
    // that covered only the start would leave 3 old bytes behind.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("\r\n"),
        QByteArray("\x8A\x9E\xE1\xA0m\xF4j\r\nbez konca"),
        QByteArray("nula\0v strede\r\n", 15),
        large,
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        const FileResult w = a->write(QStringLiteral("periodika.inf"), bytes);
        ASSERT_TRUE(w) << w.error.toStdString();
        const FileContent c = b->read(QStringLiteral("periodika.inf"));
        EXPECT_TRUE(c.exists);
        EXPECT_FALSE(c.failed());
        EXPECT_EQ(c.bytes, bytes);
    }
    EXPECT_FALSE(b->read(QStringLiteral("vydavatel.inf")).exists) << "files stay apart by name";
}

TEST_P(DataFilesTest, EnsureCreatesOnlyAMissingFileAndRemoveTakesItAway)
{
    Workstation a = place->open();
    const QString name = QStringLiteral("DelTit.txt");
    ASSERT_TRUE(a->ensure(name, "\"ID\"\r\n"));
    EXPECT_EQ(a->read(name).bytes, QByteArray("\"ID\"\r\n"));
    ASSERT_TRUE(a->write(name, "\"ID\"\r\n\"7\"\r\n"));
    ASSERT_TRUE(a->ensure(name, "\"ID\"\r\n"));
    EXPECT_EQ(a->read(name).bytes, QByteArray("\"ID\"\r\n\"7\"\r\n")) << "kept as it was";

    ASSERT_TRUE(a->remove(name));
    EXPECT_FALSE(a->read(name).exists);
    EXPECT_TRUE(a->remove(name)) << "a missing file is no failure";
}

TEST_P(DataFilesTest, UpdateGetsTheCurrentBytesAndMayLeaveThem)
{
    Workstation a = place->open();
    const QString name = QStringLiteral("id.inf");
    std::vector<std::optional<QByteArray>> seen;
    // Builds a callback for update() that notes the bytes it is given and answers with next, where
    // an empty answer leaves the file as it is. next is copied into the inner lambda, because the
    // parameter of record is gone when update() calls it.
    auto record = [&](std::optional<QByteArray> next) {
        return [&seen, next](const std::optional<QByteArray>& current) {
            seen.push_back(current);
            return next;
        };
    };
    ASSERT_TRUE(a->update(name, record(std::nullopt)));
    EXPECT_FALSE(a->read(name).exists) << "nothing written, nothing made";
    ASSERT_TRUE(a->update(name, record(QByteArray("ID0 = 1\r\n"))));
    ASSERT_TRUE(a->update(name, record(std::nullopt)));
    ASSERT_TRUE(a->update(name, record(QByteArray("ID0 = 2\r\n"))));
    EXPECT_EQ(a->read(name).bytes, QByteArray("ID0 = 2\r\n"));
    // One call per update, also for the two that answered with nothing. The fourth still sees ID0
    // = 1, since the third changed nothing.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::nullopt);
    EXPECT_EQ(seen[1], std::nullopt);
    EXPECT_EQ(seen[2], QByteArray("ID0 = 1\r\n"));
    EXPECT_EQ(seen[3], QByteArray("ID0 = 1\r\n"));
}

// Two workstations counting in one file at the same time: no update falls between another's
// read and write, also while the file does not exist yet.
TEST_P(DataFilesTest, UpdatesOfTwoWorkstationsAtOnceLoseNothing)
{
    constexpr int kEach = 40;
    // Each thread opens its own workstation, so they share no connection. open() runs on both at
    // once and must therefore not change the place. The failure counters are separate too and are
    // read only after join().
    auto count = [this](int* failures) {
        Workstation w = place->open();
        for (int i = 0; i < kEach; ++i)
            if (!w->update(QStringLiteral("id.inf"), decimal))
                ++*failures;
    };
    int failuresA = 0;
    int failuresB = 0;
    std::thread a(count, &failuresA);
    std::thread b(count, &failuresB);
    a.join();
    b.join();
    EXPECT_EQ(failuresA + failuresB, 0);
    Workstation w = place->open();
    // 40 updates from each thread, starting with no file, make 80; a lost one would leave a
    // smaller number.
    EXPECT_EQ(w->read(QStringLiteral("id.inf")).bytes, QByteArray::number(2 * kEach));
}

INSTANTIATE_TEST_SUITE_P(Places, DataFilesTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is there but cannot be read is never taken for a missing one: an update that
// read "missing" would write a fresh file over it.
TEST(DataFiles, AnUnreadableFileIsAFailureNotAMissingFile)
{
    QTemporaryDir dir;
    FolderFiles folder(dir.path() + u'/');
    // A directory under the file's name: something is there, yet it cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DelUziv.txt")));

    const QString noTable = dir.filePath(QStringLiteral("Knihy.mdb"));
    // The table's counterpart: a valid database in which the files table was not created.
    createDatabaseFile(DbKind::Titles, noTable);
    Database db(noTable, DbKind::Titles);
    TableFiles table(db, TableFiles::RowLock::Transaction);

    for (DataFiles* files : {static_cast<DataFiles*>(&folder), static_cast<DataFiles*>(&table)}) {
        const FileContent c = files->read(QStringLiteral("DelUziv.txt"));
        EXPECT_FALSE(c.exists);
        EXPECT_TRUE(c.failed());
        // update() has to give up after the failed read, before it asks for new bytes; the answer
        // would otherwise be written over what could not be read.
        bool called = false;
        const FileResult u =
            files->update(QStringLiteral("DelUziv.txt"), [&](const std::optional<QByteArray>&) {
                called = true;
                return std::optional<QByteArray>("x");
            });
        EXPECT_FALSE(u);
        EXPECT_FALSE(u.error.isEmpty());
        EXPECT_FALSE(called);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("DelUziv.txt"))).isDir());
    const FileResult w = table.write(QStringLiteral("id.inf"), "ID0 = 1\r\n");
    EXPECT_FALSE(w);
    EXPECT_FALSE(w.error.isEmpty());
}

TEST(DataFiles, FolderFilesAreTheDataFolderFilesAndLeaveNoLockBehind)
{
    QTemporaryDir dir;
    FolderFiles files(dir.path() + u'/');
    QFile old(dir.filePath(QStringLiteral("vydavatel.inf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("SPN\r\n");
    old.close();
    EXPECT_EQ(files.read(QStringLiteral("vydavatel.inf")).bytes, QByteArray("SPN\r\n"));
    ASSERT_TRUE(
        files.update(QStringLiteral("vydavatel.inf"), [](const std::optional<QByteArray>& current) {
            return std::optional<QByteArray>(*current + "Slovart\r\n");
        }));
    // Hidden is listed too, so a lock or temporary file with a leading dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("vydavatel.inf")});
    QFile now(dir.filePath(QStringLiteral("vydavatel.inf")));
    ASSERT_TRUE(now.open(QIODevice::ReadOnly));
    EXPECT_EQ(now.readAll(), QByteArray("SPN\r\nSlovart\r\n"));
    EXPECT_EQ(files.shownName(QStringLiteral("id.inf")),
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("id.inf"))));
}

TEST(DataFiles, ALockFileLeftHalfWrittenByAKillIsTakenOver)
{
    QTemporaryDir dir;
    FolderFiles files(dir.path() + u'/');
    QFile lock(dir.filePath(QStringLiteral("id.inf.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close(); // empty: killed before it named its process
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // Puts the last change one second further back than kStaleLockMs, so the lock counts as
    // abandoned and the test need not wait for it to age. The cast comes before the minus, so the
    // negation is done in signed 64 bits.
    ASSERT_TRUE(lock.setFileTime(
        QDateTime::currentDateTimeUtc().addMSecs(-qint64(FolderFiles::kStaleLockMs) - 1000),
        QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_TRUE(files.update(QStringLiteral("id.inf"), [](const std::optional<QByteArray>&) {
        return std::optional<QByteArray>(QByteArray("ID0 = 1\r\n"));
    }));
    EXPECT_EQ(files.read(QStringLiteral("id.inf")).bytes, QByteArray("ID0 = 1\r\n"));
}
