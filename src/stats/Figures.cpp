/*
 * Turns raw record texts into the figures for one school year and its two calendar years: titles,
 * borrowers and loans. Each counter is fed one record at a time through its add method, reads the
 * dates with its own DateReader and tests them against its own copy of the Period; the sums can be
 * taken at any point. LoanCounter and LoanDetailCounter only refer to the lookup tables passed in,
 * so those must outlive them. The detail counter gathers raw tallies and leaves ranking, merging
 * of class spellings and sorting to the end.
 */
#include "stats/Figures.h"

#include "common/Dates.h"
#include "common/TitleTypes.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace brelova::stats {

namespace {

// Gives 0 for anything that is not a four-character number; callers treat 0 as "no such year".
int yearOf(const QString& text)
{
    bool ok = false;
    const int y = text.toInt(&ok);
    return ok && text.size() == 4 ? y : 0;
}

// Strips spaces and tabs only. The result still points into the caller's bytes.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

} // namespace

// For "2002-2003" the years come out as 2002 and 2003. The text is valid only if 1 September of
// the first year gives back exactly the same text, so a wrong separator or second year fails. An
// empty text yields year 0, which stops before a date is built.
Period::Period(const QString& schoolYear)
    : m_schoolYear(schoolYear), m_firstText(schoolYear.left(4)), m_secondText(schoolYear.mid(5, 4)),
      m_first(yearOf(m_firstText)), m_second(yearOf(m_secondText)),
      m_valid(m_first && dates::schoolYear(QDate(m_first, 9, 1)) == m_schoolYear)
{
}

// With 2002-2003, October 2002 and March 2003 match; July and August match no school year.
bool Period::inSchoolYear(int year, int month) const
{
    // The same as comparing the date's school-year text, without making the text.
    return m_valid && ((month >= 9 && year == m_first) || (month <= 6 && year == m_second));
}

QDate Period::schoolYearStart() const
{
    return m_valid ? QDate(m_first, 9, 1) : QDate();
}

QDate Period::schoolYearEnd() const
{
    return m_valid ? QDate(m_second, 6, 30) : QDate();
}

// The columns overlap: a date in October 2002 raises both the school year 2002-2003 and the first
// year 2002, so they must not be summed. A missing or unreadable date raises none.
void Columns::count(const Period& p, const DateValue& d)
{
    if (d.inSchoolYear(p))
        ++schoolYear;
    if (d.inFirstYear(p))
        ++firstYear;
    if (d.inSecondYear(p))
        ++secondYear;
}

Columns& Columns::operator+=(const Columns& o)
{
    schoolYear += o.schoolYear;
    firstYear += o.firstYear;
    secondYear += o.secondYear;
    return *this;
}

DateValue DateReader::read(QByteArrayView utf8)
{
    // The blank check comes before the comparison with the last text, which is empty at first and
    // so can never match by accident.
    const QByteArrayView t = trimmed(utf8);
    if (t.isEmpty())
        return {};
    // Loans are added day by day: the next record mostly has the same date text.
    if (t == QByteArrayView(m_lastText))
        return m_last;
    // Looked up without a copy; only a text seen for the first time is stored.
    const QByteArray key = QByteArray::fromRawData(t.data(), t.size());
    const auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd()) {
        // Takes the cache's own key, not the borrowed one, whose bytes belong to the caller and
        // may be gone by the next call.
        m_lastText = it.key();
        m_last = *it;
        return m_last;
    }
    DateValue v;
    if (const auto d = dates::parse(QString::fromUtf8(t))) {
        v.state = DateValue::Date;
        v.date = *d;
        v.year = d->year();
        v.month = d->month();
    } else {
        // Stored in the cache like a date, so a bad text is parsed only once too.
        v.state = DateValue::Unreadable;
    }
    m_lastText = m_cache.insert(QByteArray(t.data(), t.size()), v).key();
    m_last = v;
    return v;
}

// --- titles -----------------------------------------------------------------------------------

TitleFigures& TitleFigures::operator+=(const TitleFigures& o)
{
    // Adds up only if both sides were counted for the same period; the figures do not record which
    // one it was.
    inUse += o.inUse;
    discarded += o.discarded;
    acquired += o.acquired;
    discards += o.discards;
    for (size_t i = 0; i < inUseByType.size(); ++i)
        inUseByType[i] += o.inUseByType[i];
    unreadable += o.unreadable;
    return *this;
}

void TitleCounter::add(qint64 type, QByteArrayView acquired, QByteArrayView discarded)
{
    const DateValue in = m_dates.read(acquired);
    const DateValue out = m_dates.read(discarded);
    // An unreadable discard date still counts the title as discarded, as the field is not blank.
    if (out.state == DateValue::None) {
        ++m_figures.inUse;
        // A type outside the array is left out here but stays in inUse, so the types may sum to
        // less than inUse.
        if (type >= 0 && type < qint64(m_figures.inUseByType.size()))
            ++m_figures.inUseByType[size_t(type)];
    } else {
        ++m_figures.discarded;
    }
    m_figures.acquired.count(m_period, in);
    m_figures.discards.count(m_period, out);
    // Counts records, not dates: two bad dates in one title add one.
    if (in.state == DateValue::Unreadable || out.state == DateValue::Unreadable)
        ++m_figures.unreadable;
}

QDate TitleLineCollector::listed(QByteArrayView acquired, QByteArrayView discarded)
{
    const DateValue d = m_dates.read(m_which == TitleList::Acquired ? acquired : discarded);
    return d.inSchoolYear(m_period) ? d.date : QDate();
}

void TitleLineCollector::add(qint64 id, const QString& title, const QString& code, QDate day)
{
    m_lines.push_back({title, code, dates::text(day), day, id});
}

QVector<TitleLine> TitleLineCollector::lines() const
{
    QVector<TitleLine> out = m_lines;
    // Sorts a copy by the date itself, not its text; the collected lines keep their order of
    // adding.
    std::stable_sort(out.begin(), out.end(),
                     [](const TitleLine& a, const TitleLine& b) { return a.day < b.day; });
    return out;
}

QString titleCode(qint64 type, const std::function<QString(const QString&)>& field)
{
    // The range is checked on the 64-bit value before narrowing, as a huge number could otherwise
    // wrap to a valid type.
    const TitleType* t = type >= 0 && type <= 4 ? titleType(int(type)) : nullptr;
    const QStringList fields =
        t ? t->codeFields()
          : QStringList{QStringLiteral("Kod"), QStringLiteral("KodCas"), QStringLiteral("KodCD")};
    QStringList parts;
    for (const QString& f : fields)
        if (const QString c = field(f).trimmed(); !c.isEmpty())
            parts << c;
    return parts.join(QStringLiteral(", "));
}

// --- borrowers --------------------------------------------------------------------------------

BorrowerKind borrowerKind(QByteArrayView uzi)
{
    // Only a single letter counts: "ZU" or a blank field gives Other.
    const QByteArrayView t = trimmed(uzi);
    if (t.size() == 1 && (t.front() == 'Z' || t.front() == 'z'))
        return BorrowerKind::Pupil;
    if (t.size() == 1 && (t.front() == 'U' || t.front() == 'u'))
        return BorrowerKind::Teacher;
    return BorrowerKind::Other;
}

void BorrowerCounter::add(QByteArrayView joined, QByteArrayView left)
{
    const DateValue in = m_dates.read(joined);
    const DateValue out = m_dates.read(left);
    if (out.state == DateValue::None)
        ++m_figures.active;
    else
        ++m_figures.discarded;
    m_figures.joined.count(m_period, in);
    m_figures.left.count(m_period, out);
    // Such a borrower is already in active or discarded, and a readable date in its own column,
    // but is kept out of the "all" columns. Past this point each date is either absent or real,
    // which the comparisons below rely on.
    if (in.state == DateValue::Unreadable || out.state == DateValue::Unreadable) {
        ++m_figures.unreadable;
        return;
    }
    // Active at some day from `from` to `to`: joined by its end (or no joining date on
    // record) and not discarded before its start.
    auto activeIn = [&](QDate from, QDate to) {
        // Without this, a borrower with neither date would count as active in a school year that
        // does not exist.
        if (!from.isValid())
            return false;
        // Both ends are inclusive. Joined 10 February 2003 and never left: active in 2002-2003 and
        // in 2003, but not in 2002.
        return (in.state == DateValue::None || in.date <= to) &&
               (out.state == DateValue::None || out.date >= from);
    };
    const Period& p = m_period;
    if (activeIn(p.schoolYearStart(), p.schoolYearEnd()))
        ++m_figures.all.schoolYear;
    if (p.firstYear() && activeIn(QDate(p.firstYear(), 1, 1), QDate(p.firstYear(), 12, 31)))
        ++m_figures.all.firstYear;
    if (p.secondYear() && activeIn(QDate(p.secondYear(), 1, 1), QDate(p.secondYear(), 12, 31)))
        ++m_figures.all.secondYear;
}

// --- loans ------------------------------------------------------------------------------------

KindCounts& KindCounts::operator+=(const KindCounts& o)
{
    all += o.all;
    pupils += o.pupils;
    teachers += o.teachers;
    others += o.others;
    return *this;
}

LoanFigures& LoanFigures::operator+=(const LoanFigures& o)
{
    open += o.open;
    madeSchoolYear += o.madeSchoolYear;
    madeFirstYear += o.madeFirstYear;
    madeSecondYear += o.madeSecondYear;
    unreadable += o.unreadable;
    return *this;
}

void KindCounts::add(BorrowerKind k)
{
    // Keeps `all` equal to the sum of the three kinds.
    ++all;
    switch (k) {
    case BorrowerKind::Pupil:
        ++pupils;
        break;
    case BorrowerKind::Teacher:
        ++teachers;
        break;
    case BorrowerKind::Other:
        ++others;
        break;
    }
}

BorrowerKind LoanCounter::kindOf(QByteArrayView rc) const
{
    // The key borrows the caller's bytes for the lookup only. It is compared byte for byte,
    // without trimming.
    return m_kinds.value(QByteArray::fromRawData(rc.data(), rc.size()), BorrowerKind::Other);
}

void LoanCounter::add(QByteArrayView rc, QByteArrayView lent, bool open)
{
    // An unreadable date does not end the count: the loan is still added to the open ones if it is
    // open. A loan made in October 2002 and still open goes into open, madeSchoolYear and
    // madeFirstYear.
    const DateValue d = m_dates.read(lent);
    if (d.state == DateValue::Unreadable)
        ++m_figures.unreadable;
    const bool schoolYear = d.inSchoolYear(m_period);
    const bool first = d.inFirstYear(m_period);
    const bool second = d.inSecondYear(m_period);
    // Most loans are old and returned: their borrower is not looked up.
    if (!open && !schoolYear && !first && !second)
        return;
    const BorrowerKind kind = kindOf(rc);
    if (open)
        m_figures.open.add(kind);
    if (schoolYear)
        m_figures.madeSchoolYear.add(kind);
    if (first)
        m_figures.madeFirstYear.add(kind);
    if (second)
        m_figures.madeSecondYear.add(kind);
}

void LoanDetailCounter::add(QByteArrayView rc, QByteArrayView lent, qint64 titleId,
                            QByteArrayView titul)
{
    const DateValue d = m_dates.read(lent);
    if (d.state == DateValue::Unreadable) {
        ++m_detail.unreadable;
        return;
    }
    // Also guards the month index below: July and August would give 10 and 11, past the ten
    // months.
    if (!d.inSchoolYear(m_period))
        return;
    ++m_detail.total;
    ++m_perTitle[titleId];
    // The first copy met for a title is kept, even if later loans carry another text.
    if (!m_copies.contains(titleId))
        m_copies.insert(titleId, QString::fromUtf8(titul));
    // September is 0, June 9.
    ++m_detail.perMonth[size_t((d.month + 3) % 12)];
    // An unknown borrower gives an empty class, counted with the borrowers who have none. Inner
    // blanks and letter case stay, to be merged in partial.
    const QString cls = m_classes.value(QByteArray::fromRawData(rc.data(), rc.size())).trimmed();
    ++m_perClass[cls];
}

QVector<qint64> LoanDetailCounter::topIds() const
{
    QVector<std::pair<int, qint64>> counts;
    counts.reserve(m_perTitle.size());
    for (auto it = m_perTitle.cbegin(); it != m_perTitle.cend(); ++it)
        counts.push_back({it.value(), it.key()});
    // Ids are unique, so the order is complete and does not depend on the hash. Counts of 5 for id
    // 9, 7 for id 3 and 5 for id 2 give 3, 2, 9.
    const auto order = [](const std::pair<int, qint64>& a, const std::pair<int, qint64>& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    // Keeps the middle iterator within the list when fewer than kTop titles were lent.
    const qsizetype n = std::min<qsizetype>(LoanDetail::kTop, counts.size());
    std::partial_sort(counts.begin(), counts.begin() + n, counts.end(), order);
    QVector<qint64> ids;
    for (qsizetype i = 0; i < n; ++i)
        ids.push_back(counts[i].second);
    return ids;
}

LoanDetail LoanDetailCounter::partial() const
{
    // Works on a copy, so the counter can go on adding afterwards. Titles and authors stay empty
    // here; finish fills them in.
    LoanDetail d = m_detail;
    for (const qint64 id : topIds())
        d.top.push_back({id, m_perTitle.value(id), QString(), QString()});
    QCollator collator{QLocale(QLocale::Slovak, QLocale::Slovakia)};
    // Puts "2.A" before "10.A".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // "1.A", "1. A" and "1.a" are one class, shown as the spelling with the most loans.
    struct Class
    {
        int count = 0;
        QString shown;
        int shownCount = -1;
    };
    QHash<QString, Class> merged;
    for (auto it = m_perClass.cbegin(); it != m_perClass.cend(); ++it) {
        QString key = it.key();
        key.remove(u' ');
        Class& c = merged[key.toCaseFolded()];
        c.count += it.value();
        // Equal counts go to the smaller text, whatever the hash order. "1.A" with 5 loans, "1.a"
        // with 5 and "1. A" with 3 become one class of 13 shown as "1.A".
        if (it.value() > c.shownCount || (it.value() == c.shownCount && it.key() < c.shown)) {
            c.shown = it.key();
            c.shownCount = it.value();
        }
    }
    for (const Class& c : std::as_const(merged))
        d.perClass.push_back({c.shown, c.count});
    // Loans without a class last.
    std::sort(d.perClass.begin(), d.perClass.end(), [&](const auto& a, const auto& b) {
        // When just one side has no class, the named one goes first.
        if (a.first.isEmpty() != b.first.isEmpty())
            return b.first.isEmpty();
        return collator.compare(a.first, b.first) < 0;
    });
    return d;
}

const std::array<QString, LoanDetail::kMonths>& monthNames()
{
    // Must keep the order of perMonth: January has index (1 + 3) % 12 = 4, which is "I" here.
    static const std::array<QString, LoanDetail::kMonths> names = {
        QStringLiteral("IX"), QStringLiteral("X"),  QStringLiteral("XI"),  QStringLiteral("XII"),
        QStringLiteral("I"),  QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
        QStringLiteral("V"),  QStringLiteral("VI")};
    return names;
}

} // namespace brelova::stats
