#include "AppFixture.h"

#include "access/frmPass.h"
#include "app/frmBalank.h"
#include "app/frmInfo.h"
#include "common/PageFrame.h"
#include "support/PageChecks.h"

#include <QPushButton>

namespace brelova::test {
namespace {

// Every window of the program as a user meets it: the login window, the main window with every
// page its navigation buttons open (a page added to the main window's table is checked here
// without further ado), and the about box.
class PageChecksTest : public AppTest
{
protected:
    std::unique_ptr<frm_MDI> main;
    std::unique_ptr<frmPass> login;

    void SetUp() override
    {
        // The administration page lists the users of the rights database.
        store::createDatabaseFile(store::DbKind::Rights,
                                  folder.file(QStringLiteral("Brelova.mdb")));
        main = startedMain();
        // Pages 0 to 2 open only with titles and borrowers.
        addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
        addBorrower(main->Data4(), QStringLiteral("905512/1234"), QStringLiteral("Nováková"));
        login = std::make_unique<frmPass>(folder.path(), dialogs,
                                          [](const QString&, const Rights&) { return false; });
    }
    void TearDown() override
    {
        login.reset();
        main.reset();
    }

    // The windows, each with every page of the main window open.
    QList<QWidget*> windows()
    {
        QList<QWidget*> out{login.get(), main.get()};
        dialogs.clear();
        for (int i = 0; i < 6; ++i) {
            main->cmd(i)->click();
            EXPECT_TRUE(dialogs.messages().isEmpty()) << i;
        }
        main->Image1_Click();
        if (main->infoBox())
            out << main->infoBox();
        return out;
    }

    QStringList pages() const
    {
        QStringList names;
        for (int i = 0; i < 6; ++i)
            if (main->page(i))
                names << main->page(i)->objectName();
        return names;
    }
};

TEST_F(PageChecksTest, EveryInputListAndButtonHasAnAccessibleName)
{
    for (QWidget* w : windows())
        EXPECT_EQ(unnamedControls(w), QStringList()) << w->objectName().toStdString();
    // The walk has reached the pages.
    EXPECT_TRUE(pages().contains(QStringLiteral("frmKonfig")));
    EXPECT_TRUE(pages().contains(QStringLiteral("frmUziv")));
    EXPECT_TRUE(pages().contains(QStringLiteral("frmAdmin")));
}

TEST_F(PageChecksTest, NoInputCutsALongText)
{
    for (QWidget* w : windows())
        EXPECT_EQ(limitedInputs(w), QStringList()) << w->objectName().toStdString();
}

TEST_F(PageChecksTest, EveryButtonCaptionFitsInBold)
{
    for (QWidget* w : windows())
        EXPECT_EQ(captionsThatDoNotFit(w), QStringList()) << w->objectName().toStdString();
}

} // namespace
} // namespace brelova::test
