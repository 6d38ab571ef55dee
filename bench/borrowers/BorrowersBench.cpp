// The borrowers page on a large program folder: refilling the value lists and removing a
// borrower. The folder comes from brelova-demo: BRELOVA_BENCH_FOLDER names a prepared one,
// otherwise the tool fills a temporary folder with 20,000 borrowers and 500,000 loans.

#include "borrowers/BorrowerEditor.h"
#include "borrowers/Borrowers.h"
#include "borrowers/frmUziv.h"
#include "common/Clock.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "lists/FieldValueFilter.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/BenchState.h"
#include "support/DemoFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>

namespace brelova {
namespace {

using bench::BenchState;

// A program folder with demo data: the given one, or a temporary one made by brelova-demo.
QString benchFolder()
{
    return bench::demoFolder(BRELOVA_DEMO_TOOL,
                             {QStringLiteral("--titles"), QStringLiteral("20000"),
                              QStringLiteral("--borrowers"), QStringLiteral("20000"),
                              QStringLiteral("--loans"), QStringLiteral("500000"),
                              QStringLiteral("--seed"), QStringLiteral("7")});
}

// A copy of the folder's data, so removals do not change the prepared folder.
using Copy = bench::DataCopy;

// The page's value lists (eight fields, every borrower) refilled as on every activation. The
// filter reads the eight columns in one streamed query with a hash for the distinct values and
// sorts only those: the same lists, in the same order, as comparing each value with every
// entry already listed.
void BM_FillValueLists(benchmark::State& st)
{
    Copy copy(benchFolder());
    BenchState state(copy.dir.path(), QDate(2003, 10, 15));
    frmUziv page(state);
    page.activate();
    for (auto _ : st)
        page.filter().fillValueLists();
    qsizetype entries = 0;
    for (int i = 0; i < page.filter().fieldCount(); ++i)
        entries += page.filter().ListSF(i)->count();
    st.counters["borrowers"] = state.Data4().recordCount();
    st.counters["entries"] = double(entries);
}
BENCHMARK(BM_FillValueLists)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Birth numbers of borrowers with and without open loans.
QStringList borrowersWhere(store::Database& borrowers, store::Database& loans, bool withOpen,
                           int limit)
{
    QSet<QString> open;
    loans.query(QStringLiteral("SELECT DISTINCT RC FROM Vypozicky WHERE Vratene = '0'"), {},
                [&](const store::Row& row) { open.insert(row.text(0)); });
    QStringList out;
    borrowers.query(QStringLiteral("SELECT RC FROM Uzivatelia ORDER BY rowid"), {},
                    [&](const store::Row& row) {
                        const QString rc = row.text(0);
                        if (out.size() < limit && open.contains(rc) == withOpen)
                            out << rc;
                    });
    return out;
}

// Selects the borrower as a user does: the birth-number field, its value, the search.
void selectBorrower(frmUziv& page, const QString& rc)
{
    page.filter().chooseField(2);
    ListBox* values = page.filter().ListSF(2);
    values->setCurrentRow(int(values->items().indexOf(rc)));
    page.filter().search();
}

// "O&dstránenie" on a borrower without open loans: the question, the open-loan check, the
// log line and the deletion. The borrower is put back (untimed) for the next round.
void BM_RemoveBorrower(benchmark::State& st)
{
    Copy copy(benchFolder());
    BenchState state(copy.dir.path(), QDate(2003, 10, 15));
    frmUziv page(state);
    page.activate();
    const QStringList free = borrowersWhere(state.borrowersDb(), state.loansDb(), false, 200);
    if (free.isEmpty()) {
        st.SkipWithError("no borrower without open loans");
        return;
    }
    const bool withRefill = st.range(0) != 0;
    int k = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString rc = free[k++ % free.size()];
        selectBorrower(page, rc);
        page.editor().load(rc);
        const QStringList values = [&] {
            QStringList v;
            for (int i = 0; i < 9; ++i)
                v << page.editor().inputText(i);
            return v;
        }();
        st.ResumeTiming();
        if (withRefill)
            page.cmd[4]->click(); // the command as a whole, the lists' refill included
        else if (!page.editor().removeLoaded())
            st.SkipWithError("not removed");
        st.PauseTiming();
        store::RecordSet& rs = state.Data4();
        rs.addNew();
        for (int i = 0; i < 9; ++i)
            rs.setField(borrowers::fieldNames()[i], values[i]);
        rs.update();
        st.ResumeTiming();
    }
    st.counters["messages"] = state.yes().messages;
}
BENCHMARK(BM_RemoveBorrower)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("refill")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// "O&dstránenie" refused: a borrower with open loans, checked and listed.
void BM_RemovalRefused(benchmark::State& st)
{
    Copy copy(benchFolder());
    BenchState state(copy.dir.path(), QDate(2003, 10, 15));
    frmUziv page(state);
    page.activate();
    const QStringList busy = borrowersWhere(state.borrowersDb(), state.loansDb(), true, 200);
    if (busy.isEmpty()) {
        st.SkipWithError("no borrower with open loans");
        return;
    }
    int k = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString rc = busy[k++ % busy.size()];
        page.editor().load(rc);
        st.ResumeTiming();
        page.editor().removeLoaded();
    }
    st.counters["messages"] = state.yes().messages;
}
BENCHMARK(BM_RemovalRefused)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200)
    ->Repetitions(5)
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
