// Companion of the store tests: writes through the store in a loop and reports on standard
// output every change whose update() or commit() has returned, so a test can kill it at any
// moment and check what survived. Also holds a write lock for the busy tests.
//
//   store_crash_writer loans <KnVyp.mdb>           adds, edits and removes loans for ever
//   store_crash_writer pair <KnVyp.mdb> <Knihy.mdb> a loan and a title per transaction
//   store_crash_writer hold <KnVyp.mdb> <ms>        holds a write transaction (ms < 0: for ever)
//   store_crash_writer unsafe <KnVyp.mdb>          adds loans without a transaction: the
//                                                  negative control of the crash tests
//   store_crash_writer spill <KnVyp.mdb> <n>       commits n loans, then writes so much in one
//                                                  transaction that it reaches the file, and
//                                                  waits to be killed: a genuine hot journal

#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/ChildOutput.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace brelova::store;

namespace {

using brelova::test::sayLine;

int loans(const QString& path)
{
    Database db(path, DbKind::Loans);
    RecordSet rs(db, QStringLiteral("Vypozicky"));
    rs.setIndex(QStringLiteral("ID"));
    for (qint64 i = 1;; ++i) {
        rs.addNew();
        const qint64 id = rs.field(QStringLiteral("ID")).toLongLong();
        rs.setField(QStringLiteral("Titul"), QStringLiteral("T%1").arg(id));
        rs.setField(QStringLiteral("TitulID"), id * 7);
        rs.setField(QStringLiteral("RC"), QStringLiteral("R%1").arg(id % 13));
        rs.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
        rs.update();
        sayLine("A " + QByteArray::number(id));
        // The oldest loan is edited over and over, each time to the newest ID: its last
        // reported value must hold.
        rs.moveFirst();
        const qint64 first = rs.field(QStringLiteral("ID")).toLongLong();
        rs.edit();
        rs.setField(QStringLiteral("KtoPozical"), QString::number(id));
        rs.update();
        sayLine("E " + QByteArray::number(first) + ' ' + QByteArray::number(id));
        if (i % 5 == 0) {
            rs.seek(QString::number(id));
            rs.remove();
            sayLine("D " + QByteArray::number(id));
        }
    }
}

int pair(const QString& loansPath, const QString& titlesPath)
{
    Database db(loansPath, DbKind::Loans);
    db.attach(titlesPath, QStringLiteral("kn"), DbKind::Titles);
    RecordSet rs(db, QStringLiteral("Vypozicky"));
    for (;;) {
        Database::WriteTransaction tx(db);
        rs.addNew();
        const qint64 id = rs.field(QStringLiteral("ID")).toLongLong();
        const QString name = QStringLiteral("P%1").arg(id);
        rs.setField(QStringLiteral("Titul"), name);
        rs.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
        rs.update();
        db.exec(QStringLiteral("INSERT INTO kn.Knihy (Titul, Typ) VALUES (?, 0)"), {name});
        tx.commit();
        sayLine("P " + QByteArray::number(id));
    }
}

// What the store never does: the insert and its fields in two separate commits.
int unsafe(const QString& path)
{
    Database db(path, DbKind::Loans);
    for (;;) {
        db.exec(QStringLiteral("INSERT INTO Vypozicky DEFAULT VALUES"));
        const qint64 id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        db.exec(QStringLiteral("UPDATE Vypozicky SET Titul = ?, TitulID = ?, RC = ?, Vratene = '0' "
                               "WHERE ID = ?"),
                {QStringLiteral("T%1").arg(id), id * 7, QStringLiteral("R%1").arg(id % 13), id});
        sayLine("A " + QByteArray::number(id));
    }
}

int hold(const QString& path, int ms)
{
    Database db(path, DbKind::Loans);
    Database::WriteTransaction tx(db);
    db.exec(QStringLiteral("INSERT INTO Vypozicky (Titul) VALUES ('holder')"));
    sayLine("locked");
    if (ms < 0)
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    tx.commit();
    sayLine("released");
    return 0;
}

int spill(const QString& path, int committed)
{
    Database db(path, DbKind::Loans);
    RecordSet rs(db, QStringLiteral("Vypozicky"));
    for (int i = 0; i < committed; ++i) {
        rs.addNew();
        rs.setField(QStringLiteral("Titul"), QStringLiteral("C%1").arg(i));
        rs.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
        rs.update();
    }
    // A cache of a few pages spills the transaction's changes into the file before commit.
    db.exec(QStringLiteral("PRAGMA cache_size=4"));
    Database::WriteTransaction tx(db);
    const QString big(2000, u'x');
    for (int i = 0; i < 400; ++i)
        db.exec(QStringLiteral("INSERT INTO Vypozicky (Titul, KtoPozical) VALUES (?, ?)"),
                {QStringLiteral("U%1").arg(i), big});
    db.exec(QStringLiteral("UPDATE Vypozicky SET Titul = 'zmenene'"));
    sayLine("spilled");
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    try {
        if (mode == QLatin1String("loans") && argc == 3)
            return loans(QString::fromUtf8(argv[2]));
        if (mode == QLatin1String("pair") && argc == 4)
            return pair(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
        if (mode == QLatin1String("unsafe") && argc == 3)
            return unsafe(QString::fromUtf8(argv[2]));
        if (mode == QLatin1String("spill") && argc == 4)
            return spill(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toInt());
        if (mode == QLatin1String("hold") && argc == 4)
            return hold(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toInt());
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: store_crash_writer loans|pair|hold ...\n");
    return 1;
}
