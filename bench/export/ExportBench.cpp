// The catalogue export on a large library: the whole run (titles read in "Titul" order, the
// open loans, the three pages built and written) beside its floor, the titles' seven fields
// read by one streamed statement ordered by Titul plus writing the same number of bytes.
//
// Data: $BRELOVA_BENCH_FOLDER names a program folder filled by brelova-demo (only read);
// otherwise a cached folder in the temp directory is made once with 100,000 titles, 20,000
// borrowers and 500,000 loans. The pages go to a temporary folder.

#include "common/TextFile.h"
#include "demo/DemoData.h"
#include "export/CatalogueExport.h"
#include "export/ExportRun.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"
#include "support/BenchState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

using namespace brelova;

namespace {

// Times the catalogue export and its separate stages with Google Benchmark, then prints a table of
// medians by engine. main makes the output folder, the template and the settings, keeps them in
// one global World, registers the benchmarks and hands prepareEngine to runOnEngines as a
// callback. prepareEngine replaces the open state, runs one export and records its time and the
// size of its pages, from which the floor takes its byte count. The benchmark functions read their
// input from that global, so they depend on this setup having succeeded. Summary collects the
// medians by benchmark name and compares the whole export with the floor.
struct World
{
    std::unique_ptr<bench::BenchState> state;
    std::unique_ptr<QTemporaryDir> out;
    exporting::Settings settings;
    qint64 pageBytes = 0;
    std::map<std::string, double> firstMs; // by engine: "" SQLite, "/server"
};
World g;

QString prepareFolder()
{
    const QByteArray given = qgetenv("BRELOVA_BENCH_FOLDER");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("brelova-bench-export"));
    // This one file decides whether the cached folder is reused, so changing the counts or the
    // seed below has no effect until that folder is deleted.
    if (!QFileInfo::exists(folder + QStringLiteral("/Data/KnVyp.mdb"))) {
        std::fprintf(stderr, "making the benchmark data in %s ...\n", qPrintable(folder));
        demo::Options o;
        o.folder = folder;
        o.titles = 100'000;
        o.borrowers = 20'000;
        o.loans = 500'000;
        o.seed = 1;
        // The same day as the work date in job() and in prepareEngine; keep the three in step, so
        // that the loans are made for the day they are exported on.
        o.today = QDate(2024, 3, 15);
        o.force = true;
        demo::fill(o);
    }
    return folder;
}

// Built anew for each export, because the pointers lead into g.state and dangle once prepareEngine
// replaces it. The fixed date and time give every run the same input.
exporting::ExportJob job()
{
    exporting::ExportJob j;
    j.titles = &g.state->Data1();
    j.loans = &g.state->Data5();
    j.settings = g.settings;
    j.programFolder = g.state->programFolder();
    j.dataFolder = g.state->LabDataPath();
    j.workDate = QDate(2024, 3, 15);
    j.time = QTime(12, 0);
    return j;
}

void wholeExport(benchmark::State& state)
{
    for (auto _ : state) {
        // Includes writing the pages, so each run replaces the files in g.out that the run before
        // it left.
        const bool ok = exporting::runExport(job(), g.state->yes());
        if (!ok)
            state.SkipWithError("the export failed");
    }
}

void lentStatus(benchmark::State& state)
{
    for (auto _ : state) {
        // The vector dies inside the loop body, so freeing the rows is timed along with reading
        // them.
        const std::vector<exporting::LoanRow> loans = exporting::readOpenLoans(g.state->Data5());
        benchmark::DoNotOptimize(loans.data());
    }
}

void readTitles(benchmark::State& state)
{
    for (auto _ : state) {
        const std::vector<exporting::TitleRow> titles = exporting::readTitles(g.state->Data1());
        benchmark::DoNotOptimize(titles.data());
    }
}

void blocksOnly(benchmark::State& state)
{
    // Both reads happen before the loop and are not timed. Inputs keeps only pointers to these
    // vectors, so they must outlive the loop.
    const std::vector<exporting::TitleRow> titles = exporting::readTitles(g.state->Data1());
    const std::vector<exporting::LoanRow> loans = exporting::readOpenLoans(g.state->Data5());
    exporting::Inputs in;
    in.titles = &titles;
    in.loans = &loans;
    in.settings = g.settings;
    in.workDate = QDate(2024, 3, 15);
    in.time = QTime(12, 0);
    for (auto _ : state) {
        const exporting::Blocks b = exporting::buildBlocks(in);
        benchmark::DoNotOptimize(b.text[0].data());
    }
}

void buildOnly(benchmark::State& state)
{
    const std::vector<exporting::TitleRow> titles = exporting::readTitles(g.state->Data1());
    const std::vector<exporting::LoanRow> loans = exporting::readOpenLoans(g.state->Data5());
    // Read once outside the loop, so the timed part has no template access; main wrote this file
    // before any benchmark ran.
    const QByteArray templ = *textfile::readBytes(g.settings[exporting::TemplatePath]);
    exporting::Inputs in;
    in.titles = &titles;
    in.loans = &loans;
    in.settings = g.settings;
    in.workDate = QDate(2024, 3, 15);
    in.time = QTime(12, 0);
    for (auto _ : state) {
        const auto pages = exporting::buildPages(in, templ);
        benchmark::DoNotOptimize(pages[0].data());
    }
}

// The floor: the fields the pages show, read in title order by one statement, and the same
// number of bytes written to three files.
void floorReadWrite(benchmark::State& state)
{
    // An equal share for each of three files, made before timing starts. The division drops at
    // most two bytes: 10,000,000 gives three files of 3,333,333.
    const QByteArray filler(g.pageBytes / 3, 'x');
    for (auto _ : state) {
        qint64 chars = 0;
        g.state->titlesDb().query(
            QStringLiteral("SELECT ID, Typ, Titul, TitulCislo, Autor, Vydavatelstvo, Popis FROM "
                           "Knihy ORDER BY Titul"),
            {}, [&](const store::Row& r) {
                // ID and Typ are read as integers, columns 2 to 6 as text. Summing them makes
                // every field really be fetched, and the sum is kept alive below.
                chars += r.integer(0) + r.integer(1);
                for (int c = 2; c < 7; ++c)
                    chars += r.text(c).size();
            });
        benchmark::DoNotOptimize(chars);
        for (int p = 0; p < 3; ++p)
            textfile::writeBytes(g.out->filePath(QStringLiteral("floor%1.htm").arg(p)), filler);
    }
}

class Summary : public benchmark::ConsoleReporter
{
public:
    // Each benchmark reports its seven repetitions and their aggregates; only the median is kept.
    // The key is the bare registered name, without the iteration and repetition suffixes, and the
    // time is in milliseconds because every benchmark is registered with that unit.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                m_ms[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Yields -1.0 where no median was recorded, for example when a filter left the benchmark
        // out. Testing count first keeps operator[] from inserting a zero.
        auto ms = [&](const std::string& n) { return m_ms.count(n) ? m_ms[n] : -1.0; };
        std::printf("\nMedians (same run), pages %.1f MB\n", double(g.pageBytes) / 1e6);
        std::printf("| operation | SQLite ms | server ms |\n|---|---:|---:|\n");
        // These names must match the ones registered in main, or their rows show -1.0.
        for (const char* n : {"Export/whole", "Export/floor", "Export/titles", "Export/open_loans",
                              "Export/blocks", "Export/build"})
            std::printf("| %s | %.1f | %.1f |\n", n, ms(n), ms(std::string(n) + "/server"));
        std::printf("| the first export on fresh connections (one run) | %.1f | %.1f |\n",
                    g.firstMs[""], g.firstMs.count("/server") ? g.firstMs["/server"] : -1.0);
        // An engine without both medians gets no verdict. With a floor of 600 ms, a whole of 1500
        // ms is 2.50x and met; with a floor of 400 ms the same time is 3.75x and MISSED.
        for (const std::string engine : {"", "/server"}) {
            const double whole = ms("Export/whole" + engine), floor = ms("Export/floor" + engine);
            if (whole > 0 && floor > 0)
                std::printf("%s: whole / floor = %.2fx (target: under 2000 ms and within 3x): %s\n",
                            engine.empty() ? "SQLite" : "server", whole / floor,
                            whole < 2000 && whole <= 3 * floor ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_ms;
};

} // namespace

// The state on the current engine and its first export, which also builds what the later
// ones reuse. False when it fails.
bool prepareEngine(const QString& folder)
{
    const bool server = bench::currentEngine() == bench::Engine::Server;
    // Destroys the old state before the new one is constructed; the assignment alone would have
    // both alive at once.
    g.state.reset();
    g.state = std::make_unique<bench::BenchState>(folder, QDate(2024, 3, 15));
    // The first export on fresh connections builds the Slovak orders of both indexes too.
    QElapsedTimer first;
    // Started after the state is constructed, so its construction is not counted in the first
    // export.
    first.start();
    const bool firstOk = exporting::runExport(job(), g.state->yes());
    g.firstMs[server ? "/server" : ""] = double(first.nsecsElapsed()) / 1e6;
    if (!firstOk) {
        std::fprintf(stderr, "export_bench: the first export failed\n");
        return false;
    }
    // Starts from zero for each engine, otherwise a second engine would add its pages to those of
    // the first.
    g.pageBytes = 0;
    for (const char* f : {"katalog.htm", "movaper.htm", "movapopis.htm"})
        g.pageBytes += QFileInfo(g.out->filePath(QLatin1String(f))).size();
    std::fprintf(stderr, "data: %s%s, %d titles\n", qPrintable(g.state->programFolder()),
                 server ? " on the server" : "", g.state->Data1().recordCount());
    return true;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g.out = std::make_unique<QTemporaryDir>();
    QString folder;
    try {
        folder = prepareFolder();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_bench: %s\n", e.what());
        return 1;
    }
    const QString templ = g.out->filePath(QStringLiteral("sablona.htm"));
    const QString target = g.out->filePath(QStringLiteral("katalog.htm"));
    // Template and target must exist in g.out before the first export. The target's name,
    // katalog.htm, is also one of those prepareEngine measures.
    textfile::writeBytes(templ, "<html><body>\r\n<!-- Export MOVA HTML -->\r\n</body></html>\r\n");
    textfile::writeBytes(target, "\r\n");
    g.settings = exporting::defaultSettings();
    g.settings[exporting::TemplatePath] = templ;
    g.settings[exporting::TargetPath] = target;
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Export/whole", wholeExport)
        ->Unit(ms)
        ->Iterations(1)
        ->Repetitions(7);
    benchmark::RegisterBenchmark("Export/floor", floorReadWrite)
        ->Unit(ms)
        ->Iterations(1)
        ->Repetitions(7);
    benchmark::RegisterBenchmark("Export/titles", readTitles)
        ->Unit(ms)
        ->Iterations(1)
        ->Repetitions(7);
    benchmark::RegisterBenchmark("Export/blocks", blocksOnly)
        ->Unit(ms)
        ->Iterations(1)
        ->Repetitions(7);
    benchmark::RegisterBenchmark("Export/open_loans", lentStatus)
        ->Unit(ms)
        ->Iterations(1)
        ->Repetitions(7);
    benchmark::RegisterBenchmark("Export/build", buildOnly)
        ->Unit(ms)
        ->Iterations(1)
        ->Repetitions(7);
    // Takes the benchmark library's own flags out of argv, such as a filter on the names
    // registered above.
    benchmark::Initialize(&argc, argv);
    Summary summary;
    try {
        bench::runOnEngines(&summary, [&] {
            // The callback has no result to report a failure with, so a failed first export ends
            // the process here.
            if (!prepareEngine(folder))
                std::exit(1);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export_bench: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    // g is global and would outlive app, so the state is released while the application object
    // still exists.
    g.state.reset();
    return 0;
}
