/*
 * Checks how a run settles its working date and school year, and how the user changes them at the
 * date label. At start-up the date comes from changedate.inf, or from the clock when that file is
 * absent or holds no date; a stored date from another school year raises a question about keeping
 * the file. Later, a new date in the same school year is taken at once, while one from another
 * year offers to store it and close, so that the next login begins with it. Answers are queued in
 * the scripted dialogs before the step that asks for them.
 */
#include "AppFixture.h"

#include "app/WorkingDate.h"
#include "common/Dates.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace brelova::test {
namespace {

QString keepQuestion(const QString& date)
{
    return QStringLiteral("Naposledy bol zmenený školský rok.") + kCrLf +
           QStringLiteral("Mám používať dátum ") + date + QStringLiteral(" aj nabudúce?");
}

const QString kYearQuestion =
    QStringLiteral("Zmenil sa školský rok. ") + kCrLf +
    QStringLiteral("Parcovať na touto databázou budeš môcť až po znovuspustení programu.") + kCrLf +
    QStringLiteral("Chceš program teraz ukončiť?");

// Shown for text that is no date, for a cancelled prompt and for a date that could not be written.
const QString kBadDate =
    QStringLiteral("Chybný vstupný údaj.") + kCrLf + QStringLiteral("Dátum nebude zmenený.");

QString prompt(const QString& today)
{
    return QStringLiteral("Zadaj aktuálny dátum v tvare: (deň.mesiac.rok)") + kCrLf + today;
}

class WorkingDateTest : public AppTest
{
protected:
    QString changeDate() const { return folder.file(QStringLiteral("changedate.inf")); }
    void storeDate(const QByteArray& line) { writeBytes(changeDate(), line + "\r\n"); }
    bool stored() const { return QFileInfo::exists(changeDate()); }
    // The question texts and prompts shown, without the server message.
    QStringList questions() const
    {
        QStringList q;
        for (const auto& s : dialogs.shown())
            if (s.kind != ScriptedDialogs::Kind::Message)
                q << s.text;
        return q;
    }
};

// One start with a stored date: the clock's day and the stored line go in, and the row says
// whether the question appears, whether the file survives and which date and year the run gets.
struct StartCase
{
    const char* name;
    QDate today;
    QByteArray stored;
    bool asked;
    bool answer; // when asked
    bool keptFile;
    const char* date; // the run's working date
    // Empty for a date in August, which belongs to no school year here.
    const char* year;
};

class StartDateTest : public WorkingDateTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartDateTest, SettlesTheRunsDateFromTheStoredOne)
{
    const StartCase& c = GetParam();
    clock.set(c.today);
    storeDate(c.stored);
    if (c.asked)
        dialogs.answerAsk(c.answer);
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(questions(),
              c.asked ? QStringList{keepQuestion(QString::fromLatin1(c.date))} : QStringList{});
    EXPECT_EQ(stored(), c.keptFile);
    EXPECT_EQ(main->LblDatum(), QString::fromLatin1(c.date));
    EXPECT_EQ(main->dateLabel()->text(), QString::fromLatin1(c.date));
    EXPECT_EQ(main->workDate(), dates::parse(QString::fromLatin1(c.date)).value());
    EXPECT_EQ(main->LblSkRok(), QString::fromLatin1(c.year));
    EXPECT_EQ(main->schoolYearLabel()->text(), QString::fromLatin1(c.year));
}

// On 5.9.2003 the year is 2003-2004 and 30.6.2003 lies in 2002-2003, so the user is asked. The
// answer decides about the file alone: this run uses 30.6.2003 either way, No deletes the file and
// Yes keeps it. Within one school year the stored date is used once and the file goes without a
// question. Two August dates both give an empty year, so they count as equal although a year
// apart. 05.09.2002 is read and shown as 5.9.2002.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartDateTest,
    ::testing::Values(StartCase{"OtherYearNo", QDate(2003, 9, 5), "30.6.2003", true, false, false,
                                "30.6.2003", "2002-2003"},
                      StartCase{"OtherYearYes", QDate(2003, 9, 5), "30.6.2003", true, true, true,
                                "30.6.2003", "2002-2003"},
                      StartCase{"SameYear", QDate(2003, 9, 2), "1.9.2003", false, false, false,
                                "1.9.2003", "2003-2004"},
                      StartCase{"BothInAugust", QDate(2004, 8, 20), "15.8.2003", false, false,
                                false, "15.8.2003", ""},
                      StartCase{"StoredWithLeadingZeros", QDate(2003, 10, 1), "05.09.2002", true,
                                true, true, "5.9.2002", "2002-2003"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkingDateTest, WithoutAStoredDateTodayIsTheWorkingDate)
{
    clock.set(QDate(2004, 1, 1));
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->LblDatum(), QStringLiteral("1.1.2004"));
    // January still belongs to the school year that began in the previous autumn.
    EXPECT_EQ(main->LblSkRok(), QStringLiteral("2003-2004"));
}

TEST_F(WorkingDateTest, AStoredFileWithoutADateIsDeletedAndTodayUsed)
{
    // A word, nothing, an empty first line before a good date, and a day that does not exist: the
    // date must stand in the first line and be real.
    for (const QByteArray& content :
         {QByteArray("nie datum\r\n"), QByteArray(""), QByteArray("\r\n1.9.2003\r\n"),
          QByteArray("31.2.2003\r\n")}) {
        dialogs.clear();
        writeBytes(changeDate(), content);
        auto main = makeMain();
        ASSERT_TRUE(main->startUp());
        ASSERT_GE(dialogs.messages().size(), 1) << content.constData();
        // No server is installed here, so its message is recorded too; the one about the date file
        // has to come first.
        const QString text = dialogs.messages().first();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(changeDate()))) << text.toStdString();
        EXPECT_FALSE(stored()) << content.constData();
        EXPECT_EQ(main->LblDatum(), QStringLiteral("15.10.2003"));
    }
}

TEST_F(WorkingDateTest, AChangeWithinTheSchoolYearAsksNothingAndStoresNothing)
{
    auto main = startedMain();
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("20.10.2003"));
    QTest::mouseDClick(main->dateLabel(), Qt::LeftButton);
    EXPECT_EQ(questions(), QStringList{prompt(QStringLiteral("15.10.2003"))});
    EXPECT_EQ(dialogs.lastProposed(), QStringLiteral("15.10.2003"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(main->LblDatum(), QStringLiteral("20.10.2003"));
    EXPECT_EQ(main->workDate(), QDate(2003, 10, 20));
    EXPECT_EQ(main->LblSkRok(), QStringLiteral("2003-2004"));
    // A date from the same school year lives in the window and is not stored, so the next start
    // falls back on the clock.
    EXPECT_FALSE(stored());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(WorkingDateTest, AnAnswerThatIsNotADateChangesNothing)
{
    auto main = startedMain();
    // The last answer has no value, which stands for a cancelled prompt and is treated like a
    // wrong date.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(QStringLiteral("32.1.2004")), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("zajtra")), std::optional<QString>()}) {
        dialogs.clear();
        dialogs.answerInput(answer);
        main->LblDatum_DblClick();
        EXPECT_EQ(dialogs.messages(), QStringList{kBadDate});
        EXPECT_EQ(main->LblDatum(), QStringLiteral("15.10.2003"));
        EXPECT_EQ(main->LblSkRok(), QStringLiteral("2003-2004"));
    }
}

TEST_F(WorkingDateTest, AnotherSchoolYearWithNoThenCancelKeepsTheNewDateAndTheOldYear)
{
    auto main = startedMain();
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("1.9.2004"));
    dialogs.answerAsk(false);
    dialogs.answerInput(std::nullopt);
    main->LblDatum_DblClick();
    const QString p = prompt(QStringLiteral("15.10.2003"));
    EXPECT_EQ(questions(), (QStringList{p, kYearQuestion, p}));
    EXPECT_EQ(dialogs.messages(), QStringList{kBadDate});
    // No keeps the program open with the new date, but the school year on show stays the old one;
    // the cancelled second prompt does not take the date back.
    EXPECT_EQ(main->LblDatum(), QStringLiteral("1.9.2004"));
    EXPECT_EQ(main->workDate(), QDate(2004, 9, 1));
    EXPECT_EQ(main->LblSkRok(), QStringLiteral("2003-2004"));
    EXPECT_FALSE(stored());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(WorkingDateTest, AnotherSchoolYearAfterNoAsksAgainForTheNextDate)
{
    auto main = startedMain();
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("1.9.2004"));
    dialogs.answerAsk(false);
    dialogs.answerInput(QStringLiteral("2.9.2004")); // still not the remembered year
    dialogs.answerAsk(false);
    dialogs.answerInput(QStringLiteral("1.3.2004")); // back in the remembered year
    main->LblDatum_DblClick();
    // Each date outside 2003-2004 brings the question and, after No, another prompt; 1.3.2004 lies
    // in that year again and ends the round.
    EXPECT_EQ(questions().count(kYearQuestion), 2);
    EXPECT_EQ(main->LblDatum(), QStringLiteral("1.3.2004"));
    EXPECT_EQ(main->LblSkRok(), QStringLiteral("2003-2004"));
}

TEST_F(WorkingDateTest, YesStoresTheDateAndClosesLikeKoniec)
{
    auto main = startedMain();
    QSignalSpy login(main.get(), &frm_MDI::loginRequested);
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("30.06.2003"));
    dialogs.answerAsk(true);
    main->LblDatum_DblClick();
    // The typed 30.06.2003 is written without the leading zero, in a form the next start reads.
    EXPECT_EQ(readBytes(changeDate()), QByteArray("30.6.2003\r\n"));
    EXPECT_EQ(login.count(), 1);
    EXPECT_EQ(main->LabExportHtmlEnd(), QStringLiteral("True"));
    EXPECT_FALSE(main->isVisible());

    // The next login works with the stored date and asks whether to keep it.
    dialogs.clear();
    dialogs.answerAsk(true);
    auto next = makeMain();
    ASSERT_TRUE(next->startUp());
    // The clock still stands in 2003-2004 and the stored date in 2002-2003, hence the question;
    // Yes leaves the file for further logins.
    EXPECT_EQ(questions(), QStringList{keepQuestion(QStringLiteral("30.6.2003"))});
    EXPECT_EQ(next->LblDatum(), QStringLiteral("30.6.2003"));
    EXPECT_TRUE(stored());
}

TEST_F(WorkingDateTest, AFailedWriteKeepsTheWindowAndTheOldDate)
{
    auto main = startedMain();
    // A folder in the file's place: the date cannot be written.
    ASSERT_TRUE(QDir().mkpath(changeDate()));
    QSignalSpy login(main.get(), &frm_MDI::loginRequested);
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("1.9.2004"));
    dialogs.answerAsk(true);
    main->LblDatum_DblClick();
    EXPECT_EQ(dialogs.messages(), QStringList{kBadDate});
    EXPECT_EQ(login.count(), 0);
    // A date that could not be stored is dropped, whereas after a No it stays in use.
    EXPECT_EQ(main->LblDatum(), QStringLiteral("15.10.2003"));
    EXPECT_EQ(main->LblSkRok(), QStringLiteral("2003-2004"));
    EXPECT_TRUE(main->isVisible());
}

} // namespace
} // namespace brelova::test

namespace brelova::test {
namespace {

// Without a mouse: Tab reaches the date label (a click gives it no focus), Enter asks for the
// date as the double click does; the keys go nowhere else meanwhile.
TEST_F(WorkingDateTest, TabReachesTheDateLabelAndEnterAsksForTheDate)
{
    auto main = startedMain();
    QApplication::setActiveWindow(main.get());
    QTest::mouseClick(main->dateLabel(), Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), main->dateLabel());
    main->cmd(6)->setFocus(Qt::TabFocusReason);
    // The limit of 40 ends the loop if Tab does not reach the label, and the assertion after it
    // then reports that.
    for (int i = 0; i < 40 && QApplication::focusWidget() != main->dateLabel(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), main->dateLabel());
    EXPECT_EQ(main->dateLabel()->accessibleName(), QStringLiteral("Dnešný dátum"));
    dialogs.clear();
    QTest::keyClick(main->dateLabel(), Qt::Key_A); // no key but Enter and Space asks
    EXPECT_TRUE(questions().isEmpty());
    dialogs.answerInput(QStringLiteral("20.10.2003"));
    // From here Enter must give the same prompt and result as the double click in the test of a
    // change within the school year.
    QTest::keyClick(main->dateLabel(), Qt::Key_Return);
    EXPECT_EQ(questions(), QStringList{prompt(QStringLiteral("15.10.2003"))});
    EXPECT_EQ(main->LblDatum(), QStringLiteral("20.10.2003"));
    EXPECT_EQ(main->workDate(), QDate(2003, 10, 20));
}

} // namespace
} // namespace brelova::test
