// The statistics page on a large library: the refresh of its figures (every activation and
// "&R"), the panel " Jednotlivé výpožičky " with its chart drawn, and a detail list; beside
// them the floor of streaming the loan columns the refresh reads, doing nothing with them.
//
// Data: BRELOVA_BENCH_FOLDER names a program folder filled by brelova-demo, read only, with
// BRELOVA_BENCH_DATE its working date (default 15.3.2024); otherwise brelova-demo fills a
// temporary folder with 100,000 titles, 20,000 borrowers and 500,000 loans up to 15.3.2024.

#include "common/Dates.h"
#include "stats/Statistics.h"
#include "stats/frmStat.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"
#include "support/BenchState.h"

#include <QApplication>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace brelova {
namespace {

using bench::BenchState;

QString g_folder;
QDate g_date;

void prepare()
{
    if (!g_folder.isEmpty())
        return;
    const QByteArray date = qgetenv("BRELOVA_BENCH_DATE");
    g_date =
        dates::parse(date.isEmpty() ? QStringLiteral("15.3.2024") : QString::fromLocal8Bit(date))
            .value_or(QDate(2024, 3, 15));
    const QByteArray given = qgetenv("BRELOVA_BENCH_FOLDER");
    if (!given.isEmpty()) {
        g_folder = QString::fromLocal8Bit(given);
        return;
    }
    static QTemporaryDir dir;
    QProcess demo;
    demo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    demo.start(QStringLiteral(BRELOVA_DEMO_TOOL),
               {QStringLiteral("--folder"), dir.path(), QStringLiteral("--titles"),
                QStringLiteral("100000"), QStringLiteral("--borrowers"), QStringLiteral("20000"),
                QStringLiteral("--loans"), QStringLiteral("500000"), QStringLiteral("--seed"),
                QStringLiteral("1"), QStringLiteral("--date"), dates::text(g_date)});
    if (!demo.waitForFinished(900000) || demo.exitCode() != 0) {
        std::fprintf(stderr, "brelova-demo failed\n");
        std::exit(1);
    }
    g_folder = dir.path();
}

struct Page
{
    BenchState state{g_folder, g_date};
    stats::frmStat page{state};
    Page()
    {
        page.resize(page.size());
        page.activate();
        for (int i : {1, 0, 4})
            page.cmd(i)->click();
    }
};

// Every figure of the panels "Tituly", "Užívatelia" and "Výpožičky", as on each activation.
void BM_Refresh(benchmark::State& st)
{
    prepare();
    Page p;
    for (auto _ : st)
        p.page.Refresh();
    st.counters["titles"] = p.state.Data1().recordCount();
    st.counters["borrowers"] = p.state.Data4().recordCount();
    st.counters["loans"] = p.state.Data5().recordCount();
    st.counters["open"] = p.page.figures().loans.open.all;
    st.counters["messages"] = p.state.yes().messages;
}
BENCHMARK(BM_Refresh)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// "jednotlivých titulov": the counts, the lists and the chart, drawn.
void BM_LoanDetailPanel(benchmark::State& st)
{
    prepare();
    Page p;
    QGroupBox* panel = p.page.Frame2(stats::frmStat::LoanDetailPanel);
    for (auto _ : st) {
        p.page.cmd(2)->click();
        benchmark::DoNotOptimize(panel->grab());
    }
    st.counters["schoolYearLoans"] = p.page.loanDetail().total;
}
BENCHMARK(BM_LoanDetailPanel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The list of the titles acquired in the school year (" Podrobnosti tituly ").
void BM_AcquiredTitlesList(benchmark::State& st)
{
    prepare();
    Page p;
    for (auto _ : st)
        p.page.cmdTitAdd(0)->click();
    st.counters["lines"] = p.page.figures().titles.acquired.schoolYear;
}
BENCHMARK(BM_AcquiredTitlesList)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The floor: the loan columns the refresh reads, streamed and dropped.
void BM_StreamLoanColumnsFloor(benchmark::State& st)
{
    prepare();
    BenchState state(g_folder, g_date);
    for (auto _ : st) {
        qsizetype bytes = 0;
        state.loansDb().query(QStringLiteral("SELECT RC, Pozicane, Vratene = '0' FROM Vypozicky"),
                              {}, [&](const store::Row& r) {
                                  bytes += r.utf8(0).size() + r.utf8(1).size() + r.integer(2);
                              });
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_StreamLoanColumnsFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace brelova

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    brelova::bench::runOnEngines();
    benchmark::Shutdown();
    return 0;
}
