/*
 * Checks the date helpers: the school year a date belongs to, the written form of dates and times,
 * and the parsing of typed dates. The first three tests run fixed values, and the last feeds the
 * output of text back into parse to show that the two agree.
 */
#include "common/Dates.h"

#include <gtest/gtest.h>

using namespace brelova;

TEST(Dates, SchoolYearFollowsTheMonth)
{
    // September starts a new school year and June ends one, so 1.9.2003 gives 2003-2004 while
    // 30.6.2003 still gives 2002-2003. July and August belong to no school year and give empty
    // text, as an invalid date does.
    const struct
    {
        QDate date;
        const char* year;
    } cases[] = {
        {QDate(2003, 9, 1), "2003-2004"},
        {QDate(2003, 8, 31), ""},
        {QDate(2003, 6, 30), "2002-2003"},
        {QDate(2004, 1, 1), "2003-2004"},
        {QDate(2002, 10, 15), "2002-2003"},
        {QDate(2003, 3, 15), "2002-2003"},
        {QDate(2003, 7, 1), ""},
        {QDate(2002, 12, 31), "2002-2003"},
        {QDate(1999, 9, 1), "1999-2000"},
        {QDate(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dates::schoolYear(c.date), QString::fromLatin1(c.year));
    }
}

TEST(Dates, TextHasNoLeadingZeros)
{
    EXPECT_EQ(dates::text(QDate(2002, 9, 5)), QStringLiteral("5.9.2002"));
    EXPECT_EQ(dates::text(QDate(2003, 12, 31)), QStringLiteral("31.12.2003"));
    EXPECT_EQ(dates::text(QDate(2004, 1, 10)), QStringLiteral("10.1.2004"));
    EXPECT_EQ(dates::text(QDate()), QString());
    // Only the hour goes without a leading zero; minutes and seconds keep two digits.
    EXPECT_EQ(dates::timeText(QTime(7, 5, 3)), QStringLiteral("7:05:03"));
    EXPECT_EQ(dates::timeText(QTime(23, 59, 0)), QStringLiteral("23:59:00"));
}

TEST(Dates, ParseAcceptsTheWrittenFormsAndRefusesTheRest)
{
    // Two-digit years turn at 30: 29 becomes 2029 and 30 becomes 1930. Both separators must be the
    // same, so 1.9-2003 is refused although dots and dashes each work alone. A single dot after
    // the year is allowed, other trailing text is not, and days that the month lacks are refused
    // instead of rolling over.
    const struct
    {
        const char* text;
        QDate date; // invalid: refused
    } cases[] = {
        {"5.9.2002", QDate(2002, 9, 5)},
        {"05.09.2002", QDate(2002, 9, 5)},
        {"31.12.2003", QDate(2003, 12, 31)},
        {"29.2.2004", QDate(2004, 2, 29)},
        {"  1.9.2003 ", QDate(2003, 9, 1)},
        {"5. 9. 2002", QDate(2002, 9, 5)},
        {"5.9.2002.", QDate(2002, 9, 5)},
        {"5/9/2002", QDate(2002, 9, 5)},
        {"5-9-2002", QDate(2002, 9, 5)},
        {"2002-09-05", QDate(2002, 9, 5)},
        {"1.9.03", QDate(2003, 9, 1)},
        {"1.9.29", QDate(2029, 9, 1)},
        {"1.9.30", QDate(1930, 9, 1)},
        {"1.9.99", QDate(1999, 9, 1)},
        {"30.2.2003", QDate()},
        {"29.2.2003", QDate()},
        {"1.13.2003", QDate()},
        {"0.1.2003", QDate()},
        {"32.1.2003", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {"   ", QDate()},
        {"1.9.203", QDate()},
        {"1.9", QDate()},
        {"1.9-2003", QDate()},
        {"1.9.2003x", QDate()},
        {"1 . 9 2003", QDate()},
        {"123.1.2003", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = dates::parse(QString::fromLatin1(c.text));
        if (c.date.isValid()) {
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(*parsed, c.date);
        } else {
            // The message dereferences parsed, which is fine because GoogleTest evaluates it only
            // when the check fails, and then there is a value.
            EXPECT_FALSE(parsed.has_value()) << parsed->toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(Dates, TextParsesBackToTheSameDate)
{
    // Steps of 13 days walk through three years and mix one-digit and two-digit days and months.
    for (QDate d(2002, 1, 1); d < QDate(2004, 12, 31); d = d.addDays(13))
        EXPECT_EQ(dates::parse(dates::text(d)), d);
}
