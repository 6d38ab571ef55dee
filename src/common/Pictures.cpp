/*
 * Draws the logo, the info image and the window icon with QPainter at run time. Logo and info
 * image start from blank(), which doubles the pixels but lets the drawing code work in logical
 * sizes; the icon paints plain pixmaps, one per size. Logo and icon share drawBook(), which lays
 * cover, leaves, top pages, text lines, letter, spine and ribbon over each other in that order and
 * takes its measures from the given area.
 */
#include "common/Pictures.h"

#include "common/Gui.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace brelova::pictures {

namespace {

// Device pixels per logical pixel in pixmaps from blank(): the 133 x 87 logo holds 266 x 174
// pixels.
constexpr qreal kRatio = 2.0;

const QColor kCover(0x8B, 0x1E, 0x2D);
const QColor kCoverDark(0x5E, 0x12, 0x1C);
const QColor kPaper(0xF7, 0xF0, 0xDE);
const QColor kPaperShade(0xE2, 0xD6, 0xB8);
const QColor kInk(0x6E, 0x64, 0x52);
const QColor kGold(0xE0, 0xB0, 0x3A);

QPixmap blank(QSize logical)
{
    QPixmap pm(logical * kRatio);
    pm.setDevicePixelRatio(kRatio);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    return pm;
}

// One page of the open book: from the spine out to the edge, with a gentle sag at the top.
QPainterPath pagePath(const QRectF& r, bool left, qreal sag)
{
    // The spine is the right side of a left page and the left side of a right page, so the same
    // curves serve both, mirrored.
    const qreal spine = left ? r.right() : r.left();
    const qreal edge = left ? r.left() : r.right();
    const qreal mid = (spine + edge) / 2;
    QPainterPath p;
    // With a sag of 8, the top starts 8 below r.top() at the spine and reaches r.top() at the
    // outer edge, while the bottom lies 8 higher at the edge than at the spine.
    p.moveTo(spine, r.top() + sag);
    p.cubicTo(mid, r.top() - sag * 0.4, mid, r.top() - sag * 0.2, edge, r.top());
    p.lineTo(edge, r.bottom() - sag);
    p.cubicTo(mid, r.bottom() - sag * 1.2, mid, r.bottom() - sag * 0.6, spine, r.bottom());
    p.closeSubpath();
    return p;
}

// The open book filling `area`; the letter B on the right page when `letter`.
void drawBook(QPainter& p, const QRectF& area, bool letter, bool lines)
{
    const qreal w = area.width();
    const qreal h = area.height();
    const qreal sag = h * 0.1;
    const qreal cx = area.center().x();

    // The cover shows below and beside the pages.
    QPainterPath cover;
    const QRectF cov = area.adjusted(0, h * 0.14, 0, 0);
    cover.moveTo(cx, cov.bottom());
    cover.cubicTo(cx - w * 0.2, cov.bottom() - sag * 1.3, cov.left() + w * 0.1, cov.bottom() - sag,
                  cov.left(), cov.bottom() - sag * 0.8);
    cover.lineTo(cov.left(), cov.top() + sag);
    cover.lineTo(cov.right(), cov.top() + sag);
    cover.lineTo(cov.right(), cov.bottom() - sag * 0.8);
    cover.cubicTo(cov.right() - w * 0.1, cov.bottom() - sag, cx + w * 0.2, cov.bottom() - sag * 1.3,
                  cx, cov.bottom());
    cover.closeSubpath();
    QLinearGradient coverFill(cov.topLeft(), cov.bottomLeft());
    coverFill.setColorAt(0, kCover);
    coverFill.setColorAt(1, kCoverDark);
    p.setPen(Qt::NoPen);
    p.setBrush(coverFill);
    p.drawPath(cover);

    const qreal inset = w * 0.04;
    const QRectF pages = area.adjusted(inset, 0, -inset, -h * 0.08);
    // The stacked leaves under the top pages.
    for (int k = 3; k >= 1; --k) {
        // The deepest leaf comes first, so each later one covers it except for a thin strip. Its
        // shift of 0.075 h just fits the 0.08 h left free under the pages.
        const qreal d = k * h * 0.025;
        p.setBrush(k % 2 ? kPaperShade : kPaper);
        p.drawPath(pagePath(
            QRectF(pages.left(), pages.top() + d, pages.width() / 2, pages.height()), true, sag));
        p.drawPath(
            pagePath(QRectF(cx, pages.top() + d, pages.width() / 2, pages.height()), false, sag));
    }
    const QRectF leftPage(pages.left(), pages.top(), pages.width() / 2, pages.height());
    const QRectF rightPage(cx, pages.top(), pages.width() / 2, pages.height());
    for (const bool left : {true, false}) {
        const QRectF& r = left ? leftPage : rightPage;
        // The gradient runs from spine to edge on either page, so the shading in its first 18
        // percent falls in the fold.
        QLinearGradient fill(left ? r.topRight() : r.topLeft(), left ? r.topLeft() : r.topRight());
        fill.setColorAt(0, kPaperShade);
        fill.setColorAt(0.18, kPaper);
        fill.setColorAt(1, kPaper);
        p.setBrush(fill);
        p.setPen(QPen(kPaperShade.darker(130), std::max(0.6, w / 180)));
        p.drawPath(pagePath(r, left, sag));
    }

    if (lines) {
        // Lines of text on the left page, following the sag of the page.
        p.setPen(QPen(kInk, std::max(0.8, h / 45), Qt::SolidLine, Qt::RoundCap));
        const int count = 5;
        for (int i = 0; i < count; ++i) {
            // Below the sag, the lines start at 16 percent of the page height and step by 14,
            // which puts the fifth at 72. That last one ends early, like a paragraph.
            const qreal y = leftPage.top() + sag + leftPage.height() * (0.16 + i * 0.14);
            const qreal x0 = leftPage.left() + leftPage.width() * 0.16;
            const qreal x1 = leftPage.right() - leftPage.width() * (i == count - 1 ? 0.45 : 0.14);
            p.drawLine(QPointF(x0, y - sag * 0.3), QPointF(x1, y));
        }
    }

    if (letter) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setStyleHint(QFont::Serif);
        f.setBold(true);
        f.setPixelSize(int(rightPage.height() * 0.72));
        p.setFont(f);
        const QRectF box = rightPage.adjusted(0, sag * 0.7, 0, -sag * 0.4);
        // A translucent black copy goes down first, shifted slightly right and down, so the letter
        // drawn over it seems to cast a shadow.
        p.setPen(QColor(0, 0, 0, 60));
        p.drawText(box.translated(w / 160, h / 120), Qt::AlignCenter, QStringLiteral("B"));
        p.setPen(kCover);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("B"));
    }

    // The spine and a ribbon bookmark.
    p.setPen(QPen(kPaperShade.darker(160), std::max(0.8, w / 150)));
    p.drawLine(QPointF(cx, pages.top() + sag), QPointF(cx, pages.bottom()));
    QPainterPath ribbon;
    const qreal rw = w * 0.035;
    const qreal top = pages.bottom() - sag * 0.5;
    ribbon.moveTo(cx + rw * 0.3, top);
    ribbon.lineTo(cx + rw * 1.3, top);
    ribbon.lineTo(cx + rw * 1.3, area.bottom());
    // This point, raised between the two lower corners, cuts the notch in the ribbon's end.
    ribbon.lineTo(cx + rw * 0.8, area.bottom() - h * 0.05);
    ribbon.lineTo(cx + rw * 0.3, area.bottom());
    ribbon.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawPath(ribbon);
}

} // namespace

QPixmap logoPixmap()
{
    const QSize size(gui::twips(2000), gui::twips(1300));
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The book takes 129 x 81 of the 133 x 87 pixels, leaving 2 free at the left, right and bottom
    // and 4 at the top, where the page curves rise slightly above the area.
    drawBook(p, QRectF(QPointF(2, 4), QSizeF(size) - QSizeF(4, 6)), true, true);
    return pm;
}

QPixmap infoPixmap(bool highlighted)
{
    const int side = gui::twips(300);
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 so the ring stays inside the pixmap: the 1.6 wide pen reaches 0.8 beyond the
    // circle.
    const QRectF circle = QRectF(0, 0, side, side).adjusted(1, 1, -1, -1);
    QRadialGradient fill(circle.center() - QPointF(side * 0.15, side * 0.2), side * 0.75);
    fill.setColorAt(0, highlighted ? QColor(0x8C, 0xC4, 0xFF) : QColor(0x4F, 0x8F, 0xD6));
    fill.setColorAt(1, highlighted ? QColor(0x2F, 0x7A, 0xD8) : QColor(0x1C, 0x4E, 0x8E));
    p.setBrush(fill);
    p.setPen(highlighted ? QPen(kGold, 1.6) : QPen(QColor(0x10, 0x30, 0x60), 1));
    p.drawEllipse(circle);
    // The "i" drawn as shapes, so it looks the same with any font.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal c = side / 2.0;
    const qreal stem = side * 0.14;
    p.drawEllipse(QPointF(c, side * 0.29), stem * 0.62, stem * 0.62);
    p.drawRoundedRect(QRectF(c - stem / 2, side * 0.42, stem, side * 0.36), stem * 0.3, stem * 0.3);
    return pm;
}

QIcon windowIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QLinearGradient tile(0, 0, 0, side);
        tile.setColorAt(0, kCover.lighter(115));
        tile.setColorAt(1, kCoverDark);
        p.setBrush(tile);
        p.drawRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
        const qreal m = side * 0.12;
        // Small sizes drop detail: 16 and 24 show the bare book, 32 adds the letter, and from 48
        // up the text lines appear too.
        drawBook(p, QRectF(m, side * 0.2, side - 2 * m, side * 0.62), side >= 32, side >= 48);
        // Painting ends before the icon takes the pixmap, which should not be shared while a
        // painter is active on it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace brelova::pictures
