#include "AppFixture.h"

#include "app/frmBalank.h"
#include "borrowers/BorrowerEditor.h"
#include "borrowers/frmUziv.h"
#include "catalogue/TitleEditor.h"
#include "catalogue/frmKonfig.h"
#include "common/PageFrame.h"
#include "lists/FieldValueFilter.h"
#include "loans/frmVypozicky.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace brelova::test {
namespace {

// The real main window with its real pages; keys go where a user's keys go, to the widget
// with the focus (or the window when none has it).
class PageKeysTest : public AppTest
{
protected:
    std::unique_ptr<frm_MDI> main;

    void SetUp() override
    {
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
        main = startedMain();
        QApplication::setActiveWindow(main.get());
        QCoreApplication::processEvents();
    }
    void TearDown() override { main.reset(); }

    QWidget* keyTarget() const
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : main.get();
    }
    void alt(Qt::Key key) { QTest::keyClick(keyTarget(), key, Qt::AltModifier); }
    void press(Qt::Key key) { QTest::keyClick(keyTarget(), key); }
    void navigate(int i) { QTest::mouseClick(main->cmd(i), Qt::LeftButton); }

    QPushButton* pageButton(int page, const char* name) const
    {
        return main->page(page)->findChild<QPushButton*>(QLatin1String(name));
    }
};

TEST_F(PageKeysTest, APageBehindTheFrontOneTakesNoKey)
{
    addBorrower(main->Data4(), QStringLiteral("905512/1234"), QStringLiteral("Nováková"));
    navigate(4);
    auto* borrowers = static_cast<frmUziv*>(main->page(4));
    // The borrower selected and the focus in the page's search box, as a librarian leaves it.
    borrowers->filter().chooseField(1);
    borrowers->filter().search();
    ASSERT_EQ(borrowers->filter().selectedRow(), 0);
    borrowers->filter().Text1()->setFocus(Qt::MouseFocusReason);
    navigate(3);
    ASSERT_EQ(main->frontPage(), main->page(3));
    EXPECT_FALSE(borrowers->isVisible());
    EXPECT_TRUE(main->page(3)->isVisible());
    EXPECT_TRUE(main->page(3)->isAncestorOf(QApplication::focusWidget()));

    // A typed letter lands on the page in front, not in the borrowers' search box.
    QTest::keyClick(keyTarget(), Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(borrowers->filter().Text1()->text(), QString());

    // Alt+D, then Space: the catalogue's "O&dstránenie" (nothing selected there), never the
    // borrowers' one, which would ask to remove a borrower the librarian cannot see.
    dialogs.clear();
    alt(Qt::Key_D);
    press(Qt::Key_Space);
    const QString chooseTitle = QStringLiteral("Pred opravou najprv vyber titul.");
    EXPECT_EQ(dialogs.texts(), (QStringList{chooseTitle, chooseTitle}));
    EXPECT_EQ(main->Data4().recordCount(), 1);

    // Back in front, the page has its focus back where it was.
    navigate(4);
    EXPECT_EQ(QApplication::focusWidget(), borrowers->filter().Text1());
}

struct Clash
{
    const char* name;
    Qt::Key key;
    const char* pageButton; // on the borrowers page
    int navButton;
};

class ClashTest : public PageKeysTest, public ::testing::WithParamInterface<Clash>
{
};

TEST_P(ClashTest, OneAltPressPressesThePageButtonOrTheNavigationButton)
{
    const Clash& c = GetParam();
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("905512/1234"), QStringLiteral("Nováková"));
    navigate(4);
    QPushButton* own = pageButton(4, c.pageButton);
    ASSERT_NE(own, nullptr);
    QSignalSpy ownPressed(own, &QPushButton::clicked);
    QSignalSpy navPressed(main->cmd(c.navButton), &QPushButton::clicked);

    dialogs.clear();
    alt(c.key);
    EXPECT_EQ(ownPressed.count(), 1);
    EXPECT_EQ(navPressed.count(), 0);

    // Without a page in front (the start page has no buttons) the navigation row's.
    main.reset();
    main = startedMain();
    QApplication::setActiveWindow(main.get());
    ASSERT_EQ(main->frontPage(), static_cast<PageFrame*>(main->startPage()));
    QSignalSpy login(main.get(), &frm_MDI::loginRequested);
    QSignalSpy navPressedAlone(main->cmd(c.navButton), &QPushButton::clicked);
    alt(c.key);
    EXPECT_EQ(navPressedAlone.count(), 1);
    if (c.navButton == 6) {
        EXPECT_EQ(login.count(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, ClashTest,
                         ::testing::Values(Clash{"Oprava_KONIEC", Qt::Key_O, "cmd(1)", 6},
                                           Clash{"Vyradenie_Vypozicky", Qt::Key_V, "cmd(2)", 0},
                                           Clash{"Novy_Konfig", Qt::Key_N, "cmd(0)", 3},
                                           Clash{"Tlac_Statistika", Qt::Key_T, "cmd(5)", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageKeysTest, ALetterThePageLacksPressesTheRowsButtonOneItHasDisabledNothing)
{
    navigate(3);
    alt(Qt::Key_U); // only the row has it
    EXPECT_EQ(main->frontPage(), main->page(4));
    alt(Qt::Key_N); // "&Nový" of the page, not "Ko&nfig."
    EXPECT_EQ(main->frontPage(), main->page(4));
    ASSERT_TRUE(static_cast<frmUziv*>(main->page(4))->editor().isVisible());
    // Under the open editor the page's buttons are disabled: their letters do nothing, and
    // above all "&Oprava"'s O does not close the main window through "K&ONIEC".
    QSignalSpy login(main.get(), &frm_MDI::loginRequested);
    QSignalSpy configuration(main->cmd(3), &QPushButton::clicked);
    QSignalSpy administration(main->cmd(5), &QPushButton::clicked);
    for (Qt::Key key : {Qt::Key_O, Qt::Key_N, Qt::Key_A})
        alt(key);
    EXPECT_EQ(login.count(), 0);
    EXPECT_EQ(configuration.count(), 0);
    EXPECT_EQ(administration.count(), 0); // "&A - MOVA" is disabled anyway
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->frontPage(), main->page(4));
    // A letter no control of the page has is the row's.
    alt(Qt::Key_H);
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("Nemáš ešte naplnené tieto "
                                                           "databázy:\r\n\r\n- konfigurácia "
                                                           "titulov\r\n- definovanie "
                                                           "užívateľov\r\n")));
    dialogs.answerAsk(true);
    QTest::mouseClick(main->page(4)->findChild<QPushButton*>(QStringLiteral("cmdOK(1)")),
                      Qt::LeftButton);
}

TEST_F(PageKeysTest, TheTitleEditorStaysInFrontWhenThePageComesBack)
{
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    navigate(3);
    auto* konfig = static_cast<catalogue::frmKonfig*>(main->page(3));
    QTest::mouseClick(konfig->cmd[0], Qt::LeftButton);
    catalogue::TitleEditor* editor = konfig->editor();
    ASSERT_TRUE(editor->LstT->isVisible());
    QTest::keyClick(editor->LstT, Qt::Key_Down);
    QTest::keyClick(editor->LstT, Qt::Key_Return);
    ASSERT_TRUE(editor->Comb(7)->isVisible());

    navigate(4);
    navigate(3);
    // The inputs over the place of the value lists take the click.
    for (int i : {7, 9, 12}) {
        QWidget* input = editor->Comb(i);
        const QPoint centre = input->mapTo(konfig, input->rect().center());
        QWidget* hit = konfig->childAt(centre);
        EXPECT_TRUE(hit == input || input->isAncestorOf(hit))
            << i << " " << (hit ? hit->objectName().toStdString() : "nothing");
        // Where the window delivers a click at that point.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(konfig, centre));
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(input);
        // A list entered by a click is open after the release.
        EXPECT_TRUE(focused == input || input->isAncestorOf(focused) ||
                    (combo && focused == combo->view() && combo->view()->isVisible()))
            << i;
        if (combo)
            combo->hidePopup();
    }
    dialogs.answerAsk(true);
    QTest::mouseClick(editor->cmdOK[1], Qt::LeftButton);
}

} // namespace
} // namespace brelova::test

namespace brelova::test {
namespace {

// The statistics page shares T, U and V with the row ("Š&tatistika", "&Uživatelia",
// "&Výpožičky"): while it is in front the letters open its panels.
TEST_F(PageKeysTest, TheStatisticsPanelsTakeTheirLettersFromTheRow)
{
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("905512/1234"), QStringLiteral("Nováková"));
    navigate(2);
    PageFrame* stats = main->frontPage();
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(stats->objectName(), QStringLiteral("frmStat"));
    dialogs.clear();
    const struct
    {
        Qt::Key key;
        const char* panel;
    } keys[] = {{Qt::Key_T, "Frame2(1)"}, {Qt::Key_U, "Frame2(0)"}, {Qt::Key_V, "Frame2(3)"}};
    for (const auto& k : keys) {
        alt(k.key);
        QWidget* panel = stats->findChild<QWidget*>(QLatin1String(k.panel));
        ASSERT_NE(panel, nullptr) << k.panel;
        EXPECT_TRUE(panel->isVisible()) << k.panel;
        EXPECT_EQ(main->frontPage(), stats) << k.panel;
    }
    EXPECT_EQ(main->page(4), nullptr);
    EXPECT_EQ(main->page(0), nullptr);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

} // namespace
} // namespace brelova::test

namespace brelova::test {
namespace {

// The loans page's three lists stand at one place: Alt+H, typing and Tab go to the one in
// front, never to the two behind it.
TEST_F(PageKeysTest, OnTheLoansPageOnlyTheChosenListTakesKeys)
{
    const QString rc = QStringLiteral("905512/1234");
    addBorrower(main->Data4(), rc, QStringLiteral("Nováková"));
    addTitle(main->Data1(), QStringLiteral("Les"));
    store::RecordSet& loansRs = main->Data5();
    loansRs.addNew();
    loansRs.setField(QStringLiteral("Titul"), QStringLiteral("Les"));
    loansRs.setField(QStringLiteral("TitulID"), 1);
    loansRs.setField(QStringLiteral("Typ"), 0);
    loansRs.setField(QStringLiteral("Kod1"), QStringLiteral("K-1"));
    loansRs.setField(QStringLiteral("RC"), rc);
    loansRs.setField(QStringLiteral("Pozicane"), QStringLiteral("1.10.2003"));
    loansRs.setField(QStringLiteral("Vratene"), QStringLiteral("0"));
    loansRs.update();
    navigate(0);
    auto* loans = static_cast<frmVypozicky*>(main->page(0));
    ASSERT_EQ(main->frontPage(), loans);
    ASSERT_TRUE(loans->Option1[2]->isEnabled());

    auto tabTo = [&](QWidget* w) {
        for (int i = 0; i < 30 && QApplication::focusWidget() != w; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == w;
    };
    auto typeB = [&] {
        alt(Qt::Key_H);
        QTest::keyClicks(keyTarget(), QStringLiteral("BBB"));
    };
    QWidget* behind[2] = {loans->FrameVypoz, loans->Frame4};

    ASSERT_TRUE(tabTo(loans->Option1[0]));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_TRUE(loans->Option1[2]->isChecked());
    ASSERT_TRUE(loans->Frame5->isVisible());
    typeB();
    EXPECT_EQ(QApplication::focusWidget(), loans->Text6);
    EXPECT_EQ(loans->Text6->text(), QStringLiteral("BBB"));
    EXPECT_EQ(loans->Text3->text(), QString());
    EXPECT_EQ(loans->Text7->text(), QString());
    // A whole round of Tab stays out of the lists behind.
    for (int i = 0; i < 25; ++i) {
        press(Qt::Key_Tab);
        for (QWidget* frame : behind)
            EXPECT_FALSE(frame->isAncestorOf(QApplication::focusWidget()))
                << qPrintable(QApplication::focusWidget()->objectName());
    }

    ASSERT_TRUE(tabTo(loans->Option1[2]));
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_TRUE(loans->Option1[0]->isChecked());
    EXPECT_FALSE(loans->Frame4->isVisible());
    EXPECT_FALSE(loans->Frame5->isVisible());
    loans->Text6->clear();
    typeB();
    EXPECT_EQ(QApplication::focusWidget(), loans->Text3);
    EXPECT_EQ(loans->Text3->text(), QStringLiteral("BBB"));
    EXPECT_EQ(loans->Text6->text(), QString());
    EXPECT_EQ(loans->Text7->text(), QString());

    // The open loan panel covers all three lists and the options: Alt+H reaches none of them.
    loans->Text3->clear();
    loans->cmdM->click();
    ASSERT_TRUE(loans->Frame2->isVisible());
    typeB();
    for (QLineEdit* box : {loans->Text3, loans->Text6, loans->Text7})
        EXPECT_EQ(box->text(), QString()) << qPrintable(box->objectName());
    for (int i = 0; i < 25; ++i) {
        press(Qt::Key_Tab);
        for (QGroupBox* frame : {loans->FrameVypoz, loans->Frame6})
            EXPECT_FALSE(frame->isAncestorOf(QApplication::focusWidget()))
                << qPrintable(QApplication::focusWidget()->objectName());
    }
}

} // namespace
} // namespace brelova::test
