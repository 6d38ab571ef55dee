/*
 * Checks the Jet reader in three layers: fileFormat() tells a file by its header, JetFile::read()
 * turns it into tables of QVariant rows, and jetCopy() or openForeignDatabase() serves such tables
 * through a Database and its RecordSets. Altered copies of the samples go into a QTemporaryDir,
 * and the tests write to those copies instead of the samples. Damage must end in an OpenError with
 * the right reason; where the outcome cannot be foretold, a successful read is accepted too. The
 * JetCopy cases rename columns of the sample's Employees so that they pass for the program's
 * pupils.
 */
#include "store/JetFile.h"
#include "store/ForeignDatabase.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "support/JetSamples.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace brelova::store {
namespace {

using test::jetSample;

// Looks a value up by column name. An unknown column gives a null QVariant, on which an isNull()
// check would hold, so the EXPECT_GE is what makes a misspelt name fail the test.
QVariant cell(const JetFile::Table& t, size_t row, const QString& column)
{
    const int c = t.columnIndex(column);
    EXPECT_GE(c, 0) << column.toStdString();
    return c < 0 ? QVariant() : t.rows.at(row).at(c);
}

// Uses EXPECT and not ASSERT because GoogleTest's ASSERT macros return without a value, which a
// function returning QByteArray cannot do. After a failed open the result is an empty array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// An ASSERT that fails here leaves only this helper, and the calling test goes on. The QFile
// closes as it goes out of scope, so the bytes are on disk for the caller's next read.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Both samples, a SQLite file and the foreign ones all carry the .mdb ending, so only the content
// can decide the answer.
TEST(JetFile, TellsTheFormatByTheHeader)
{
    BRELOVA_JET_SAMPLE(jet3, "nwind.mdb");
    BRELOVA_JET_SAMPLE(jet4, "DateTestDatabase.mdb");
    EXPECT_EQ(fileFormat(jet3), FileFormat::Jet3);
    EXPECT_EQ(fileFormat(jet4), FileFormat::Jet4);
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("a.mdb"));
    createDatabaseFile(DbKind::Pupils, sqlite);
    EXPECT_EQ(fileFormat(sqlite), FileFormat::SQLite);
    const QString other = dir.filePath(QStringLiteral("b.mdb"));
    // A block of 4096 bytes is as long as a Jet 4 page, so the file is turned down for what it
    // holds and not for being too short.
    writeAll(other, QByteArray(4096, 'x'));
    EXPECT_EQ(fileFormat(other), FileFormat::Other);
    // A file that does not exist is answered with Other; fileFormat() is not expected to throw for
    // it.
    EXPECT_EQ(fileFormat(dir.filePath(QStringLiteral("none.mdb"))), FileFormat::Other);
    // An Access 2007 file has its own header and is none of ours.
    QByteArray ace = readAll(jet4);
    // The new name is exactly 15 bytes long, like the stretch it replaces from offset 4 on.
    // Nothing behind it moves, so the rest of the file is still that of the Jet 4 sample.
    ace.replace(4, 15, "Standard ACE DB");
    writeAll(other, ace);
    EXPECT_EQ(fileFormat(other), FileFormat::Other);
}

// Compares the reader's result with known content of the sample: names, row counts, column types
// and single cells from the first, middle and last rows.
TEST(JetFile, ReadsAJet3FileWithItsTablesRowsAndAccents)
{
    BRELOVA_JET_SAMPLE(path, "nwind.mdb");
    const JetFile jet = JetFile::read(path);
    EXPECT_EQ(jet.format(), FileFormat::Jet3);
    const QStringList expected{"Order Details", "Orders",    "Products",  "Shippers", "Categories",
                               "Customers",     "Employees", "Suppliers", "Umsätze"};
    // Both lists are sorted before they are compared, so the order in which the reader lists
    // tables is left open, but one name too many fails just like a missing one.
    QStringList names = jet.tableNames();
    names.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    // ASSERT, because the lines below dereference what table() returns, and a null pointer would
    // end the whole test program.
    ASSERT_NE(jet.table(QStringLiteral("umsätze")), nullptr) << "letter case ignored";
    EXPECT_EQ(jet.table(QStringLiteral("Umsätze"))->rows.size(), 830u);

    const JetFile::Table& emp = *jet.table(QStringLiteral("Employees"));
    ASSERT_EQ(emp.rows.size(), 9u);
    ASSERT_EQ(emp.columns.size(), 17u);
    EXPECT_EQ(emp.columns[0].name, QStringLiteral("EmployeeID"));
    EXPECT_EQ(emp.columns[0].type, JetFile::Type::Integer);
    EXPECT_EQ(emp.columns[1].name, QStringLiteral("LastName"));
    EXPECT_EQ(emp.columns[1].type, JetFile::Type::Text);
    EXPECT_EQ(emp.columns[emp.columnIndex(QStringLiteral("BirthDate"))].type, JetFile::Type::Date);
    EXPECT_EQ(cell(emp, 0, QStringLiteral("EmployeeID")), QVariant(qlonglong(1)));
    EXPECT_EQ(cell(emp, 0, QStringLiteral("LastName")), QVariant(QStringLiteral("Davolio")));
    EXPECT_EQ(cell(emp, 0, QStringLiteral("FirstName")), QVariant(QStringLiteral("Nancy")));
    EXPECT_EQ(cell(emp, 0, QStringLiteral("Title")),
              QVariant(QStringLiteral("Sales Representative")));
    // Day and month come without leading zeros, and a value at midnight comes without a time: 8
    // December 1948 is "8.12.1948".
    EXPECT_EQ(cell(emp, 0, QStringLiteral("BirthDate")), QVariant(QStringLiteral("8.12.1948")));
    EXPECT_EQ(cell(emp, 8, QStringLiteral("EmployeeID")), QVariant(qlonglong(9)));
    EXPECT_EQ(cell(emp, 8, QStringLiteral("LastName")), QVariant(QStringLiteral("Dodsworth")));
    EXPECT_EQ(cell(emp, 8, QStringLiteral("FirstName")), QVariant(QStringLiteral("Anne")));
    // Absent values are null, not empty texts or zeros.
    EXPECT_TRUE(cell(emp, 1, QStringLiteral("ReportsTo")).isNull());
    EXPECT_TRUE(cell(emp, 4, QStringLiteral("Region")).isNull());
    EXPECT_EQ(cell(emp, 0, QStringLiteral("ReportsTo")), QVariant(qlonglong(2)));

    const JetFile::Table& cust = *jet.table(QStringLiteral("Customers"));
    ASSERT_EQ(cust.rows.size(), 91u);
    EXPECT_EQ(cell(cust, 1, QStringLiteral("CustomerID")), QVariant(QStringLiteral("ANATR")));
    EXPECT_EQ(cell(cust, 1, QStringLiteral("CompanyName")),
              QVariant(QStringLiteral("Ana Trujillo Emparedados y helados")));
    EXPECT_EQ(cell(cust, 1, QStringLiteral("Address")),
              QVariant(QStringLiteral("Avda. de la Constitución 2222")));
    EXPECT_EQ(cell(cust, 1, QStringLiteral("City")), QVariant(QStringLiteral("México D.F.")));

    // Yes/no as 1 and 0, money as a number.
    const JetFile::Table& products = *jet.table(QStringLiteral("Products"));
    ASSERT_EQ(products.rows.size(), 77u);
    // Counts the products marked yes. As each value is 0 or 1, a sum between 1 and 76 proves that
    // both occur, which a reader giving one constant would not pass.
    int yes = 0;
    for (size_t i = 0; i < products.rows.size(); ++i) {
        const QVariant d = cell(products, i, QStringLiteral("Discontinued"));
        ASSERT_TRUE(d == QVariant(qlonglong(0)) || d == QVariant(qlonglong(1))) << i;
        yes += d.toInt();
    }
    EXPECT_GT(yes, 0);
    EXPECT_LT(yes, 77);
    // The type is asked for directly, since comparing two number variants would convert them and
    // hide an integer or a float.
    EXPECT_EQ(cell(products, 0, QStringLiteral("UnitPrice")).typeId(), QMetaType::Double);
}

// The Jet 4 counterpart of the case above, on a table whose rows were made for odd dates. Column
// names are compared unsorted here, so their order counts.
TEST(JetFile, ReadsAJet4FileWithFourDigitYears)
{
    BRELOVA_JET_SAMPLE(path, "DateTestDatabase.mdb");
    const JetFile jet = JetFile::read(path);
    EXPECT_EQ(jet.format(), FileFormat::Jet4);
    EXPECT_EQ(jet.tableNames(), QStringList{QStringLiteral("DateTest")});
    const JetFile::Table& t = *jet.table(QStringLiteral("DateTest"));
    ASSERT_EQ(t.rows.size(), 6u);
    QStringList names;
    for (const JetFile::Column& c : t.columns)
        names << c.name;
    EXPECT_EQ(names, (QStringList{"IDCol", "DateTimeCol", "DateCol", "TimeCol", "LongTextCol",
                                  "ShortTextCol"}));
    EXPECT_EQ(cell(t, 0, QStringLiteral("DateCol")), QVariant(QStringLiteral("2.12.2021")));
    EXPECT_EQ(cell(t, 0, QStringLiteral("ShortTextCol")), QVariant(QStringLiteral("Hello")));
    EXPECT_EQ(cell(t, 0, QStringLiteral("LongTextCol")), QVariant(QStringLiteral("Hello")));
    EXPECT_EQ(cell(t, 1, QStringLiteral("LongTextCol")), QVariant(QStringLiteral("Year 9999")));
    EXPECT_EQ(cell(t, 1, QStringLiteral("ShortTextCol")), QVariant(QStringLiteral("Year 1999")));
    // Years far from today keep all four digits, before 1900 and before 1000 too.
    const struct
    {
        // Counts from 0 in the order the reader gives the rows.
        size_t row;
        const char* column;
        const char* text;
    } dates[] = {
        {1, "DateTimeCol", "1.1.9999"}, {2, "DateTimeCol", "1.1.1898"}, {2, "DateCol", "1.1.1899"},
        {2, "TimeCol", "1.1.1900"},     {3, "DateTimeCol", "1.1.0632"}, {5, "DateCol", "2.12.2021"},
    };
    // Only the year is padded: year 632 reads "1.1.0632", with day and month still at one digit.
    for (const auto& d : dates)
        EXPECT_EQ(cell(t, d.row, QString::fromLatin1(d.column)),
                  QVariant(QString::fromLatin1(d.text)))
            << d.row << " " << d.column;
}

// Patches the raw file and not a decoded text, which works because the name lies in the Jet 3 file
// as one byte for each character.
TEST(JetFile, Jet3TextsAreCentralEuropean)
{
    BRELOVA_JET_SAMPLE(jet3, "nwind.mdb");
    // The sample's texts are Western; a byte that only Windows-1250 reads as a letter (0x9D,
    // ť) put into one of its names shows which code page the reader uses.
    QByteArray bytes = readAll(jet3);
    const QByteArray name("Ana Trujillo Emparedados");
    QByteArray patched = name;
    // The first 'i' of the name is at index 8, in "Trujillo", so the expected text reads
    // "Trujťllo". One byte replaces one byte, so no offset inside the file changes.
    patched[name.indexOf('i')] = char(0x9d);
    // Without a hit the replace() below would do nothing, and the failure at the end would look
    // like a wrong code page.
    ASSERT_GT(bytes.count(name), 0);
    bytes.replace(name, patched);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cp1250.mdb"));
    writeAll(path, bytes);
    const JetFile jet = JetFile::read(path);
    EXPECT_EQ(cell(*jet.table(QStringLiteral("Customers")), 1, QStringLiteral("CompanyName")),
              QVariant(QStringLiteral("Ana Trujťllo Emparedados y helados")));
}

// The value counts days from 30.12.1899 and its fraction is the time of day. Before that day the
// fraction still runs forward from midnight: -1.25 is day -1, the 29th, plus a quarter of a day,
// 6:00:00.
TEST(JetFile, DateValuesBecomeTheProgramsDateText)
{
    const struct
    {
        // Whole days before the point, part of a day behind it.
        double value;
        const char* text; // nullptr: no date
    } cases[] = {
        {0.0, "30.12.1899"},
        {1.5, "31.12.1899 12:00:00"},
        {-1.25, "29.12.1899 6:00:00"},
        {37504.0, "5.9.2002"},
        {37504.999999, "6.9.2002"}, // a rounding that reaches midnight
                                    // is the next day
        {2958465.0, "31.12.9999"},
        {-657434.0, "1.1.0100"},
        {2958466.5, nullptr},
        {1e12, nullptr},
        {std::nan(""), nullptr},
    };
    // 37504.999999 is about 0.09 seconds short of midnight; rounded to full seconds it becomes the
    // next day and so loses its time. 2958465 is the last day of year 9999, which is why 2958466.5
    // has no text.
    for (const auto& c : cases) {
        const QVariant v = JetFile::dateText(c.value);
        // The two branches keep "no date" apart from a text: out of range and NaN must give a null
        // variant, not an empty or made-up date.
        if (c.text)
            EXPECT_EQ(v, QVariant(QString::fromLatin1(c.text))) << c.value;
        else
            EXPECT_TRUE(v.isNull()) << c.value;
    }
}

// Covers damage that must be refused with one certain reason, then two copies for which either
// outcome is right. In both parts an exception other than OpenError fails the test.
TEST(JetFile, RefusesDamagedCopiesWithoutCrashing)
{
    BRELOVA_JET_SAMPLE(jet4, "DateTestDatabase.mdb");
    BRELOVA_JET_SAMPLE(jet3, "nwind.mdb");
    QTemporaryDir dir;
    const QByteArray good4 = readAll(jet4);
    const QByteArray good3 = readAll(jet3);
    struct Case
    {
        // Names the case in the messages and, with .mdb added, its file, so the cases do not
        // overwrite one another.
        const char* what;
        QByteArray bytes;
        OpenError::Reason reason;
    };
    QByteArray noCatalogue = good4;
    // Zeroes bytes 8192 to 12287, the page with number 2 counted from 0. The length stays that of
    // the good file, so the refusal has to come from the content.
    noCatalogue.replace(2 * 4096, 4096, QByteArray(4096, '\0'));
    // One byte that sends libmdb round in circles for good: the reader is stopped.
    QByteArray loops = good4;
    // The offset fits this sample only. It lies in page 17, which starts at 17 * 4096 = 69632, so
    // another sample file needs another offset.
    loops[71838] = char(0x4c);
    // One byte in the catalogue's properties that libmdb reads past its buffer for.
    QByteArray overreads = good4;
    // Also tied to this sample: page 36 starts at 147456, and the byte is 1042 further on.
    overreads[148498] = char(0x8e);
    // The reasons differ by what is left of the header: an empty file has none and is no database,
    // while 0x80 bytes already tell the format, so that copy counts as damaged. The cut copies end
    // inside a page, the Jet 3 one just a single byte short.
    const std::vector<Case> cases{
        {"empty", QByteArray(), OpenError::Reason::NotADatabase},
        {"header only", good4.left(0x80), OpenError::Reason::Damaged},
        {"cut in a page", good4.left(good4.size() / 2 + 100), OpenError::Reason::Damaged},
        {"Jet 3 cut in a page", good3.left(good3.size() - 1), OpenError::Reason::Damaged},
        {"no catalogue", noCatalogue, OpenError::Reason::Damaged},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".mdb"));
        writeAll(path, c.bytes);
        try {
            JetFile::read(path);
            // Reached only when read() returns, since a refusal jumps straight to the handler.
            ADD_FAILURE() << c.what << ": read";
        } catch (const OpenError& e) {
            EXPECT_EQ(e.reason(), c.reason) << c.what << ": " << e.message().toStdString();
            // The error carries the path it was given, so whoever shows it can name the file.
            EXPECT_EQ(e.file(), path);
        }
        // Refusing must not touch the file: its bytes are compared again after the attempt.
        EXPECT_EQ(readAll(path), c.bytes) << c.what << ": the file stays as it was";
    }
    // Whether libmdb stumbles on these depends on what lies in its memory: read or refused,
    // never a crash or a hang of the program.
    for (const QByteArray& b : {loops, overreads}) {
        const QString path = dir.filePath(QStringLiteral("either.mdb"));
        writeAll(path, b);
        try {
            // If the copy is read after all, its one table still has to be there.
            EXPECT_EQ(JetFile::read(path).tables().size(), 1u);
        } catch (const OpenError& e) {
            EXPECT_EQ(e.reason(), OpenError::Reason::Damaged);
        }
    }
}

// Runs 17 altered copies of each sample through the reader. Which ones are refused is left open;
// fixed are the reason for a refusal and that each copy ends in one of the two ways.
TEST(JetFile, SurvivesCopiesCutAtPageBoundsAndScrambledPages)
{
    BRELOVA_JET_SAMPLE(jet3, "nwind.mdb");
    BRELOVA_JET_SAMPLE(jet4, "DateTestDatabase.mdb");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mdb"));
    int refused = 0, read = 0;
    for (const QString& sample : {jet3, jet4}) {
        const QByteArray good = readAll(sample);
        // The page size depends on the format, and both the cuts and the scrambling need it to hit
        // whole pages.
        const int page = fileFormat(sample) == FileFormat::Jet3 ? 2048 : 4096;
        const int pages = int(good.size() / page);
        std::vector<QByteArray> copies;
        // The lengths are multiples of the page size, so nothing looks cut off at the end; the
        // loss shows only when a page is needed that is no longer there.
        for (int keep : {3, 5, 9, pages / 2, pages - 1})
            copies.push_back(good.left(qsizetype(keep) * page));
        // A fixed start makes each run build the same copies, so a failure can be repeated. The
        // arithmetic is on quint32 and wraps round by definition.
        quint32 seed = 12345;
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (int k = 0; k < 12; ++k) {
            QByteArray b = good;
            // Picks page 1 to 40, or up to the last page of a smaller file. Page 0 is spared,
            // because without its header the copy would no longer be known as Jet and the reason
            // would not be Damaged.
            const int p = 1 + int(next() % quint32(qMin(pages - 1, 40)));
            // Takes the upper half of the number, since the low bits of such a generator repeat
            // after a few steps.
            for (int i = 0; i < page; ++i)
                b[qsizetype(p) * page + i] = char(next() >> 16);
            copies.push_back(b);
        }
        for (const QByteArray& b : copies) {
            writeAll(path, b);
            try {
                JetFile::read(path);
                ++read;
            } catch (const OpenError& e) {
                EXPECT_EQ(e.reason(), OpenError::Reason::Damaged) << e.message().toStdString();
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 0);
    // Two samples with 5 cut and 12 scrambled copies each make 34. A change to the list of cuts or
    // to the loop has to change this number too.
    EXPECT_EQ(read + refused, 34);
}

// The program's own Database class knows a Jet file in all three modes and says so with a reason
// of its own, so a caller can tell it from a damaged file.
TEST(JetFile, StoreRefusesAJetFileWhereItNeedsItsOwn)
{
    BRELOVA_JET_SAMPLE(jet3, "nwind.mdb");
    for (Database::Mode mode : {Database::Mode::Library, Database::Mode::ForeignWritable,
                                Database::Mode::ForeignReadOnly}) {
        try {
            Database db(jet3, DbKind::Titles, mode);
            ADD_FAILURE() << "opened";
        } catch (const OpenError& e) {
            EXPECT_EQ(e.reason(), OpenError::Reason::JetFile);
        }
    }
}

} // namespace
} // namespace brelova::store

namespace brelova::store {
namespace {

// The sample's employees stand in for the server's pupils: their fields renamed to the ones
// the program reads, their rows and texts as the reader gave them.
JetFile pupilsFrom(const JetFile& sample)
{
    // The order of the pairs is the order of the new table's columns;
    // IsCheckedLikeAForeignSQLiteFile relies on "Trieda" being at index 3.
    return JetFile(sample.format(), {test::pickFields(*sample.table(QStringLiteral("Employees")),
                                                      QStringLiteral("ziaci"),
                                                      {{"EmployeeID", "RC"},
                                                       {"FirstName", "Meno"},
                                                       {"LastName", "Priezvisko"},
                                                       {"City", "Trieda"},
                                                       {"Region", "Poznamka"}})});
}

// Follows the data from the Jet file through jetCopy() into a RecordSet: the count, stored order,
// an index walk, a seek and a null value must come out as from a database of the program.
TEST(JetCopy, ServesAJetTableThroughTheRecordSetsOfTheProgram)
{
    BRELOVA_JET_SAMPLE(path, "nwind.mdb");
    const auto db = jetCopy(path, DbKind::Pupils, pupilsFrom(JetFile::read(path)));
    EXPECT_TRUE(db->readOnly());
    // The copy answers with the path of the Jet file it was made from, not with a place of its
    // own.
    EXPECT_EQ(db->path(), path);
    RecordSet rs(*db, QStringLiteral("ziaci"));
    EXPECT_EQ(rs.recordCount(), 9);
    // Stored order first, then the surname index in Slovak order.
    rs.moveFirst();
    EXPECT_EQ(rs.text(QStringLiteral("Priezvisko")), QStringLiteral("Davolio"));
    rs.setIndex(QStringLiteral("Priezvisko"));
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        order << rs.text(QStringLiteral("Priezvisko"));
    EXPECT_EQ(order, (QStringList{"Buchanan", "Callahan", "Davolio", "Dodsworth", "Fuller", "King",
                                  "Leverling", "Peacock", "Suyama"}));
    rs.setIndex(QStringLiteral("RC"));
    // RC was a number in the sample and is sought as text here, so the copy has to hold it in the
    // form the index expects.
    rs.seek(QStringLiteral("9"));
    ASSERT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.text(QStringLiteral("Meno")), QStringLiteral("Anne"));
    EXPECT_EQ(rs.text(QStringLiteral("Trieda")), QStringLiteral("London"));
    EXPECT_TRUE(rs.isNull(QStringLiteral("Poznamka")));
    // As read-only as the file it stands for.
    EXPECT_THROW(rs.addNew(), StoreError);
    // Direct SQL is refused as well, not only the writing methods of the record set.
    EXPECT_THROW(db->exec(QStringLiteral("DELETE FROM ziaci")), StoreError);
}

// A Jet file gets the same schema check on both ways in: openForeignDatabase() reads the file
// itself, jetCopy() is handed tables already read.
TEST(JetCopy, IsCheckedLikeAForeignSQLiteFile)
{
    BRELOVA_JET_SAMPLE(path, "nwind.mdb");
    const JetFile sample = JetFile::read(path);
    // The sample has no table of the server.
    try {
        openForeignDatabase(path, DbKind::Pupils);
        ADD_FAILURE() << "opened";
    } catch (const OpenError& e) {
        EXPECT_EQ(e.reason(), OpenError::Reason::WrongSchema);
        EXPECT_EQ(e.file(), path);
    }
    JetFile noClass = pupilsFrom(sample);
    // Index 3 is "Trieda". With it renamed the table itself is found but lacks one needed column,
    // and the message has to name that column.
    noClass.table(QStringLiteral("ziaci"))->columns[3].name = QStringLiteral("Skupina");
    try {
        jetCopy(path, DbKind::Pupils, noClass);
        ADD_FAILURE() << "opened";
    } catch (const OpenError& e) {
        EXPECT_EQ(e.reason(), OpenError::Reason::WrongSchema);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Trieda"))) << e.message().toStdString();
    }
    // A SQLite file of the server still opens directly, and stays live.
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("all.mdb"));
    createDatabaseFile(DbKind::Pupils, sqlite);
    const auto db = openForeignDatabase(sqlite, DbKind::Pupils);
    // Only Jet files are served from a copy; for SQLite the Database works on the file itself, so
    // later changes by the server are seen.
    EXPECT_FALSE(db->isCopy());
    EXPECT_TRUE(db->readOnly());
}

} // namespace
} // namespace brelova::store
