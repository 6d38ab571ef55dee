/*
 * Makes up a library from a seed and writes it to three SQLite databases and a few text lists.
 * fill() checks the options and the target databases, builds the whole Dataset in memory and only
 * then writes the records; fillServer() runs it in a temporary folder and hands the result to the
 * migration. Days are indexes into a Calendar of open days. Titles and borrowers come out sorted
 * by day, which makeLoans() depends on when it plays through the loan history, and a title's
 * position plus one is its ID in both the title and the loan table.
 */
#include "demo/DemoData.h"

#include "common/Dates.h"
#include "common/TextFile.h"
#include "common/TitleTypes.h"
#include "demo/Words.h"
#include "migrate/Migration.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <queue>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unordered_set>
#include <vector>

namespace brelova::demo {

namespace {

using words::sv;

// Largest counts accepted: far beyond any school library, still fast to make.
constexpr int kMaxTitles = 2'000'000;
// The three limits are checked by parseArguments() and again by fill(). They fit an int, which the
// casts after parsing rely on.
constexpr int kMaxBorrowers = 500'000;
constexpr int kMaxLoans = 10'000'000;
constexpr int kMaxOpenLoans = 10; // the loans page refuses an eleventh
constexpr int kHistoryYears = 12; // titles and borrowers; loans cover the last kLoanYears
constexpr int kLoanYears = 6;

// Mixes the bits so that neighbouring inputs, such as streams 1, 2 and 3, give unrelated seeds.
// The arithmetic wraps at 64 bits by design, and changing a constant changes the data made from
// every seed.
quint64 splitMix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The engine is specified to the bit by the standard; the distributions are ours because the
// standard ones may give other numbers with another library.
class Rng
{
public:
    // Titles, borrowers and loans use streams 1, 2 and 3 of the same seed. Asking for more titles
    // therefore does not shift the draws that make the borrowers.
    Rng(quint64 seed, quint64 stream) : m_gen(splitMix(seed ^ splitMix(stream))) {}

    // From 0 to n - 1. n must not be 0, as that would divide by zero.
    quint32 below(quint32 n) { return quint32(m_gen() % n); }
    // Both ends are included, and lo must not exceed hi: with hi = lo - 1 the span is 0 and
    // below() divides by zero. Callers check this where the bounds are computed.
    int range(int lo, int hi) { return lo + int(below(quint32(hi - lo + 1))); }
    // The top 53 bits fit a double exactly, and the divisor is 2^53, so the result is at least 0
    // and below 1. chance(1.0) thus always succeeds and chance(0) never does.
    double unit() { return double(m_gen() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N> const T& pick(const T (&a)[N]) { return a[below(quint32(N))]; }
    // Index into percentages that add up to 100.
    template <size_t N> int percent(const std::array<int, N>& shares)
    {
        // Walks the shares, taking each off the draw. With {40, 20, 20, 12, 8} a draw of 65 leaves
        // 25, then 5, which is below the third share: index 2.
        int r = int(below(100));
        for (size_t i = 0; i < N; ++i) {
            if (r < shares[i])
                return int(i);
            r -= shares[i];
        }
        // Reached only when the shares add up to less than 100.
        return int(N - 1);
    }

private:
    std::mt19937_64 m_gen;
};

std::string str(sv s)
{
    return std::string(s);
}

std::string capitalized(const std::string& s)
{
    // Goes through QString because the first letter may take two bytes in UTF-8, as "č" does, and
    // must be changed as one character.
    QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
    if (!q.isEmpty())
        q[0] = q[0].toUpper();
    return q.toUtf8().toStdString();
}

// Masculine adjective made to agree with a noun of that gender.
std::string agree(sv adjective, char gender)
{
    std::string a(adjective);
    static const std::string y = "ý";
    // Compares bytes, as "ý" is two of them in UTF-8. "starý" becomes "stará" for 'f' and "staré"
    // for another gender but 'm'; an adjective with a different ending stays as it is.
    if (gender != 'm' && a.size() >= y.size() && a.compare(a.size() - y.size(), y.size(), y) == 0)
        a.replace(a.size() - y.size(), y.size(), gender == 'f' ? "á" : "é");
    return a;
}

// Open days of the library: weekdays outside the summer holidays.
struct Calendar
{
    // In rising order, which the binary search below needs. A "calendar day" elsewhere is an index
    // into this list, so a difference of two counts open days.
    std::vector<QDate> days;
    // Runs parallel to days: the same index gives the text of that date.
    std::vector<std::string> texts; // d.M.yyyy
    int loanStart = 0;              // first day of the loan history

    int last() const { return int(days.size()) - 1; }
    int indexOnOrAfter(QDate d) const
    {
        // Gives days.size(), one past the last valid index, when no open day follows d. Callers
        // have to clamp or test the result before using it as an index.
        return int(std::lower_bound(days.begin(), days.end(), d) - days.begin());
    }
};

Calendar makeCalendar(QDate today)
{
    Calendar c;
    // Both ends are included. With today at 15 March 2024 the days start at 15 March 2012, and
    // loanStart falls on 15 March 2018, a Thursday. A date in the summer holidays ends the
    // calendar at the last weekday of June.
    for (QDate d = today.addYears(-kHistoryYears); d <= today; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5 && d.month() != 7 && d.month() != 8) {
            c.days.push_back(d);
            c.texts.push_back(dates::text(d).toStdString());
        }
    }
    c.loanStart = std::min(c.indexOnOrAfter(today.addYears(-kLoanYears)), c.last());
    return c;
}

struct Title
{
    // From 0 to 4, the code by which brelova::titleType() is looked up. makeTitle() decides by it
    // which code fields are filled; the others stay empty.
    int type = 0;
    std::string titul, cislo, autor, kod, ean, kodCas, kodCD, sposob, datum, zaner, cena, jazyk,
        popis, vydav;
    int acquired = 0;    // calendar day
    int discarded = -1;  // calendar day, -1 while in use
    double weight = 0.3; // how often it is asked for
};

struct Borrower
{
    std::string rc, meno, priezvisko, skola, trieda, uzi, popis, prihlas;
    // Calendar day. The finished list is sorted by it.
    int joined = 0;
    int discarded = -1;
    // Also a calendar day; INT_MAX stands for no leaving date up to today.
    int leaves = INT_MAX; // pupils borrow until they leave school
    double activity = 0.3;
    int order = 0; // place of making, for a stable order of adding
};

struct Loan
{
    // Title and borrower are positions in the Dataset lists, counted from 0, so those lists must
    // not be reordered once loans exist.
    int title = 0;
    int borrower = 0;
    int type = 0;
    int day = 0;
    int returned = -1; // calendar day, -1 while open
    // Lender and returner are positions in words::kLibrarians. The returner means nothing while
    // the loan is open.
    int lender = 0;
    int returner = 0;
};

struct Dataset
{
    std::vector<Title> titles;
    std::vector<Borrower> borrowers;
    std::vector<Loan> loans;
    // Last numbers given out: [0] for book codes, [1] for CD codes, [2] for periodical codes. They
    // end up in id.inf.
    int counters[3] = {0, 0, 0};
    // Loans still waiting for a free title or borrower after the last day.
    int unplacedLoans = 0;
};

std::string personName(Rng& rng, bool female)
{
    // One entry holds both the male and the female form of a surname, so it agrees with the first
    // name.
    const auto& s = rng.pick(words::kSurnames);
    return str(female ? rng.pick(words::kFemaleNames) : rng.pick(words::kMaleNames)) + ' ' +
           str(female ? s.female : s.male);
}

// Fills the prefix up to twelve digits at random and adds the check digit, so the prefix must be
// digits and no longer than twelve.
std::string ean13(Rng& rng, sv prefix)
{
    std::string d(prefix);
    while (d.size() < 12)
        d += char('0' + rng.below(10));
    int sum = 0;
    for (size_t i = 0; i < 12; ++i)
        sum += (d[i] - '0') * (i % 2 ? 3 : 1);
    // Weights 1 and 3 alternate from the left. For 978000000000 the sum is 9 + 21 + 8 = 38, so the
    // check digit is 2. The outer % 10 turns a 10 into 0 when the sum is already a multiple of
    // ten.
    d += char('0' + (10 - sum % 10) % 10);
    return d;
}

// Prices as librarians type them: crowns before the euro, euros after.
std::string price(Rng& rng, QDate acquired, int lowCents, int highCents)
{
    const int cents = rng.range(lowCents, highCents);
    char buf[48];
    if (acquired.year() < 2009) {
        // The bounds are in euro cents for older titles too, converted here at 30.126 crowns to
        // the euro: 1000 cents give 301 crowns, the fraction being cut off.
        const int sk = std::max(1, int(cents * 30.126 / 100.0));
        static const char* forms[] = {"%d,-", "%d Sk", "%d,00", "%d"};
        std::snprintf(buf, sizeof buf, forms[rng.below(4)], sk);
    } else {
        const int e = cents / 100, c = cents % 100;
        switch (rng.below(4)) {
        case 0:
            std::snprintf(buf, sizeof buf, "%d,%02d €", e, c);
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "%d,%02d", e, c);
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "%d.%02d", e, c);
            break;
        default:
            // A price without cents is rounded: 2.50 becomes "3 €" and 2.49 "2 €".
            std::snprintf(buf, sizeof buf, "%d €", e + (c >= 50));
        }
    }
    return buf;
}

std::string fictionTitle(Rng& rng)
{
    const auto& n = rng.pick(words::kNouns);
    const auto& n2 = rng.pick(words::kNouns);
    std::string t;
    switch (rng.percent(std::array{40, 20, 20, 12, 8})) {
    case 0:
        // The adjective follows the gender of the first noun, also in the patterns that add a
        // second one.
        t = agree(rng.pick(words::kAdjectives), n.gender) + ' ' + str(n.word);
        break;
    case 1:
        t = str(n.word) + " a " + str(n2.word);
        break;
    case 2:
        t = str(n.word) + str(rng.pick(words::kPlaces));
        break;
    case 3:
        t = agree(rng.pick(words::kAdjectives), n.gender) + ' ' + str(n.word) +
            str(rng.pick(words::kPlaces));
        break;
    default:
        t = agree(rng.pick(words::kAdjectives), n.gender) + ' ' + str(n.word) + " a " +
            str(n2.word);
    }
    return capitalized(t);
}

std::string nonFictionTitle(Rng& rng)
{
    // The subject is kept in two cases because the patterns that put a noun in front need the
    // genitive.
    const auto& s = rng.pick(words::kSubjects);
    switch (rng.percent(std::array{35, 15, 10, 10, 15, 15})) {
    case 0:
        return str(s.nominative) + str(rng.pick(words::kAudiences));
    case 1:
        return "Zbierka úloh z " + str(s.genitive);
    case 2:
        return "Prehľad " + str(s.genitive);
    case 3:
        return "Maturitné otázky z " + str(s.genitive);
    case 4:
        return str(rng.pick(words::kReferenceHeads)) + str(rng.pick(words::kReferenceTopics));
    default:
        return str(rng.pick(words::kReference));
    }
}

std::string nonFictionAuthor(Rng& rng)
{
    switch (rng.percent(std::array{70, 15, 15})) {
    case 0:
        return personName(rng, rng.chance(0.5));
    case 1:
        return "kolektív autorov";
    default:
        return personName(rng, rng.chance(0.5)) + ", " + personName(rng, rng.chance(0.5));
    }
}

std::string genre(Rng& rng, int kind) // 0 fiction, 1 non-fiction, 2 foreign
{
    // Four in a hundred get a variant whatever their kind, so the column is not limited to the
    // three regular genres.
    if (rng.chance(0.04))
        return str(rng.pick(words::kGenreVariants));
    return str(kind == 0   ? words::kGenreFiction
               : kind == 1 ? words::kGenreNonFiction
                           : words::kGenreForeign);
}

std::string language(Rng& rng)
{
    switch (rng.percent(std::array{86, 10, 2, 2})) {
    case 0:
        return "Slovenčina";
    case 1:
        return "Čeština";
    case 2:
        return str(rng.pick(words::kLanguageVariants));
    default:
        return "Angličtina";
    }
}

std::string periodicalTitle(Rng& rng, sv name)
{
    // Usually picked from the list; now and then typed with a stray blank or in lower case.
    const int r = int(rng.below(100));
    if (r == 0)
        return str(name) + ' ';
    if (r == 1)
        return QString::fromUtf8(name.data(), qsizetype(name.size()))
            .toLower()
            .toUtf8()
            .toStdString();
    return str(name);
}

// The type goes in front of the running number: type 1 and number 57 give "1-57".
std::string code(int type, int number)
{
    return std::to_string(type) + '-' + std::to_string(number);
}

// Fills in a title whose type and acquired day the caller has set already. It advances the
// counters, so titles must be made in the order of their IDs for the codes to rise with them.
void makeTitle(Title& t, Rng& rng, const Calendar& cal, int (&counters)[3])
{
    const QDate acquired = cal.days[size_t(t.acquired)];
    t.datum = cal.texts[size_t(t.acquired)];
    t.sposob = str(words::kAcquisitions[0]);
    // The first share, 65 in 100, falls to the default and keeps the text set above.
    switch (rng.percent(std::array{65, 25, 7, 3})) {
    case 1:
        t.sposob = str(words::kAcquisitions[1]);
        break;
    case 2:
        t.sposob = str(words::kAcquisitions[2]);
        break;
    case 3:
        t.sposob = str(rng.pick(words::kAcquisitionVariants));
        break;
    default:
        break;
    }
    // Compares the exact text, so a variant spelling from the case above does not count as a
    // donation and the title gets a price like a bought one.
    const bool donated = t.sposob == words::kAcquisitions[1];
    int low = 199, high = 2990; // cents
    switch (t.type) {
    case 0: {
        // The same kind later picks the genre, so title, author, language and genre fit together.
        const int kind = rng.percent(std::array{58, 30, 12});
        if (kind == 0) {
            if (rng.chance(0.35)) {
                const auto& w = rng.pick(words::kClassics);
                t.titul = str(w.title);
                t.autor = str(w.author);
                // The weight is the chance that makeLoans() accepts this title once it is drawn.
                // Classics are taken at the first draw when free, other fiction mostly one time in
                // four.
                t.weight = 1.0;
            } else {
                t.titul = fictionTitle(rng);
                t.autor = personName(rng, rng.chance(0.35));
                t.weight = rng.chance(0.15) ? 1.0 : 0.25;
            }
            t.jazyk = language(rng);
        } else if (kind == 1) {
            t.titul = nonFictionTitle(rng);
            t.autor = nonFictionAuthor(rng);
            t.jazyk = language(rng);
            t.weight = 0.2;
        } else {
            const auto& w = rng.pick(words::kForeign);
            t.titul = str(w.title);
            t.autor = str(w.author);
            t.jazyk = str(w.language);
            t.weight = 0.15;
        }
        t.zaner = genre(rng, kind);
        t.kod = code(0, ++counters[0]);
        if (rng.chance(0.45))
            t.ean = ean13(rng, "978");
        // Seven in a hundred get a volume number, the next three an edition, and the rest leave
        // the field empty.
        const int r = int(rng.below(100));
        if (r < 7)
            t.cislo = std::to_string(rng.range(1, 3)) + ". diel";
        else if (r < 10)
            t.cislo = std::to_string(rng.range(2, 5)) + ". vydanie";
        break;
    }
    case 1: {
        t.titul = str(rng.pick(words::kBookWithCd));
        t.autor =
            rng.chance(0.3) ? std::string("kolektív autorov") : personName(rng, rng.chance(0.5));
        const int kind = rng.percent(std::array{10, 50, 40});
        t.zaner = genre(rng, kind);
        t.jazyk = kind == 2 ? std::string(rng.chance(0.65) ? "Angličtina" : "Nemčina")
                            : std::string("Slovenčina");
        // A book with a CD takes a number from two counters under the same prefix. After 10 book
        // codes and 4 CD codes it gets kod "1-11" and kodCD "1-5". Types 0 and 1 share the book
        // counter, so a number is not repeated between them.
        t.kod = code(1, ++counters[0]);
        t.kodCD = code(1, ++counters[1]);
        if (rng.chance(0.6))
            t.ean = ean13(rng, "978");
        t.weight = 0.6;
        low = 499;
        high = 3990;
        break;
    }
    case 2:
        t.titul = str(rng.pick(words::kCds));
        t.zaner = rng.chance(0.15) ? std::string() : genre(rng, rng.chance(0.7) ? 1 : 0);
        t.jazyk = rng.chance(0.9) ? std::string("Slovenčina") : language(rng);
        t.kodCD = code(2, ++counters[1]);
        if (rng.chance(0.5))
            t.ean = ean13(rng, "85");
        if (rng.chance(0.2))
            t.cislo = "CD " + std::to_string(rng.range(1, 4));
        t.weight = 0.3;
        low = 399;
        high = 1990;
        break;
    case 3:
    case 4: {
        const sv name =
            t.type == 3 ? rng.pick(words::kPeriodicals) : rng.pick(words::kPeriodicalsWithCd);
        t.titul = periodicalTitle(rng, name);
        const int month = acquired.month();
        // The issue number comes from the month of arrival: a copy from March 2010 is "3/2010", or
        // just "3" in 15 of 100 cases.
        t.cislo = rng.chance(0.85) ? std::to_string(month) + '/' + std::to_string(acquired.year())
                                   : std::to_string(month);
        t.zaner = rng.chance(0.3) ? std::string() : genre(rng, 1);
        t.jazyk = rng.chance(0.95) ? std::string("Slovenčina") : std::string("Čeština");
        t.kodCas = code(t.type, ++counters[2]);
        // The CD counter is shared with types 1 and 2, while the prefix stays 4.
        if (t.type == 4)
            t.kodCD = code(4, ++counters[1]);
        if (rng.chance(0.3))
            t.ean = ean13(rng, "977");
        t.weight = 0.15;
        low = 50;
        high = t.type == 3 ? 350 : 690;
        break;
    }
    }
    // A donated title has a price in six of ten cases, any other has one every time.
    if (!donated || rng.chance(0.6))
        t.cena = price(rng, acquired, low, high);
    if (rng.chance(0.1))
        t.popis = str(rng.pick(words::kTitleNotes));
    const bool periodical = t.type >= 3;
    const int r = int(rng.below(100));
    // Both thresholds apply to the same draw: a periodical has a regular publisher in 40 of 100
    // cases, a variant in 2 and none in 58. For CDs it is 50, 2 and 48, for books 92, 4 and 4.
    if (r < (periodical ? 40 : t.type == 2 ? 50 : 92))
        t.vydav = str(rng.pick(words::kPublishers));
    else if (r < (periodical ? 42 : t.type == 2 ? 52 : 96))
        t.vydav = str(rng.pick(words::kPublisherVariants));
    if (rng.chance(0.005))
        t.titul += ' '; // typed with a trailing blank
    // The test comes before the draw because a title acquired on the last day would leave range()
    // with an empty span. The discard day is thus later than the day of acquisition.
    if (t.acquired < cal.last() && rng.chance(0.02))
        t.discarded = rng.range(t.acquired + 1, cal.last());
}

std::vector<Title> makeTitles(const Options& o, const Calendar& cal, int (&counters)[3])
{
    Rng rng(o.seed, 1);
    std::vector<Title> titles(static_cast<size_t>(o.titles));
    // Titles arrive in batches; the ID order is the order of adding, so the dates only grow.
    const int batches = std::max(1, o.titles / 25);
    std::vector<int> batchDay(static_cast<size_t>(batches));
    for (int& d : batchDay)
        d = int(rng.below(quint32(cal.days.size())));
    std::vector<int> days(static_cast<size_t>(o.titles));
    for (int& d : days)
        d = batchDay[rng.below(quint32(batches))];
    // Gives the rising order that lets makeLoans() treat the titles present on a day as the front
    // part of the list.
    std::sort(days.begin(), days.end());
    for (size_t i = 0; i < titles.size(); ++i) {
        Title& t = titles[i];
        // Day and type have to be set before makeTitle(), which reads both.
        t.acquired = days[i];
        t.type = rng.percent(std::array{70, 8, 7, 12, 3});
        makeTitle(t, rng, cal, counters);
    }
    return titles;
}

// A birth number: yymmdd (women +50 in the month), "/", four digits; divisible by 11.
std::string birthNumber(Rng& rng, QDate born, bool female)
{
    // A man born on 7 March 2005 gets 50307, printed as 050307; a woman gets 055307.
    const int base =
        (born.year() % 100) * 10000 + (born.month() + (female ? 50 : 0)) * 100 + born.day();
    const qint64 high = qint64(base) * 10000;
    int suffix = int(rng.below(10000));
    // Taking the remainder off makes the whole ten-digit number divisible by 11. With base 50307 a
    // draw of 1234 leaves 6 and becomes 1228. A draw of 3 leaves 7 and becomes -4, and adding 11
    // gives 7, which divides as well.
    suffix -= int((high + suffix) % 11);
    if (suffix < 0)
        suffix += 11;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%06d/%04d", base, suffix);
    return buf;
}

QDate randomDay(Rng& rng, int year)
{
    const QDate first(year, 1, 1);
    // daysInYear() is 366 in a leap year, so 31 December can be drawn in either kind of year.
    return first.addDays(rng.below(quint32(first.daysInYear())));
}

std::vector<Borrower> makeBorrowers(const Options& o, const Calendar& cal)
{
    Rng rng(o.seed, 2);
    std::vector<Borrower> all(static_cast<size_t>(o.borrowers));
    // Birth numbers given out so far, to keep RC unique among the borrowers.
    std::unordered_set<std::string> rcs;
    const int thisYear = o.today.year();
    for (size_t i = 0; i < all.size(); ++i) {
        Borrower& b = all[i];
        b.order = int(i);
        // Joining: some before the loan history, many in the first weeks of a school year.
        if (cal.loanStart > 0 && rng.chance(0.35)) {
            // Days before loanStart, hence the test that it is above 0. These borrowers are
            // present when the loan history begins.
            b.joined = int(rng.below(quint32(cal.loanStart)));
        } else if (rng.chance(0.55)) {
            const int year = rng.range(cal.days[size_t(cal.loanStart)].year(), thisYear);
            // One past the last day when that September has not come yet: with today in March 2024
            // the year 2024 may be drawn, but its school year is not in the calendar.
            const int start = cal.indexOnOrAfter(QDate(year, 9, 1));
            b.joined = start + rng.range(0, 12);
            // A day outside the loan history cannot be used and is drawn again over the whole
            // history.
            if (start > cal.last() || b.joined > cal.last() || b.joined < cal.loanStart)
                b.joined = rng.range(cal.loanStart, cal.last());
        } else {
            b.joined = rng.range(cal.loanStart, cal.last());
        }
        const QDate joined = cal.days[size_t(b.joined)];
        const int kind = rng.percent(std::array{85, 10, 5});
        bool female = false;
        QDate born;
        if (kind == 0) { // pupil
            female = rng.chance(0.5);
            // Age by calendar year, counted at joining and not today.
            const int age = rng.range(14, 18);
            born = randomDay(rng, joined.year() - age);
            b.uzi = "Z";
            const int s = rng.percent(std::array{40, 30, 22, 8});
            b.skola = s < 3 ? str(words::kSchools[s]) : str(rng.pick(words::kSchoolVariants));
            // At 15 a pupil joining in October is in grade 2, in March still in grade 1. At 18 in
            // September the sum is 5 and is cut to 4. The limits also keep the index into roman[]
            // valid.
            const int grade = std::clamp(age - 14 + (joined.month() >= 9 ? 1 : 0), 1, 4);
            const char letter = char('A' + rng.below(4));
            char buf[16];
            switch (rng.percent(std::array{94, 2, 2, 2})) {
            case 0:
                std::snprintf(buf, sizeof buf, "%d.%c", grade, letter);
                break;
            case 1:
                // Adding 32 turns an ASCII capital into its small letter.
                std::snprintf(buf, sizeof buf, "%d.%c", grade, char(letter + 32));
                break;
            case 2:
                std::snprintf(buf, sizeof buf, "%d. %c", grade, letter);
                break;
            default:
                static const char* roman[] = {"I", "II", "III", "IV"};
                std::snprintf(buf, sizeof buf, "%s.%c", roman[grade - 1], letter);
            }
            b.trieda = buf;
            const int schoolYear = joined.month() >= 9 ? joined.year() : joined.year() - 1;
            // 1 July after the fourth grade. Somebody who joins grade 2 in October 2020 leaves in
            // 2020 + 5 - 2 = 2023; joining in March 2021 belongs to the same school year and gives
            // the same date.
            const QDate leaving(schoolYear + 5 - grade, 7, 1);
            // The first open day after 1 July is in September, so one less is the last open day
            // before the holidays. The lower limit keeps leaving after joining. A date still ahead
            // leaves INT_MAX in place.
            if (leaving <= o.today)
                b.leaves = std::max(cal.indexOnOrAfter(leaving) - 1, b.joined + 1);
            b.popis = rng.chance(0.04) ? str(rng.pick(words::kPupilNotes)) : " ";
            // A quarter of the pupils are keen. The second draw applies to the remaining three
            // quarters, so about half of all get 0.35 and a quarter 0.08.
            b.activity = rng.chance(0.25) ? 1.0 : rng.chance(0.66) ? 0.35 : 0.08;
        } else if (kind == 1) { // teacher
            female = rng.chance(0.75);
            born = randomDay(rng, rng.range(thisYear - 65, thisYear - 24));
            b.uzi = "U";
            const int s = rng.percent(std::array{45, 30, 20, 5});
            b.skola = s < 3 ? str(words::kSchools[s]) : str(rng.pick(words::kSchoolVariants));
            if (rng.chance(0.3)) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%d.%c", rng.range(1, 4), char('A' + rng.below(4)));
                b.trieda = buf;
            } else {
                b.trieda = " ";
            }
            b.popis = rng.chance(0.5) ? str(rng.pick(words::kTeacherNotes)) : " ";
            b.activity = rng.chance(0.4) ? 0.6 : 0.15;
        } else { // anybody else
            female = rng.chance(0.6);
            born = randomDay(rng, rng.range(thisYear - 75, thisYear - 15));
            b.uzi = "I";
            b.skola = rng.chance(0.6) ? std::string(" ") : str(rng.pick(words::kSchools));
            b.trieda = " ";
            b.popis = rng.chance(0.7) ? str(rng.pick(words::kOtherNotes)) : " ";
            b.activity = 0.15;
        }
        // Only the suffix changes between attempts, as birthday and sex are settled by now.
        do
            b.rc = birthNumber(rng, born, female);
        while (!rcs.insert(b.rc).second);
        const auto& s = rng.pick(words::kSurnames);
        b.meno = str(female ? rng.pick(words::kFemaleNames) : rng.pick(words::kMaleNames));
        b.priezvisko = str(female ? s.female : s.male);
        b.prihlas = cal.texts[size_t(b.joined)];
        // The test keeps the range non-empty and leaves a borrower at least 40 open days before
        // being discarded.
        if (b.joined + 40 < cal.last() && rng.chance(0.05))
            b.discarded = rng.range(b.joined + 40, cal.last());
    }
    // Borrowers were added as they joined.
    std::sort(all.begin(), all.end(), [](const Borrower& a, const Borrower& b) {
        // std::sort does not keep equal elements in order, so without the second key borrowers of
        // the same day could come out differently with another library.
        return a.joined != b.joined ? a.joined < b.joined : a.order < b.order;
    });
    return all;
}

// What a loan of this type takes out, as title-type part bits.
int partsOf(int loanType)
{
    // The namespace must be written out: the parameter hides the lookup function of the same name.
    // The type has to exist, as the result is used unchecked.
    return int(brelova::loanType(loanType)->parts);
}

// Returns the bits of all parts of the title type, not their number. Comparing them with the bits
// that are out shows whether anything is left to lend.
int partCount(int titleType)
{
    return int(brelova::titleType(titleType)->parts());
}

// Loan type for a title with these parts free: mostly all of it, else one part.
int loanType(Rng& rng, int titleType, int freeParts)
{
    const brelova::TitleType& t = *brelova::titleType(titleType);
    // freeParts must not be 0; titleOk sees to that. A title with one part has a single loan type.
    // With both parts free, 62 in 100 loans take the whole, 25 the first listed part and 13 the
    // second. With one part already out, the other is lent.
    if (t.partCount == 1 || freeParts == int(t.parts())) {
        if (t.partCount == 1)
            return t.wholeLoan;
        const int r = rng.percent(std::array{62, 25, 13});
        if (r == 0)
            return t.wholeLoan;
        freeParts = int(brelova::bit(t.partList[size_t(r - 1)]));
    }
    return brelova::loanTypeFor(titleType, brelova::Parts(freeParts))->code;
}

// Loan length in open days. Some loans of the last two years are still out, and a few
// never come back.
int loanLength(Rng& rng, bool recent)
{
    // Half of INT_MAX, so that adding the day of lending cannot overflow, while the result still
    // lies beyond any calendar.
    if (recent && rng.chance(0.16))
        return INT_MAX / 2;
    // The ranges overlap on purpose in effect: short loans dominate, and 7 in 100 run for 40 to
    // 120 open days.
    switch (rng.percent(std::array{47, 31, 15, 7})) {
    case 0:
        return rng.range(3, 10);
    case 1:
        return rng.range(8, 20);
    case 2:
        return rng.range(15, 45);
    default:
        return rng.range(40, 120);
    }
}

int librarianOn(Rng& rng, const Calendar& cal, int day)
{
    // One librarian for the first years, her successor afterwards; the administrator helps.
    const int handover = cal.loanStart + (cal.last() - cal.loanStart) * 45 / 100;
    if (rng.chance(0.15))
        return 2;
    return day < handover ? 0 : 1;
}

// Plays through the loan history one open day at a time: returns first, then new arrivals, then
// lending. The lists of titles and borrowers must be sorted by day already.
void makeLoans(const Options& o, const Calendar& cal, Dataset& data)
{
    Rng rng(o.seed, 3);
    const auto& titles = data.titles;
    const auto& borrowers = data.borrowers;
    // Number of loans each borrower has out, kept at kMaxOpenLoans or less by borrowerOk.
    std::vector<quint8> open(borrowers.size(), 0);
    std::vector<quint8> busy(titles.size(), 0); // parts out
    using Pending = std::pair<int, int>;        // return day, loan
    // std::greater puts the earliest return on top; the default order would give the latest.
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> returns;

    const int span = cal.last() - cal.loanStart + 1;
    // Spreads the wanted loans over the days at random before anything is lent.
    std::vector<int> perDay(static_cast<size_t>(span), 0);
    for (int i = 0; i < o.loans; ++i)
        ++perDay[rng.below(quint32(span))];

    data.loans.reserve(size_t(o.loans));
    // How many titles and borrowers from the front of their lists exist by the current day. They
    // only grow, so each list is walked once.
    size_t nTitles = 0, nBorrowers = 0;
    auto borrowerOk = [&](size_t b, int day, bool evenAfterLeaving) {
        // Adding 1 leaves room for a return after the day of lending. A borrower discarded on day
        // 500 can borrow on day 498 at the latest, and the loan then ends two days later at most.
        return open[b] < kMaxOpenLoans && (evenAfterLeaving || day + 1 < borrowers[b].leaves) &&
               (borrowers[b].discarded < 0 || day + 1 < borrowers[b].discarded);
    };
    auto titleOk = [&](size_t t, int day) {
        // A title stays available while one of its parts is in, so its book and its CD can be out
        // to different borrowers.
        return busy[t] != partCount(titles[t].type) &&
               (titles[t].discarded < 0 || day + 1 < titles[t].discarded);
    };
    // A weighted random pick, then a scan so that a free one is found when there is any.
    auto choose = [&](size_t n, auto ok, auto weight) -> long {
        if (n == 0)
            return -1;
        // A weight of 0.25 accepts a free candidate about one time in four. The number of tries is
        // limited because nearly everything may be out.
        for (int tries = 0; tries < 64; ++tries) {
            const size_t i = rng.below(quint32(n));
            if (ok(i) && rng.chance(weight(i)))
                return long(i);
        }
        // The scan ignores the weights and starts at a random place, so that it does not favour
        // the front of the list. -1 therefore means that nothing at all is free.
        const size_t start = rng.below(quint32(n));
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (start + k) % n;
            if (ok(i))
                return long(i);
        }
        return -1;
    };

    // Two thirds through a history of six years, which leaves the last two.
    const int recentFrom = cal.loanStart + (cal.last() - cal.loanStart) * 2 / 3;
    int carry = 0;
    for (int day = cal.loanStart; day <= cal.last(); ++day) {
        // Runs before the lending, so a title that comes back today can go out again today.
        while (!returns.empty() && returns.top().first <= day) {
            const Loan& l = data.loans[size_t(returns.top().second)];
            returns.pop();
            --open[size_t(l.borrower)];
            // Clears just the parts of this loan, because the title's other part may be out on
            // another one.
            busy[size_t(l.title)] &= quint8(~partsOf(l.type));
        }
        // A title can be lent on the very day it arrives, and a borrower can borrow on the day of
        // joining.
        while (nTitles < titles.size() && titles[nTitles].acquired <= day)
            ++nTitles;
        while (nBorrowers < borrowers.size() && borrowers[nBorrowers].joined <= day)
            ++nBorrowers;
        int want = perDay[size_t(day - cal.loanStart)] + carry;
        carry = 0;
        for (; want > 0; --want) {
            long b = choose(
                nBorrowers, [&](size_t i) { return borrowerOk(i, day, false); },
                [&](size_t i) { return borrowers[i].activity; });
            if (b < 0) // a tiny school: pupils who left come back rather than no loans at all
                b = choose(
                    nBorrowers, [&](size_t i) { return borrowerOk(i, day, true); },
                    [](size_t) { return 1.0; });
            // A title is drawn only after a borrower was found.
            const long t = b < 0 ? -1
                                 : choose(
                                       nTitles, [&](size_t i) { return titleOk(i, day); },
                                       [&](size_t i) { return titles[i].weight; });
            if (t < 0)
                break; // nobody or nothing free today: lend tomorrow
            const Title& title = titles[size_t(t)];
            Loan l;
            l.title = int(t);
            l.borrower = int(b);
            l.day = day;
            // The bits of the title that are not out. titleOk guarantees at least one.
            l.type = loanType(rng, title.type, partCount(title.type) & ~busy[size_t(t)]);
            l.lender = librarianOn(rng, cal, day);
            int back = day + loanLength(rng, day >= recentFrom);
            // Titles and borrowers are discarded only once everything is back.
            if (title.discarded >= 0)
                back = std::min(back, title.discarded);
            if (borrowers[size_t(b)].discarded >= 0)
                back = std::min(back, borrowers[size_t(b)].discarded);
            // False for somebody who has left already and was picked by the second choice above:
            // that loan keeps its drawn length instead of ending before it began.
            if (borrowers[size_t(b)].leaves > day + 1)
                back = std::min(back, borrowers[size_t(b)].leaves);
            // The position this loan gets from push_back() below; the queue refers to it by this
            // number.
            const int index = int(data.loans.size());
            // A return day past the calendar leaves the loan open. It does not enter the queue, so
            // its parts and its place among the borrower's ten stay taken to the end.
            if (back <= cal.last()) {
                l.returned = back;
                l.returner = librarianOn(rng, cal, back);
                returns.push({back, index});
            }
            ++open[size_t(b)];
            busy[size_t(t)] |= quint8(partsOf(l.type));
            data.loans.push_back(l);
        }
        // 0 when the day's loans all found a place, else what the break left over for the next
        // day.
        carry = want;
    }
    data.unplacedLoans = carry;
}

Dataset makeDataset(const Options& o, const Calendar& cal)
{
    Dataset data;
    data.titles = makeTitles(o, cal, data.counters);
    data.borrowers = makeBorrowers(o, cal);
    // Last, as it needs both finished lists.
    makeLoans(o, cal, data);
    return data;
}

// ---- writing ----

struct Statement
{
    store::Database& db;
    sqlite3_stmt* st = nullptr;
    Statement(store::Database& d, const char* sql) : db(d)
    {
        const int rc = sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr);
        if (rc != SQLITE_OK)
            db.fail(QString::fromUtf8(sql), rc);
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void text(int col, const std::string& s)
    {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the string must stay
        // alive and unchanged until run() has stepped. A temporary must not be passed. The length
        // counts bytes, not letters.
        sqlite3_bind_text(st, col, s.data(), int(s.size()), SQLITE_STATIC);
    }
    void integer(int col, qint64 v) { sqlite3_bind_int64(st, col, v); }
    void null(int col) { sqlite3_bind_null(st, col); }
    void run()
    {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            db.fail(QStringLiteral("insert"), rc);
        // Makes the statement ready for the next row. A reset keeps the bound values, so an
        // optional column needs an explicit null(), or the previous row's value would be inserted
        // again.
        sqlite3_reset(st);
    }
};

void clearTable(store::Database& db, const store::TableDef& table)
{
    db.clearTable(table.name);
}

void writeTitles(store::Database& db, const Dataset& data, const Calendar& cal, bool clear)
{
    // Clearing and inserting share one transaction, which also spares a commit for each row.
    store::Database::WriteTransaction tx(db);
    if (clear)
        clearTable(db, store::tableDef(store::DbKind::Titles));
    Statement ins(db, "INSERT INTO Knihy (ID, Typ, Titul, TitulCislo, Autor, Kod, EAN, KodCas, "
                      "KodCD, SposobNadob, DatumNadob, Zaner, Cena, Jazyk, Popis, Vydavatelstvo, "
                      "DatumVyrad) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (size_t i = 0; i < data.titles.size(); ++i) {
        const Title& t = data.titles[i];
        // Has to match the TitulID that writeLoans() computes from the position in the same list.
        ins.integer(1, qint64(i + 1));
        ins.integer(2, t.type);
        // In the order of columns 3 to 16 of the INSERT; a new field must be added in the same
        // place in both and in the loop's count.
        const std::string* fields[] = {&t.titul,  &t.cislo, &t.autor,  &t.kod,   &t.ean,
                                       &t.kodCas, &t.kodCD, &t.sposob, &t.datum, &t.zaner,
                                       &t.cena,   &t.jazyk, &t.popis,  &t.vydav};
        for (int f = 0; f < 14; ++f)
            ins.text(3 + f, *fields[f]);
        // A title in use has NULL here, while a borrower who is not discarded has a single blank
        // in the corresponding column.
        if (t.discarded >= 0)
            ins.text(17, cal.texts[size_t(t.discarded)]);
        else
            ins.null(17);
        ins.run();
    }
    tx.commit();
}

void writeBorrowers(store::Database& db, const Dataset& data, const Calendar& cal, bool clear)
{
    store::Database::WriteTransaction tx(db);
    if (clear)
        clearTable(db, store::tableDef(store::DbKind::Borrowers));
    Statement ins(db, "INSERT INTO Uzivatelia (RC, Meno, Priezvisko, Skola, Trieda, \"U-Z-I\", "
                      "Popis, DatPrihlas, DatVyrad) VALUES (?,?,?,?,?,?,?,?,?)");
    // A named string rather than a literal at the call: text() keeps a pointer, and a temporary
    // made from a literal would be gone before run().
    static const std::string blank = " ";
    for (const Borrower& b : data.borrowers) {
        const std::string* fields[] = {&b.rc,     &b.meno, &b.priezvisko, &b.skola,
                                       &b.trieda, &b.uzi,  &b.popis,      &b.prihlas};
        for (int f = 0; f < 8; ++f)
            ins.text(1 + f, *fields[f]);
        ins.text(9, b.discarded >= 0 ? cal.texts[size_t(b.discarded)] : blank);
        ins.run();
    }
    tx.commit();
}

void writeLoans(store::Database& db, const Dataset& data, const Calendar& cal, bool clear)
{
    store::Database::WriteTransaction tx(db);
    if (clear)
        clearTable(db, store::tableDef(store::DbKind::Loans));
    Statement ins(db,
                  "INSERT INTO Vypozicky (ID, Titul, TitulID, TitulKod, Typ, Kod1, Kod2, RC, "
                  "Pozicane, Vratene, KtoPozical, KomuVratil) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    std::vector<std::string> librarians;
    // Converted once and kept for the whole loop, as the bindings point into these strings. The
    // order is the one librarianOn() numbers by.
    for (sv s : words::kLibrarians)
        librarians.push_back(str(s));
    static const std::string openMark = "0";
    std::string titulKod;
    for (size_t i = 0; i < data.loans.size(); ++i) {
        const Loan& l = data.loans[i];
        const Title& t = data.titles[size_t(l.title)];
        // The codes of the parts lent, in the title type's listing order.
        const std::string* kod1 = nullptr;
        const std::string* kod2 = nullptr;
        const brelova::TitleType& tt = *brelova::titleType(t.type);
        for (int p = 0; p < tt.partCount; ++p) {
            const brelova::Part part = tt.partList[size_t(p)];
            // Parts that were not lent are passed over, so a book with a CD of which only the CD
            // is out has the CD code in Kod1 and NULL in Kod2.
            if (!(brelova::loanType(l.type)->parts & brelova::bit(part)))
                continue;
            const std::string* code = part == brelova::Part::Book ? &t.kod
                                      : part == brelova::Part::Cd ? &t.kodCD
                                                                  : &t.kodCas;
            (kod1 ? kod2 : kod1) = code;
        }
        // kod1 is set by now, because a loan type covers at least one part of its title. Both
        // codes together read "1-11, 1-5".
        titulKod = kod2 ? *kod1 + ", " + *kod2 : *kod1;
        ins.integer(1, qint64(i + 1));
        ins.text(2, t.titul);
        ins.integer(3, l.title + 1);
        ins.text(4, titulKod);
        ins.integer(5, l.type);
        ins.text(6, *kod1);
        if (kod2)
            ins.text(7, *kod2);
        else
            ins.null(7);
        ins.text(8, data.borrowers[size_t(l.borrower)].rc);
        ins.text(9, cal.texts[size_t(l.day)]);
        // Both sides are existing strings, so the choice yields a reference and no temporary that
        // text() would outlive. An open loan has "0" as its return date.
        ins.text(10, l.returned < 0 ? openMark : cal.texts[size_t(l.returned)]);
        ins.text(11, librarians[size_t(l.lender)]);
        // The returner of an open loan was not drawn, so its default 0 must not be written as a
        // name.
        if (l.returned < 0)
            ins.null(12);
        else
            ins.text(12, librarians[size_t(l.returner)]);
        ins.run();
    }
    tx.commit();
}

QStringList toQt(const sv* begin, const sv* end)
{
    QStringList out;
    for (const sv* s = begin; s != end; ++s)
        out << QString::fromUtf8(s->data(), qsizetype(s->size()));
    return out;
}

bool hasEntries(store::DataFiles& files, const QString& name)
{
    // A file that does not read counts as having no entries, which lets fill() write a new one.
    const auto r = textfile::read(files, name);
    return r.ok && !r.lines.isEmpty();
}

void writeList(store::DataFiles& files, const QString& name, QStringList lines)
{
    // As the catalogue saves a list: the lines, then one more line break.
    lines << QString();
    const auto r = textfile::writeLines(files, name, lines);
    if (!r)
        throw DemoError(r.error);
}

} // namespace

Summary fill(const Options& o)
{
    if (o.folder.isEmpty())
        throw DemoError(QStringLiteral("no program folder given"));
    if (!o.today.isValid())
        throw DemoError(QStringLiteral("no valid date given"));
    if (o.titles < 0 || o.borrowers < 0 || o.loans < 0 || o.titles > kMaxTitles ||
        o.borrowers > kMaxBorrowers || o.loans > kMaxLoans)
        throw DemoError(QStringLiteral("counts out of range"));
    // makeLoans() could not place a single loan here and would report them all as left over.
    if (o.loans > 0 && (o.titles == 0 || o.borrowers == 0))
        throw DemoError(QStringLiteral("loans need at least one title and one borrower"));

    const QString dataPath = QDir(o.folder).filePath(QStringLiteral("Data"));
    if (!QDir().mkpath(dataPath))
        throw DemoError(QStringLiteral("cannot create the folder %1").arg(dataPath));

    // Every file is checked before anything is written.
    const store::DbKind kinds[] = {store::DbKind::Titles, store::DbKind::Borrowers,
                                   store::DbKind::Loans};
    std::unique_ptr<store::Database> dbs[3];
    bool clear[3] = {false, false, false};
    QStringList full;
    for (int i = 0; i < 3; ++i) {
        const auto& def = store::databaseDef(kinds[i]);
        const QString path = QDir(dataPath).filePath(def.fileName);
        // A database that is missing is created first, so that the count below finds an empty
        // table.
        if (!QFileInfo::exists(path))
            store::createDatabaseFile(kinds[i], path);
        dbs[i] = std::make_unique<store::Database>(path, kinds[i]);
        const qint64 n =
            dbs[i]
                ->scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(def.tables.front().name))
                .toLongLong();
        // Only a database with records is marked for clearing. They are collected before refusing,
        // so the message names each one that is in the way.
        if (n > 0) {
            clear[i] = true;
            full
                << QStringLiteral("%1 holds %2 records").arg(QDir::toNativeSeparators(path)).arg(n);
        }
    }
    if (!full.isEmpty() && !o.force)
        throw DemoError(full.join(QStringLiteral("\n")) +
                        QStringLiteral("\nnothing was changed; --force replaces the records"));

    const Calendar cal = makeCalendar(o.today);
    const Dataset data = makeDataset(o, cal);

    // A negative cache_size counts in KiB: 131072 of them are 128 MiB for each database.
    for (auto& db : dbs) // a large page cache keeps the index inserts in memory
        db->exec(QStringLiteral("PRAGMA cache_size = -131072"));
    writeTitles(*dbs[0], data, cal, clear[0]);
    writeBorrowers(*dbs[1], data, cal, clear[1]);
    writeLoans(*dbs[2], data, cal, clear[2]);
    for (auto& db : dbs)
        db->analyze();

    Summary s;
    s.titles = int(data.titles.size());
    s.borrowers = int(data.borrowers.size());
    s.loans = int(data.loans.size());
    // The comparison adds 1 for an open loan and 0 for a returned one; the two loops below count
    // in the same way.
    for (const Loan& l : data.loans)
        s.openLoans += l.returned < 0;
    for (const Title& t : data.titles)
        s.discardedTitles += t.discarded >= 0;
    for (const Borrower& b : data.borrowers)
        s.discardedBorrowers += b.discarded >= 0;
    for (int i = 0; i < 3; ++i)
        s.counters[i] = data.counters[i];
    if (data.unplacedLoans > 0)
        s.notes << QStringLiteral("%1 loans did not fit (too few titles or borrowers free)")
                       .arg(data.unplacedLoans);

    store::FolderFiles texts(dataPath + u'/');
    // Written even without force, unlike the lists below: the counters must match the codes just
    // stored, or the next code given out could repeat one.
    writeList(texts, QStringLiteral("id.inf"),
              {QStringLiteral("ID0 = %1").arg(s.counters[0]),
               QStringLiteral("ID1 = %1").arg(s.counters[1]),
               QStringLiteral("ID2 = %1").arg(s.counters[2])});
    // Both kinds of periodical go into one list.
    QStringList periodicals = toQt(std::begin(words::kPeriodicals), std::end(words::kPeriodicals));
    periodicals << toQt(std::begin(words::kPeriodicalsWithCd), std::end(words::kPeriodicalsWithCd));
    const struct
    {
        QString name;
        QStringList lines;
    } lists[] = {{QStringLiteral("periodika.inf"), periodicals},
                 {QStringLiteral("vydavatel.inf"),
                  toQt(std::begin(words::kPublishers), std::end(words::kPublishers))}};
    for (const auto& list : lists) {
        if (hasEntries(texts, list.name) && !o.force) {
            s.notes << QStringLiteral("%1 holds entries already and was kept")
                           .arg(texts.shownName(list.name));
            continue;
        }
        writeList(texts, list.name, list.lines);
    }
    return s;
}

int fillServer(const Options& options, Summary& summary, QTextStream& out, QTextStream& err)
{
    // Has to outlive the migration, which reads the databases from it; the folder is removed when
    // the function ends.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw DemoError(QStringLiteral("cannot create a temporary folder"));
    Options o = options;
    o.folder = folder.path();
    // The new folder holds no records to replace. The caller's force concerns the server and is
    // passed to the migration instead.
    o.force = false;
    // Fills the summary before the transfer, so it describes the generated data even if the
    // migration then fails.
    summary = fill(o);
    QStringList args{QStringLiteral("--to-server"), QStringLiteral("--connection"), o.connection,
                     QStringLiteral("--folder"), o.folder};
    if (options.force)
        args << QStringLiteral("--force");
    return migrate::Migration(out, err).run(args, o.folder);
}

ParseResult parseArguments(const QStringList& args, QDate today)
{
    ParseResult r;
    Options o;
    o.today = today;
    // Puts the reason into r.error on failure, so the caller only has to return r. An empty or
    // negative value is refused as well.
    auto number = [&](const QString& name, const QString& value, qint64 max, qint64& out) -> bool {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok || v < 0 || v > max) {
            r.error = QStringLiteral("%1 needs a whole number from 0 to %2, not \"%3\"")
                          .arg(name)
                          .arg(max)
                          .arg(value);
            return false;
        }
        out = v;
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Ends the parsing at once, so help works without a folder and whatever follows it.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            r.help = true;
            return r;
        }
        if (a == QLatin1String("--force")) {
            o.force = true;
            continue;
        }
        static const QStringList valued{
            QStringLiteral("--folder"),    QStringLiteral("--titles"),
            QStringLiteral("--borrowers"), QStringLiteral("--loans"),
            QStringLiteral("--seed"),      QStringLiteral("--date"),
            QStringLiteral("--size"),      QStringLiteral("--connection")};
        QString name = a, value;
        // Splits at the first "=" only, because a connection string has more of them:
        // --connection=host=db gives the value "host=db". An argument that starts with "=" is left
        // whole and refused as unknown.
        const qsizetype eq = a.indexOf(u'=');
        if (eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
        }
        if (!valued.contains(name)) {
            r.error = QStringLiteral("unknown argument \"%1\"").arg(a);
            return r;
        }
        if (eq <= 0) {
            if (i + 1 >= args.size()) {
                r.error = QStringLiteral("%1 needs a value").arg(name);
                return r;
            }
            // Takes the next argument as it stands and steps over it, so the loop does not read it
            // as an option.
            value = args[++i];
        }
        qint64 v = 0;
        if (name == QLatin1String("--folder")) {
            o.folder = value;
        } else if (name == QLatin1String("--connection")) {
            o.connection = value;
        } else if (name == QLatin1String("--size")) {
            // The benchmarks' data: today's size of a large school and three times that.
            const int times = value == QLatin1String("100k")   ? 1
                              : value == QLatin1String("300k") ? 3
                                                               : 0;
            if (times == 0) {
                r.error = QStringLiteral("--size is 100k or 300k, not \"%1\"").arg(value);
                return r;
            }
            // Arguments are read from left to right, so --size overrides counts, seed and date
            // given before it, and later ones override it. 300k gives 300,000 titles, 60,000
            // borrowers and 1,500,000 loans, all within the limits.
            o.titles = 100000 * times;
            o.borrowers = 20000 * times;
            o.loans = 500000 * times;
            o.seed = 1;
            o.today = QDate(2024, 3, 15);
        } else if (name == QLatin1String("--titles")) {
            if (!number(name, value, kMaxTitles, v))
                return r;
            o.titles = int(v);
        } else if (name == QLatin1String("--borrowers")) {
            if (!number(name, value, kMaxBorrowers, v))
                return r;
            o.borrowers = int(v);
        } else if (name == QLatin1String("--loans")) {
            if (!number(name, value, kMaxLoans, v))
                return r;
            o.loans = int(v);
        } else if (name == QLatin1String("--seed")) {
            bool ok = false;
            o.seed = value.toULongLong(&ok);
            if (!ok) {
                r.error = QStringLiteral("--seed needs a whole number, not \"%1\"").arg(value);
                return r;
            }
        } else {
            const auto d = dates::parse(value);
            if (!d) {
                r.error =
                    QStringLiteral("--date needs a date like 5.9.2002, not \"%1\"").arg(value);
                return r;
            }
            o.today = *d;
        }
    }
    if (!o.folder.isEmpty() && !o.connection.isEmpty()) {
        r.error = QStringLiteral("--folder and --connection exclude each other");
        return r;
    }
    if (o.folder.isEmpty() && o.connection.isEmpty()) {
        r.error = QStringLiteral("--folder or --connection is required");
        return r;
    }
    // The same test as in fill(), made here so that the mistake is reported before a folder or
    // file is touched.
    if (o.loans > 0 && (o.titles == 0 || o.borrowers == 0)) {
        r.error = QStringLiteral("loans need at least one title and one borrower");
        return r;
    }
    // Set only on success: after an error or --help the options in the result are the defaults.
    r.options = o;
    return r;
}

QString usage()
{
    // The figures in this text are typed in by hand. The six years, the ten open loans and the
    // sizes have to be changed here together with the code.
    return QStringLiteral(
        "Usage: brelova-demo --folder DIR [--size 100k|300k] [--titles N] [--borrowers N]\n"
        "                    [--loans N] [--seed S] [--date D.M.YYYY] [--force]\n"
        "       brelova-demo --connection CONNINFO [the same options]\n"
        "\n"
        "Fills the library databases of the program folder DIR with made-up Slovak data:\n"
        "titles of all five types with their codes, borrowers (pupils, teachers, others)\n"
        "and a history of loans over the last six school years, most of them returned.\n"
        "\n"
        "  --folder DIR     program folder; DIR/Data and Knihy.mdb, KnUziv.mdb and\n"
        "                   KnVyp.mdb are created when missing\n"
        "  --connection C   fill the PostgreSQL server of the libpq connection string C\n"
        "                   (prepared by brelova-migrate --init) with the same records and\n"
        "                   files instead; its password comes from ~/.pgpass or is asked\n"
        "  --size 100k      the benchmarks' data: 100,000 titles, 20,000 borrowers and\n"
        "                   500,000 loans, seed 1, date 15.3.2024; --size 300k three times\n"
        "                   as many; options after it change single figures\n"
        "  --titles N       titles (default 2000)\n"
        "  --borrowers N    borrowers (default 400)\n"
        "  --loans N        loans (default 8000)\n"
        "  --seed S         the same seed, counts and date give the same data (default 1)\n"
        "  --date D.M.YYYY  last day of the history (default today)\n"
        "  --force          replace the records of databases that hold some; without it\n"
        "                   such databases are refused and nothing is changed\n"
        "\n"
        "Also writes Data/id.inf with the code counters that the catalogue continues from,\n"
        "and the lists Data/periodika.inf and Data/vydavatel.inf (an existing list with\n"
        "entries is kept unless --force is given).\n"
        "A borrower never has more than ten loans open and a part of a title is never out\n"
        "twice, so with very few titles or borrowers not every loan fits; the tool says so.\n"
        "Run it while Brelova is closed: the catalogue keeps the code counters in memory.\n");
}

} // namespace brelova::demo
