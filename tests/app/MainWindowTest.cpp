/*
 * Tests the main window frm_MDI through its buttons, pages and timer: opening and reusing pages,
 * the check for empty tables, the rights, the help text, the hover effects and closing.
 * startedMain() gives a window that is ready for use, while makeMain() leaves the start-up steps
 * to the test. Where a test needs to know what happens to a page, it replaces the page factory
 * with loggingFactory() and reads the counts from a PageLog. The fixture's dialogs object records
 * messages, so tests clear it before the step whose messages they check.
 */
#include "AppFixture.h"

#include "app/frmBalank.h"
#include "common/Gui.h"
#include "common/PageFrame.h"
#include "common/ShadowLabel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace brelova::test {
namespace {

// The flags stand in the order of cmd(0) to cmd(5). cmd(6) has no flag and stays enabled whatever
// the rights are.
const Rights kAll = {true, true, true, true, true, true};

// A page that records what the main window does with it.
struct PageLog
{
    int created = 0;
    // Goes up when a page is opened and again whenever it returns to the front from behind another
    // page.
    int activated = 0;
    // Goes up when the main window closes with the page still open, but not when the page is
    // closed by its own button.
    int closing = 0;
    // Kept outside the page, like the other counts, so it can be read after the page has been
    // deleted.
    int destroyed = 0;
};

// Stands in for a real page and does nothing but count, so whatever else changes in the main
// window during a test is the window's own doing.
class LoggingPage : public PageFrame
{
public:
    LoggingPage(MainWindowState& state, QWidget* parent, PageLog& log)
        : PageFrame(state, parent), m_log(log)
    {
        ++m_log.created;
    }
    ~LoggingPage() override { ++m_log.destroyed; }
    void activate() override { ++m_log.activated; }
    void closing() override { ++m_log.closing; }

private:
    PageLog& m_log;
};

// Each call builds a new page, so created tells whether a click made a page or brought back an
// open one.
frm_MDI::PageFactory loggingFactory(PageLog& log)
{
    return [&log](MainWindowState& s, QWidget* parent) { return new LoggingPage(s, parent, log); };
}

// Builds the expected message: a heading, an empty line, then one line for each empty table. With
// guardText(false, true) the heading is followed by the borrowers' line alone.
QString guardText(bool noTitles, bool noBorrowers)
{
    QString t = QStringLiteral("Nemáš ešte naplnené tieto databázy:") + kCrLf + kCrLf;
    if (noTitles)
        t += QStringLiteral("- konfigurácia titulov") + kCrLf;
    if (noBorrowers)
        t += QStringLiteral("- definovanie užívateľov") + kCrLf;
    return t;
}

TEST_F(AppTest, TheWindowHasItsCaptionButtonsTagsAndTooltips)
{
    auto main = startedMain();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Brelova"));
    const QStringList captions = {"&Výpožičky",  "Export &HTML",   "Š&tatistika", "Ko&nfig.",
                                  "&Uživatelia", "&Administrácia", "K&ONIEC"};
    // The start page lists these same texts for the rights a user has, so a change of wording here
    // has to be made in the start page tests too. The last button has an empty tag because it
    // stands for no right.
    const QStringList tags = {"Výpožičky kníh, ...",
                              "Export do HTML",
                              "Štatistika",
                              "Konfigurácia kníh, ...",
                              "Definovanie užívateľov",
                              "Administrácia",
                              ""};
    for (int i = 0; i < 7; ++i) {
        // Looking the button up by object name as well as by index makes sure that the name
        // "cmd(3)" and cmd(3) mean the same widget.
        auto* b = main->findChild<QPushButton*>(QStringLiteral("cmd(%1)").arg(i));
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b, main->cmd(i));
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_EQ(main->tag(i), tags[i]);
    }
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("LblDatum"))->toolTip(),
              QStringLiteral(" Pre zmenu dátumu klikni 2x "));
    EXPECT_EQ(main->findChild<QLabel*>(QStringLiteral("Image1"))->toolTip(),
              QStringLiteral(" Informácie o programe "));
    EXPECT_EQ(main->LabExportHtmlEnd(), QStringLiteral("False"));
    // Pages fit the page area.
    EXPECT_GE(main->pageArea()->width(), gui::twips(6915));
    EXPECT_GE(main->pageArea()->height(), gui::twips(4575));
}

TEST_F(AppTest, TheWindowKeepsItsSizeAndDoesNotStayMaximized)
{
    auto main = startedMain();
    const QSize size = main->size();
    // The twips measure the whole frame with title bar and borders, whereas size() is the inner
    // area, so the two are checked separately.
    EXPECT_EQ(main->frameGeometry().size(), QSize(gui::twips(9240), gui::twips(5825)));
    main->resize(size.width() + 200, size.height() + 100);
    EXPECT_EQ(main->size(), size);
    main->setWindowState(Qt::WindowMaximized);
    // The window reacts to the maximizing through events, so these have to be handled before its
    // state is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(main->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(main->size(), size);
}

struct GuardCase
{
    // Ends up in the generated test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool titles;
    bool borrowers;
};

class GuardTest : public AppTest, public ::testing::WithParamInterface<GuardCase>
{
};

TEST_P(GuardTest, ButtonsZeroToTwoNeedTitlesAndBorrowers)
{
    const GuardCase& c = GetParam();
    auto main = startedMain();
    // The rows are added after start-up, so the check has to look at the tables at the time of the
    // click and not remember what it found earlier.
    if (c.titles)
        addTitle(main->Data1(), QStringLiteral("Hviezdoslav: Hájnikova žena"));
    if (c.borrowers)
        addBorrower(main->Data4(), QStringLiteral("8511111234"), QStringLiteral("Kováč"));
    // One log per button, so a click that opened another button's page would show as a wrong
    // count.
    std::array<PageLog, 3> logs;
    for (int i = 0; i < 3; ++i)
        main->setPageFactory(i, loggingFactory(logs[i]));

    for (int i = 0; i < 3; ++i) {
        // Without this the message of the previous button would still be recorded, and the
        // comparison with a single message below would fail.
        dialogs.clear();
        main->cmd(i)->click();
        if (c.titles && c.borrowers) {
            EXPECT_TRUE(dialogs.shown().empty()) << i;
            EXPECT_EQ(logs[i].created, 1) << i;
            EXPECT_EQ(main->frontPage(), main->page(i));
        } else {
            // The case says which tables are filled, guardText() wants to know which are empty,
            // hence the negations. For OnlyTitles the message names just the borrowers.
            EXPECT_EQ(dialogs.messages(), QStringList{guardText(!c.titles, !c.borrowers)}) << i;
            EXPECT_EQ(logs[i].created, 0) << i;
            EXPECT_EQ(main->page(i), nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GuardTest,
                         ::testing::Values(GuardCase{"Neither", false, false},
                                           GuardCase{"OnlyTitles", true, false},
                                           GuardCase{"OnlyBorrowers", false, true},
                                           GuardCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, CatalogueAndBorrowersOpenWithEmptyDatabases)
{
    auto main = startedMain();
    PageLog konfig, uziv;
    main->setPageFactory(3, loggingFactory(konfig));
    main->setPageFactory(4, loggingFactory(uziv));
    dialogs.clear();
    main->cmd(3)->click();
    main->cmd(4)->click();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(konfig.created, 1);
    EXPECT_EQ(uziv.created, 1);
    EXPECT_EQ(main->frontPage(), main->page(4));
    // The page sits in the top left corner of its parent, with no cascading offset for the second
    // page.
    EXPECT_EQ(main->page(4)->pos(), QPoint(0, 0));
}

TEST_F(AppTest, ASecondClickBringsTheOpenPageBackWithoutOpeningItAnew)
{
    auto main = startedMain();
    PageLog konfig, uziv;
    main->setPageFactory(3, loggingFactory(konfig));
    main->setPageFactory(4, loggingFactory(uziv));
    main->cmd(3)->click();
    main->cmd(4)->click();
    // Opening page 3 activated it once; page 4 then covered it, and this click activates it a
    // second time.
    main->cmd(3)->click();
    EXPECT_EQ(konfig.created, 1);
    EXPECT_EQ(konfig.activated, 2); // it came to the front twice
    EXPECT_EQ(main->frontPage(), main->page(3));
    EXPECT_NE(main->page(4), nullptr); // still open behind
    main->cmd(3)->click();             // already in front
    EXPECT_EQ(konfig.activated, 2);
}

TEST_F(AppTest, APageClosedByItsButtonGoesAndTheOneBehindIsActiveAgain)
{
    auto main = startedMain();
    PageLog konfig, uziv;
    main->setPageFactory(3, loggingFactory(konfig));
    main->setPageFactory(4, loggingFactory(uziv));
    main->cmd(3)->click();
    main->cmd(4)->click();
    main->page(4)->closeButton()->click();
    // The window forgets the page at once, even if the object itself is deleted later.
    EXPECT_EQ(main->page(4), nullptr);
    EXPECT_EQ(main->frontPage(), main->page(3));
    // Activated once on opening and once more when the page in front of it went away.
    EXPECT_EQ(konfig.activated, 2);
    // The page may still be waiting for deletion, since its own button's click was being handled
    // when it closed. This carries the deletion out so that destroyed can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(uziv.destroyed, 1);
    EXPECT_EQ(uziv.closing, 0);
    // Opening it again makes a new page.
    main->cmd(4)->click();
    EXPECT_EQ(uziv.created, 2);
}

TEST_F(AppTest, EveryNavigationButtonBringsItsOwnPage)
{
    auto main = startedMain();
    // Buttons 0 to 2 refuse to open their pages without at least one title and one borrower.
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("9203031234"), QStringLiteral("Horváth"));
    dialogs.clear();
    // The position in the list is the button number, so the order must follow cmd(0) to cmd(5).
    const QStringList pages{QStringLiteral("frmVypozicky"), QStringLiteral("frmExportHTML"),
                            QStringLiteral("frmStat"),      QStringLiteral("frmKonfig"),
                            QStringLiteral("frmUziv"),      QStringLiteral("frmAdmin")};
    for (int i = 0; i < pages.size(); ++i) {
        main->cmd(i)->click();
        ASSERT_NE(main->frontPage(), nullptr) << i;
        EXPECT_EQ(main->frontPage()->objectName(), pages[i]) << i;
    }
    EXPECT_TRUE(main->isVisible());
}

TEST_F(AppTest, AdministrationOpensItsPageWithEmptyDatabasesAndItsXUnloadsIt)
{
    store::createDatabaseFile(store::DbKind::Rights, folder.file(QStringLiteral("Brelova.mdb")));
    auto main = startedMain();
    dialogs.clear();
    // Nothing has been opened yet, so this is the start page, which has to be in front again at
    // the end.
    PageFrame* start = main->frontPage();
    main->cmd(5)->click();
    QPointer<PageFrame> admin = main->frontPage();
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(admin->objectName(), QStringLiteral("frmAdmin"));
    EXPECT_EQ(main->page(5), admin);
    EXPECT_EQ(admin->title()->text(), QStringLiteral("Administrácia"));
    EXPECT_EQ(admin->title()->shadowDxTwips(), 15);
    EXPECT_EQ(admin->title()->shadowDyTwips(), 30);
    EXPECT_NE(admin->logo(), nullptr);
    main->cmd(5)->click();
    // Compares object identity, so a new page of the same kind would not pass.
    EXPECT_EQ(main->frontPage(), admin) << "a second press brings the same page";
    EXPECT_TRUE(dialogs.shown().empty());

    QTest::mouseClick(admin->closeButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(admin.isNull());
    EXPECT_EQ(main->page(5), nullptr);
    EXPECT_EQ(main->frontPage(), start);
}

TEST_F(AppTest, ExportButtonOpensTheExportPageAndClearsTheFlag)
{
    auto main = startedMain();
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("9203031234"), QStringLiteral("Horváth"));
    dialogs.clear();
    // The flag is text, not a bool. "True" is also the value that closing the window leaves in it,
    // and it makes the export page export without being asked.
    main->setLabExportHtmlEnd(QStringLiteral("True"));
    main->cmd(1)->click();
    ASSERT_NE(main->frontPage(), nullptr);
    EXPECT_EQ(main->frontPage()->objectName(), QStringLiteral("frmExportHTML"));
    EXPECT_EQ(main->LabExportHtmlEnd(), QStringLiteral("False"));
    // Loaded and activated while the flag was still set, the page exported twice, with the
    // default settings.
    EXPECT_EQ(dialogs.messages(),
              QStringList(2, QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu.")));
}

TEST_F(AppTest, TheStatisticsButtonOpensTheStatisticsPageOnce)
{
    auto main = startedMain();
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("9203031234"), QStringLiteral("Horváth"));
    dialogs.clear();
    main->cmd(2)->click();
    // Kept to compare addresses at the end: an equal pointer shows that the open page came back
    // after the catalogue had covered it.
    PageFrame* stats = main->frontPage();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->objectName(), QStringLiteral("frmStat"));
    EXPECT_TRUE(dialogs.shown().empty());
    main->cmd(3)->click();
    main->cmd(2)->click();
    EXPECT_EQ(main->frontPage(), stats);
}

TEST_F(AppTest, CatalogueAndBorrowersButtonsOpenTheirPagesOnce)
{
    auto main = startedMain();
    main->cmd(3)->click();
    PageFrame* catalogue = main->frontPage();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->objectName(), QStringLiteral("frmKonfig"));
    main->cmd(4)->click();
    PageFrame* borrowers = main->frontPage();
    ASSERT_NE(borrowers, nullptr);
    EXPECT_EQ(borrowers->objectName(), QStringLiteral("frmUziv"));
    // A second press brings the page that is open already back to the front.
    main->cmd(3)->click();
    EXPECT_EQ(main->frontPage(), catalogue);
}

TEST_F(AppTest, TheExportButtonClearsTheAutomaticExportFlag)
{
    auto main = startedMain();
    addTitle(main->Data1(), QStringLiteral("Jesenský: Malomestské rozprávky"));
    addBorrower(main->Data4(), QStringLiteral("9304041234"), QStringLiteral("Tóth"));
    PageLog exportPage;
    // The logging page does not touch the flag, so it must be the button's handler that clears it.
    main->setPageFactory(1, loggingFactory(exportPage));
    main->setLabExportHtmlEnd(QStringLiteral("True"));
    main->cmd(1)->click();
    EXPECT_EQ(exportPage.created, 1);
    EXPECT_EQ(main->LabExportHtmlEnd(), QStringLiteral("False"));
}

TEST_F(AppTest, HelpTextsTwoSecondsApartHideSevenSecondsAfterTheFirst)
{
    auto main = startedMain();
    // Start-up's empty text runs one cycle.
    EXPECT_TRUE(main->helpTimer()->isActive());
    // The handler is called directly, so each call stands for one second without any waiting. Five
    // calls use up the time of one text.
    for (int i = 0; i < 5; ++i)
        main->Timer1_Timer();
    EXPECT_FALSE(main->helpVisible());
    EXPECT_FALSE(main->helpTimer()->isActive());

    main->setHelpText(QStringLiteral("Prvý"));
    EXPECT_TRUE(main->helpVisible());
    // One tick per second, which is why the calls below can be counted as seconds.
    EXPECT_EQ(main->helpTimer()->interval(), 1000);
    main->Timer1_Timer();
    main->Timer1_Timer();
    main->setHelpText(QStringLiteral("Druhý text, dlhší"));
    // The second text came after two ticks and started the count again. Ticks 3 to 6 are its first
    // four, so the help is still visible; tick 7 is its fifth and hides it.
    for (int second = 3; second <= 6; ++second) {
        main->Timer1_Timer();
        EXPECT_TRUE(main->helpVisible()) << second;
    }
    main->Timer1_Timer(); // seven seconds after the first text
    EXPECT_FALSE(main->helpVisible());
    EXPECT_FALSE(main->helpTimer()->isActive());
    // The count is back at zero, so the next text gets its full time. The text itself is kept
    // while hidden.
    EXPECT_EQ(main->helpTicks(), 0);
    EXPECT_EQ(main->helpText(), QStringLiteral("Druhý text, dlhší"));
    // The black panel itself stays.
    EXPECT_TRUE(main->helpLabel()->parentWidget()->isVisible());
}

TEST_F(AppTest, RightsEnableTheButtonsAndTheStartPageListsThem)
{
    struct Case
    {
        Rights rights;
        QStringList tags;
    };
    // The tags follow the button order. The second case sets flags 0, 2 and 4 and therefore
    // expects the texts of those three buttons.
    const std::vector<Case> cases = {
        {{false, false, false, false, false, false}, {}},
        {{true, false, true, false, true, false},
         {"Výpožičky kníh, ...", "Štatistika", "Definovanie užívateľov"}},
        {{false, true, false, true, false, true},
         {"Export do HTML", "Konfigurácia kníh, ...", "Administrácia"}},
        {kAll,
         {"Výpožičky kníh, ...", "Export do HTML", "Štatistika", "Konfigurácia kníh, ...",
          "Definovanie užívateľov", "Administrácia"}},
    };
    for (const Case& c : cases) {
        auto main = startedMain(c.rights, QStringLiteral("Ľudmila Šťastná"));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(main->cmd(i)->isEnabled(), c.rights[i]) << i;
        EXPECT_TRUE(main->cmd(6)->isEnabled());
        frmBalank* start = main->startPage();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(main->frontPage(), start);
        EXPECT_EQ(start->LabKto->text(), QStringLiteral("Kto pracuje: "));
        EXPECT_EQ(start->LabUziv->text(), QStringLiteral("Ľudmila Šťastná"));
        EXPECT_EQ(start->LabPrava->text(), QStringLiteral("Práva užívateľa:"));
        QString expected;
        // Every line ends in kCrLf, the last one included, and a user without rights gets an empty
        // text.
        for (const QString& t : c.tags)
            expected += t + kCrLf;
        EXPECT_EQ(start->LabZoznam->text(), expected);
        EXPECT_EQ(start->LabUziv->shadowDxTwips(), 30);
        EXPECT_EQ(start->LabUziv->shadowDyTwips(), 30);
        EXPECT_TRUE(start->LabKto->font().bold());
        EXPECT_TRUE(start->LabZoznam->font().italic());
        EXPECT_DOUBLE_EQ(start->LabUziv->font().pointSizeF(), 15.75);
        EXPECT_FALSE(start->closeButton()->isVisible());

        if (!c.rights[0]) {
            // A disabled button does nothing.
            dialogs.clear();
            QTest::mouseClick(main->cmd(0), Qt::LeftButton);
            EXPECT_TRUE(dialogs.shown().empty());
        }
        main->close();
        // Drops whatever closing reported, so the next round starts with an empty record.
        dialogs.clear();
    }
}

TEST_F(AppTest, TheStartPageIsFilledOnceAtItsFirstActivation)
{
    // Start-up is done step by step here to look at the page between startUp() and begin(). The
    // name and the rights have to be set before begin(), because that call activates the page and
    // fills it.
    auto main = makeMain();
    ASSERT_TRUE(main->startUp());
    EXPECT_EQ(main->startPage()->LabUziv->text(), QString());
    main->setLabUziv(QStringLiteral("Peter"));
    main->setRights({true, false, false, false, false, false});
    main->begin();
    EXPECT_EQ(main->startPage()->LabUziv->text(), QStringLiteral("Peter"));
    // A page that read the buttons again would lose this line from its list; the unchanged text
    // shows that the second activation fills nothing.
    main->cmd(0)->setEnabled(false);
    main->startPage()->activate();
    EXPECT_EQ(main->startPage()->LabZoznam->text(), QStringLiteral("Výpožičky kníh, ...") + kCrLf);
}

TEST_F(AppTest, HoverMakesButtonCaptionsBoldAndHighlightsDateAndImage)
{
    auto main = startedMain();
    // Sends the event straight to the widget, so the test does not depend on where the real mouse
    // pointer is.
    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(w, &e);
    };
    enter(main->cmd(2));
    // Exactly one caption may be bold: entering cmd(6) below has to take the bold away from
    // cmd(2).
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(main->cmd(i)->font().bold(), i == 2) << i;
    enter(main->cmd(6));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(main->cmd(i)->font().bold(), i == 6) << i;

    QLabel* date = main->dateLabel();
    QLabel* image = main->infoImage();
    // Kept as an image because images are compared by their pixels, so a return to the normal
    // picture can be recognised later.
    const QImage normal = image->pixmap().toImage();
    enter(date);
    EXPECT_EQ(date->palette().color(QPalette::WindowText), QColor(Qt::cyan));
    EXPECT_TRUE(date->font().bold());
    enter(image);
    EXPECT_NE(image->pixmap().toImage(), normal);

    // Moving over the bottom bar resets both, but not the bold button.
    QWidget* bar = date->parentWidget();
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->width() / 2 + 40, 2),
                     bar->mapToGlobal(QPointF(bar->width() / 2 + 40, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_EQ(date->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_FALSE(date->font().bold());
    EXPECT_EQ(image->pixmap().toImage(), normal);
    EXPECT_TRUE(main->cmd(6)->font().bold());

    // The button row, the buttons and the help panel leave the highlights alone; the page
    // area is the window's own background and resets them.
    enter(date);
    enter(image);
    // Sends a move with no button pressed. It reports no leaving of the date or the image, so any
    // reset comes from the widget moved over.
    auto moveOver = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    for (QWidget* w : std::initializer_list<QWidget*>{
             main->cmd(1), main->cmd(6), main->cmd(0)->parentWidget(),
             static_cast<QWidget*>(main->helpLabel()), main->helpLabel()->parentWidget()}) {
        moveOver(w);
        EXPECT_TRUE(date->font().bold()) << w->objectName().toStdString();
        EXPECT_NE(image->pixmap().toImage(), normal) << w->objectName().toStdString();
    }
    EXPECT_TRUE(main->cmd(6)->font().bold());
    moveOver(main->pageArea());
    EXPECT_FALSE(date->font().bold());
    EXPECT_EQ(image->pixmap().toImage(), normal);

    // Pages reset through the shared operation; on the start page its texts count as page.
    enter(date);
    QWidget* start = main->startPage();
    // A point in the middle of a label, while the event goes to the page itself, so the page has
    // to reset the highlights there too.
    const QPointF overText = main->startPage()->LabKto->geometry().center();
    QMouseEvent onPage(QEvent::MouseMove, overText, start->mapToGlobal(overText), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(start, &onPage);
    EXPECT_FALSE(date->font().bold());
    enter(date);
    // Calls the reset directly, without any mouse event.
    main->resetHover();
    EXPECT_FALSE(date->font().bold());
}

// The parameter is true for closing with cmd(6) and false for the window's close box; the expected
// results are the same for both.
class ClosingTest : public AppTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ClosingTest, PagesCloseTheFlagIsSetAndTheLoginIsAskedFor)
{
    const bool byKoniec = GetParam();
    auto main = startedMain();
    PageLog konfig, uziv;
    main->setPageFactory(3, loggingFactory(konfig));
    main->setPageFactory(4, loggingFactory(uziv));
    main->cmd(3)->click();
    main->cmd(4)->click();
    // Both tables get another index first, otherwise the check for "Titul" after closing could
    // pass without any reset.
    main->Data1().setIndex(QStringLiteral("Typ"));
    main->Data5().setIndex(QStringLiteral("RC"));
    QSignalSpy login(main.get(), &frm_MDI::loginRequested);
    bool pagesGoneFirst = false;
    // The order can be seen only while the signal is being emitted. After closing, everything has
    // happened and the pages would count as gone either way.
    QObject::connect(main.get(), &frm_MDI::loginRequested, [&] {
        // Asks for pages already deleted, not just waiting for deletion, and for the flag already
        // set when the login is requested.
        pagesGoneFirst = konfig.destroyed == 1 && uziv.destroyed == 1 &&
                         main->LabExportHtmlEnd() == QStringLiteral("True");
    });

    if (byKoniec)
        main->cmd(6)->click();
    else
        main->close(); // the window's close box

    EXPECT_EQ(login.count(), 1);
    EXPECT_TRUE(pagesGoneFirst);
    EXPECT_EQ(konfig.closing, 1);
    EXPECT_EQ(uziv.closing, 1);
    EXPECT_EQ(main->LabExportHtmlEnd(), QStringLiteral("True"));
    EXPECT_EQ(main->Data1().index(), QStringLiteral("Titul"));
    EXPECT_EQ(main->Data5().index(), QStringLiteral("Titul"));
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->closingDone());
    // Closing runs once.
    main->close();
    // The second close() must not emit the signal again, or a login would be requested twice for
    // one session.
    EXPECT_EQ(login.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosingTest, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "Koniec" : "CloseBox");
});

} // namespace
} // namespace brelova::test
