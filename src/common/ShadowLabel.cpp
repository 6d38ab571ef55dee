/*
 * Paints one text twice and tells layouts how much room both copies need. The setters store a
 * value, then call updateGeometry() if it can change the size and update() for the repaint.
 * textSize() measures the light text alone; sizeHint() and heightForWidth() add the shadow offset
 * to it, and paintEvent() takes the offset off the widget's area again. Measuring and painting
 * share textFlags(), so that the lines break at the same places in both.
 */
#include "common/ShadowLabel.h"

#include "common/Gui.h"

#include <QEvent>
#include <QPainter>

namespace brelova {

ShadowLabel::ShadowLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_colour(gui::kPageText)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ShadowLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ShadowLabel::setShadowOffsetTwips(int dx, int dy)
{
    m_dx = dx;
    m_dy = dy;
    updateGeometry();
    update();
}

void ShadowLabel::setTextColour(const QColor& c)
{
    m_colour = c;
    update();
}

void ShadowLabel::setWordWrap(bool on)
{
    m_wrap = on;
    // sizePolicy() returns a copy, so the changed policy has to be set back.
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(on);
    setSizePolicy(sp);
    updateGeometry();
    update();
}

void ShadowLabel::setAlignment(Qt::Alignment a)
{
    m_align = a;
    update();
}

void ShadowLabel::adjustToText()
{
    resize(sizeHint());
}

int ShadowLabel::textFlags() const
{
    return int(m_align) | (m_wrap ? Qt::TextWordWrap : 0);
}

QSize ShadowLabel::textSize(int width) const
{
    const QFontMetrics fm = fontMetrics();
    // An empty label still claims the height of one line, so a layout does not jump when text
    // arrives.
    if (m_text.isEmpty())
        return QSize(0, fm.height());
    // The width is at least 1 because callers subtract the shadow offset, which can leave zero or
    // less. The 100000 stands for no limit in that direction.
    const QRect r =
        m_wrap ? fm.boundingRect(QRect(0, 0, std::max(width, 1), 100000), textFlags(), m_text)
               : fm.boundingRect(QRect(0, 0, 100000, 100000), textFlags(), m_text);
    return QSize(r.width(), std::max(r.height(), fm.height()));
}

QSize ShadowLabel::sizeHint() const
{
    const int dx = gui::twips(m_dx);
    const int dy = gui::twips(m_dy);
    // A wrapping label keeps the width it has; before it has one it proposes a sensible line.
    const int width = m_wrap
                          ? (testAttribute(Qt::WA_Resized) ? this->width() - dx
                                                           : fontMetrics().averageCharWidth() * 40)
                          : 0;
    // For a wrapping label that has been sized, the width passed here is already less the offset,
    // which is added back below: 200 pixels with an offset of 2 are measured at 198 and proposed
    // as 200 at most for text that fits. Without wrapping the width is ignored.
    const QSize s = textSize(width);
    return QSize(s.width() + dx, s.height() + dy);
}

QSize ShadowLabel::minimumSizeHint() const
{
    if (!m_wrap)
        return sizeHint();
    // A wrapping label may shrink to about four characters on one line; one that does not wrap
    // needs its full text.
    return QSize(fontMetrics().averageCharWidth() * 4 + gui::twips(m_dx),
                 fontMetrics().height() + gui::twips(m_dy));
}

int ShadowLabel::heightForWidth(int width) const
{
    const int dx = gui::twips(m_dx);
    return textSize(width - dx).height() + gui::twips(m_dy);
}

void ShadowLabel::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    const int dx = gui::twips(m_dx);
    const int dy = gui::twips(m_dy);
    // Leaves room for the shadow at the right and bottom: in 200 by 40 pixels with offsets of 2,
    // the light text gets 198 by 38 and the shadow the same area moved by 2, ending at the edge.
    const QRect textRect = rect().adjusted(0, 0, -std::max(dx, 0), -std::max(dy, 0));
    p.setFont(font());
    p.setPen(Qt::black);
    p.drawText(textRect.translated(dx, dy), textFlags(), m_text);
    // The light text comes second so that it covers the shadow where they overlap.
    p.setPen(m_colour);
    p.drawText(textRect, textFlags(), m_text);
}

void ShadowLabel::changeEvent(QEvent* e)
{
    // Another font changes the metrics behind every size computed here.
    if (e->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(e);
}

} // namespace brelova
