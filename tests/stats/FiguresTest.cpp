#include "StatsFixture.h"

#include "stats/Figures.h"
#include "stats/Statistics.h"

namespace brelova::test {
namespace {

using namespace brelova::stats;

Figures read(FakeMainWindow& w, const QString& schoolYear)
{
    return readFigures(w.titlesDb(), w.borrowersDb(), w.loansDb(), Period(schoolYear));
}

TEST(Period, TakesTheYearsFromTheSchoolYearText)
{
    const Period p(QStringLiteral("2002-2003"));
    EXPECT_EQ(p.firstYearText(), QStringLiteral("2002"));
    EXPECT_EQ(p.secondYearText(), QStringLiteral("2003"));
    EXPECT_EQ(p.schoolYearStart(), QDate(2002, 9, 1));
    EXPECT_EQ(p.schoolYearEnd(), QDate(2003, 6, 30));
    const struct
    {
        QDate day;
        bool schoolYear, first, second;
    } cases[] = {{QDate(2002, 12, 31), true, true, false}, {QDate(2003, 1, 1), true, false, true},
                 {QDate(2002, 9, 1), true, true, false},   {QDate(2002, 8, 31), false, true, false},
                 {QDate(2002, 3, 20), false, true, false}, {QDate(2003, 6, 30), true, false, true},
                 {QDate(2003, 7, 1), false, false, true},  {QDate(2003, 9, 1), false, false, true},
                 {QDate(2001, 12, 1), false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        EXPECT_EQ(p.inSchoolYear(c.day), c.schoolYear);
        EXPECT_EQ(p.inFirstYear(c.day), c.first);
        EXPECT_EQ(p.inSecondYear(c.day), c.second);
    }

    // July and August: no school year, no years, nothing in any column.
    const Period summer{QString()};
    EXPECT_TRUE(summer.firstYearText().isEmpty());
    EXPECT_TRUE(summer.secondYearText().isEmpty());
    for (const QDate d : {QDate(2003, 7, 15), QDate(2003, 1, 1), QDate(2002, 10, 1)}) {
        EXPECT_FALSE(summer.inSchoolYear(d));
        EXPECT_FALSE(summer.inFirstYear(d));
        EXPECT_FALSE(summer.inSecondYear(d));
    }
}

TEST(DateReader, TellsDatesBlanksAndTextsThatAreNoDates)
{
    DateReader r;
    const struct
    {
        const char* text;
        DateValue::State state;
        QDate date;
    } cases[] = {{"5.9.2002", DateValue::Date, QDate(2002, 9, 5)},
                 {" 05.09.2002 ", DateValue::Date, QDate(2002, 9, 5)},
                 {"", DateValue::None, {}},
                 {"   ", DateValue::None, {}},
                 {"31.2.2003", DateValue::Unreadable, {}},
                 {"nevie sa", DateValue::Unreadable, {}},
                 {"5.9.2002", DateValue::Date, QDate(2002, 9, 5)}}; // again, from the cache
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateValue v = r.read(QByteArrayView(c.text));
        EXPECT_EQ(v.state, c.state);
        EXPECT_EQ(v.date, c.date);
    }
}

TEST_F(StatsFixture, TitleFiguresOfTheSchoolYear)
{
    fillLibrary();
    const TitleFigures t = read(w, QStringLiteral("2002-2003")).titles;
    // In use: 1, 2, 3, 4, 5, 7, 8; discarded: 6, 9, 10, 11.
    EXPECT_EQ(t.inUse, 7);
    EXPECT_EQ(t.discarded, 4);
    // Acquired in the school year: 1 (January 2003) and 2 (December 2002) and 6 (September
    // 2002); not 3 (March 2002, the school year before), not 7 (July 2003), never 4 and 5
    // without a date. In 2002: 2, 3, 6. In 2003: 1, 7.
    EXPECT_EQ(t.acquired, (Columns{3, 3, 2}));
    // Discarded in the school year: 6 (February 2003); in 2002: 10 (June 2002, the school year
    // before); in 2003: 6. Title 9's 31.2.2003 is no date.
    EXPECT_EQ(t.discards, (Columns{1, 1, 1}));
    // In use by type: books 1, 2, 8; book + CD 3; CD 4; periodical 5; periodical + CD 7.
    EXPECT_EQ(t.inUseByType, (std::array<int, 5>{3, 1, 1, 1, 1}));
    // 8 and 9 have one unreadable date each, 11 two: each title counted once.
    EXPECT_EQ(t.unreadable, 3);
}

TEST_F(StatsFixture, AcquisitionsOfTheOtherCalendarYearsHalfAreNotTheSchoolYears)
{
    // The two calendar years hold five acquisitions (1, 2, 3, 6, 7); the school year three.
    fillLibrary();
    const TitleFigures t = read(w, QStringLiteral("2002-2003")).titles;
    EXPECT_EQ(t.acquired.firstYear + t.acquired.secondYear, 5);
    EXPECT_EQ(t.acquired.schoolYear, 3);

    // A year later only the acquisition of 2003 is left in a calendar column, none in the
    // school year 2003-2004.
    const TitleFigures next = read(w, QStringLiteral("2003-2004")).titles;
    EXPECT_EQ(next.acquired, (Columns{0, 2, 0}));
}

TEST_F(StatsFixture, WithoutASchoolYearNothingIsDated)
{
    fillLibrary();
    const Figures f = read(w, QString());
    EXPECT_EQ(f.titles.inUse, 7);
    EXPECT_EQ(f.titles.acquired, Columns{});
    EXPECT_EQ(f.titles.discards, Columns{});
    EXPECT_EQ(f.borrowers.all, Columns{});
    EXPECT_EQ(f.borrowers.joined, Columns{});
    EXPECT_EQ(f.loans.madeSchoolYear, KindCounts{});
    EXPECT_EQ(f.loans.madeFirstYear, KindCounts{});
    EXPECT_EQ(f.loans.open.all, 5);
    // Unreadable dates are unreadable in every school year.
    EXPECT_EQ(f.titles.unreadable, 3);
    EXPECT_EQ(f.loans.unreadable, 1);
}

TEST_F(StatsFixture, BorrowerFiguresOfTheSchoolYear)
{
    fillLibrary();
    const BorrowerFigures b = read(w, QStringLiteral("2002-2003")).borrowers;
    // Active: B1, B2, B5, B6, B7 (a blank DatVyrad); discarded: B3, B4.
    EXPECT_EQ(b.active, 5);
    EXPECT_EQ(b.discarded, 2);
    // Active at some day of 1.9.2002-30.6.2003: B1, B2, B4, B7 (no joining date); B3 left in
    // January 2002, B5 joined in September 2003. In 2002: B1, B2, B3, B7. In 2003: B1, B2, B4,
    // B5, B7. B6's joining date is no date: left out.
    EXPECT_EQ(b.all, (Columns{4, 4, 5}));
    // Joined: B2 (September 2002) and B4 (February 2003) in the school year; B2 in 2002; B4 and
    // B5 in 2003.
    EXPECT_EQ(b.joined, (Columns{2, 1, 2}));
    // Left: B4 in the school year and in 2003, B3 in 2002.
    EXPECT_EQ(b.left, (Columns{1, 1, 1}));
    EXPECT_EQ(b.unreadable, 1);
}

TEST_F(StatsFixture, LoanFiguresByKindOfBorrower)
{
    fillLibrary();
    const LoanFigures l = read(w, QStringLiteral("2002-2003")).loans;
    // Open ("0" exactly): B1 and B2 twice (pupils), B7 (" u ": teacher), the loan of a borrower
    // who is gone (other). "0 " is not open.
    EXPECT_EQ(l.open, (KindCounts{5, 3, 1, 1}));
    // Lent in the school year: B1 10.9.2002 and 15.1.2003, B2 1.10.2002, B6 16.1.2003 (pupils),
    // B7 3.3.2003 (teacher), the gone borrower 2.6.2003 (other). B3's May 2002 and B4's July
    // 2003 are outside.
    EXPECT_EQ(l.madeSchoolYear, (KindCounts{6, 4, 1, 1}));
    // 2002: B1, B2 (pupils), B3 (teacher).
    EXPECT_EQ(l.madeFirstYear, (KindCounts{3, 2, 1, 0}));
    // 2003: B1, B6 (pupils), B7 (teacher), B4 and the gone borrower (others).
    EXPECT_EQ(l.madeSecondYear, (KindCounts{5, 2, 1, 2}));
    // "zlý dátum" is open, and counted once as unreadable.
    EXPECT_EQ(l.unreadable, 1);
}

TEST_F(StatsFixture, FiguresCountedInPartsAddUpToThoseOfOneRead)
{
    fillLibrary();
    const Period p(QStringLiteral("2002-2003"));
    const Figures one = readFigures(w.titlesDb(), w.borrowersDb(), w.loansDb(), p, 1'000'000);
    // A part of one row each, on as many threads as the machine gives.
    const Figures parts = readFigures(w.titlesDb(), w.borrowersDb(), w.loansDb(), p, 1);
    EXPECT_EQ(parts.titles, one.titles);
    EXPECT_EQ(parts.borrowers, one.borrowers);
    EXPECT_EQ(parts.loans, one.loans);
    EXPECT_EQ(one.loans.open, (KindCounts{5, 3, 1, 1}));
}

TEST_F(StatsFixture, TheLoansOfSingleTitlesMonthsAndClasses)
{
    fillLibrary();
    const LoanDetail d = readLoanDetail(w.titlesDb(), w.borrowersDb(), w.loansDb(),
                                        Period(QStringLiteral("2002-2003")));
    EXPECT_EQ(d.total, 6);
    // Title 1: 10.9., 15.1., 3.3., 16.1.; title 2: 1.10.; title 99 (gone: the loan's copy of
    // its title) 2.6.; equal counts by id.
    ASSERT_EQ(d.top.size(), 3);
    EXPECT_EQ(d.top[0], (TitleLoans{1, 4, QStringLiteral("Dom v stráni"),
                                    QStringLiteral("Kukučín, Martin")}));
    EXPECT_EQ(d.top[1],
              (TitleLoans{2, 1, QStringLiteral("Maco Mlieč"), QStringLiteral("Ondrejov, Ľudo")}));
    EXPECT_EQ(d.top[2], (TitleLoans{99, 1, QStringLiteral("Stratený titul"), QString()}));
    // September, October, January twice, March, June.
    EXPECT_EQ(d.perMonth, (std::array<int, 10>{1, 1, 0, 0, 2, 0, 1, 0, 0, 1}));
    // 1.A: B1 twice and B6; 2.B: B2; no class: B7 (blank) and the gone borrower.
    const QVector<std::pair<QString, int>> classes = {
        {QStringLiteral("1.A"), 3}, {QStringLiteral("2.B"), 1}, {QString(), 2}};
    EXPECT_EQ(d.perClass, classes);
    EXPECT_EQ(d.unreadable, 1);
}

TEST(LoanDetailCounter, KeepsTheTwentyMostLentAndOrdersClassesByNumber)
{
    const QHash<QByteArray, QString> classes = {{"a", QStringLiteral("10.A")},
                                                {"b", QStringLiteral("2.B")},
                                                {"c", QStringLiteral("1.A")},
                                                {"e", QStringLiteral("1. a")}};
    LoanDetailCounter c(Period(QStringLiteral("2002-2003")), classes);
    // Title i lent i times, for i = 1 .. 25, all in October.
    for (int id = 1; id <= 25; ++id)
        for (int k = 0; k < id; ++k)
            c.add(QByteArrayView("abcd").sliced(id % 4, 1), "1.10.2002", id, "t");
    const LoanDetail d = c.finish([](qint64 id, QString* title, QString* author) {
        *title = QString::number(id);
        *author = QString();
        return true;
    });
    ASSERT_EQ(d.top.size(), LoanDetail::kTop);
    EXPECT_EQ(d.top.front().titleId, 25);
    EXPECT_EQ(d.top.front().count, 25);
    EXPECT_EQ(d.top.back().titleId, 6);
    // The same class written another way.
    c.add("e", "2.10.2002", 1, "t");
    c.add("e", "2.10.2002", 1, "t");
    EXPECT_EQ(d.perMonth[1], 25 * 26 / 2);
    QStringList order;
    const LoanDetail again = c.finish([](qint64, QString*, QString*) { return false; });
    for (const auto& [cls, n] : again.perClass)
        order << cls + u':' + QString::number(n);
    // "d" is no borrower: no class, last.
    // 1.A: titles 2, 6, .. 22 (72 loans) and the two of "1. a"; 2.B: 1, 5, .. 25 (91); 10.A:
    // 4, 8, .. 24 (84); no class: 3, 7, .. 23 (78).
    EXPECT_EQ(order, (QStringList{QStringLiteral("1.A:74"), QStringLiteral("2.B:91"),
                                  QStringLiteral("10.A:84"), QStringLiteral(":78")}));
}

TEST_F(StatsFixture, TitleListsOfTheSchoolYearInDateOrder)
{
    fillLibrary();
    const Period p(QStringLiteral("2002-2003"));
    const auto texts = [](const QVector<TitleLine>& lines) {
        QStringList out;
        for (const TitleLine& l : lines)
            out << l.date + u'|' + l.code + u'|' + l.title;
        return out;
    };
    EXPECT_EQ(texts(readTitleLines(w.titlesDb(), p, TitleList::Acquired)),
              (QStringList{QStringLiteral("5.9.2002|0-6|Jánošík"),
                           QStringLiteral("10.12.2002|0-2|Maco Mlieč"),
                           QStringLiteral("15.1.2003|0-1|Dom v stráni")}));
    EXPECT_EQ(texts(readTitleLines(w.titlesDb(), p, TitleList::Discarded)),
              (QStringList{QStringLiteral("20.2.2003|0-6|Jánošík")}));
    // The code text: the codes of the type's parts that are set.
    const QHash<QString, QString> codes = {{QStringLiteral("Kod"), QStringLiteral("1-3")},
                                           {QStringLiteral("KodCas"), QStringLiteral("3-7")},
                                           {QStringLiteral("KodCD"), QStringLiteral(" CD-3 ")}};
    const auto field = [&](const QString& f) { return codes.value(f); };
    EXPECT_EQ(titleCode(0, field), QStringLiteral("1-3"));
    EXPECT_EQ(titleCode(1, field), QStringLiteral("1-3, CD-3"));
    EXPECT_EQ(titleCode(4, field), QStringLiteral("3-7, CD-3"));
    EXPECT_EQ(titleCode(9, field), QStringLiteral("1-3, 3-7, CD-3"));
}

} // namespace
} // namespace brelova::test
