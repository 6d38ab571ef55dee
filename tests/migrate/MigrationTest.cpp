/*
 * Checks how an earlier installation's tables and text files are taken over into the program's
 * Data folder, from a single record up to the finished tool. mapRecord() gets rows written out
 * here, and copyTable() gets the records of a Jet sample and a fresh store file. The MigrationTool
 * tests start the tool as a process on an old installation built by SetUp(), then judge it by exit
 * code, messages and a hash of Data, which must not change when the tool refuses. The last test
 * lets the tool prepare tables on a server.
 */
#include "migrate/Migration.h"
#include "store/Database.h"
#include "store/ForeignDatabase.h"
#include "store/JetFile.h"
#include "store/Library.h"
#include "store/RecordSet.h"
#include "support/JetSamples.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace brelova::migrate {
namespace {

using store::Database;
using store::DbKind;
using store::JetFile;

// EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value. If
// the file does not open, the test is marked as failed and goes on with an empty array.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Replaces the whole file: Truncate keeps no tail of a longer earlier content. A failed ASSERT
// leaves this function but not the test that called it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(MapRecord, TakesValuesAsStoredAndSaysWhyNot)
{
    const store::TableDef& knihy = store::tableDef(DbKind::Titles);
    // The source's fields, in its own order; each row below gives its values in this order. "id"
    // has to be matched to the program's ID in spite of its case, and Navyse is a field the
    // program does not have, which must not get the record refused.
    const QStringList cols{"id", "Typ", "Titul", "Cena", "DatumNadob", "Autor", "Navyse"};
    // The first three cases are records that are taken, and the checks after the loop reach them
    // by index 0, 1 and 2. New cases belong after them.
    const struct
    {
        const char* what;
        QVariantList row;
        const char* reason; // nullptr: taken
    } cases[] = {
        {"numbers",
         {qlonglong(7), qlonglong(1), "Ďaleko", 12.5, "5.9.2002", QVariant(), "x"},
         nullptr},
        {"digits", {"8", "3", "T", "3", "1.1.0999", "A", QVariant()}, nullptr},
        {"whole real", {9.0, 2.0, "T", QVariant(), QVariant(), QVariant(), QVariant()}, nullptr},
        {"no ID",
         {QVariant(), qlonglong(1), "T", QVariant(), QVariant(), QVariant(), QVariant()},
         "chýba ID"},
        {"zero ID",
         {qlonglong(0), qlonglong(1), "T", QVariant(), QVariant(), QVariant(), QVariant()},
         "ID „0“ nie je kladné celé číslo"},
        {"text ID",
         {"x1", qlonglong(1), "T", QVariant(), QVariant(), QVariant(), QVariant()},
         "ID „x1“ nie je kladné celé číslo"},
        {"text type",
         {qlonglong(5), "kniha", "T", QVariant(), QVariant(), QVariant(), QVariant()},
         "pole Typ: „kniha“ nie je celé číslo"},
        {"binary",
         {qlonglong(5), qlonglong(0), QByteArray("\x01\x02"), QVariant(), QVariant(), QVariant(),
          QVariant()},
         "pole Titul obsahuje binárne údaje, nie text"},
    };
    for (const auto& c : cases) {
        const MappedRecord m = mapRecord(knihy, cols, c.row);
        if (!c.reason) {
            ASSERT_TRUE(m.values.has_value()) << c.what << ": " << m.reason.toStdString();
            // A taken record has one value for each column of the program's table, however many
            // fields the source has: seven here, one of them unknown to the program.
            ASSERT_EQ(m.values->size(), qsizetype(knihy.columns.size()));
        } else {
            EXPECT_FALSE(m.values.has_value()) << c.what;
            EXPECT_EQ(m.reason, QString::fromUtf8(c.reason)) << c.what;
        }
    }
    // Finds a value by the name of the program's column. Use it on a taken record and with a
    // column the table has; there is no check for either.
    const QStringList names = knihy.columnNames();
    auto at = [&](const MappedRecord& m, const char* field) {
        return m.values->at(names.indexOf(QLatin1String(field)));
    };
    const MappedRecord first = mapRecord(knihy, cols, cases[0].row);
    EXPECT_EQ(at(first, "ID"), QVariant(qlonglong(7)));
    EXPECT_EQ(at(first, "Titul"), QVariant(QStringLiteral("Ďaleko")));
    // The number 12.5 comes out as text here, while the text "3" given for Typ in the second case
    // comes out as the integer 3. The program's column decides the type, not the source.
    EXPECT_EQ(at(first, "Cena"), QVariant(QStringLiteral("12.5")));
    EXPECT_EQ(at(first, "DatumNadob"), QVariant(QStringLiteral("5.9.2002")));
    EXPECT_TRUE(at(first, "Autor").isNull());
    EXPECT_TRUE(at(first, "DatumVyrad").isNull()) << "a field the source lacks stays absent";
    const MappedRecord digits = mapRecord(knihy, cols, cases[1].row);
    EXPECT_EQ(at(digits, "ID"), QVariant(qlonglong(8)));
    EXPECT_EQ(at(digits, "Typ"), QVariant(qlonglong(3)));
    // A real without a fraction counts as an integer: 2.0 becomes 2.
    EXPECT_EQ(at(mapRecord(knihy, cols, cases[2].row), "Typ"), QVariant(qlonglong(2)));
}

// The program's table of `kind` made of a sample table: the sample's fields renamed, the other
// fields of the program present and absent in every row.
JetFile::Table asProgramTable(const JetFile::Table& sample, DbKind kind,
                              const std::vector<std::pair<QString, QString>>& fields)
{
    const store::TableDef& def = store::tableDef(kind);
    // Keeps the fields named in the list, under their new names. A new name that the program does
    // not know, such as Krajina, stays in the table, so a test can see how it is reported.
    JetFile::Table t = test::pickFields(sample, def.name, fields);
    for (const store::ColumnDef& c : def.columns)
        if (t.columnIndex(c.name) < 0) {
            // The new column goes to the end, and each row then gets a null at its end. Both steps
            // belong together: a row must have as many values as there are columns.
            t.columns.push_back({c.name, JetFile::Type::Text});
            for (QVariantList& r : t.rows)
                r << QVariant();
        }
    return t;
}

TEST(CopyTable, AJetTableBecomesTheProgramsRecordsWithItsIdsAndDates)
{
    BRELOVA_JET_SAMPLE(nwind, "nwind.mdb");
    const JetFile sample = JetFile::read(nwind);
    // The sample's orders stand in for an earlier installation's loans.
    JetFile::Table loans = asProgramTable(*sample.table(QStringLiteral("Orders")), DbKind::Loans,
                                          {{"OrderID", "ID"},
                                           {"ShipName", "Titul"},
                                           {"EmployeeID", "TitulID"},
                                           {"ShipVia", "Typ"},
                                           {"CustomerID", "RC"},
                                           {"OrderDate", "Pozicane"},
                                           {"ShippedDate", "Vratene"},
                                           {"Freight", "KtoPozical"},
                                           {"ShipCountry", "Krajina"}});
    // An ASSERT, because rows 5 and 6 are used below and the expected counts are built on this
    // number.
    ASSERT_EQ(loans.rows.size(), 830u);
    // Two records the store cannot take: a second one with an ID already used, one with none.
    QVariantList again = loans.rows[5];
    // Both extra records are copies, not references: push_back() may move the rows in memory, and
    // the original row 6 must keep its ID.
    QVariantList none = loans.rows[6];
    // Value 0 is the ID, as OrderID stands first in the list of fields.
    none[0] = QVariant();
    loans.rows.push_back(again);
    loans.rows.push_back(none);
    // The changed table is packed into a source for copyTable() as if it had been read from the
    // sample file, which itself stays as it is.
    const auto source = store::jetCopy(nwind, DbKind::Loans, JetFile(sample.format(), {loans}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KnVyp.mdb"));
    // The target starts as an empty database of the loans' kind; it must exist before it is
    // opened.
    store::createDatabaseFile(DbKind::Loans, path);
    Database target(path, DbKind::Loans);
    const TableReport r = copyTable(*source, target, DbKind::Loans);
    // 830 orders and the two added records are read, and the same 830 are written. A refused
    // record does not stop the others.
    EXPECT_EQ(r.read, 832);
    EXPECT_EQ(r.written, 830);
    // Records are counted from 1, so the two added at the end are 831 and 832. The first one
    // repeats the ID of rows[5], which was written before it; the message names that ID.
    EXPECT_EQ(r.refused, (QStringList{
                             QStringLiteral("záznam 831 (ID %1): ID %1 má už iný záznam.")
                                 .arg(again[0].toLongLong()),
                             QStringLiteral("záznam 832: chýba ID."),
                         }));
    // An unknown field is reported once for the table and does not get its records refused.
    EXPECT_EQ(r.ignoredFields, QStringList{QStringLiteral("Krajina")});

    store::RecordSet rs(target, QStringLiteral("Vypozicky"));
    EXPECT_EQ(rs.recordCount(), 830);
    rs.setIndex(QStringLiteral("ID"));
    rs.seek(QStringLiteral("10248"));
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.text(QStringLiteral("Titul")), QStringLiteral("Vins et alcools Chevalier"));
    EXPECT_EQ(rs.text(QStringLiteral("RC")), QStringLiteral("VINET"));
    // As libmdb's own date form shows them: 04.08.1994, 16.08.1994.
    EXPECT_EQ(rs.text(QStringLiteral("Pozicane")), QStringLiteral("4.8.1994"));
    EXPECT_EQ(rs.text(QStringLiteral("Vratene")), QStringLiteral("16.8.1994"));
    // EmployeeID was a number and stays one; the freight, also a number, becomes text because it
    // goes into a text column.
    EXPECT_EQ(rs.field(QStringLiteral("TitulID")), QVariant(qlonglong(5)));
    EXPECT_EQ(rs.text(QStringLiteral("KtoPozical")), QStringLiteral("32.38"));
    // Kod2 was added by asProgramTable() without a value, and absent must stay null rather than
    // become an empty text.
    EXPECT_TRUE(rs.isNull(QStringLiteral("Kod2")));
    // The store goes on counting after the highest ID taken over.
    rs.addNew();
    // The new record has its ID before it is saved. 11077 is the last of the 830 orders that begin
    // with 10248, so a higher number cannot meet one taken over. cancelUpdate() then drops the
    // record.
    EXPECT_GT(rs.field(QStringLiteral("ID")).toLongLong(), 11077);
    rs.cancelUpdate();
}

// What one run of the tool left behind. The code is -1 before a run and -2 when the process did
// not end normally, so neither can be taken for the codes 0, 1 and 2 that the tests expect.
struct ToolRun
{
    int code = -1;
    QString out, err;
};

// Starts the tool with the given arguments, waits for its end and collects its output.
ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.setProgram(QStringLiteral(BRELOVA_MIGRATE_TOOL));
    p.setArguments(args);
    p.start();
    EXPECT_TRUE(p.waitForStarted());
    // Closes the tool's standard input, so that a read from it meets the end at once instead of
    // waiting for a user.
    p.closeWriteChannel();
    // A guard against a hanging tool, not a measure of speed.
    EXPECT_TRUE(p.waitForFinished(120000));
    ToolRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Both streams are read as UTF-8, since the messages the tests look for have Slovak letters in
    // them.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Builds the old installation under root and gives the tool a separate folder, program, to write
// to. Both are temporary, so a test may damage or rename files as it likes. A test changes the
// source or Data, calls run() and then looks at last and at the files.
class MigrationTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ends in a slash because file names are appended to it as they are.
        old = root.path() + QStringLiteral("/stara/Data/");
        ASSERT_TRUE(QDir().mkpath(old));
        // An earlier installation in SQLite files standing in for its Access files.
        for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans})
            store::createDatabaseFile(k, old + store::databaseDef(k).fileName);
        // The databases opened from here on are local, so they are closed when SetUp() ends and
        // the tool finds finished files.
        Database titles(old + QStringLiteral("Knihy.mdb"), DbKind::Titles);
        // The IDs have gaps, so a copy that numbered the titles anew would be noticed: 3, 7 and 12
        // would become 1, 2 and 3.
        for (const auto& [id, titul] :
             std::vector<std::pair<int, QString>>{{3, QStringLiteral("Čierne jazero")},
                                                  {7, QStringLiteral("Ábel")},
                                                  {12, QStringLiteral("Zem")}})
            titles.exec(
                QStringLiteral("INSERT INTO Knihy (ID, Typ, Titul, DatumNadob) VALUES (?, 0, ?, "
                               "'5.9.2002')"),
                {id, titul});
        Database borrowers(old + QStringLiteral("KnUziv.mdb"), DbKind::Borrowers);
        borrowers.exec(QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, DatVyrad) "
                                      "VALUES ('950101/1111', 'Peter', 'Šimko', ' ')"));
        Database loans(old + QStringLiteral("KnVyp.mdb"), DbKind::Loans);
        // Loan 40 points to title 7 and to the borrower above. It stays right only if the IDs are
        // taken over unchanged.
        loans.exec(QStringLiteral("INSERT INTO Vypozicky (ID, Titul, TitulID, RC, Vratene) "
                                  "VALUES (40, 'Ábel', 7, '950101/1111', '0')"));
        // One of these texts holds a byte that is not valid UTF-8, so reading and writing it as
        // such text would change it; the files have to be copied byte for byte. vydavatel.inf is
        // left out, which the tool has to report without failing.
        texts = {{QStringLiteral("id.inf"), QByteArray("0-17\r\n")},
                 {QStringLiteral("periodika.inf"), QByteArray("Vlas\x9d\r\n")},
                 {QStringLiteral("DelTit.txt"), QByteArray("\"ID\", \"Titul\"\r\n")}};
        for (const auto& [name, bytes] : texts)
            writeBytes(old + name, bytes);
    }
    QString data() const { return program.dataPath(); }
    // Passes the folder above the old Data, with further options standing before it. The whole
    // result stays in last; the return value is the standard output cut into lines, without empty
    // ones.
    QStringList run(const QStringList& extra = {})
    {
        last = runTool(QStringList{QStringLiteral("--folder"), program.path()} + extra +
                       QStringList{root.path() + QStringLiteral("/stara")});
        return last.out.split(u'\n', Qt::SkipEmptyParts);
    }
    // Covers the name and content of each file in Data, so a file added, removed, renamed or
    // changed gives another hash. The sorting by name keeps the order, and with it the hash, the
    // same from call to call.
    QByteArray dataHash()
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString& name : QDir(data()).entryList(QDir::Files, QDir::Name)) {
            h.addData(name.toUtf8());
            h.addData(readBytes(data() + name));
        }
        return h.result();
    }
    // The tool's temporary files go by this pattern. None may stay in Data after a run, whether it
    // succeeded or was refused.
    QStringList leftovers()
    {
        return QDir(data()).entryList({QStringLiteral("*.migrate-*")}, QDir::Files);
    }

    QTemporaryDir root;
    // With false the folder starts without databases; a test that needs empty ones calls
    // createData() first.
    test::TempProgramFolder program{false};
    QString old;
    std::vector<std::pair<QString, QByteArray>> texts;
    // The latest run. run() overwrites it, and so do the tests that call runTool() themselves to
    // leave out the usual arguments.
    ToolRun last;
};

TEST_F(MigrationTool, TakesEverythingOverAndChecksTheCounts)
{
    const QStringList out = run();
    ASSERT_EQ(last.code, 0) << last.err.toStdString();
    EXPECT_TRUE(out.contains(
        QStringLiteral("Knihy (Knihy.mdb, SQLite): prečítaných 3, zapísaných 3, neprevzatých 0.")))
        << last.out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(
        "Uzivatelia (KnUziv.mdb, SQLite): prečítaných 1, zapísaných 1, neprevzatých 0.")));
    EXPECT_TRUE(out.contains(QStringLiteral("Súbor vydavatel.inf v zdroji nie je.")));
    // The check of the counts is the last line, after the files have been taken over.
    EXPECT_EQ(out.last(),
              QStringLiteral("Kontrola: počty súhlasia (Knihy 3, Uzivatelia 1, Vypozicky 1)."));
    for (const auto& [name, bytes] : texts)
        EXPECT_EQ(readBytes(data() + name), bytes) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("vydavatel.inf")));
    EXPECT_TRUE(leftovers().isEmpty());

    // The program's own files, with the IDs the loans name.
    Database titles(data() + QStringLiteral("Knihy.mdb"), DbKind::Titles);
    store::RecordSet rs(titles, QStringLiteral("Knihy"));
    rs.setIndex(QStringLiteral("ID"));
    rs.seek(QStringLiteral("7"));
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.text(QStringLiteral("Titul")), QStringLiteral("Ábel"));
    EXPECT_TRUE(rs.isNull(QStringLiteral("DatumVyrad")));
    rs.addNew();
    // The highest ID taken over is 12, so the next one is 13, not 4 as a count of the three titles
    // would give.
    EXPECT_EQ(rs.field(QStringLiteral("ID")), QVariant(qlonglong(13)));
    rs.cancelUpdate();
    Database loans(data() + QStringLiteral("KnVyp.mdb"), DbKind::Loans);
    EXPECT_EQ(loans.scalar(QStringLiteral("SELECT TitulID FROM Vypozicky WHERE ID = 40")),
              QVariant(qlonglong(7)));

    // A second run finds records and changes nothing; --force takes over again.
    const QByteArray before = dataHash();
    run();
    // Code 1 means refused. The reason goes to the error output, and the standard output stays
    // empty.
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(last.err.contains(QStringLiteral("--force"))) << last.err.toStdString();
    EXPECT_TRUE(last.out.isEmpty());
    EXPECT_EQ(dataHash(), before);
    run({QStringLiteral("--force")});
    EXPECT_EQ(last.code, 0) << last.err.toStdString();
    // Three, not six: taking over again does not add the titles a second time.
    EXPECT_EQ(titles.scalar(QStringLiteral("SELECT count(*) FROM Knihy")).toInt(), 3);
}

TEST_F(MigrationTool, RefusesWhatItCannotTakeOverAndChangesNothing)
{
    // Empty databases are in place before the first run, so their hash can show that none of the
    // refusals below has touched them.
    program.createData();
    const QByteArray empty = dataHash();
    // A source without its loans.
    QFile::rename(old + QStringLiteral("KnVyp.mdb"), old + QStringLiteral("KnVyp.bak"));
    run();
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(last.err.contains(QStringLiteral("chýba KnVyp.mdb"))) << last.err.toStdString();
    // A damaged source file: nothing of the other two is taken either.
    writeBytes(old + QStringLiteral("KnVyp.mdb"), QByteArray(5000, 'x'));
    run();
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(last.err.contains(QStringLiteral("KnVyp.mdb"))) << last.err.toStdString();
    EXPECT_EQ(dataHash(), empty);
    EXPECT_TRUE(leftovers().isEmpty());
    // The damaged file has to go first, since QFile::rename() does not overwrite an existing file.
    QFile::remove(old + QStringLiteral("KnVyp.mdb"));
    QFile::rename(old + QStringLiteral("KnVyp.bak"), old + QStringLiteral("KnVyp.mdb"));
    // The program's own Data as the source.
    last = runTool({QStringLiteral("--folder"), program.path(), data()});
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(last.err.contains(QStringLiteral("samotného programu"))) << last.err.toStdString();
    // Usage errors.
    last = runTool({QStringLiteral("--folder"), program.path()});
    // Wrong usage has a code of its own, 2, apart from the 1 for a source or target the tool
    // refuses. Here the source is missing; below, the option is unknown.
    EXPECT_EQ(last.code, 2);
    last = runTool({QStringLiteral("--bad"), old});
    EXPECT_EQ(last.code, 2);
    EXPECT_EQ(dataHash(), empty);
}

TEST_F(MigrationTool, AnAccessFileInDataIsKeptUnlessForced)
{
    BRELOVA_JET_SAMPLE(nwind, "nwind.mdb");
    program.createData();
    // QFile::copy() does not overwrite, so the empty database has to make room for the Access
    // file.
    ASSERT_TRUE(QFile::remove(data() + QStringLiteral("KnUziv.mdb")));
    ASSERT_TRUE(QFile::copy(nwind, data() + QStringLiteral("KnUziv.mdb")));
    const QByteArray before = dataHash();
    run();
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(last.err.contains(QStringLiteral("nie je prázdna databáza programu")))
        << last.err.toStdString();
    EXPECT_EQ(dataHash(), before);
    run({QStringLiteral("--force")});
    EXPECT_EQ(last.code, 0) << last.err.toStdString();
    // With --force the Access file gives way to a database in the program's own format.
    EXPECT_EQ(store::fileFormat(data() + QStringLiteral("KnUziv.mdb")), store::FileFormat::SQLite);
}

TEST_F(MigrationTool, AnAccessSourceThatTheReaderRefusesIsNamed)
{
    BRELOVA_JET_SAMPLE(jet4, "DateTestDatabase.mdb");
    // A truncated Access file standing where the titles are.
    writeBytes(old + QStringLiteral("Knihy.mdb"), readBytes(jet4).left(10000));
    run();
    EXPECT_EQ(last.code, 1);
    EXPECT_TRUE(last.err.contains(QStringLiteral("je poškodená"))) << last.err.toStdString();
    // createData() was not called in this test, so a Knihy.mdb in Data could only have come from
    // the refused run.
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("Knihy.mdb")));
    // An intact Access file without the program's table.
    writeBytes(old + QStringLiteral("Knihy.mdb"), readBytes(jet4));
    run();
    EXPECT_EQ(last.code, 1);
    // This file can be read but has other tables, so the message names the missing table instead
    // of damage.
    EXPECT_TRUE(last.err.contains(QStringLiteral("nemá tabuľky a polia, ktoré program očakáva: "
                                                 "chýba tabuľka Knihy.")))
        << last.err.toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
}

} // namespace
} // namespace brelova::migrate

namespace brelova::migrate {
namespace {

TEST(MigrationInit, MakesTheServersTablesOnceAndRefusesAPasswordInTheConnection)
{
    BRELOVA_REQUIRE_SERVER(server, false);
    const QStringList init{QStringLiteral("--init"), QStringLiteral("--connection"),
                           server->connection()};
    const ToolRun first = runTool(init);
    EXPECT_EQ(first.code, 0) << qPrintable(first.err);
    EXPECT_EQ(first.out, QStringLiteral("Na serveri sú pripravené tabuľky knižnice (verzia 1).\n"));
    // Opening the library on the server shows that the prepared tables can be used, not just that
    // the tool reported them.
    auto lib = store::Library::openServer(server->connect());
    EXPECT_EQ(lib->titles().recordCount(), 0);
    // One record is stored so that a second run that made the tables anew would be noticed: the
    // count would fall from 1 to 0.
    lib->titles().addNew();
    lib->titles().setField(QStringLiteral("Titul"), QStringLiteral("Les"));
    lib->titles().update();

    const ToolRun second = runTool(init);
    EXPECT_NE(second.code, 0);
    EXPECT_TRUE(second.err.contains(QStringLiteral("už tabuľky knižnice má; nič sa nezmenilo")))
        << qPrintable(second.err);
    EXPECT_EQ(lib->titles().recordCount(), 1);

    // The connection is the one that worked above, with a password added, so the password is what
    // gets it refused.
    const ToolRun refused = runTool({QStringLiteral("--init"), QStringLiteral("--connection"),
                                     server->connection() + QStringLiteral(" password=tajne")});
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("obsahuje heslo"))) << qPrintable(refused.err);
    // The message may say that a password is there but must not repeat it, since error output can
    // end up in logs.
    EXPECT_FALSE(refused.err.contains(QStringLiteral("tajne")));
}

} // namespace
} // namespace brelova::migrate
