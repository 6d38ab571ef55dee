// Record-set walks and seeks on brelova-demo data, each beside its floor: the same rows read
// by one streamed SQLite statement into QStrings.
//
// The data folder is $BRELOVA_BENCH_FOLDER when set (any program folder filled by
// brelova-demo), otherwise a cached folder in the temp directory, made once with 100,000
// titles, 20,000 borrowers and 500,000 loans.

#include "demo/DemoData.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace brelova;
using store::DbKind;

namespace {

// These three sizes name the cached folder, go to the generator and are compared with the row
// counts of an existing folder. Changing one therefore leads to another folder instead of reusing
// data of the old size.
constexpr int kTitles = 100'000;
constexpr int kBorrowers = 20'000;
constexpr int kLoans = 500'000;
// The number of seeks in one timed pass. perSeek and rows_per_seek both divide by it, so a pass
// must do exactly this many.
constexpr int kSeeks = 1000;

// dbFile reads this, so it must be set before a database is opened. prepareFolder sets it ahead of
// its own checks, and main assigns the returned path, which also covers a folder named in the
// environment.
QString g_data; // the Data folder

QString dbFile(DbKind kind)
{
    return QDir(g_data).filePath(store::databaseDef(kind).fileName);
}

// Opens a connection of its own for the one query and closes it on return, so it can be used
// before main has filled g_open.
qint64 countOf(DbKind kind)
{
    store::Database db(dbFile(kind), kind);
    return db.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(store::tableDef(kind).name))
        .toLongLong();
}

QString prepareFolder()
{
    // A folder given here is taken as it stands, with no count check and no filling. Its sizes may
    // differ from the constants above, which is why main prints the real counts.
    const QByteArray given = qgetenv("BRELOVA_BENCH_FOLDER");
    if (!given.isEmpty())
        return QDir(QString::fromLocal8Bit(given)).filePath(QStringLiteral("Data"));
    // With the present sizes the name is brelova-bench-100000-20000-500000.
    const QString folder =
        QDir(QDir::tempPath())
            .filePath(
                QStringLiteral("brelova-bench-%1-%2-%3").arg(kTitles).arg(kBorrowers).arg(kLoans));
    // Set already here because countOf finds its files through g_data.
    g_data = QDir(folder).filePath(QStringLiteral("Data"));
    bool ready = false;
    try {
        // The conditions stop at the first that fails, so without a loans file no database is
        // opened. A folder with any other row count, or one whose check throws, is filled again.
        ready = QFileInfo::exists(dbFile(DbKind::Loans)) && countOf(DbKind::Titles) == kTitles &&
                countOf(DbKind::Borrowers) == kBorrowers && countOf(DbKind::Loans) == kLoans;
    } catch (const std::exception&) {
        ready = false;
    }
    if (!ready) {
        std::fprintf(stderr, "making the benchmark data in %s ...\n", qPrintable(folder));
        // The folder may already hold files at this point, from a check that failed. Seed and date
        // are constants, so the options do not depend on the day of the run; the check above
        // compares counts only, so changing either does not remake a folder that passes it.
        demo::Options o;
        o.folder = folder;
        o.titles = kTitles;
        o.borrowers = kBorrowers;
        o.loans = kLoans;
        o.seed = 1;
        o.today = QDate(2024, 3, 15);
        o.force = true;
        demo::fill(o);
    }
    return g_data;
}

// ---- the store ----

struct Opened
{
    // Declared before rs because the record set is built on *db: members are destroyed in reverse
    // order, so rs goes first. Moving an Opened moves only the pointers, so the database stays at
    // the address rs was given.
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::RecordSet> rs;
    QStringList fields;
};

Opened open(DbKind kind)
{
    Opened o;
    o.db = std::make_unique<store::Database>(dbFile(kind), kind);
    o.rs = std::make_unique<store::RecordSet>(*o.db, store::tableDef(kind).name);
    // Fetched once and kept, so the warm walks do not build the list of names inside the timing.
    o.fields = store::tableDef(kind).columnNames();
    return o;
}

// As a page walks: moveFirst, then recordCount steps, every field read as text.
qint64 walk(store::RecordSet& rs, const QStringList& fields, const QString& index)
{
    rs.setIndex(index);
    rs.moveFirst();
    // Read once, after moveFirst, so the loop runs a fixed number of steps and does not ask for
    // eof. The sum of the text lengths is returned to give the callers a result that depends on
    // every field read.
    const int n = rs.recordCount();
    qint64 chars = 0;
    for (int i = 0; i < n; ++i) {
        for (const QString& f : fields)
            chars += rs.text(f).size();
        rs.moveNext();
    }
    return chars;
}

std::map<DbKind, Opened> g_open; // warm connections: the order is built once and kept

void warmWalk(benchmark::State& state, DbKind kind, const QString& index)
{
    // main must have filled g_open for this kind: operator[] would otherwise insert an Opened with
    // null pointers, and the next line would dereference them.
    Opened& o = g_open[kind];
    qint64 chars = walk(*o.rs, o.fields, index); // builds the order outside the timing
    for (auto _ : state) {
        chars = walk(*o.rs, o.fields, index);
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows"] = double(o.rs->recordCount());
}

// A fresh connection each time: the walk includes building the Slovak order.
void coldWalk(benchmark::State& state, DbKind kind, const QString& index)
{
    qint64 chars = 0;
    for (auto _ : state) {
        // Opening the connection is left out of the time; openDatabase measures that separately.
        // Constructing the record set, choosing the index and walking all count.
        state.PauseTiming();
        auto db = std::make_unique<store::Database>(dbFile(kind), kind);
        state.ResumeTiming();
        store::RecordSet rs(*db, store::tableDef(kind).name);
        chars = walk(rs, store::tableDef(kind).columnNames(), index);
        benchmark::DoNotOptimize(chars);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

// ---- the floor: one prepared statement streamed, every field into a QString ----

struct Raw
{
    // A connection that bypasses the store's classes and is opened read-only, so a floor cannot
    // change the data. Statements made by prepare belong to the caller and must be finalized
    // before the Raw goes out of scope, since sqlite3_close refuses to close a connection that
    // still has some.
    sqlite3* db = nullptr;
    Raw(DbKind kind)
    {
        sqlite3_open_v2(dbFile(kind).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Raw() { sqlite3_close(db); }
    sqlite3_stmt* prepare(const QString& sql) const
    {
        sqlite3_stmt* st = nullptr;
        // The length -1 makes SQLite read up to the terminating zero. The UTF-8 copy of the text
        // need only live for this call, because the statement is compiled by the time it returns.
        // An error ends the whole program, as there would be no floor to compare with.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
            std::abort();
        }
        return st;
    }
};

QString quotedColumns(DbKind kind)
{
    QStringList cols;
    for (const QString& c : store::tableDef(kind).columnNames())
        cols << u'"' + c + u'"';
    return cols.join(QStringLiteral(", "));
}

QString text(sqlite3_stmt* st, int col)
{
    // The type is asked first because SQLite leaves it undefined once a value has been converted.
    // NULL becomes a null QString, which adds 0 to the character counts.
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return QString();
    // column_text must come before column_bytes: it turns a number into UTF-8, and the length then
    // belongs to that text. The pointer lasts only until the next step or reset, so the bytes are
    // copied into a QString.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, col));
}

void floorWalk(benchmark::State& state, DbKind kind, const QString& orderBy)
{
    Raw raw(kind);
    // The three-argument arg() fills all places in one pass, so a percent sign inside an inserted
    // name is not taken for another place. The statement is prepared once, outside the timing, and
    // reset after each pass.
    sqlite3_stmt* st =
        raw.prepare(QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY \"%3\"")
                        .arg(quotedColumns(kind), store::tableDef(kind).name, orderBy));
    const int n = sqlite3_column_count(st);
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 chars = 0;
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Column 0 is the rowid, which is not one of the table's listed fields, so reading
            // starts at 1.
            for (int c = 1; c < n; ++c)
                chars += text(st, c).size();
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = double(rows);
}

// ---- seeks ----

// Keys taken from the table itself, in a fixed random order.
QStringList seekKeys(DbKind kind, const QString& column)
{
    // Sorting the distinct values gives the draws a stable list to index, and the fixed seed then
    // gives the same keys on every call. Store and floor therefore look up the same keys, even
    // though the library may call a benchmark function several times.
    Raw raw(kind);
    sqlite3_stmt* st = raw.prepare(QStringLiteral("SELECT DISTINCT \"%1\" FROM \"%2\" ORDER BY 1")
                                       .arg(column, store::tableDef(kind).name));
    QStringList all;
    while (sqlite3_step(st) == SQLITE_ROW)
        all << text(st, 0);
    sqlite3_finalize(st);
    std::mt19937_64 gen(42);
    QStringList keys;
    // The raw generator output is reduced by hand, since the standard fixes what mt19937_64 yields
    // but not what its distributions do. With 20,000 values, a draw of 50,007 picks entry 10,007.
    // A key may be drawn twice, and the table must not be empty or the modulo divides by zero.
    for (int i = 0; i < kSeeks; ++i)
        keys << all[qsizetype(gen() % quint64(all.size()))];
    return keys;
}

void perSeek(benchmark::State& state)
{
    // kIsRate divides the total number of seeks by the measured seconds and kInvert turns that
    // round into seconds per seek. For example, 200 passes of 1000 seeks in 1 s are 200,000 seeks
    // a second, stored as 0.000005; SummaryReporter multiplies by 1e6 and shows 5.00 us.
    state.counters["per_seek"] =
        benchmark::Counter(double(kSeeks) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void storeSeek(benchmark::State& state, DbKind kind, const QString& index, const QString& read)
{
    Opened& o = g_open[kind];
    const QStringList keys = seekKeys(kind, store::tableDef(kind).index(index)->column);
    // The record set is shared with the other store benchmarks on this table, and interleaving may
    // run one of them between two repetitions, so the index is chosen anew on every call.
    o.rs->setIndex(index);
    o.rs->seek(keys.front()); // the order of a text index is built outside the timing
    for (auto _ : state) {
        qint64 chars = 0;
        for (const QString& k : keys) {
            o.rs->seek(k);
            if (o.rs->noMatch())
                state.SkipWithError("a key from the table was not found");
            chars += o.rs->text(read).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    perSeek(state);
}

void floorSeek(benchmark::State& state, DbKind kind, const QString& column, const QString& read)
{
    Raw raw(kind);
    const QStringList keys = seekKeys(kind, column);
    sqlite3_stmt* st =
        raw.prepare(QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE \"%3\" = ? "
                                   "ORDER BY \"%3\", rowid LIMIT 1")
                        .arg(quotedColumns(kind), store::tableDef(kind).name, column));
    // The rowid shifts the fields by one: a field at position 2 of the list is column 3 of the
    // result.
    const int readCol = int(store::tableDef(kind).columnNames().indexOf(read)) + 1;
    // The keys are converted before the timing. SQLITE_STATIC tells SQLite not to copy a bound
    // text, so these buffers must stay unchanged and alive while the statement uses them.
    std::vector<QByteArray> utf8;
    for (const QString& k : keys)
        utf8.push_back(k.toUtf8());
    const bool number = store::tableDef(kind).column(column)->kind != store::ColumnKind::Text;
    for (auto _ : state) {
        qint64 chars = 0;
        for (const QByteArray& k : utf8) {
            if (number)
                sqlite3_bind_int64(st, 1, k.toLongLong());
            else
                sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const int n = sqlite3_column_count(st);
                for (int c = 1; c < n; ++c) {
                    // Every field is turned into a QString, as a floor does, but only the wanted
                    // one is counted, matching the single field that storeSeek reads.
                    const QString t = text(st, c);
                    if (c == readCol)
                        chars += t.size();
                }
            }
            // Needed before the next key: SQLite rejects a new binding on a statement that has
            // been stepped and not reset. LIMIT 1 still leaves it standing on its row here.
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(st);
    perSeek(state);
}

// As the loans page lists a borrower's loans: seek, then walk on while the key stays equal.
void storeSeekWalk(benchmark::State& state, DbKind kind, const QString& index)
{
    Opened& o = g_open[kind];
    const QString column = store::tableDef(kind).index(index)->column;
    const QStringList keys = seekKeys(kind, column);
    o.rs->setIndex(index);
    o.rs->seek(keys.front());
    qint64 rows = 0;
    for (auto _ : state) {
        qint64 chars = 0;
        rows = 0;
        for (const QString& k : keys) {
            o.rs->seek(k);
            // eof is tested first so that no field is read past the last record, which matters
            // when the key is the highest in the index. The loans of a key are complete only if
            // seek lands on the first of them.
            while (!o.rs->eof() && o.rs->text(column) == k) {
                for (const QString& f : o.fields)
                    chars += o.rs->text(f).size();
                ++rows;
                o.rs->moveNext();
            }
        }
        benchmark::DoNotOptimize(chars);
    }
    perSeek(state);
    // rows is cleared at the start of each pass, so this is the figure of the last pass alone:
    // 25,000 rows in 1000 seeks give 25.
    state.counters["rows_per_seek"] = double(rows) / kSeeks;
}

void floorSeekWalk(benchmark::State& state, DbKind kind, const QString& column)
{
    Raw raw(kind);
    const QStringList keys = seekKeys(kind, column);
    sqlite3_stmt* st =
        raw.prepare(QStringLiteral("SELECT rowid, %1 FROM \"%2\" WHERE \"%3\" = ? "
                                   "ORDER BY \"%3\", rowid")
                        .arg(quotedColumns(kind), store::tableDef(kind).name, column));
    std::vector<QByteArray> utf8;
    for (const QString& k : keys)
        utf8.push_back(k.toUtf8());
    for (auto _ : state) {
        qint64 chars = 0;
        for (const QByteArray& k : utf8) {
            // The key is bound as text whatever the column's kind, unlike in floorSeek. The rows
            // then come until the statement is done, with no LIMIT, to match the walk in
            // storeSeekWalk.
            sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int n = sqlite3_column_count(st);
                for (int c = 1; c < n; ++c)
                    chars += text(st, c).size();
            }
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_finalize(st);
    perSeek(state);
}

void openDatabase(benchmark::State& state, DbKind kind)
{
    // The database is destroyed at the end of each pass, so the time covers closing as well as
    // opening.
    for (auto _ : state) {
        store::Database db(dbFile(kind), kind);
        benchmark::DoNotOptimize(db.handle());
    }
}

// ---- a summary of medians and ratios after the usual output ----

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Keeps one figure per benchmark: the median when there are repetitions, or the plain
            // run when there is just one and so no median. Means, deviations and the single
            // repetitions are passed over.
            if (r.aggregate_name != "median" &&
                !(r.run_type == Run::RT_Iteration && r.repetitions <= 1))
                continue;
            // Built from the run name, which lacks the "_median" ending of the printed name, so it
            // equals the name registered in main.
            const std::string name = r.run_name.function_name + r.run_name.args;
            // The time comes in the benchmark's own unit and is brought to milliseconds: 2500 us
            // times 1e-3 is 2.5, and 2 s times 1e3 is 2000.
            m_ms[name] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond   ? 1.0
                                                    : r.time_unit == benchmark::kMicrosecond ? 1e-3
                                                    : r.time_unit == benchmark::kNanosecond  ? 1e-6
                                                                                             : 1e3);
            auto it = r.counters.find("per_seek");
            if (it != r.counters.end())
                m_perSeekUs[name] = it->second.value * 1e6;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Returns -1 for a benchmark that did not run, for instance because of a filter, and the
        // table then leaves out the row. Asking count first keeps operator[] from adding a zero.
        auto ms = [&](const std::string& n) { return m_ms.count(n) ? m_ms[n] : -1.0; };
        std::printf("\nMedians and ratios (same run)\n");
        std::printf(
            "| operation | store ms | floor ms | ratio | target |\n|---|---:|---:|---:|---|\n");
        // These names must equal those registered in main, letter for letter; a row whose name is
        // not found is left out without a message. Both store variants of a walk are set against
        // the same floor.
        const struct
        {
            const char* label;
            const char* store;
            const char* floor;
        } walks[] = {
            {"walk Knihy in \"Titul\" (order kept)", "Walk/Knihy/Titul/store",
             "Walk/Knihy/Titul/floor"},
            {"walk Knihy in \"Titul\" (new connection)", "Walk/Knihy/Titul/store_new_connection",
             "Walk/Knihy/Titul/floor"},
            {"walk Vypozicky in \"RC\" (order kept)", "Walk/Vypozicky/RC/store",
             "Walk/Vypozicky/RC/floor"},
            {"walk Vypozicky in \"RC\" (new connection)", "Walk/Vypozicky/RC/store_new_connection",
             "Walk/Vypozicky/RC/floor"},
        };
        for (const auto& w : walks) {
            const double s = ms(w.store), f = ms(w.floor);
            if (s < 0 || f < 0)
                continue;
            // A store walk of 30 ms over a floor of 20 ms prints 1.50x and is within the target;
            // exactly twice the floor still passes.
            std::printf("| %s | %.1f | %.1f | %.2fx | %s |\n", w.label, s, f, s / f,
                        s <= 2 * f ? "within 2x" : "MISSED (2x)");
        }
        std::printf("\n| seek | store us/seek | floor us/seek | ratio | target "
                    "|\n|---|---:|---:|---:|---|\n");
        const struct
        {
            const char* label;
            const char* store;
            const char* floor;
        } seeks[] = {
            {"Uzivatelia \"RC\"", "Seek/Uzivatelia/RC/store", "Seek/Uzivatelia/RC/floor"},
            {"Vypozicky \"RC\"", "Seek/Vypozicky/RC/store", "Seek/Vypozicky/RC/floor"},
            {"Knihy \"ID\"", "Seek/Knihy/ID/store", "Seek/Knihy/ID/floor"},
            {"Vypozicky \"RC\", then the borrower's loans", "SeekWalk/Vypozicky/RC/store",
             "SeekWalk/Vypozicky/RC/floor"},
        };
        for (const auto& s : seeks) {
            if (!m_perSeekUs.count(s.store) || !m_perSeekUs.count(s.floor))
                continue;
            const double a = m_perSeekUs[s.store], b = m_perSeekUs[s.floor];
            // A seek that goes on to walk takes time in proportion to the rows it meets, so the
            // fixed limit of 50 us is not applied to it.
            const bool walks = std::string(s.store).rfind("SeekWalk", 0) == 0;
            std::printf("| %s | %.2f | %.2f | %.2fx | %s |\n", s.label, a, b, a / b,
                        walks    ? "(no target)"
                        : a < 50 ? "under 50 us"
                                 : "MISSED (50 us)");
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_perSeekUs;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        g_data = prepareFolder();
        // Opened before registration because the store benchmarks look their record sets up here.
        // Failures in this block are printed and end the program with 1.
        for (DbKind k : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans})
            g_open[k] = open(k);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "store_bench: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "data: %s (%lld titles, %lld borrowers, %lld loans)\n", qPrintable(g_data),
                 countOf(DbKind::Titles), countOf(DbKind::Borrowers), countOf(DbKind::Loans));

    const QString titul = QStringLiteral("Titul"), rc = QStringLiteral("RC"),
                  id = QStringLiteral("ID");
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    // Registering only stores the function with its extra arguments; it runs later, in
    // RunSpecifiedBenchmarks. The names are also the keys of the summary tables.
    RegisterBenchmark("Walk/Knihy/Titul/store", warmWalk, DbKind::Titles, titul)->Unit(ms);
    RegisterBenchmark("Walk/Knihy/Titul/store_new_connection", coldWalk, DbKind::Titles, titul)
        ->Unit(ms);
    RegisterBenchmark("Walk/Knihy/Titul/floor", floorWalk, DbKind::Titles, titul)->Unit(ms);
    RegisterBenchmark("Walk/Vypozicky/RC/store", warmWalk, DbKind::Loans, rc)->Unit(ms);
    RegisterBenchmark("Walk/Vypozicky/RC/store_new_connection", coldWalk, DbKind::Loans, rc)
        ->Unit(ms);
    RegisterBenchmark("Walk/Vypozicky/RC/floor", floorWalk, DbKind::Loans, rc)->Unit(ms);
    RegisterBenchmark("Seek/Uzivatelia/RC/store", storeSeek, DbKind::Borrowers, rc,
                      QStringLiteral("Priezvisko"))
        ->Unit(ms);
    RegisterBenchmark("Seek/Uzivatelia/RC/floor", floorSeek, DbKind::Borrowers, rc,
                      QStringLiteral("Priezvisko"))
        ->Unit(ms);
    RegisterBenchmark("Seek/Vypozicky/RC/store", storeSeek, DbKind::Loans, rc, titul)->Unit(ms);
    RegisterBenchmark("Seek/Vypozicky/RC/floor", floorSeek, DbKind::Loans, rc, titul)->Unit(ms);
    RegisterBenchmark("Seek/Knihy/ID/store", storeSeek, DbKind::Titles, id, titul)->Unit(ms);
    RegisterBenchmark("Seek/Knihy/ID/floor", floorSeek, DbKind::Titles, id, titul)->Unit(ms);
    RegisterBenchmark("SeekWalk/Vypozicky/RC/store", storeSeekWalk, DbKind::Loans, rc)->Unit(ms);
    RegisterBenchmark("SeekWalk/Vypozicky/RC/floor", floorSeekWalk, DbKind::Loans, rc)->Unit(ms);
    RegisterBenchmark("Open/Knihy", openDatabase, DbKind::Titles)->Unit(ms);
    RegisterBenchmark("Open/Vypozicky", openDatabase, DbKind::Loans)->Unit(ms);

    // Medians of five repetitions, interleaved so that store and floor share the machine's
    // moods; any of these can be overridden on the command line.
    std::vector<char*> args(argv, argv + argc);
    // The argument list keeps pointers into these strings, so they must outlive its use.
    std::string defaults[] = {"--benchmark_repetitions=5",
                              "--benchmark_report_aggregates_only=true",
                              "--benchmark_enable_random_interleaving=true"};
    for (std::string& d : defaults) {
        const std::string key = d.substr(0, d.find('='));
        bool given = false;
        // A default is added only if no argument starts with its name: --benchmark_repetitions=1
        // on the command line keeps the first default out and leaves the other two in.
        for (int i = 1; i < argc; ++i)
            given |= std::string(argv[i]).rfind(key, 0) == 0;
        if (!given)
            args.push_back(d.data());
    }
    int n = int(args.size());
    // Initialize removes the flags it knows from args and lowers n, so what remains is unknown and
    // ends the program. argv itself is untouched, which lets the colour loop below still find its
    // flag.
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    // Colours only on a terminal and unless switched off, as the library's own reporter does.
    bool colour = isatty(fileno(stdout));
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_color=", 0) == 0)
            colour = std::string(argv[i]).substr(18) != "false";
    SummaryReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                    : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Closes the kept connections while the application object still exists; as a global, the map
    // would otherwise be destroyed only after main has returned.
    g_open.clear();
    return 0;
}
