/*
 * Checks the modal about box of the main window: its layout, its two texts, the Info.inf file that
 * can replace parts of them, and the mouse and keyboard ways to open it. programText and
 * familyText build the expected wording, so a label is compared whole. Each test starts a main
 * window, opens the box, reads it through infoBox() and closes it with cmdOK. Closing only posts
 * the box's deletion, so a test that wants it gone must first deliver the deferred deletes itself.
 */
#include "AppFixture.h"

#include "app/frmInfo.h"
#include "common/Gui.h"
#include "common/ShadowLabel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace brelova::test {
namespace {

// join puts CR LF between the entries but not after the last, so the text must end right after the
// address.
QString programText(const QString& name, const QString& address)
{
    return QStringList{"Tento program je súčasťou MOVA",
                       u'/' + name + u'/',
                       "",
                       "Na programe sa zatiaľ pracuje.",
                       "",
                       "",
                       "",
                       "",
                       "Prípadné pripomienky a návrhy zasielajte na adresu:",
                       address}
        .join(kCrLf);
}

// Unlike programText, each component line here carries its own CR LF, so the expected text ends
// with a line break.
QString familyText(const QStringList& components)
{
    QString s = QStringLiteral("MOVA obsahuje zložky:") + kCrLf + kCrLf;
    for (const QString& c : components)
        s += QStringLiteral("- ") + c + kCrLf;
    return s;
}

TEST_F(AppTest, TheInfoImageOpensTheModalAboutBoxWhichOkCloses)
{
    auto main = startedMain();
    // The click returns while the box is still open: the box is modal without blocking its caller,
    // and the checks below depend on that.
    QTest::mouseClick(main->infoImage(), Qt::LeftButton);
    frmInfo* info = main->infoBox();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->isModal());
    EXPECT_TRUE(info->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(info->size(), QSize(gui::twips(8535), gui::twips(4575)));
    // The frame keeps 120 twips free on each side, which leaves 8295 by 4335.
    EXPECT_EQ(info->Frame1->geometry(), gui::twipsRect(120, 120, 8535 - 240, 4575 - 240));
    EXPECT_EQ(info->Label1->text(),
              programText(QStringLiteral("Modulárny vzdelávací administratívny systém"),
                          QStringLiteral("kniznica@skola.sk")));
    EXPECT_EQ(info->Label2->text(),
              familyText({"Žiaci", "Učitelia", "Rozvrh", "Klasifikácia", "Knižnica", "Správa"}));
    EXPECT_EQ(info->Label1->shadowDxTwips(), 30);
    EXPECT_EQ(info->Label2->shadowDyTwips(), 30);
    // QFontInfo describes the font really found on the system, not the one asked for.
    EXPECT_TRUE(QFontInfo(info->Label2->font()).fixedPitch());
    EXPECT_FALSE(QFontInfo(info->Label1->font()).fixedPitch());
    EXPECT_EQ(info->cmdOK->text(), QStringLiteral("&OK"));

    // Escape is no way out.
    QTest::keyClick(info, Qt::Key_Escape);
    EXPECT_TRUE(info->isVisible());

    // The QPointer turns null when the box is destroyed, so the test can ask about it after info
    // has become a dangling pointer.
    QPointer<frmInfo> guard(info);
    info->cmdOK->click();
    EXPECT_FALSE(info->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(main->infoBox(), nullptr);
}

TEST_F(AppTest, TheFamilyTextsComeFromInfoInfWhenPresent)
{
    // Windows-1250: "Školská správa" and "Jedáleň".
    writeBytes(folder.file(QStringLiteral("Info.inf")), "Nazov=\x8Akolsk\xE1 rodina programov\r\n"
                                                        "Zlozka2=Jed\xE1le\xF2\r\n"
                                                        "Zlozka9=nikde\r\n"
                                                        "Adresa = spravca@gymnazium.sk \r\n"
                                                        "Zlozka4=\r\n");
    auto main = startedMain();
    main->Image1_Click();
    frmInfo* info = main->infoBox();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Label1->text(), programText(QStringLiteral("Školská rodina programov"),
                                                QStringLiteral("spravca@gymnazium.sk")));
    EXPECT_EQ(info->Label2->text(),
              familyText({"Žiaci", "Jedáleň", "Rozvrh", "Klasifikácia", "Knižnica", "Správa"}));
    info->cmdOK->click();
}

// Without a mouse: F1 anywhere in the window, or Tab to the info image and Enter or Space.
TEST_F(AppTest, F1OrTheInfoImageByKeysOpensTheAboutBox)
{
    auto main = startedMain();
    // QApplication::focusWidget() is null without an active window, hence this call and the one
    // after each closing of the box.
    QApplication::setActiveWindow(main.get());
    auto closeBox = [&] {
        frmInfo* info = main->infoBox();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->isVisible());
        QPointer<frmInfo> guard(info);
        info->cmdOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        QApplication::setActiveWindow(main.get());
    };
    ASSERT_EQ(main->infoBox(), nullptr);
    main->cmd(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    closeBox();

    main->cmd(6)->setFocus(Qt::TabFocusReason);
    // The limit of 40 turns a broken tab order into a failed assertion instead of an endless loop.
    for (int i = 0; i < 40 && QApplication::focusWidget() != main->infoImage(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), main->infoImage());
    EXPECT_EQ(main->infoImage()->accessibleName(), QStringLiteral("Informácie o programe"));
    QTest::keyClick(main->infoImage(), Qt::Key_Space);
    closeBox();
    QTest::keyClick(main->infoImage(), Qt::Key_Return);
    closeBox();
}

} // namespace
} // namespace brelova::test
