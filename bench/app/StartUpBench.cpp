// Start-up as a user meets it: Enter in the login window's password box, the password checked
// (Argon2id with the program's limits), the main window's start-up on the library files, up to
// the first message (the school server is missing, as on a library's own computer) and up to the
// start page painted. A routine login (the last run closed its files, the last full check is
// recent) and one that reads every page of the files (the weekly check, or after a crash).
//
// Data: BRELOVA_BENCH_FOLDER names a program folder filled by brelova-demo (its Data folder is
// copied, never changed); otherwise brelova-demo fills a temporary folder with 100,000 titles,
// 20,000 borrowers and 500,000 loans.

#include "access/Hesla.h"
#include "access/PasswordHash.h"
#include "access/RightsDatabase.h"
#include "access/UserAdmin.h"
#include "access/frmPass.h"
#include "app/LoginLoop.h"
#include "app/StartUp.h"
#include "app/frmBalank.h"
#include "app/frm_MDI.h"
#include "common/Clock.h"
#include "store/Schema.h"
#include "support/BenchState.h"
#include "support/DemoFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

using namespace brelova;

namespace {

const QString kUser = QStringLiteral("Knihovníčka");
const QString kPassword = QStringLiteral("Čitáreň-2024");

// Answers as YesDialogs and notes when the first message came.
class TimedDialogs : public bench::YesDialogs
{
public:
    const QElapsedTimer* clock = nullptr;
    std::optional<qint64> firstMessageNs;
    void message(const QString& text, Icon icon, const QString& title) override
    {
        if (!firstMessageNs && clock)
            firstMessageNs = clock->nsecsElapsed();
        YesDialogs::message(text, icon, title);
    }
};

// A program folder as an installation has it: the library files, the password table and the
// rights database with one user of every right; no school server.
struct Installation
{
    QTemporaryDir dir;
    QString folder = dir.path() + u'/';

    Installation()
    {
        const QString from = bench::demoFolder(BRELOVA_DEMO_TOOL,
                                               {QStringLiteral("--size"), QStringLiteral("100k")});
        QDir().mkpath(folder + QStringLiteral("Data"));
        for (const QString& f : QDir(from + QStringLiteral("/Data")).entryList(QDir::Files))
            QFile::copy(from + QStringLiteral("/Data/") + f, folder + QStringLiteral("Data/") + f);
        QFile::copy(QStringLiteral(BRELOVA_PASSWORD_TABLE), folder + QStringLiteral("Hesla.inf"));
        const QString rights = folder + RightsDatabase::fileName();
        store::createDatabaseFile(store::DbKind::Rights, rights);
        RightsDatabase db(rights, store::Database::Mode::ForeignWritable);
        const UserAdmin::Result added =
            UserAdmin(db, folder).add(kUser, kPassword, kPassword, Rights{1, 1, 1, 1, 1, 1});
        if (!added) {
            std::fprintf(stderr, "%s\n", qPrintable(added.text));
            std::exit(1);
        }
    }
};

Installation& installation()
{
    static Installation i;
    return i;
}

class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// One login from Enter on; the times to the first message and to the painted start page.
struct LoginTimes
{
    double firstMessageMs = 0;
    double startPageMs = 0;
};

LoginTimes logInOnce(bool fullCheck)
{
    Installation& inst = installation();
    if (fullCheck)
        QFile::remove(startup::OpenMark::lastCheckFile(inst.folder + QStringLiteral("Data/")));
    TimedDialogs dialogs;
    const FixedClock clock(QDate(2024, 3, 15));
    LoginTimes t;
    {
        LoginLoop loop(inst.folder, dialogs, clock);
        if (!loop.start() || !loop.login()) {
            std::fprintf(stderr, "no login window\n");
            std::exit(1);
        }
        frmPass* login = loop.login();
        login->Combo1->setEditText(kUser);
        login->TextPassword1->setText(kPassword);
        login->TextPassword1->setFocus();
        settle();

        QElapsedTimer timer;
        dialogs.clock = &timer;
        PaintWatch watch;
        timer.start();
        QTest::keyClick(login->TextPassword1, Qt::Key_Return);
        frm_MDI* main = loop.mainWindow();
        if (!main) {
            std::fprintf(stderr, "the main window did not open\n");
            std::exit(1);
        }
        main->startPage()->installEventFilter(&watch);
        for (int i = 0; i < 100 && !watch.painted; ++i)
            QApplication::processEvents();
        t.startPageMs = double(timer.nsecsElapsed()) / 1e6;
        t.firstMessageMs =
            dialogs.firstMessageNs ? double(*dialogs.firstMessageNs) / 1e6 : t.startPageMs;
        main->startPage()->removeEventFilter(&watch);
    } // the loop closes the main window's files cleanly, as a closing does
    settle();
    return t;
}

void loginBench(benchmark::State& s, bool fullCheck, bool toFirstMessage)
{
    logInOnce(false); // the first run of the folder checks every page and records it
    for (auto _ : s) {
        const LoginTimes t = logInOnce(fullCheck);
        s.SetIterationTime((toFirstMessage ? t.firstMessageMs : t.startPageMs) / 1e3);
    }
}

void BM_LoginToFirstMessage(benchmark::State& s)
{
    loginBench(s, false, true);
}
void BM_LoginToStartPage(benchmark::State& s)
{
    loginBench(s, false, false);
}
void BM_LoginToStartPageFullCheck(benchmark::State& s)
{
    loginBench(s, true, false);
}

// Of it: the password check alone, with the program's hashing limits.
void BM_PasswordCheck(benchmark::State& s)
{
    Installation& inst = installation();
    RightsDatabase db(inst.folder + RightsDatabase::fileName(),
                      store::Database::Mode::ForeignReadOnly);
    const std::optional<RightsDatabase::User> user = db.find(kUser);
    const std::optional<Hesla> table = Hesla::load(inst.folder + QStringLiteral("Hesla.inf")).table;
    if (!user || !table) {
        s.SkipWithError("no user");
        return;
    }
    for (auto _ : s)
        benchmark::DoNotOptimize(checkPassword(user->heslo, scrambledPassword(*table, kPassword)));
}

} // namespace

BENCHMARK(BM_PasswordCheck)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_LoginToFirstMessage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_LoginToStartPage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_LoginToStartPageFullCheck)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
