/*
 * Runs the login loop through whole sessions: a login window, the main window after a good
 * password, and a fresh login window once that one closes. Before each test the fixture puts a
 * password table and a two-user rights database into the program folder, since the loop reads its
 * users from there. Tests enter names and passwords through logIn() and reach the current windows
 * through loop.login() and loop.mainWindow(). Windows may be deleted with a delay, so settle()
 * comes before a check that one has gone.
 */
#include "AppFixture.h"

#include "access/Hesla.h"
#include "access/PasswordHash.h"
#include "access/frmPass.h"
#include "app/LoginLoop.h"
#include "app/frmBalank.h"
#include "app/frmInfo.h"
#include "common/ShadowLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace brelova::test {
namespace {

// A program folder with the password table and a rights database holding two users written as
// the family's administration program writes them (the scrambled password itself).
class LoginLoopTest : public AppTest
{
protected:
    void SetUp() override
    {
        const QString table = folder.file(QStringLiteral("Hesla.inf"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRELOVA_SOURCE_DIR "/src/access/Hesla.inf"), table));
        HeslaFile f = Hesla::load(table);
        ASSERT_TRUE(f.table.has_value());
        // addUser() scrambles passwords with this table, so it has to be filled before the first
        // user is added.
        m_table.emplace(*f.table);
        store::createDatabaseFile(store::DbKind::Rights,
                                  folder.file(QStringLiteral("Brelova.mdb")));
        addUser(QStringLiteral("Jana"), QStringLiteral("kniha1"), {1, 1, 1, 1, 1, 1});
        // With just the fourth right set, cmd(3) is the one button among cmd(0) to cmd(5) that
        // Milan finds enabled.
        addUser(QStringLiteral("Milan"), QStringLiteral("jazero"), {0, 0, 0, 1, 0, 0});
    }

    // The row is filled by position: name, scrambled password, then the rights. The statement has
    // eight placeholders, so rights must hold exactly six values.
    void addUser(const QString& name, const QString& password, const QVariantList& rights)
    {
        store::Database db(folder.file(QStringLiteral("Brelova.mdb")), store::DbKind::Rights,
                           store::Database::Mode::ForeignWritable);
        QVariantList values{name, scrambledPassword(*m_table, password)};
        // Appends the rights one by one as separate values, not as a single nested list.
        values << rights;
        db.exec(QStringLiteral("INSERT INTO \"User\" VALUES (?, ?, ?, ?, ?, ?, ?, ?)"), values);
    }

    // On a null window the ASSERT leaves this helper only; the calling test carries on with its
    // next line.
    static void logIn(frmPass* login, const QString& name, const QString& password)
    {
        ASSERT_NE(login, nullptr);
        login->Combo1->setEditText(name);
        login->TextPassword1->setText(password);
        login->verify();
    }

    // Pending deleteLater() calls are carried out by asking for DeferredDelete events by name,
    // because processEvents() called outside a running event loop does not deliver them.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Empty until SetUp() has loaded Hesla.inf, so addUser() must not be called earlier.
    std::optional<Hesla> m_table;
};

TEST_F(LoginLoopTest, AGoodPasswordOpensTheMainWindowAndClosingBringsAFreshLogin)
{
    LoginLoop loop(folder.path(), dialogs, clock);
    QSignalSpy finished(&loop, &LoginLoop::finished);
    ASSERT_TRUE(loop.start());
    // A QPointer turns null when its window is deleted, which lets the test see the deletion
    // without touching a dead object.
    QPointer<frmPass> first = loop.login();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());

    logIn(first, QStringLiteral("Milan"), QStringLiteral("jazero"));
    QPointer<frm_MDI> main = loop.mainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->LabUziv(), QStringLiteral("Milan"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(main->cmd(i)->isEnabled(), i == 3) << i;
    EXPECT_EQ(main->startPage()->LabUziv->text(), QStringLiteral("Milan"));
    EXPECT_EQ(main->startPage()->LabZoznam->text(),
              QStringLiteral("Konfigurácia kníh, ...") + kCrLf);
    settle();
    EXPECT_TRUE(first.isNull()); // the login window has gone

    main->cmd(6)->click();
    settle();
    EXPECT_TRUE(main.isNull());
    QPointer<frmPass> second = loop.login();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->failedAttempts(), 0);
    EXPECT_EQ(finished.count(), 0);

    // Two wrong passwords, then another user: a new main window with the new user's page.
    logIn(second, QStringLiteral("Jana"), QStringLiteral("zle"));
    logIn(second, QStringLiteral("Jana"), QStringLiteral("zle"));
    EXPECT_EQ(second->failedAttempts(), 2);
    // The stored password is kniha1, so this login also shows that letter case does not matter.
    logIn(second, QStringLiteral("Jana"), QStringLiteral("KNIHA1"));
    ASSERT_NE(loop.mainWindow(), nullptr);
    EXPECT_EQ(loop.mainWindow()->startPage()->LabUziv->text(), QStringLiteral("Jana"));
    // Jana has all six rights and each gives one line ending in kCrLf, hence six line ends.
    EXPECT_EQ(loop.mainWindow()->startPage()->LabZoznam->text().count(kCrLf), 6);

    // The close box returns to the login just as well.
    loop.mainWindow()->close();
    settle();
    EXPECT_EQ(loop.mainWindow(), nullptr);
    ASSERT_NE(loop.login(), nullptr);
    EXPECT_TRUE(loop.login()->isVisible());
    EXPECT_EQ(loop.login()->failedAttempts(), 0);
}

TEST_F(LoginLoopTest, RepeatedSessionsWithPagesOpenLeaveNoWindowsBehind)
{
    LoginLoop loop(folder.path(), dialogs, clock);
    ASSERT_TRUE(loop.start());
    settle();
    // Each widget adds at most one, since the three class tests are joined by a logical or.
    const auto windows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->inherits("brelova::frm_MDI") || w->inherits("brelova::frmPass") ||
                 w->inherits("QDialog");
        return n;
    };
    // Comparing the total as well catches leftover top-level widgets of classes that windows()
    // does not count.
    const qsizetype before = QApplication::topLevelWidgets().size();
    EXPECT_EQ(windows(), 1);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        logIn(loop.login(), QStringLiteral("Jana"), QStringLiteral("kniha1"));
        frm_MDI* main = loop.mainWindow();
        ASSERT_NE(main, nullptr);
        main->cmd(3)->click();
        main->cmd(4)->click();
        ASSERT_NE(main->page(3), nullptr);
        ASSERT_NE(main->page(4), nullptr);
        main->Image1_Click();
        ASSERT_NE(main->infoBox(), nullptr);
        main->infoBox()->cmdOK->click();
        // Rounds 1 and 3 use the close box, rounds 0 and 2 the button, so both ways out are
        // repeated.
        if (round % 2)
            main->close();
        else
            main->cmd(6)->click();
        settle();
        EXPECT_EQ(loop.mainWindow(), nullptr);
        ASSERT_NE(loop.login(), nullptr);
        EXPECT_TRUE(loop.login()->isVisible());
        EXPECT_EQ(windows(), 1);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    }
}

TEST_F(LoginLoopTest, ADamagedDatabaseKeepsTheLoginWindowAndTheFile)
{
    folder.createData();
    const QString knihy = folder.dataFile(QStringLiteral("Knihy.mdb"));
    const QByteArray garbage(6000, 'g');
    writeBytes(knihy, garbage);

    LoginLoop loop(folder.path(), dialogs, clock);
    ASSERT_TRUE(loop.start());
    QPointer<frmPass> login = loop.login();
    logIn(login, QStringLiteral("Jana"), QStringLiteral("kniha1"));
    settle();
    EXPECT_EQ(loop.mainWindow(), nullptr);
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isVisible());
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.messages().last().contains(QDir::toNativeSeparators(knihy)));
    EXPECT_EQ(readBytes(knihy), garbage);

    // Once the file is mended, the same login window lets the user in.
    ASSERT_TRUE(QFile::remove(knihy));
    // Knihy.mdb is absent now, and the login goes through: a missing file is no obstacle, while a
    // damaged one is.
    logIn(login, QStringLiteral("Jana"), QStringLiteral("kniha1"));
    EXPECT_NE(loop.mainWindow(), nullptr);
}

TEST_F(LoginLoopTest, TheProgramEndsOnlyFromTheLoginWindow)
{
    LoginLoop loop(folder.path(), dialogs, clock);
    QSignalSpy finished(&loop, &LoginLoop::finished);
    ASSERT_TRUE(loop.start());
    loop.login()->cmdEnd->click();
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(LoginLoopTest, WithoutRightsDatabaseTheProgramEndsAtOnce)
{
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Brelova.mdb"))));
    LoginLoop loop(folder.path(), dialogs, clock);
    // The spy has to be connected before start(), because finished is already emitted during that
    // call here.
    QSignalSpy finished(&loop, &LoginLoop::finished);
    EXPECT_FALSE(loop.start());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

} // namespace
} // namespace brelova::test
