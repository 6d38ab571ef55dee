/*
 * Checks the small widget helpers that pages are built from: twip and colour conversion, colouring
 * by kind of widget, the shadowed label, the page frame with its title, logo and close button, and
 * the pictures. Colours are checked in two ways, by reading the palette and by grabbing a widget
 * into an image and looking at its pixels. The page frame tests share a fixture that gives each
 * test a fresh frame in a fake main window, which also counts the hover resets.
 */
#include "common/Gui.h"
#include "common/PageFrame.h"
#include "common/Pictures.h"
#include "common/ShadowLabel.h"
#include "support/FakeMainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace brelova {
namespace {

TEST(Gui, TwipsAndColours)
{
    // Fifteen twips make a pixel, and the fraction is dropped in these cases: 240 / 15 = 16, 1850
    // / 15 = 123.3, which gives 123.
    EXPECT_EQ(gui::twipsRect(240, 1850, 2775, 255), QRect(16, 123, 185, 17));
    QWidget w;
    gui::placeTwips(&w, 4580, 3260, 1500, 300);
    EXPECT_EQ(w.geometry(), QRect(305, 217, 100, 20));

    // Red sits in the low byte and blue in the third: 0x00C0FFFF gives red FF, green FF, blue C0.
    EXPECT_EQ(gui::bgr(0x00C0FFFF), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(gui::kPageBack, QColor(0x40, 0x40, 0x40));

    QLabel label;
    gui::setColours(&label, gui::bgr(0x00C0FFFF), gui::bgr(0x00000080));
    EXPECT_TRUE(label.autoFillBackground());
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    // The inactive group is checked too, since a widget in a window without focus takes its
    // colours from there.
    EXPECT_EQ(label.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0x80, 0, 0));

    gui::setBold(&label, true);
    EXPECT_TRUE(label.font().bold());
    gui::setBold(&label, false);
    EXPECT_FALSE(label.font().bold());
}

TEST(Gui, ColoursGoToTheRolesAWidgetPaints)
{
    const QColor back = gui::bgr(0x00C0FFC0), text = gui::bgr(0x00000080);
    QWidget page;
    auto* box = new QLineEdit(&page);
    auto* button = new QPushButton(&page);
    // Taken before the page is coloured, because child widgets inherit palette changes from their
    // parent and the defaults depend on the style.
    const QColor boxBase = box->palette().color(QPalette::Base);
    const QColor buttonFace = button->palette().color(QPalette::Button);
    gui::setColours(&page, gui::kPageBack, gui::kPageText);
    // The page's colours do not reach the controls on it.
    EXPECT_EQ(box->palette().color(QPalette::Base), boxBase);
    EXPECT_EQ(button->palette().color(QPalette::Button), buttonFace);

    gui::setColours(box, back, text);
    EXPECT_EQ(box->palette().color(QPalette::Base), back);
    EXPECT_EQ(box->palette().color(QPalette::Text), text);
    gui::setColours(button, back, text);
    EXPECT_EQ(button->palette().color(QPalette::Button), back);
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), text);
    QComboBox combo;
    gui::setColours(&combo, back, text);
    // A combo box mixes the two kinds: its background goes to Base as in a line edit, its text to
    // ButtonText as on a button.
    EXPECT_EQ(combo.palette().color(QPalette::Base), back);
    EXPECT_EQ(combo.palette().color(QPalette::ButtonText), text);
    // Disabled text stays distinguishable.
    EXPECT_NE(box->palette().color(QPalette::Disabled, QPalette::Text), text);

    // An option in the page's colours is drawn in them, caption and all.
    QRadioButton option(QStringLiteral("... užívateľov"));
    option.resize(200, 24);
    gui::setColours(&option, gui::kPageBack, gui::kPageText);
    const QImage img = option.grab().toImage();
    // The sample sits at the right edge, past the short caption, so it shows the background alone.
    EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() / 2), gui::kPageBack);
    int light = 0;
    // Starting at x = 24 keeps the round indicator, which may be light itself, out of the count.
    for (int x = 24; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            light += qGray(img.pixel(x, y)) > 0xB0;
    EXPECT_GT(light, 10) << "the caption in the page's light text";
}

TEST(ShadowLabel, DrawsTheShadowBelowTheLightText)
{
    QWidget back;
    gui::setColours(&back, gui::kPageBack, gui::kPageText);
    back.resize(300, 100);
    auto* label = new ShadowLabel(QStringLiteral("ŠTATISTIKA"), &back);
    QFont f = label->font();
    f.setPixelSize(30);
    f.setBold(true);
    label->setFont(f);
    label->setShadowOffsetTwips(45, 60); // 3 and 4 pixels
    label->adjustToText();
    const QSize plain = QFontMetrics(f).boundingRect(QStringLiteral("ŠTATISTIKA")).size();
    // The shadow needs room of its own, 3 pixels across and 4 down, or it would be cut off at the
    // label's edge.
    EXPECT_GE(label->width(), plain.width() + 3);
    EXPECT_GE(label->height(), QFontMetrics(f).height() + 4);

    const QImage img = back.grab().toImage();
    int light = 0, black = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // The page's grey 0x40 lies between the two limits, so background pixels count as
            // neither letter nor shadow.
            if (qGray(c) > 0xC0)
                ++light;
            else if (qGray(c) < 0x18)
                ++black;
        }
    }
    EXPECT_GT(light, 50);
    EXPECT_GT(black, 20);
    // The page shows through around the letters.
    EXPECT_EQ(img.pixelColor(back.width() - 1, back.height() - 1), gui::kPageBack);
}

TEST(ShadowLabel, WrapsWithinItsWidth)
{
    ShadowLabel label(QStringLiteral("Počet dní na výpožičku a ďalšie nastavenia knižnice"));
    label.setWordWrap(true);
    const int oneLine = label.heightForWidth(2000);
    const int narrow = label.heightForWidth(80);
    // At 80 pixels the text must take at least two lines. The 4 pixels allow for height that is
    // not repeated with each line: if one line needs 20, the result must exceed 36.
    EXPECT_GT(narrow, 2 * oneLine - 4);
    EXPECT_TRUE(label.hasHeightForWidth());
}

class PageFrameTest : public ::testing::Test
{
protected:
    test::FakeMainWindow main;
    // Initialised from main, so it must be declared after it. Members are destroyed in reverse
    // order, which takes the page away before the page area it was given.
    PageFrame page{main, main.pageArea()};
};

TEST_F(PageFrameTest, SizeColoursAndCloseButton)
{
    EXPECT_EQ(page.size(), QSize(461, 305));
    EXPECT_EQ(page.palette().color(QPalette::Window), gui::kPageBack);
    EXPECT_EQ(page.palette().color(QPalette::WindowText), gui::kPageText);

    auto* close = page.findChild<QPushButton*>(QStringLiteral("cmdEnd"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close, page.closeButton());
    EXPECT_EQ(close->text(), QStringLiteral("x"));
    EXPECT_EQ(close->toolTip(), QStringLiteral(" Zatvor "));
    EXPECT_LE(close->geometry().right(), page.width());

    QSignalSpy closed(&page, &PageFrame::closeRequested);
    main.pageArea()->show();
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PageFrameTest, TitleAndLogo)
{
    ShadowLabel* title = page.setTitle(QStringLiteral("Konfigurácia knižnice "), 4200, 247);
    EXPECT_EQ(title->text(), QStringLiteral("Konfigurácia knižnice "));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->pos(), QPoint(280, 16));
    EXPECT_EQ(title->shadowDxTwips(), 15);
    EXPECT_EQ(title->shadowDyTwips(), 23);
    // A second call must reuse the label; a new one would leave the old title on the page as well.
    EXPECT_EQ(page.setTitle(QStringLiteral("Užívatelia "), 5355, 240, 15, 30), title);
    EXPECT_EQ(title->shadowDyTwips(), 30);

    QWidget* logo = page.placeLogo(4580, 3260);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("ImgLogo")), logo);
    EXPECT_EQ(logo->pos(), QPoint(305, 217));
    EXPECT_FALSE(logo->size().isEmpty());
    // A logo of 133 x 87 pixels at (305, 217) ends at column 437 and row 303, inside the 461 x 305
    // page.
    EXPECT_LE(logo->geometry().right(), page.width());
    EXPECT_LE(logo->geometry().bottom(), page.height());
}

TEST_F(PageFrameTest, MovingOverTheBarePageResetsHover)
{
    page.placeLogo();
    main.pageArea()->show();
    // Without mouse tracking Qt reports moves only while a button is held. The events below are
    // sent directly and would not reveal that, hence the separate check.
    ASSERT_TRUE(page.hasMouseTracking());
    // The event goes to the page whatever lies under the point, so the page has to judge by the
    // position.
    auto move = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(page.mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &e);
    };
    move(QPoint(10, 200));
    EXPECT_EQ(main.hoverResets(), 1);
    move(page.logo()->geometry().center()); // the logo belongs to the bare page
    EXPECT_EQ(main.hoverResets(), 2);
    move(page.closeButton()->geometry().center()); // a control is not the bare page
    EXPECT_EQ(main.hoverResets(), 2);
}

TEST(Pictures, SizesAndTransparency)
{
    const QPixmap logo = pictures::logoPixmap();
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(133, 87));
    const QImage img = logo.toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    // Image coordinates count device pixels, so the centre comes from the image's own size and not
    // from 133 x 87.
    EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255);

    const QImage normal = pictures::infoPixmap(false).toImage();
    const QImage lit = pictures::infoPixmap(true).toImage();
    EXPECT_EQ(pictures::infoPixmap(false).deviceIndependentSize().toSize(), QSize(20, 20));
    EXPECT_NE(normal, lit);

    const QIcon icon = pictures::windowIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

} // namespace
} // namespace brelova
