// The loans page on a large program folder: activation, opening a borrower's loan panel,
// lending a book and returning ten. The folder comes from brelova-demo: BRELOVA_BENCH_FOLDER
// names a prepared one, otherwise the tool fills a temporary folder with 100,000 titles,
// 20,000 borrowers and 500,000 loans.

#include "common/ListBox.h"
#include "lists/FieldValueFilter.h"
#include "loans/LoanRules.h"
#include "loans/Reminders.h"
#include "loans/frmVypozicky.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/BenchState.h"
#include "support/DemoFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace brelova {
namespace {

using bench::BenchState;

// A program folder with demo data: the given one, or a temporary one made by brelova-demo.
QString benchFolder()
{
    return bench::demoFolder(BRELOVA_DEMO_TOOL,
                             {QStringLiteral("--titles"), QStringLiteral("100000"),
                              QStringLiteral("--borrowers"), QStringLiteral("20000"),
                              QStringLiteral("--loans"), QStringLiteral("500000"),
                              QStringLiteral("--seed"), QStringLiteral("1"),
                              QStringLiteral("--date"), QStringLiteral("15.3.2024")});
}

using Copy = bench::DataCopy;

// Active borrowers by their number of open loans.
QStringList borrowersWithOpen(store::Database& borrowers, store::Database& loans, int open,
                              int limit)
{
    QHash<QString, int> count;
    loans.query(
        QStringLiteral("SELECT RC, count(*) FROM Vypozicky WHERE Vratene = '0' GROUP BY RC"), {},
        [&](const store::Row& r) { count.insert(r.text(0), int(r.integer(1))); });
    QStringList out;
    borrowers.query(QStringLiteral("SELECT RC FROM Uzivatelia WHERE trim(DatVyrad, ' ') = '' "
                                   "ORDER BY rowid"),
                    {}, [&](const store::Row& r) {
                        if (out.size() < limit && count.value(r.text(0)) == open)
                            out << r.text(0);
                    });
    return out;
}

// Books (type 0, not discarded) that nobody has, with their codes.
QStringList freeBookCodes(store::Database& titles, store::Database& loans, int limit)
{
    QSet<qint64> out;
    loans.query(QStringLiteral("SELECT TitulID FROM Vypozicky WHERE Vratene = '0'"), {},
                [&](const store::Row& r) { out.insert(r.integer(0)); });
    QStringList codes;
    QSet<QString> seen, twice;
    titles.query(QStringLiteral("SELECT ID, Kod FROM Knihy WHERE Typ = 0 AND DatumVyrad IS NULL"),
                 {}, [&](const store::Row& r) {
                     const QString kod = r.text(1);
                     if (seen.contains(kod))
                         twice.insert(kod);
                     seen.insert(kod);
                     if (!out.contains(r.integer(0)))
                         codes << kod;
                 });
    QStringList unique;
    for (const QString& c : codes)
        if (!twice.contains(c) && unique.size() < limit)
            unique << c;
    return unique;
}

// The loans page on a copy of the demo data, shown and activated once.
struct Fixture
{
    Copy copy{benchFolder()};
    BenchState state{copy.dir.path(), QDate(2024, 3, 15)};
    frmVypozicky page{state};
    Fixture()
    {
        page.resize(461, 305);
        page.show();
        page.activate();
    }
};

void openPanelOf(frmVypozicky& page, const QString& rc)
{
    for (int i = 0; i < page.ListM0->count(); ++i)
        if (page.borrowerKey(i) == rc) {
            page.ListM0->setCurrentRow(i);
            break;
        }
    page.cmdM->click();
}

// Activation: the title search's value lists, the borrower list and the overviews. changed:1 - a
// title was changed before each activation (untimed), so the value lists are read again; changed:0
// - nothing changed since the last activation.
void BM_Activate(benchmark::State& st)
{
    const bool changed = st.range(0) != 0;
    Fixture f;
    BenchState& state = f.state;
    frmVypozicky& page = f.page;
    for (auto _ : st) {
        if (changed) {
            st.PauseTiming();
            // As the title editor saves a title.
            store::RecordSet& titles = state.Data1();
            titles.setIndex(QStringLiteral("ID"));
            titles.moveFirst();
            titles.edit();
            titles.setField(QStringLiteral("Popis"),
                            QString(titles.text(QStringLiteral("Popis")) + u'.'));
            titles.update();
            st.ResumeTiming();
        }
        page.activate();
        QApplication::processEvents(); // layout and paint
    }
    st.counters["titles"] = state.Data1().recordCount();
    st.counters["borrowers listed"] = page.ListM0->count();
    st.counters["loans"] = state.Data5().recordCount();
}
BENCHMARK(BM_Activate)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("changed")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The two parts of an activation on their own: the borrower list, and the title search's value
// lists (the field-value filter's refill).
void BM_RebuildLoanLists(benchmark::State& st)
{
    Fixture f;
    frmVypozicky& page = f.page;
    for (auto _ : st) {
        page.RebuildLoanLists();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RebuildLoanLists)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Both overviews rebuilt from the open loans (the part of RebuildLoanLists they take).
void BM_RebuildOverviews(benchmark::State& st)
{
    Fixture f;
    frmVypozicky& page = f.page;
    for (auto _ : st) {
        page.RebuildOverviews();
        QApplication::processEvents();
    }
    st.counters["borrowers with loans"] = page.ListVU->count();
    st.counters["lent titles"] = page.ListPT->count();
}
BENCHMARK(BM_RebuildOverviews)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Selecting entries of the overviews: a borrower's loans into Text4 (which:0), a title's
// holder into Text5 (which:1), on entries spread over the lists.
void BM_OverviewDetail(benchmark::State& st)
{
    const bool holder = st.range(0) != 0;
    Fixture f;
    frmVypozicky& page = f.page;
    page.Option1[holder ? 2 : 1]->click();
    ListBox* list = holder ? page.ListPT : page.ListVU;
    const int n = list->count();
    if (n < 2) {
        st.SkipWithError("no open loans");
        return;
    }
    int k = 0;
    for (auto _ : st) {
        list->setCurrentRow(int((qint64(k++) * 7919) % n));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OverviewDetail)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("holder")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The class reminders of the whole school laid out into a PDF, as "Upomienky pre triedy" and
// saving from the print preview do.
void BM_ClassRemindersPdf(benchmark::State& st)
{
    Fixture f;
    BenchState& state = f.state;
    QTemporaryDir out;
    int pages = 0;
    for (auto _ : st) {
        const std::vector<loans::ClassSheet> sheets =
            loans::classSheets(state.Data5(), state.Data4(), state.workDate(), state.loanDays());
        const std::unique_ptr<QTextDocument> doc =
            loans::classRemindersDocument({QStringLiteral("Knižnica"), state.workDate()}, sheets);
        QPdfWriter pdf(out.filePath(QStringLiteral("upomienky.pdf")));
        loans::print(*doc, pdf);
        pages = int(sheets.size());
    }
    st.counters["class sheets"] = pages;
}
BENCHMARK(BM_ClassRemindersPdf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TitleValueLists(benchmark::State& st)
{
    Fixture f;
    frmVypozicky& page = f.page;
    for (auto _ : st) {
        page.filter().fillValueLists();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TitleValueLists)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Opening the loan panel of a borrower with open loans.
void BM_OpenPanel(benchmark::State& st)
{
    Fixture f;
    BenchState& state = f.state;
    frmVypozicky& page = f.page;
    QStringList rcs;
    for (int n = 1; n <= 3; ++n)
        rcs << borrowersWithOpen(state.borrowersDb(), state.loansDb(), n, 100);
    if (rcs.isEmpty()) {
        st.SkipWithError("no borrower with open loans");
        return;
    }
    int k = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString rc = rcs[k++ % rcs.size()];
        for (int i = 0; i < page.ListM0->count(); ++i)
            if (page.borrowerKey(i) == rc) {
                page.ListM0->setCurrentRow(i);
                break;
            }
        st.ResumeTiming();
        page.cmdM->click();
    }
    st.counters["rows"] = page.LabPozK[0]->text().isEmpty() ? 0 : 1;
}
BENCHMARK(BM_OpenPanel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Lending a free book found by its code: choose, check, write, row shown. The loan is
// cancelled (untimed) for the next round.
void BM_LendBook(benchmark::State& st)
{
    Fixture f;
    BenchState& state = f.state;
    frmVypozicky& page = f.page;
    const QStringList rcs = borrowersWithOpen(state.borrowersDb(), state.loansDb(), 0, 1);
    const QStringList codes = freeBookCodes(state.titlesDb(), state.loansDb(), 100);
    if (rcs.isEmpty() || codes.isEmpty()) {
        st.SkipWithError("no free borrower or book");
        return;
    }
    openPanelOf(page, rcs[0]);
    lists::FieldValueFilter& filter = page.filter();
    filter.chooseField(3); // Kod
    int k = 0;
    int lent = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString code = codes[k++ % codes.size()];
        page.Cmd[0]->click();
        filter.ListSF(3)->setCurrentRow(int(filter.ListSF(3)->items().indexOf(code)));
        filter.search();
        st.ResumeTiming();
        page.Cmd3->click();
        st.PauseTiming();
        lent += !page.LabPozK[0]->text().isEmpty();
        page.ChckPoz[0]->setChecked(true);
        loans::cancelLoans(state.Data5(), page.panelRc(),
                           {page.ChckPoz[0]->property("tag").toLongLong()});
        page.ShowBorrowerLoans();
        st.ResumeTiming();
    }
    st.counters["lent"] = lent;
    st.counters["messages"] = state.yes().messages;
}
BENCHMARK(BM_LendBook)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Returning ten ticked loans in one transaction; the ten are lent again (untimed) for the next
// round.
void BM_ReturnTen(benchmark::State& st)
{
    Fixture f;
    BenchState& state = f.state;
    frmVypozicky& page = f.page;
    const QStringList rcs = borrowersWithOpen(state.borrowersDb(), state.loansDb(), 0, 1);
    const QStringList codes = freeBookCodes(state.titlesDb(), state.loansDb(), 10);
    if (rcs.isEmpty() || codes.size() < 10) {
        st.SkipWithError("no free borrower or books");
        return;
    }
    QVector<qint64> ids;
    for (const QString& c : codes)
        ids << state.titlesDb()
                   .scalar(QStringLiteral("SELECT ID FROM Knihy WHERE Kod = ? AND Typ = 0"), {c})
                   .toLongLong();
    openPanelOf(page, rcs[0]);
    int returned = 0;
    for (auto _ : st) {
        st.PauseTiming();
        for (int i = 0; i < 10; ++i) {
            loans::Title t;
            t.id = ids[i];
            t.type = 0;
            t.titul = QStringLiteral("T");
            t.kod = codes[i];
            loans::lend(state.Data5(), t, bit(Part::Book), rcs[0], state.LblDatum(),
                        state.LabUziv());
        }
        page.ShowBorrowerLoans();
        for (QCheckBox* b : page.ChckPoz)
            b->setChecked(true);
        st.ResumeTiming();
        page.Cmd[1]->click();
        st.PauseTiming();
        returned += page.LabPozK[0]->text().isEmpty() ? 10 : 0;
        st.ResumeTiming();
    }
    st.counters["all returned"] = returned;
}
BENCHMARK(BM_ReturnTen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the open loans cost read the two ways: walking the whole loan table in index "RC" and
// keeping the open ones, against one query through the index "Vratene".
void BM_OpenLoansByWalk(benchmark::State& st)
{
    BenchState state(benchFolder(), QDate(2024, 3, 15));
    int open = 0;
    for (auto _ : st) {
        open = 0;
        store::RecordSet& rs = state.Data5();
        rs.setIndex(QStringLiteral("RC"));
        const int n = rs.recordCount();
        rs.moveFirst();
        for (int i = 0; i < n; ++i, rs.moveNext())
            open += rs.text(QStringLiteral("Vratene")) == QLatin1String("0");
    }
    st.counters["open"] = open;
}
BENCHMARK(BM_OpenLoansByWalk)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_OpenLoansByIndex(benchmark::State& st)
{
    BenchState state(benchFolder(), QDate(2024, 3, 15));
    size_t open = 0;
    for (auto _ : st) {
        std::vector<loans::Loan> all;
        state.loansDb().query(QStringLiteral("SELECT ID, RC, TitulID, Titul, Pozicane FROM "
                                             "Vypozicky WHERE Vratene = '0' ORDER BY RC, ID"),
                              {}, [&](const store::Row& r) {
                                  loans::Loan l;
                                  l.id = r.integer(0);
                                  l.rc = r.text(1);
                                  l.titulId = r.text(2);
                                  l.titul = r.text(3);
                                  l.pozicane = r.text(4);
                                  all.push_back(std::move(l));
                              });
        open = all.size();
    }
    st.counters["open"] = double(open);
}
BENCHMARK(BM_OpenLoansByIndex)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(3)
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
