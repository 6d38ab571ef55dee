#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <utility>

namespace brelova::stats {

// The school year of the working date ("2002-2003", or empty in July and August) and its two
// calendar years, which head the year columns of the page.
class Period
{
public:
    explicit Period(const QString& schoolYear);

    const QString& schoolYear() const { return m_schoolYear; }
    // Characters 1 to 4 and 6 to 9 of the school-year text.
    const QString& firstYearText() const { return m_firstText; }
    const QString& secondYearText() const { return m_secondText; }

    // Whether the date's school year is this one; never with an empty school year.
    bool inSchoolYear(int year, int month) const;
    bool inSchoolYear(QDate d) const { return inSchoolYear(d.year(), d.month()); }
    bool inFirstYear(QDate d) const { return m_first && d.year() == m_first; }
    bool inSecondYear(QDate d) const { return m_second && d.year() == m_second; }

    // The days of each period, for "active at some day of it"; invalid when there is none.
    QDate schoolYearStart() const;
    QDate schoolYearEnd() const;
    int firstYear() const { return m_first; }
    int secondYear() const { return m_second; }

private:
    QString m_schoolYear, m_firstText, m_secondText;
    int m_first = 0, m_second = 0;
    bool m_valid = false; // a school-year text as the working date gives it
};

// The three year columns of a row: "šk. rok", the first and the second calendar year.
struct Columns
{
    int schoolYear = 0;
    int firstYear = 0;
    int secondYear = 0;
    void count(const Period& p, const struct DateValue& d);
    Columns& operator+=(const Columns& o);
    bool operator==(const Columns&) const = default;
};

// A date field as read from a record: none (absent or blank), a date, or a text that is no date.
struct DateValue
{
    enum State { None, Date, Unreadable };
    State state = None;
    QDate date;
    int year = 0, month = 0; // of the date, kept: QDate works them out on every call

    // The year columns the date falls in.
    bool inSchoolYear(const Period& p) const
    {
        return state == Date && p.inSchoolYear(year, month);
    }
    bool inFirstYear(const Period& p) const { return state == Date && year == p.firstYear(); }
    bool inSecondYear(const Period& p) const { return state == Date && year == p.secondYear(); }
};

// Reads the date texts of many records; each distinct text is parsed once.
class DateReader
{
public:
    DateValue read(QByteArrayView utf8);

private:
    QHash<QByteArray, DateValue> m_cache;
    QByteArray m_lastText; // shares the cache's key
    DateValue m_last;
};

// --- titles -----------------------------------------------------------------------------------

struct TitleFigures
{
    int inUse = 0;     // no DatumVyrad
    int discarded = 0; // with a DatumVyrad
    Columns acquired;  // DatumNadob
    Columns discards;  // DatumVyrad
    std::array<int, 5> inUseByType{};
    int unreadable = 0; // records with a date that is no date
    TitleFigures& operator+=(const TitleFigures& o);
    bool operator==(const TitleFigures&) const = default;
};

class TitleCounter
{
public:
    explicit TitleCounter(const Period& period) : m_period(period) {}
    void add(qint64 type, QByteArrayView acquired, QByteArrayView discarded);
    const TitleFigures& figures() const { return m_figures; }

private:
    Period m_period;
    DateReader m_dates;
    TitleFigures m_figures;
};

// The titles acquired or discarded in the school year, for the detail lists.
enum class TitleList { Acquired, Discarded };

struct TitleLine
{
    QString title, code, date;
    QDate day;
    qint64 id = 0;
};

class TitleLineCollector
{
public:
    TitleLineCollector(const Period& period, TitleList which) : m_period(period), m_which(which) {}
    // The date that puts a title on the list, or an invalid date.
    QDate listed(QByteArrayView acquired, QByteArrayView discarded);
    void add(qint64 id, const QString& title, const QString& code, QDate day);
    // In date order, ties in the order of adding the titles.
    QVector<TitleLine> lines() const;

private:
    Period m_period;
    TitleList m_which;
    DateReader m_dates;
    QVector<TitleLine> m_lines;
};

// The code text of a title: the codes of its type's parts that are set, in the type's order,
// joined by ", " (every code that is set for a type outside 0 to 4). `field` gives a field of the
// title by name.
QString titleCode(qint64 type, const std::function<QString(const QString&)>& field);

// --- borrowers --------------------------------------------------------------------------------

enum class BorrowerKind { Pupil, Teacher, Other };
// "Z" pupil, "U" teacher, anything else other (blanks and letter case ignored).
BorrowerKind borrowerKind(QByteArrayView uzi);

struct BorrowerFigures
{
    int active = 0;    // no DatVyrad
    int discarded = 0; // with a DatVyrad
    Columns all;       // active at some day of the period
    Columns joined;    // DatPrihlas
    Columns left;      // DatVyrad
    int unreadable = 0;
    bool operator==(const BorrowerFigures&) const = default;
};

class BorrowerCounter
{
public:
    explicit BorrowerCounter(const Period& period) : m_period(period) {}
    void add(QByteArrayView joined, QByteArrayView left);
    const BorrowerFigures& figures() const { return m_figures; }

private:
    Period m_period;
    DateReader m_dates;
    BorrowerFigures m_figures;
};

// --- loans ------------------------------------------------------------------------------------

struct KindCounts
{
    int all = 0, pupils = 0, teachers = 0, others = 0;
    void add(BorrowerKind k);
    KindCounts& operator+=(const KindCounts& o);
    bool operator==(const KindCounts&) const = default;
};

struct LoanFigures
{
    KindCounts open; // Vratene "0" now
    KindCounts madeSchoolYear, madeFirstYear, madeSecondYear;
    int unreadable = 0;
    LoanFigures& operator+=(const LoanFigures& o);
    bool operator==(const LoanFigures&) const = default;
};

// Birth number -> kind of every borrower; a loan of a borrower not in it counts as "iní".
using BorrowerKinds = QHash<QByteArray, BorrowerKind>;

class LoanCounter
{
public:
    LoanCounter(const Period& period, const BorrowerKinds& kinds) : m_period(period), m_kinds(kinds)
    {
    }
    void add(QByteArrayView rc, QByteArrayView lent, bool open);
    const LoanFigures& figures() const { return m_figures; }

private:
    BorrowerKind kindOf(QByteArrayView rc) const;

    Period m_period;
    const BorrowerKinds& m_kinds;
    DateReader m_dates;
    LoanFigures m_figures;
};

// The panel " Jednotlivé výpožičky ": the titles lent most often in the school year, the loans
// of each month from September to June and of each class.
struct TitleLoans
{
    qint64 titleId = 0;
    int count = 0;
    QString title, author;
    bool operator==(const TitleLoans&) const = default;
};

struct LoanDetail
{
    static constexpr int kTop = 20;
    static constexpr int kMonths = 10; // September .. June
    QVector<TitleLoans> top;
    std::array<int, kMonths> perMonth{};
    QVector<std::pair<QString, int>> perClass; // in class order; "" for no class
    int total = 0;                             // loans of the school year
    int unreadable = 0;
};

class LoanDetailCounter
{
public:
    // Birth number -> class (Trieda) of every borrower.
    LoanDetailCounter(const Period& period, const QHash<QByteArray, QString>& classes)
        : m_period(period), m_classes(classes)
    {
    }
    // `titul` is the loan's copy of the title, shown when the title record is gone.
    void add(QByteArrayView rc, QByteArrayView lent, qint64 titleId, QByteArrayView titul);
    // The ids of the most lent titles (at most kTop; equal counts by smaller id).
    QVector<qint64> topIds() const;
    // `titleOf(id, &title, &author)` fills in a title's texts; false when it is gone.
    template <typename TitleOf> LoanDetail finish(TitleOf titleOf) const
    {
        LoanDetail d = partial();
        for (TitleLoans& t : d.top)
            if (!titleOf(t.titleId, &t.title, &t.author))
                t.title = m_copies.value(t.titleId);
        return d;
    }

private:
    LoanDetail partial() const;

    Period m_period;
    const QHash<QByteArray, QString>& m_classes;
    DateReader m_dates;
    QHash<qint64, int> m_perTitle;
    QHash<qint64, QString> m_copies;
    QHash<QString, int> m_perClass;
    LoanDetail m_detail;
};

// The month columns' captions as roman numerals, September (IX) first.
const std::array<QString, LoanDetail::kMonths>& monthNames();

} // namespace brelova::stats
