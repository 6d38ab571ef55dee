/*
 * Drives the statistics page as a user would: it clicks the buttons and compares the labels,
 * lists, chart bars and messages with figures worked out by hand from the fixture's rows. The rows
 * are written before openPage(), because activation does the first count; later changes to the
 * tables are expected on the page only after the refresh button cmd(3) or another activate().
 * Messages collect in w.scripted(), so a test that checks a second one clears the earlier texts
 * first. All tests but the one for empty tables start from the full library.
 */
#include "StatsFixture.h"

#include "common/Gui.h"
#include "common/ShadowLabel.h"
#include "stats/frmStat.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace brelova::test {
namespace {

using stats::frmStat;

const QString kCrLf = QStringLiteral("\r\n");

class StatPageTest : public StatsFixture
{
protected:
    std::unique_ptr<frmStat> page;

    // The page is also a child of the fake window's page area. Deleting it here, while that area
    // still stands, takes it out of the parent's list, so the parent does not delete it a second
    // time.
    void TearDown() override { page.reset(); }

    // The area is shown first because a widget is visible only when its ancestors are, and press()
    // insists on visibility. activate() then writes the heads and counts the figures. A second
    // call would replace the page.
    frmStat& openPage()
    {
        page = std::make_unique<frmStat>(w, w.pageArea());
        w.pageArea()->show();
        QApplication::setActiveWindow(w.pageArea());
        page->show();
        page->activate();
        return *page;
    }
    QStringList heads() const
    {
        QStringList out;
        // First and second year by turns, so the result is the same pair of years three times
        // over.
        for (int i : {16, 15, 27, 28, 11, 12})
            out << page->Lab(i)->text();
        return out;
    }
    // The value fields from..to as shown.
    QStringList values(int from, int to) const
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << page->LabStat(i)->text();
        return out;
    }
    // Joins the cells of each top-level row with a bar. An empty last cell leaves a trailing bar,
    // as in "1|Stratený titul|".
    static QStringList rows(QTreeWidget* t)
    {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c)
                cells << t->topLevelItem(i)->text(c);
            out << cells.join(u'|');
        }
        return out;
    }
    // A failed ASSERT leaves only this helper, so the calling test goes on. The visibility check
    // makes each press prove that its button could be reached at that point.
    void press(QPushButton* b)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(StatPageTest, YearHeadsOfTheSchoolYearAndOfJuly)
{
    fillLibrary();
    openPage();
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("2002"), QStringLiteral("2003"),
                                    QStringLiteral("2002"), QStringLiteral("2003"),
                                    QStringLiteral("2002"), QStringLiteral("2003")}));
    // Titles 1, 2 and 6. Title 3 came in March 2002, before the school year, and title 7 in July
    // 2003, after it.
    EXPECT_EQ(page->LabStat(frmStat::TitlesAcquired)->text(), QStringLiteral("3"));

    // In July the school-year text is empty: empty heads, nothing acquired in the school year.
    w.setWorkDate(QDate(2003, 7, 10));
    page->activate();
    EXPECT_EQ(heads(), QStringList(6, QString()));
    // With empty heads the two calendar years have nothing to count either. The titles in use do
    // not depend on the work date and stay at 7.
    EXPECT_EQ(values(frmStat::TitlesAcquired, frmStat::TitlesAcquired + 2),
              (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(page->LabStat(frmStat::TitlesInUse)->text(), QStringLiteral("7"));
}

TEST_F(StatPageTest, EmptyTablesAreNamedAndNothingIsCounted)
{
    addTitle(1, 0, QStringLiteral("Dom v stráni"), QString(), QStringLiteral("0-1"),
             QStringLiteral("15.1.2003"), QVariant());
    openPage();
    // One title exists, so only the borrowers are named. No loan was added either, but the loans
    // are not part of this message.
    EXPECT_EQ(w.scripted().texts(),
              QStringList{QStringLiteral("Nemáš ešte naplnené tieto databázy:") + kCrLf + kCrLf +
                          QStringLiteral("- definovanie užívateľov") + kCrLf});
    // The heads are written before the check; no figure after it.
    EXPECT_EQ(page->Lab(16)->text(), QStringLiteral("2002"));
    EXPECT_TRUE(page->LabStat(frmStat::TitlesInUse)->text().isEmpty());

    w.scripted().clear();
    w.titlesDb().exec(QStringLiteral("DELETE FROM Knihy"));
    press(page->cmd(3));
    // Now both tables are empty and the titles come first. Each name ends with its own line break,
    // the last one too.
    EXPECT_EQ(w.scripted().texts(),
              QStringList{QStringLiteral("Nemáš ešte naplnené tieto databázy:") + kCrLf + kCrLf +
                          QStringLiteral("- konfigurácia titulov") + kCrLf +
                          QStringLiteral("- definovanie užívateľov") + kCrLf});
}

TEST_F(StatPageTest, ThePanelsShowEveryFigure)
{
    fillLibrary();
    openPage();
    EXPECT_TRUE(w.scripted().texts().isEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(page->Frame2(i)->isVisible()) << i;

    // "&Tituly": the numbers worked out in FiguresTest.
    press(page->cmd(1));
    ASSERT_TRUE(page->Frame2(frmStat::Titles)->isVisible());
    // In use 7 (titles 1 to 5, 7 and 8), discarded 4 (6, 9, 10 and 11). Acquired: 3 in the school
    // year, 3 in 2002 (2, 3 and 6), 2 in 2003 (1 and 7). Discarded: 1 in the school year (6), 1 in
    // 2002 (10), 1 in 2003 (6 again). The last five split the titles in use by type 0 to 4; type 0
    // has titles 1, 2 and 8.
    EXPECT_EQ(values(0, 12),
              (QStringList{QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("3"),
                           QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("3"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("1")}));
    EXPECT_TRUE(page->unreadableLine(frmStat::Titles)->isVisible());
    EXPECT_EQ(page->unreadableLine(frmStat::Titles)->text(),
              QStringLiteral("nečitateľný dátum: 3"));

    // "&Užívatelia" over it.
    press(page->cmd(0));
    ASSERT_TRUE(page->Frame2(frmStat::Borrowers)->isVisible());
    // Active 5 (B1, B2, B5, B6 and B7), discarded 2 (B3 and B4). The last six figures are 2, 1, 2
    // joined and 1, 1, 1 discarded, for the school year, 2002 and 2003. B2 and B4 joined in the
    // school year, B2 in 2002, B4 and B5 in 2003.
    EXPECT_EQ(values(13, 23),
              (QStringList{QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("4"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("2"),
                           QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(page->unreadableLine(frmStat::Borrowers)->text(),
              QStringLiteral("nečitateľný dátum: 1"));

    // "&Výpožičky": open loans, then the loans made by row (všetci, žiaci, učitelia, iní) and
    // column (šk. rok, 2002, 2003).
    press(page->cmd(4));
    ASSERT_TRUE(page->Frame2(frmStat::Loans)->isVisible());
    // The pupils' 3 are one loan of B1 and two of B2, one of them with an unreadable lending date,
    // which does not matter here. B7 is the teacher. The borrower 999999/9999 has no row of his
    // own and goes to the others.
    EXPECT_EQ(values(24, 27), (QStringList{QStringLiteral("5"), QStringLiteral("3"),
                                           QStringLiteral("1"), QStringLiteral("1")}));
    // Three figures to a row. All loans of 2002 are those of 5.5., 10.9. and 1.10.; the first is
    // B3's and so the only teacher loan of that year. The others have none in 2002 but two in
    // 2003: the one of 2.6. and B4's of 1.7., which lies outside the school year.
    EXPECT_EQ(values(28, 39),
              (QStringList{QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("5"),
                           QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("2"),
                           QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                           QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(page->unreadableLine(frmStat::Loans)->text(), QStringLiteral("nečitateľný dátum: 1"));
}

TEST_F(StatPageTest, TheDetailButtonsListTheTitlesOfTheSchoolYear)
{
    fillLibrary();
    openPage();
    press(page->cmd(1));
    EXPECT_EQ(page->cmdTitAdd(0)->toolTip(), QStringLiteral(" Podrobnosti tituly "));
    EXPECT_EQ(page->cmdTitAdd(1)->toolTip(), QStringLiteral(" Podrobnosti prírastky "));
    press(page->cmdTitAdd(0));
    ASSERT_TRUE(page->titleListFrame()->isVisible());
    EXPECT_EQ(page->titleListCaption()->text(),
              QStringLiteral("Prírastky v školskom roku 2002-2003"));
    // Ordered by date, not by text: as text, 10.12.2002 would come before 5.9.2002.
    EXPECT_EQ(rows(page->titleList()), (QStringList{QStringLiteral("5.9.2002|0-6|Jánošík"),
                                                    QStringLiteral("10.12.2002|0-2|Maco Mlieč"),
                                                    QStringLiteral("15.1.2003|0-1|Dom v stráni")}));
    press(page->cmdTitAdd(1));
    EXPECT_EQ(page->titleListCaption()->text(), QStringLiteral("Úbytky v školskom roku 2002-2003"));
    // Title 9 is discarded too, but its unreadable date puts it in no school year.
    EXPECT_EQ(rows(page->titleList()), QStringList{QStringLiteral("20.2.2003|0-6|Jánošík")});

    // An open list follows the refresh.
    w.titlesDb().exec(QStringLiteral("UPDATE Knihy SET DatumVyrad = '1.3.2003' WHERE ID = 2"));
    press(page->cmd(3));
    EXPECT_EQ(rows(page->titleList()), (QStringList{QStringLiteral("20.2.2003|0-6|Jánošík"),
                                                    QStringLiteral("1.3.2003|0-2|Maco Mlieč")}));
    // Title 2 joins the four that were discarded before.
    EXPECT_EQ(page->LabStat(frmStat::TitlesDiscarded)->text(), QStringLiteral("5"));
    // And so does a list left open in a panel that was closed meanwhile.
    press(page->cmdHide(frmStat::Titles));
    w.titlesDb().exec(QStringLiteral("UPDATE Knihy SET DatumVyrad = NULL WHERE ID = 6"));
    press(page->cmd(3));
    press(page->cmd(1));
    // Title 6 lost its discard date, so title 2 is the only one left.
    EXPECT_EQ(rows(page->titleList()), QStringList{QStringLiteral("1.3.2003|0-2|Maco Mlieč")});
    // This button is found by its object name; if that changes, the null check in press() reports
    // it.
    press(page->findChild<QPushButton*>(QStringLiteral("cmdTitHide")));
    EXPECT_FALSE(page->titleListFrame()->isVisible());
}

TEST_F(StatPageTest, SingleLoansPanelWithItsChart)
{
    fillLibrary();
    openPage();
    press(page->cmd(4));
    EXPECT_EQ(page->cmd(2)->text(), QStringLiteral("jednotlivých titulov"));
    press(page->cmd(2));
    ASSERT_TRUE(page->Frame2(frmStat::LoanDetailPanel)->isVisible());
    EXPECT_EQ(page->Frame2(frmStat::LoanDetailPanel)->title(),
              QStringLiteral(" Jednotlivé výpožičky "));
    // Dom v stráni has the loans of 10.9., 15.1., 16.1. and 3.3.; the one with the unreadable date
    // is left out. Maco Mlieč keeps one of its two, as the other was made on 1.7. Title 99 has no
    // row in Knihy, so its name comes from the loan and its author stays empty.
    EXPECT_EQ(rows(page->topList()), (QStringList{QStringLiteral("4|Dom v stráni|Kukučín, Martin"),
                                                  QStringLiteral("1|Maco Mlieč|Ondrejov, Ľudo"),
                                                  QStringLiteral("1|Stratený titul|")}));
    QList<qreal> bars;
    for (int i = 0; i < page->monthBars()->count(); ++i)
        bars << page->monthBars()->at(i);
    // Ten bars, September to June, with two loans in January (15.1. and 16.1.). They add up to 6,
    // the school-year total of the loans panel.
    EXPECT_EQ(bars, (QList<qreal>{1, 1, 0, 0, 2, 0, 1, 0, 0, 1}));
    // B1 twice and B6 once make 3 for 1.A. The blank class of B7 and the unknown borrower share
    // the row without a class, which stands last although its count is higher than that of 2.B.
    EXPECT_EQ(rows(page->classList()),
              (QStringList{QStringLiteral("3|1.A"), QStringLiteral("1|2.B"),
                           QStringLiteral("2|bez triedy")}));
    EXPECT_EQ(page->unreadableLine(frmStat::LoanDetailPanel)->text(),
              QStringLiteral("nečitateľný dátum: 1"));

    // "&R" counts again, the open panel too.
    addLoan(QStringLiteral("B2"), QStringLiteral("4.11.2002"), QStringLiteral("0"), 2);
    press(page->cmd(3));
    bars.clear();
    for (int i = 0; i < page->monthBars()->count(); ++i)
        bars << page->monthBars()->at(i);
    // Only the third bar, November, rises. The added loan is not returned either, so the open
    // loans below go from 5 to 6.
    EXPECT_EQ(bars, (QList<qreal>{1, 1, 1, 0, 2, 0, 1, 0, 0, 1}));
    EXPECT_EQ(rows(page->topList()).at(1), QStringLiteral("2|Maco Mlieč|Ondrejov, Ľudo"));
    EXPECT_EQ(page->LabStat(frmStat::LoansOpen)->text(), QStringLiteral("6"));
}

TEST_F(StatPageTest, CloseButtonsOfThePanels)
{
    fillLibrary();
    openPage();
    for (int i : {1, 0, 4})
        press(page->cmd(i));
    press(page->cmd(2));
    // The loan panels each hide only themselves.
    press(page->cmdHide(frmStat::LoanDetailPanel));
    EXPECT_FALSE(page->Frame2(frmStat::LoanDetailPanel)->isVisible());
    EXPECT_TRUE(page->Frame2(frmStat::Loans)->isVisible());
    press(page->cmdHide(frmStat::Loans));
    EXPECT_FALSE(page->Frame2(frmStat::Loans)->isVisible());
    EXPECT_TRUE(page->Frame2(frmStat::Borrowers)->isVisible());
    EXPECT_TRUE(page->Frame2(frmStat::Titles)->isVisible());
    // "Tituly" and "Užívatelia" go together, from either.
    press(page->cmdHide(frmStat::Borrowers));
    EXPECT_FALSE(page->Frame2(frmStat::Borrowers)->isVisible());
    EXPECT_FALSE(page->Frame2(frmStat::Titles)->isVisible());
    press(page->cmd(0));
    press(page->cmdHide(frmStat::Borrowers));
    press(page->cmd(1));
    press(page->cmdHide(frmStat::Titles));
    EXPECT_FALSE(page->Frame2(frmStat::Borrowers)->isVisible());
    EXPECT_FALSE(page->Frame2(frmStat::Titles)->isVisible());

    // The page's own "x" asks the main window to unload it.
    bool closed = false;
    // The signal arrives as a direct call, so the flag is set by the time the click returns. The
    // page itself stays alive and owned by the test.
    QObject::connect(page.get(), &PageFrame::closeRequested, [&] { closed = true; });
    press(page->closeButton());
    EXPECT_TRUE(closed);
}

TEST_F(StatPageTest, RefreshOnActivationAndOnR)
{
    fillLibrary();
    openPage();
    addTitle(12, 2, QStringLiteral("Nové CD"), QString(), QString(), QStringLiteral("1.3.2003"),
             QVariant());
    // The new row must not show yet; otherwise the next check could not tell a refresh from a
    // label that follows the table by itself.
    EXPECT_EQ(page->LabStat(frmStat::TitlesInUse)->text(), QStringLiteral("7"));
    press(page->cmd(3));
    EXPECT_EQ(page->LabStat(frmStat::TitlesInUse)->text(), QStringLiteral("8"));
    // 1.3.2003 lies in the school year, so the acquired titles rise from 3 to 4 as well.
    EXPECT_EQ(page->LabStat(frmStat::TitlesAcquired)->text(), QStringLiteral("4"));
    addBorrower(QStringLiteral("B8"), QStringLiteral("Z"), QStringLiteral("3.C"),
                QStringLiteral("1.3.2003"), QStringLiteral(" "));
    page->activate();
    // B8 makes the sixth active borrower, this time through activation alone, without the button.
    EXPECT_EQ(page->LabStat(frmStat::BorrowersActive)->text(), QStringLiteral("6"));
}

TEST_F(StatPageTest, LayoutNamesAndAccessibleNames)
{
    fillLibrary();
    openPage();
    EXPECT_EQ(page->size(), QSize(gui::twips(6915), gui::twips(4575)));
    EXPECT_EQ(page->title()->text(), QStringLiteral("Štatistika"));
    EXPECT_EQ(page->cmd(3)->toolTip(),
              QStringLiteral(" REFRESH - obnovenie štatistických údajov "));
    EXPECT_EQ(page->cmd(3)->font().pointSize(), 24);
    const QString captions[5] = {QStringLiteral("&Užívatelia"), QStringLiteral("&Tituly"),
                                 QStringLiteral("jednotlivých titulov"), QStringLiteral("&R"),
                                 QStringLiteral("&Výpožičky")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(page->cmd(i)->text(), captions[i]);
    EXPECT_EQ(page->Frame2(frmStat::Titles)->geometry(), gui::twipsRect(120, 120, 6615, 4335));
    EXPECT_TRUE(page->Frame2(frmStat::Loans)->title().startsWith(QStringLiteral(" Výpožičky")));
    const QStringList titles = {page->Frame2(0)->title(), page->Frame2(1)->title(),
                                page->Frame2(2)->title()};
    EXPECT_EQ(titles, (QStringList{QStringLiteral(" Užívatelia "), QStringLiteral(" Tituly "),
                                   QStringLiteral(" Jednotlivé výpožičky ")}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->cmdHide(i)->toolTip(), QStringLiteral(" Zatvor ")) << i;

    // Every panel shown: no control without a name for a screen reader.
    for (int i : {1, 0, 4})
        press(page->cmd(i));
    press(page->cmd(2));
    press(page->cmdTitAdd(0));
    QStringList unnamed;
    // Hidden widgets are passed over, so a panel left closed above would go unchecked. The
    // viewport of a scroll area is skipped because the area around it is the control that carries
    // the name. All unnamed controls are collected first, so one failure lists them together.
    for (QWidget* wdg : page->findChildren<QWidget*>()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(wdg->parentWidget());
        if (!wdg->isVisible() || !(wdg->focusPolicy() & Qt::TabFocus) ||
            (area && area->viewport() == wdg))
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(wdg);
        if (a && a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << wdg->metaObject()->className() + (u' ' + wdg->objectName());
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u',').toStdString();
}

} // namespace
} // namespace brelova::test

namespace brelova::test {
namespace {

TEST_F(StatPageTest, AFileThatCannotBeReadIsNamedAndTheFiguresStay)
{
    fillLibrary();
    openPage();
    // Another program left the title file without a column the figures need.
    w.titlesDb().exec(QStringLiteral("ALTER TABLE Knihy RENAME COLUMN DatumNadob TO Iny"));
    w.scripted().clear();
    press(page->cmd(3));
    // The store's one sentence for a failed read, naming the file.
    ASSERT_EQ(w.scripted().texts().size(), 1);
    // The size check before this keeps front() from being called on an empty list. The message has
    // to name the file without passing on SQLite's own error text.
    EXPECT_TRUE(w.scripted().texts().front().contains(QStringLiteral("Knihy.mdb")));
    EXPECT_FALSE(w.scripted().texts().front().contains(QStringLiteral("no such column")));
    // The 7 dates from openPage(): the failed refresh must neither empty this label nor set it to
    // 0.
    EXPECT_EQ(page->LabStat(frmStat::TitlesInUse)->text(), QStringLiteral("7"));
}

} // namespace
} // namespace brelova::test
