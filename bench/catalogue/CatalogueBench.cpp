// Catalogue page timings on a large library: refilling the nine value lists up to painted
// widgets, against the floor of reading the nine columns into QStrings; a search; discarding
// and deleting a title with the outstanding-loan check.
//
// Data: BRELOVA_BENCH_FOLDER may name a program folder filled by brelova-demo (its Data folder
// is copied, never changed); otherwise a synthetic library of 100,000 titles, 2,000 borrowers
// and 500,000 loans is made in a temporary folder (BRELOVA_BENCH_TITLES changes the size).

#include "catalogue/TitleEditor.h"
#include "catalogue/frmKonfig.h"
#include "common/Clock.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "lists/FieldValueFilter.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/BenchState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace brelova;

namespace {

using bench::BenchState;

// Passes the three codes that mean success for the calls wrapped here: SQLITE_OK from exec and
// prepare, SQLITE_DONE or SQLITE_ROW from step. On anything else it prints the connection's last
// error and aborts, so no timing is taken on a half-filled library.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Keeps null and empty apart: QString() is stored as SQL NULL, QString("") as an empty text.
// makeLibrary uses both on purpose, so swapping one for the other changes the stored data.
void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    if (s.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes. It is needed because u is
    // destroyed on return, before the statement is stepped.
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// A library shaped like a school's: repeated titles and authors, a few genres, a skewed
// choice of publishers, loans mostly returned.
void makeLibrary(const QString& folder, int titles, int borrowers, int loans)
{
    QDir().mkpath(folder + "Data");
    for (auto k : {store::DbKind::Titles, store::DbKind::Borrowers, store::DbKind::Loans})
        store::createDatabaseFile(k, folder + "Data/" + store::databaseDef(k).fileName);
    // The fixed seed gives the same library on each run with the same sizes. The draws share one
    // sequence, so adding, removing or reordering a draw changes the data that follows and makes
    // older timings hard to compare.
    QRandomGenerator rnd(7);
    const QStringList adjectives{"Veľký", "Malý",   "Tichý",  "Zlatý", "Čierny", "Biely",  "Starý",
                                 "Nový",  "Ďaleký", "Hlboký", "Jasný", "Smutný", "Šťastný"};
    const QStringList nouns{"les", "vrch",   "dom", "potok",  "kameň",  "hrad",    "svet",
                            "sen", "príbeh", "čas", "ostrov", "prameň", "chodník", "deň"};
    const QStringList places{"",           " pri Dunaji",     " na Orave",   " v Tatrách",
                             " za horami", " pod Vihorlatom", " nad riekou", " v meste",
                             " na Spiši"};
    const QStringList surnames{"Novák",  "Kováč", "Horváth", "Varga", "Tóth", "Nagy",    "Baláž",
                               "Molnár", "Szabó", "Lukáč",   "Šimko", "Čech", "Hronský", "Král"};
    const QStringList names{"Ján", "Peter", "Mária", "Anna", "Jozef", "Eva", "Martin", "Zuzana"};
    const QStringList genres{"odborné dokumenty a náučná literatúra", "cudzojazyčné dokumenty",
                             "krásná literatúra"};
    QStringList publishers;
    for (int i = 0; i < 150; ++i)
        publishers << QStringLiteral("Vydavateľstvo %1").arg(i);

    store::Database tdb(folder + "Data/Knihy.mdb", store::DbKind::Titles);
    sqlite3* t = tdb.handle();
    // One transaction holds all the inserts of a file. Without it SQLite would commit each row by
    // itself, which is far slower for 100,000 titles or 500,000 loans.
    check(sqlite3_exec(t, "BEGIN", nullptr, nullptr, nullptr), t);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(t,
                             "INSERT INTO Knihy (Typ, Titul, TitulCislo, Autor, Kod, EAN, KodCas, "
                             "KodCD, SposobNadob, DatumNadob, Zaner, Cena, Jazyk, Popis, "
                             "Vydavatelstvo, DatumVyrad) VALUES "
                             "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &st, nullptr),
          t);
    QStringList authors;
    QStringList titleNames;
    int counters[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < titles; ++i) {
        // Type 0 comes from 80 draws in 100 and from a fifth of the other 20, so about 84% of the
        // titles have it and types 1 to 4 have about 4% each.
        const int typ = int(rnd.bounded(100) < 80 ? 0 : rnd.bounded(5));
        QString titul;
        // About 15% of the titles repeat an earlier name. The empty check comes first so that the
        // first round never draws from an empty list. Repeated names are appended again below, so
        // a name already used often is more likely to be picked again.
        if (!titleNames.isEmpty() && rnd.bounded(100) < 15)
            titul = titleNames[rnd.bounded(int(titleNames.size()))];
        else
            titul = adjectives[rnd.bounded(int(adjectives.size()))] + u' ' +
                    nouns[rnd.bounded(int(nouns.size()))] +
                    places[rnd.bounded(int(places.size()))] +
                    (rnd.bounded(3) == 0 ? QStringLiteral(" %1").arg(rnd.bounded(200)) : "");
        // One entry for each title, repeats included, so titleNames[i] is the name of the title
        // inserted in round i. The loans below depend on this.
        titleNames << titul;
        QString autor;
        // Types 0 and 1 alone get an author, and 30% of those repeat an earlier one. A new author
        // looks like "Novák, Ján A.12"; the initial and the number from 0 to 299 keep the list of
        // distinct authors long.
        if (typ <= 1) {
            if (!authors.isEmpty() && rnd.bounded(100) < 30)
                autor = authors[rnd.bounded(int(authors.size()))];
            else
                autor = surnames[rnd.bounded(int(surnames.size()))] + ", " +
                        names[rnd.bounded(int(names.size()))] +
                        QStringLiteral(" %1.").arg(QChar(u'A' + int(rnd.bounded(26)))) +
                        QString::number(rnd.bounded(300));
            authors << autor;
        }
        // Each type counts for itself and the type leads the code, so codes do not collide: the
        // third title of type 1 gets "1-3", the third of type 3 gets "3-3".
        ++counters[typ];
        const QString code = QStringLiteral("%1-%2").arg(typ).arg(counters[typ]);
        // Days stop at 28, so each date exists in any month. Years run from 1985 to 2024, and days
        // and months have no leading zero, as in "5.3.1990".
        const QString date = QStringLiteral("%1.%2.%3")
                                 .arg(1 + rnd.bounded(28))
                                 .arg(1 + rnd.bounded(12))
                                 .arg(1985 + rnd.bounded(40));
        QString zaner = genres[rnd.bounded(3)];
        // About 3% of the genres are stored with a leading space or in capitals. The three genres
        // thus appear in up to nine different spellings, and the genre list has near-duplicates to
        // deal with.
        if (rnd.bounded(100) < 3)
            zaner = rnd.bounded(2) ? u' ' + zaner : zaner.toUpper();
        sqlite3_bind_int(st, 1, typ);
        bindText(st, 2, titul);
        bindText(st, 3, rnd.bounded(10) == 0 ? QString::number(rnd.bounded(12)) : QString(""));
        bindText(st, 4, autor.isNull() ? QString("") : autor);
        // An author left null for types 2 to 4 is stored as an empty text, unlike the unused
        // KodCas and KodCD below, which become NULL.
        bindText(st, 5, typ <= 1 ? code : QString(""));
        // Three titles in four get a number. Adding i keeps the numbers distinct, and the LL
        // constant is needed because the value does not fit in 32 bits.
        bindText(st, 6, rnd.bounded(4) ? QString::number(9788000000000LL + i) : QString(""));
        // Types 3 and 4 fill KodCas here; types 1, 2 and 4 fill KodCD on the next line with a "c"
        // added. The fifth title of type 1 has Kod "1-5" and KodCD "1-5c", while the second of
        // type 4 has KodCas "4-2" and KodCD "4-2c".
        bindText(st, 7, typ >= 3 ? code : QString());
        bindText(st, 8, typ == 1 || typ == 2 || typ == 4 ? code + "c" : QString());
        bindText(st, 9, QStringLiteral("zakúpené"));
        bindText(st, 10, date);
        bindText(st, 11, zaner);
        bindText(st, 12, QString::number(rnd.bounded(500)));
        bindText(st, 13, QStringLiteral("Slovenčina"));
        bindText(st, 14, rnd.bounded(10) < 4 ? QStringLiteral("popis %1").arg(i) : QString(""));
        // Four titles in ten get a description, and the i in it makes each one different.
        bindText(st, 15,
                 publishers[int(std::min<quint32>(149, rnd.bounded(12) * rnd.bounded(13)))]);
        // One title in fifty carries a discard date, the same as its acquisition date. The others
        // store NULL.
        bindText(st, 16, rnd.bounded(50) == 0 ? date : QString());
        check(sqlite3_step(st), t);
        // The statement must be reset before it can be bound again. A reset keeps the old
        // bindings, so each round has to bind all the parameters or a value from the previous row
        // would be stored again.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(t, "COMMIT", nullptr, nullptr, nullptr), t);

    store::Database bdb(folder + "Data/KnUziv.mdb", store::DbKind::Borrowers);
    sqlite3* b = bdb.handle();
    check(sqlite3_exec(b, "BEGIN", nullptr, nullptr, nullptr), b);
    check(sqlite3_prepare_v2(b, "INSERT INTO Uzivatelia (RC, Meno, Priezvisko) VALUES (?,?,?)", -1,
                             &st, nullptr),
          b);
    for (int i = 0; i < borrowers; ++i) {
        // Borrower 0 gets "900000/1000", borrower 1 "900001/1001". The loans build the number with
        // the same formula, so both places must change together.
        bindText(st, 1, QStringLiteral("%1/%2").arg(900000 + i).arg(1000 + i));
        bindText(st, 2, names[i % names.size()]);
        bindText(st, 3, surnames[i % surnames.size()]);
        check(sqlite3_step(st), b);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(b, "COMMIT", nullptr, nullptr, nullptr), b);

    store::Database ldb(folder + "Data/KnVyp.mdb", store::DbKind::Loans);
    sqlite3* l = ldb.handle();
    check(sqlite3_exec(l, "BEGIN", nullptr, nullptr, nullptr), l);
    // Typ is the fixed 0 inside the VALUES list, not a parameter, so from Kod1 on the parameter
    // numbers are one lower than the column positions.
    check(sqlite3_prepare_v2(l,
                             "INSERT INTO Vypozicky (Titul, TitulID, TitulKod, Typ, Kod1, RC, "
                             "Pozicane, Vratene, KtoPozical) VALUES (?,?,?,0,?,?,?,?,?)",
                             -1, &st, nullptr),
          l);
    for (int i = 0; i < loans; ++i) {
        // Half of the loans go to the first tenth of the titles. With 100,000 titles and 500,000
        // loans, ids 1 to 10,000 get about 27.5 loans each and the rest about 2.5. The std::max
        // keeps the bound at 1 or more when there are fewer than ten titles.
        const int id = 1 + int(rnd.bounded(10) < 5 ? rnd.bounded(std::max(1, titles / 10))
                                                   : rnd.bounded(titles));
        // Takes the ids to run from 1 in insertion order, so id 1 belongs to titleNames[0].
        bindText(st, 1, titleNames[id - 1]);
        sqlite3_bind_int(st, 2, id);
        bindText(st, 3, "k");
        bindText(st, 4, "k");
        bindText(st, 5,
                 QStringLiteral("%1/%2").arg(900000 + i % borrowers).arg(1000 + i % borrowers));
        bindText(st, 6, "1.9.2003");
        // "0" marks a loan still open. About 5% are, roughly 25,000 of 500,000; the others carry a
        // return date.
        bindText(st, 7, rnd.bounded(100) < 5 ? QString("0") : QString("5.9.2003"));
        bindText(st, 8, "bench");
        check(sqlite3_step(st), l);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(l, "COMMIT", nullptr, nullptr, nullptr), l);
}

// The order of the members matters, since they are destroyed from the last to the first: the
// window goes before the state its page was built on, and the temporary folder goes last, when
// nothing uses its files. The QPointer does not own the page and turns null when the page is
// deleted.
struct Library
{
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<BenchState> state;
    std::unique_ptr<QWidget> window;
    QPointer<catalogue::frmKonfig> page;

    Library()
    {
        folder = dir.path() + '/';
        const QString given = qEnvironmentVariable("BRELOVA_BENCH_FOLDER");
        // The benchmarks add and delete titles, so they work on a copy of the given folder's Data
        // and leave the original as it was.
        if (!given.isEmpty()) {
            QDir().mkpath(folder + "Data");
            for (const QString& f : QDir(given + "/Data").entryList(QDir::Files))
                QFile::copy(given + "/Data/" + f, folder + "Data/" + f);
        } else {
            // An unset variable or one that is not a number reads as 0 and gives 100,000 titles.
            // The borrowers and loans keep their numbers whatever the size.
            const int titles = qEnvironmentVariableIntValue("BRELOVA_BENCH_TITLES");
            makeLibrary(folder, titles > 0 ? titles : 100000, 2000, 500000);
        }
        state = std::make_unique<BenchState>(folder, QDate(2004, 3, 15));
        state->Data1().setIndex("ID");
        window = std::make_unique<QWidget>();
        window->resize(461, 305);
        page = new catalogue::frmKonfig(*state, window.get());
        // Showing the window and letting it settle here keeps the first layout and paint out of
        // the timings.
        window->show();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

// A global pointer rather than a static inside library(), because the library must be dropped
// while the QApplication still exists and may be made anew afterwards.
std::unique_ptr<Library> g_library;

// Makes the library on first use. The benchmarks call this before their timing loop, so the making
// is not measured. They share the one library, so titles left by one benchmark are there for the
// next, and a reference obtained here is invalid once g_library is reset.
Library& library()
{
    if (!g_library)
        g_library = std::make_unique<Library>();
    return *g_library;
}

// Processes events until the front value list has laid out and painted its rows.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        // Returning false lets the event go on to the widget, so the watched paint really takes
        // place.
        return false;
    }
};

// Gives up after 100 rounds, so a widget that never paints cannot hang the benchmark; the caller
// is not told which of the two happened. The filter sits on the viewport because that is where an
// item view receives its paint events.
void waitPainted(QWidget* viewport)
{
    PaintWatch w;
    viewport->installEventFilter(&w);
    for (int i = 0; i < 100 && !w.painted; ++i)
        QApplication::processEvents();
    QApplication::processEvents();
    viewport->removeEventFilter(&w);
}

// Reads the same rows without building any list. Each value is turned into a QString and its
// length added up, and DoNotOptimize keeps the sum in use so that the work is not dropped.
void BM_ReadNineColumnsFloor(benchmark::State& s)
{
    Library& lib = library();
    qint64 chars = 0;
    for (auto _ : s) {
        QVector<QString> fields(9);
        chars = 0;
        lib.state->titlesDb().query("SELECT Titul, Autor, EAN, Kod, KodCD, KodCas, DatumNadob, "
                                    "Zaner, Vydavatelstvo FROM Knihy",
                                    {}, [&](const store::Row& row) {
                                        for (int i = 0; i < 9; ++i) {
                                            fields[i] = row.text(i);
                                            chars += fields[i].size();
                                        }
                                    });
        benchmark::DoNotOptimize(chars);
    }
}

void BM_FillValueListsPainted(benchmark::State& s)
{
    Library& lib = library();
    lists::FieldValueFilter& f = lib.page->filter();
    qint64 entries = 0;
    for (auto _ : s) {
        f.fillValueLists();
        // All the lists are filled, but only the one of the current field is waited for.
        waitPainted(f.ListSF(f.currentField())->viewport());
        entries = 0;
        for (int i = 0; i < f.fieldCount(); ++i)
            entries += f.ListSF(i)->count();
    }
    s.counters["entries"] = double(entries);
}

// The page brought back to the front with nothing changed since its last fill.
void BM_ActivateUnchanged(benchmark::State& s)
{
    Library& lib = library();
    lists::FieldValueFilter& f = lib.page->filter();
    // An untimed activation first, so that a fill still due does not land in the first timed
    // round.
    lib.page->activate();
    for (auto _ : s) {
        lib.page->activate();
        waitPainted(f.ListSF(f.currentField())->viewport());
    }
}

// Follows the steps of a user: the field, a row in that field's own list, the search. The time
// runs until the result list is painted, not just until the query ends.
void searchFor(lists::FieldValueFilter& f, int field, int row)
{
    f.chooseField(field);
    f.ListSF(field)->setCurrentRow(row);
    f.search();
    waitPainted(f.ListData()->viewport());
}

// An author shared by a few titles, and the commonest genre (a third of the library).
void BM_SearchAuthor(benchmark::State& s)
{
    Library& lib = library();
    lists::FieldValueFilter& f = lib.page->filter();
    f.fillValueLists();
    int results = 0;
    for (auto _ : s) {
        searchFor(f, 1, f.ListSF(1)->count() / 2);
        results = f.ListData()->count();
    }
    s.counters["results"] = results;
}

void BM_SearchCommonGenre(benchmark::State& s)
{
    Library& lib = library();
    lists::FieldValueFilter& f = lib.page->filter();
    f.fillValueLists();
    int results = 0;
    // The row is looked up once, outside the timing. A prepared folder may not have this genre;
    // indexOf then gives -1 and the search falls back to the first row.
    const int row = int(f.ListSF(7)->items().indexOf(QStringLiteral("krásná literatúra")));
    for (auto _ : s) {
        searchFor(f, 7, std::max(0, row));
        results = f.ListData()->count();
    }
    s.counters["results"] = results;
}

// Puts one title into the result list, selected, as a search would.
void selectTitle(catalogue::frmKonfig& page, qint64 id)
{
    page.filter().results().set({QStringLiteral("titul")}, {QString::number(id)});
    page.filter().ListData()->setCurrentRow(0);
}

// Writes the title through the record set, past the editor, so the page's value lists are not
// refilled by it. The id is read between addNew and update, which relies on addNew having filled
// it in already.
qint64 addTitle(BenchState& st)
{
    store::RecordSet& rs = st.Data1();
    rs.addNew();
    const qint64 id = rs.field("ID").toLongLong();
    rs.setField("Typ", 0);
    rs.setField("Titul", QStringLiteral("Na odpis"));
    rs.update();
    return id;
}

void BM_OutstandingLoanCheck(benchmark::State& s)
{
    Library& lib = library();
    bool allowed = false;
    // Asks about the same title each round and removes nothing. At 100,000 made titles, id 12345
    // lies outside the favoured first tenth, so it has about 2.5 loans to look through.
    for (auto _ : s)
        allowed = lib.page->removalAllowed(12345);
    benchmark::DoNotOptimize(allowed);
}

void BM_DiscardTitle(benchmark::State& s)
{
    Library& lib = library();
    qint64 id = 0;
    for (auto _ : s) {
        s.PauseTiming();
        // Each round needs a title of its own. In a made library the loans belong to the first
        // titles alone, so a title added here has none that could hold up the discarding.
        id = addTitle(*lib.state);
        selectTitle(*lib.page, id);
        s.ResumeTiming();
        lib.page->modeButton(2);
    }
}

// Deleting without the refill of the value lists that follows it (measured above).
void BM_DeleteTitleWithoutRefill(benchmark::State& s)
{
    Library& lib = library();
    catalogue::frmKonfig& page = *lib.page;
    for (auto _ : s) {
        s.PauseTiming();
        const qint64 id = addTitle(*lib.state);
        selectTitle(page, id);
        // deleteTitle is called directly instead of through modeButton(3), so the editor is first
        // loaded with the title, outside the timing.
        page.editor()->loadLists();
        page.editor()->readTitle(id);
        s.ResumeTiming();
        page.deleteTitle(id);
    }
}

void BM_DeleteTitleWithRefill(benchmark::State& s)
{
    Library& lib = library();
    for (auto _ : s) {
        s.PauseTiming();
        const qint64 id = addTitle(*lib.state);
        // As after a save in the editor: the lists are filled again with the new title in them.
        lib.page->filter().fillValueLists();
        selectTitle(*lib.page, id);
        s.ResumeTiming();
        lib.page->modeButton(3);
        waitPainted(lib.page->filter().ListSF(lib.page->filter().currentField())->viewport());
    }
}

// Choosing the type of a new "Kniha + CD" after another title was saved: the codes are drawn
// above the highest stored ones (one scan of the three code columns).
void BM_ChooseTypeDrawsCodes(benchmark::State& s)
{
    Library& lib = library();
    catalogue::TitleEditor& editor = *lib.page->editor();
    for (auto _ : s) {
        s.PauseTiming();
        addTitle(*lib.state);
        s.ResumeTiming();
        editor.openForAdding();
        editor.LstT->setCurrentRow(1);
        editor.chooseType();
        s.PauseTiming();
        // Closed without saving and outside the timing, so the next round opens the editor afresh
        // and the chosen codes are not stored.
        editor.closeEditor();
        s.ResumeTiming();
    }
}

// Saving a new "Kniha + CD" through "OK": its codes settled in the write transaction, the
// insert, the counter file.
void BM_SaveNewTitle(benchmark::State& s)
{
    // Each confirmed round leaves one more title in the shared library, so the tables grow
    // slightly while this runs.
    Library& lib = library();
    catalogue::TitleEditor& editor = *lib.page->editor();
    for (auto _ : s) {
        s.PauseTiming();
        editor.openForAdding();
        editor.LstT->setCurrentRow(1);
        editor.chooseType();
        editor.inputs().setText(0, QStringLiteral("Nový titul"));
        s.ResumeTiming();
        editor.confirm();
    }
}

} // namespace

// Benchmarks run in the order they are registered, so the fills and searches further down also see
// the titles added by this one and the next. Changing the order changes their data a little.
BENCHMARK(BM_ChooseTypeDrawsCodes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SaveNewTitle)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_ReadNineColumnsFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_FillValueListsPainted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_ActivateUnchanged)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SearchAuthor)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_SearchCommonGenre)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_OutstandingLoanCheck)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_DiscardTitle)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();
BENCHMARK(BM_DeleteTitleWithoutRefill)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
// Each round also does an untimed refill. The library would choose its own number of rounds from
// the timed part alone, so the fixed 3 rounds and 3 repetitions bound the whole run to nine timed
// deletions.
BENCHMARK(BM_DeleteTitleWithRefill)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

int main(int argc, char** argv)
{
    // Must come before the QApplication, which chooses its platform when it is constructed. With
    // "offscreen" the windows are painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The callback drops the shared library, so the next call of library() builds a fresh one
    // without the titles added so far. Resetting again at the end does no harm when the pointer is
    // already empty.
    bench::runOnEngines(nullptr, [] { g_library.reset(); });
    benchmark::Shutdown();
    g_library.reset(); // widgets before the application
    return 0;
}
