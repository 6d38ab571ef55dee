/*
 * Drives the login window through simulated keys and mouse clicks and checks what the user would
 * see, which signals go out and what the window passes on when a password is accepted. The fixture
 * builds a folder with a rights database, and its helpers open a window on it, type a user and a
 * password and press Enter. The window reports back through scripted dialogs, which collect the
 * messages, and through a callback, which records the user and rights. A test that needs one user
 * picks the user before trying the password. The last two tests build their own folders, for an
 * empty table and for files that keep the window from opening.
 */
#include "AccessFixture.h"

#include "access/PasswordHash.h"
#include "access/RightsDatabase.h"
#include "access/frmPass.h"
#include "common/ShadowLabel.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace brelova {
namespace {

// Exact text expected for a refused password. Tests compare whole message lists with it, so its
// repetition also shows how many attempts were refused.
const QString kWrong = QStringLiteral("Nesprávne heslo.");
// Already carries its own ending, so the start-up test compares it whole and does not append
// kEnding.
const QString kMissing = QStringLiteral("Ešte neboli zadané prístupové práva.\r\n"
                                        "Kontaktuj správcu systému.\r\n\r\n"
                                        "Program sa teraz ukončí.");
// The tail that follows a specific start-up cause. The start-up test joins it to the cause's text
// before comparing.
const QString kEnding = QStringLiteral("\r\nKontaktuj správcu systému.\r\n\r\n"
                                       "Program sa teraz ukončí.");

// The flags alternate, so two neighbouring rights swapped on the way from the record to the
// callback would make the comparison fail.
const Rights kJanaRights{true, false, true, false, true, false};

// One call of the callback the window makes once a password is accepted, kept so that a test can
// check both who was let in and with which rights.
struct OpenCall
{
    QString user;
    Rights rights;
};

// The login window on a program folder with a rights database of several kinds of records.
class Login : public ::testing::Test
{
protected:
    // The order of these records is the order of the list in the window: Jana is index 0, Peter 1,
    // Ľuba 2. Tests rely on Jana being preselected and click on rows 1 and 2, so a new record
    // belongs at the end, and the list test must then be extended.
    void SetUp() override
    {
        // Has to come first, as the records below go into the database it creates.
        f.createRightsDatabase();
        f.addHashedUser(QStringLiteral("Jana"), QStringLiteral("Tajne12"), kJanaRights);
        // Legacy records hold the scrambled password. The scrambling uses the table of this same
        // folder, which is the one the window is given to work with.
        f.addLegacyUser(QStringLiteral("Peter"), f.table().scramble(QStringLiteral("heslo")),
                        {false, true, false, true, false, true});
        f.addLegacyUser(QStringLiteral("Ľuba"), f.table().scramble(QStringLiteral("žaba")),
                        {true, true, true, true, true, true});
        // Mixes the stored forms of a right: null, -1, null, 0, -1, null. Only -1 is expected to
        // grant, which gives false, true, false, false, true, false in the rights test below.
        f.addRecord(QStringLiteral("Prázdny"), QStringLiteral(""),
                    {QVariant(), QVariant(qlonglong(-1)), QVariant(), QVariant(qlonglong(0)),
                     QVariant(qlonglong(-1)), QVariant()});
        // The password here is null rather than text. The password cases expect such a user to be
        // refused with whatever they try.
        f.addRecord(QStringLiteral("Bez hesla"), QVariant(), test::rightsValues({true}));
        // Differs from the first record only in the case of its first letter and has another
        // password, so a lookup that ignored case would pick the wrong record and fail the
        // password cases.
        f.addHashedUser(QStringLiteral("jana"), QStringLiteral("ine"), {});
    }

    // Builds the window without starting it. The callback stores each call before it returns the
    // chosen result, so a start-up that is made to fail is recorded too. It captures the fixture,
    // so the window must not outlive the test body.
    std::unique_ptr<frmPass> makeWindow(bool startupSucceeds = true)
    {
        auto w = std::make_unique<frmPass>(
            f.path(), dialogs, [this, startupSucceeds](const QString& u, const Rights& r) {
                calls.push_back({u, r});
                return startupSucceeds;
            });
        return w;
    }

    std::unique_ptr<frmPass> startWindow(bool startupSucceeds = true)
    {
        auto w = makeWindow(startupSucceeds);
        EXPECT_TRUE(w->start());
        // Focus checks need an active window, since QApplication::focusWidget() is null otherwise.
        // Running the pending events lets the activation and the first focus change finish before
        // a test sends keys.
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
        return w;
    }

    // Replaces the text of the user box by typing, as a user would, and so also accepts names that
    // are not in the list. The ASSERT leaves only this helper, not the calling test, when the text
    // differs.
    void setUser(frmPass& w, const QString& name)
    {
        w.Combo1->lineEdit()->selectAll();
        // With an empty name there is no key press to overwrite the selection, so Delete has to
        // clear it.
        if (name.isEmpty())
            QTest::keyClick(w.Combo1, Qt::Key_Delete);
        test::typeText(w.Combo1, name);
        ASSERT_EQ(w.Combo1->currentText(), name);
    }

    // Types a password into the box and presses Enter.
    void tryPassword(frmPass& w, const QString& password)
    {
        // Selecting first lets the typed text replace the old. An empty password types nothing and
        // so leaves the box as it was; the tests that pass one do so while the box is already
        // empty.
        w.TextPassword1->selectAll();
        test::typeText(w.TextPassword1, password);
        QTest::keyClick(w.TextPassword1, Qt::Key_Return);
    }

    // The folder, dialogs and call list belong to the fixture and are made anew for each test.
    // Windows are locals of the test bodies, so they are gone before these are destroyed.
    test::RightsFolder f;
    test::ScriptedDialogs dialogs;
    // In call order. A test that opens several windows in a loop has to clear this and the dialogs
    // itself.
    std::vector<OpenCall> calls;
};

TEST_F(Login, OpeningShowsTheNamesInStoredOrderAndWaitsForThePassword)
{
    auto w = startWindow();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("MOVA - heslá"));
    // At 96 dpi one pixel is 15 twips: 4695 / 15 = 313 and 2775 / 15 = 185.
    EXPECT_EQ(w->size(), QSize(313, 185)); // 4695 x 2775 twips
    QStringList names;
    for (int i = 0; i < w->Combo1->count(); ++i)
        names << w->Combo1->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Jana"), QStringLiteral("Peter"),
                                  QStringLiteral("Ľuba"), QStringLiteral("Prázdny"),
                                  QStringLiteral("Bez hesla"), QStringLiteral("jana")}));
    EXPECT_TRUE(w->Combo1->isEditable());
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("Jana"));
    EXPECT_TRUE(w->TextPassword1->text().isEmpty());
    EXPECT_EQ(w->TextPassword1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(QApplication::focusWidget(), w->TextPassword1);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Užívateľ:"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Heslo:"));
    EXPECT_EQ(w->Image1->toolTip(), QStringLiteral(" Overenie hesla, vstup do programu. "));
    EXPECT_EQ(w->cmdEnd->text(), QStringLiteral("x"));
    EXPECT_EQ(w->cmdEnd->toolTip(), QStringLiteral(" Zatvor "));
    // The lookup goes by object name, so the widgets must have these names set as well as being
    // reachable as members.
    for (const char* name : {"Combo1", "TextPassword1", "Image1", "cmdEnd"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Login, PasswordBoxShowsStarsOnly)
{
    auto w = startWindow();
    test::typeText(w->TextPassword1, QStringLiteral("ab9ž"));
    EXPECT_EQ(w->TextPassword1->text(), QStringLiteral("ab9ž"));
    // Asks for asterisks in particular: the mask character of a line edit otherwise depends on the
    // style and is often a round dot.
    EXPECT_EQ(w->TextPassword1->displayText(), QStringLiteral("****"));
    // Verifying does not leave the scrambled text in the box either.
    QTest::keyClick(w->TextPassword1, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList{kWrong});
    EXPECT_TRUE(w->TextPassword1->text().isEmpty());
}

TEST_F(Login, ThreeWrongPasswordsEndTheProgramAfterTheThirdMessage)
{
    auto w = startWindow();
    // The spies are attached after the window has started, so they count only what the attempts
    // below cause.
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    QSignalSpy logged(w.get(), &frmPass::loggedIn);
    for (int i = 1; i <= 3; ++i) {
        tryPassword(*w, QStringLiteral("zle%1").arg(i));
        EXPECT_EQ(dialogs.messages().size(), i);
        EXPECT_TRUE(w->TextPassword1->text().isEmpty());
        // Checked in every round: the end must come with the third refusal, neither earlier nor
        // later.
        EXPECT_EQ(ended.count(), i == 3 ? 1 : 0) << "attempt " << i;
        if (i < 3) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), w->TextPassword1);
        }
    }
    EXPECT_EQ(dialogs.messages(), (QStringList{kWrong, kWrong, kWrong}));
    for (const auto& s : dialogs.shown())
        EXPECT_EQ(s.title, QStringLiteral("Brelova"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(logged.count(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Login, TwoWrongThenTheRightOneOpensTheMainWindowOnce)
{
    auto w = startWindow();
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    QSignalSpy logged(w.get(), &frmPass::loggedIn);
    tryPassword(*w, QStringLiteral("zle"));
    // Differs from the right password only in its last character, so a comparison that stopped
    // short would let it through.
    tryPassword(*w, QStringLiteral("Tajne13"));
    tryPassword(*w, QStringLiteral("Tajne12"));
    EXPECT_EQ(dialogs.messages(), (QStringList{kWrong, kWrong}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].user, QStringLiteral("Jana"));
    EXPECT_EQ(calls[0].rights, kJanaRights);
    EXPECT_EQ(logged.count(), 1);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(w->isVisible());
}

// The cases pin down the matching rule: the case of plain letters a to z is ignored, so tAJNE12
// opens for Tajne12, while ž and Ž stay different and neither equals z. A trailing space counts as
// a character.
TEST_F(Login, PasswordsMatchAsTheScrambleAllows)
{
    struct Case
    {
        QString user, password;
        bool opens;
    };
    const Case cases[] = {
        {QStringLiteral("Jana"), QStringLiteral("Tajne12"), true},
        {QStringLiteral("Jana"), QStringLiteral("tAJNE12"), true},
        {QStringLiteral("Jana"), QStringLiteral("Tajne12 "), false},
        {QStringLiteral("Peter"), QStringLiteral("heslo"), true},
        {QStringLiteral("Peter"), QStringLiteral("HESLO"), true},
        {QStringLiteral("Peter"), QStringLiteral("hesla"), false},
        {QStringLiteral("Ľuba"), QStringLiteral("žaba"), true},
        {QStringLiteral("Ľuba"), QStringLiteral("žABA"), true},
        {QStringLiteral("Ľuba"), QStringLiteral("Žaba"), false},
        {QStringLiteral("Ľuba"), QStringLiteral("zaba"), false},
        {QStringLiteral("Prázdny"), QString(), true},
        {QStringLiteral("Prázdny"), QStringLiteral(" "), false},
        {QStringLiteral("Bez hesla"), QString(), false},
        {QStringLiteral("Bez hesla"), QStringLiteral("x"), false},
        // Another user's name in other letter case is another user.
        {QStringLiteral("jana"), QStringLiteral("Tajne12"), false},
        {QStringLiteral("jana"), QStringLiteral("ine"), true},
        {QStringLiteral("JANA"), QStringLiteral("Tajne12"), false},
        {QStringLiteral("Neznámy"), QStringLiteral("Tajne12"), false},
        {QString(), QString(), false},
    };
    // Each case gets its own window, because refusals add up within one and the third would end
    // the program. That is also why the expected number of failures below is just 0 or 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.user + u'/' + c.password).toStdString());
        dialogs.clear();
        calls.clear();
        auto w = startWindow();
        setUser(*w, c.user);
        tryPassword(*w, c.password);
        EXPECT_EQ(calls.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(calls[0].user, c.user);
        }
        EXPECT_EQ(dialogs.messages(), c.opens ? QStringList() : QStringList{kWrong});
        EXPECT_EQ(w->failedAttempts(), c.opens ? 0 : 1);
    }
}

TEST_F(Login, RightsComeFromTheRecordAndEmptyMeansDisabled)
{
    auto w = startWindow();
    setUser(*w, QStringLiteral("Prázdny"));
    tryPassword(*w, QString());
    ASSERT_EQ(calls.size(), 1u);
    // Null and 0 both come out as false and -1 as true, in the order in which the record stores
    // them.
    EXPECT_EQ(calls[0].rights, (Rights{false, true, false, false, true, false}));
}

// The count belongs to the window, not to a user: an unknown name, a wrong password for Jana and
// the unknown name again make three and end the program.
TEST_F(Login, AUserNotInTheTableCountsTowardsTheThree)
{
    auto w = startWindow();
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    setUser(*w, QStringLiteral("Cudzí"));
    tryPassword(*w, QStringLiteral("Tajne12"));
    setUser(*w, QStringLiteral("Jana"));
    tryPassword(*w, QStringLiteral("zle"));
    // The name is unknown but the password box is empty after the refusal before it, so this
    // attempt goes out with no password and is still refused and counted.
    setUser(*w, QStringLiteral("Cudzí"));
    tryPassword(*w, QString());
    EXPECT_EQ(dialogs.messages(), (QStringList{kWrong, kWrong, kWrong}));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(Login, ImageClickVerifiesLikeEnter)
{
    auto w = startWindow();
    test::typeText(w->TextPassword1, QStringLiteral("Tajne12"));
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].user, QStringLiteral("Jana"));
}

TEST_F(Login, PickingANameKeepsThePasswordBox)
{
    auto w = startWindow();
    // This is Peter's password, typed while Jana is still selected. It can open the window only if
    // picking another name leaves the box untouched.
    test::typeText(w->TextPassword1, QStringLiteral("heslo"));
    // Into the user box from the password box: its list drops down.
    QTest::keyClick(w->TextPassword1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    // Either widget may hold the focus while the list is open, so both are accepted.
    EXPECT_EQ(QApplication::focusWidget() == w->Combo1 ||
                  QApplication::focusWidget() == w->Combo1->view(),
              true);
    ASSERT_TRUE(w->Combo1->view()->isVisible());
    // Moves from Jana, the preselected first row, to Peter in the second.
    QTest::keyClick(w->Combo1->view(), Qt::Key_Down);
    // One Enter takes the name moved to and goes on to the password box; Enter there verifies.
    QTest::keyClick(w->Combo1->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->Combo1->view()->isVisible());
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("Peter"));
    EXPECT_EQ(w->TextPassword1->text(), QStringLiteral("heslo"));
    EXPECT_EQ(QApplication::focusWidget(), w->TextPassword1);
    // The kept password is selected as a whole, so typing would replace it, while a plain Enter
    // sends it as it is.
    EXPECT_EQ(w->TextPassword1->selectedText(), QStringLiteral("heslo"));
    QTest::keyClick(w->TextPassword1, Qt::Key_Return);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].user, QStringLiteral("Peter"));
}

TEST_F(Login, ATypedNameAndOneEnterReachThePasswordBox)
{
    struct Case
    {
        const char* typed;
        QString box; // completed from the list, or as typed
    };
    // "Pet" begins a stored name and is completed to Peter. "Milan" fits no entry and must stay as
    // typed, without being replaced by a row of the list.
    const Case cases[] = {{"Pet", QStringLiteral("Peter")}, {"Milan", QStringLiteral("Milan")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        calls.clear();
        dialogs.clear();
        auto w = startWindow();
        QTest::keyClick(w->TextPassword1, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->Combo1->view()->isVisible()); // the list drops down on entering
        // The keys go where the keyboard sends them: to the open list.
        test::typeText(QApplication::focusWidget(), QString::fromUtf8(c.typed));
        EXPECT_EQ(w->Combo1->currentText(), c.box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->Combo1->view()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w->TextPassword1);
        EXPECT_EQ(w->Combo1->currentText(), c.box);
        // The password is Peter's, so the first case opens the main window and the second is
        // refused because no record is named Milan.
        tryPassword(*w, QStringLiteral("heslo"));
        if (c.box == QStringLiteral("Peter")) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].user, QStringLiteral("Peter"));
        } else {
            EXPECT_EQ(dialogs.messages(), QStringList{kWrong});
        }
    }
}

TEST_F(Login, AClickOpensTheNameListAndASecondClickPicksAName)
{
    auto w = startWindow();
    // Clicks near the left edge of the target, halfway down, and expects the list to be open
    // afterwards. The position is translated to window coordinates because the events go to the
    // native window rather than to the widget.
    auto clickOpens = [&](QWidget* target) {
        // As a hand clicks, through the window system (which gives the release to a list
        // open by then), with the program running between the press and the release.
        const QPoint at = target->mapTo(w.get(), QPoint(5, target->height() / 2));
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        // Still open after the button's release.
        EXPECT_TRUE(w->Combo1->view()->isVisible()) << target->objectName().toStdString();
    };
    // On the box's text, then on the area over its arrow.
    clickOpens(w->Combo1->lineEdit());
    QAbstractItemView* view = w->Combo1->view();
    const QRect luba = view->visualRect(view->model()->index(2, 0));
    // The open list is a window of its own, so the click goes to that window's handle and the
    // centre of the row is mapped from the viewport into it.
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                      view->viewport()->mapTo(view->window(), luba.center()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("Ľuba"));

    // Takes the focus out of the user box, so that the click on the arrow enters it from outside
    // again, as the first click did.
    w->TextPassword1->setFocus(Qt::MouseFocusReason);
    clickOpens(w->ComboArrow);
    const QRect peter = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, {},
                      view->viewport()->mapTo(view->window(), peter.center()));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("Peter"));
}

TEST_F(Login, TheAreaOverTheArrowDropsTheListDown)
{
    auto w = startWindow();
    ASSERT_TRUE(w->ComboArrow->geometry().intersects(w->Combo1->geometry()));
    // The arrow area must reach the right edge of the user box, with one pixel of tolerance.
    EXPECT_GE(w->ComboArrow->geometry().right(), w->Combo1->geometry().right() - 1);
    QTest::mouseClick(w->ComboArrow, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->Combo1->view()->isVisible());
    w->Combo1->hidePopup();
    QCoreApplication::processEvents();
    // The list closing gives the focus back to the box without dropping it down again.
    EXPECT_FALSE(w->Combo1->view()->isVisible());
    EXPECT_TRUE(w->Combo1->hasFocus());
}

TEST_F(Login, PasswordBoxSelectsAllWhenItGetsTheFocus)
{
    auto w = startWindow();
    test::typeText(w->TextPassword1, QStringLiteral("abc"));
    // Drops any selection and moves the focus elsewhere, so that the selection checked next can
    // only come from the box getting the focus again.
    w->TextPassword1->deselect();
    w->cmdEnd->setFocus(Qt::TabFocusReason);
    w->TextPassword1->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w->TextPassword1->selectedText(), QStringLiteral("abc"));
    w->cmdEnd->setFocus(Qt::TabFocusReason);
    // A mouse press in a line edit places the cursor and clears the selection, so selecting on
    // focus alone would not survive a click. Events run before the check, so a selection made
    // after the click is seen too.
    QTest::mouseClick(w->TextPassword1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->TextPassword1->selectedText(), QStringLiteral("abc"));
}

// The password is right but the callback returns false. This counts neither as a login nor as a
// failed attempt: no signal goes out, the window shows no message of its own, and the same
// password can be tried again.
TEST_F(Login, StartUpFailureKeepsTheWindowOpen)
{
    auto w = startWindow(false);
    QSignalSpy logged(w.get(), &frmPass::loggedIn);
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    tryPassword(*w, QStringLiteral("Tajne12"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(logged.count(), 0);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(w->failedAttempts(), 0);
    EXPECT_TRUE(dialogs.shown().empty());
    tryPassword(*w, QStringLiteral("Tajne12"));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Login, CloseButtonEndsTheProgramWithoutAMessage)
{
    auto w = startWindow();
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    QTest::mouseClick(w->cmdEnd, Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(Login, EachOpeningStartsANewCountOfThree)
{
    auto w = startWindow();
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    tryPassword(*w, QStringLiteral("zle"));
    tryPassword(*w, QStringLiteral("zle"));
    tryPassword(*w, QStringLiteral("Tajne12"));
    ASSERT_EQ(calls.size(), 1u);
    // The main window closed: the login window opens again.
    ASSERT_TRUE(w->start());
    EXPECT_EQ(w->failedAttempts(), 0);
    EXPECT_TRUE(w->TextPassword1->text().isEmpty());
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("Jana"));
    tryPassword(*w, QStringLiteral("zle"));
    tryPassword(*w, QStringLiteral("zle"));
    // Two refusals before the login and two after it make four in all. Had the first two been
    // carried over, the first wrong password of this round would already have ended the program.
    EXPECT_EQ(ended.count(), 0);
    tryPassword(*w, QStringLiteral("zle"));
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(Login, ACheckThatCannotRunIsNoWrongPassword)
{
    auto w = startWindow();
    // Replaces the check with one that reports it could not be carried out, whatever the stored
    // value and the typed password are.
    w->setPasswordChecker(
        [](const QVariant&, const QString&) { return PasswordCheck::CannotVerify; });
    QSignalSpy ended(w.get(), &frmPass::endProgram);
    // Four rounds, one more than the limit of three, so the program would have ended if these
    // attempts were counted.
    for (int i = 0; i < 4; ++i)
        tryPassword(*w, QStringLiteral("Tajne12"));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(w->failedAttempts(), 0);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(dialogs.messages().size(), 4);
    EXPECT_FALSE(dialogs.messages().contains(kWrong));
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("Heslo sa teraz nedá overiť")));
}

TEST_F(Login, TheRightsDatabaseIsNeverWritten)
{
    // Compares the file byte for byte, after one refused and one accepted password. The inner
    // block destroys the window before the second read, so a write made while closing would be
    // caught as well.
    const QByteArray before = test::readBytes(f.dbPath());
    {
        auto w = startWindow();
        tryPassword(*w, QStringLiteral("zle"));
        tryPassword(*w, QStringLiteral("Tajne12"));
    }
    EXPECT_EQ(test::readBytes(f.dbPath()), before);
}

// A database with no users is not a start-up error: the window opens with an empty list, and Enter
// gives the ordinary refusal.
TEST(LoginEmptyTable, EveryVerificationFails)
{
    test::RightsFolder f;
    f.createRightsDatabase();
    test::ScriptedDialogs dialogs;
    int opened = 0;
    // Counts the calls and reports success each time, as the value is above zero once it has been
    // raised.
    frmPass w(f.path(), dialogs, [&](const QString&, const Rights&) { return ++opened > 0; });
    ASSERT_TRUE(w.start());
    EXPECT_EQ(w.Combo1->count(), 0);
    EXPECT_TRUE(w.Combo1->currentText().isEmpty());
    QTest::keyClick(w.TextPassword1, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList{kWrong});
    EXPECT_EQ(opened, 0);
}

// Each case damages a folder in one way and expects start() to return false, with one message and
// no visible window. A folder starts out with a password table but no rights database, so the
// first case has nothing to do.
TEST(LoginStart, MissingOrUnusableFilesEndTheProgramWithAMessage)
{
    struct Case
    {
        const char* what;
        std::function<void(test::RightsFolder&)> make;
        QString messageStart; // the whole message when it has no ending of its own
        // Set where messageStart is already the complete text; elsewhere kEnding is added before
        // the comparison.
        bool wholeMessage = false;
    };
    // Gives a usable database with one user, so that in the cases built on it only the password
    // table can be the cause.
    auto goodDb = [](test::RightsFolder& f) {
        f.createRightsDatabase();
        f.addLegacyUser(QStringLiteral("Jana"), QStringLiteral("k3"), {});
    };
    const Case cases[] = {
        {"no rights database", [](test::RightsFolder&) {}, kMissing, true},
        {"no rights database and no table",
         [](test::RightsFolder& f) { QFile::remove(f.tablePath()); }, kMissing, true},
        {"garbage",
         [](test::RightsFolder& f) { test::writeBytes(f.dbPath(), QByteArray(2048, '\x7f')); },
         QStringLiteral("Súbor Brelova.mdb nie je databáza prístupových práv alebo je poškodený.")},
        {"empty file", [](test::RightsFolder& f) { test::writeBytes(f.dbPath(), "x"); },
         QStringLiteral("Súbor Brelova.mdb nie je databáza prístupových práv alebo je poškodený.")},
        {"no table User",
         [](test::RightsFolder& f) { store::createDatabaseFile(store::DbKind::Loans, f.dbPath()); },
         QStringLiteral("V súbore Brelova.mdb chýba tabuľka User alebo niektoré jej polia.")},
        {"User without the rights",
         [](test::RightsFolder& f) {
             // Written with SQLite directly to get a User table that has the name and password
             // fields but none for the rights.
             sqlite3* raw = nullptr;
             sqlite3_open(f.dbPath().toUtf8().constData(), &raw);
             sqlite3_exec(raw, "CREATE TABLE User (Meno TEXT, Heslo TEXT)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(raw);
         },
         QStringLiteral("V súbore Brelova.mdb chýba tabuľka User alebo niektoré jej polia.")},
        {"no password table",
         [&](test::RightsFolder& f) {
             goodDb(f);
             QFile::remove(f.tablePath());
         },
         QStringLiteral("Chýba tabuľka hesiel Hesla.inf.")},
        {"malformed password table",
         [&](test::RightsFolder& f) {
             goodDb(f);
             QByteArray t = test::readBytes(f.tablePath());
             // Renames key b to a, so a occurs twice. The expected message names the repeated key,
             // not the b that is now missing as well.
             t.replace("b=", "a=");
             test::writeBytes(f.tablePath(), t);
         },
         QStringLiteral("Tabuľka hesiel Hesla.inf je chybná: kľúč „a“ je v tabuľke dvakrát.")},
        {"short password table",
         [&](test::RightsFolder& f) {
             goodDb(f);
             // Only key a is left, so b is the first one found missing and is the one the message
             // names.
             test::writeBytes(f.tablePath(), "a=k3\r\n");
         },
         QStringLiteral("Tabuľka hesiel Hesla.inf je chybná: chýba kľúč „b“.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh folder, so damage done for one cannot carry over into the next.
        test::RightsFolder f;
        c.make(f);
        test::ScriptedDialogs dialogs;
        bool opened = false;
        frmPass w(f.path(), dialogs, [&](const QString&, const Rights&) { return opened = true; });
        EXPECT_FALSE(w.start());
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0],
                  c.wholeMessage ? c.messageStart : c.messageStart + kEnding);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Brelova"));
        EXPECT_FALSE(opened);
    }
}

} // namespace
} // namespace brelova
