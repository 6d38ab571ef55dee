#pragma once

#include <QColor>
#include <QWidget>

namespace brelova {

// A text on dark ground drawn twice: a black copy shifted right and down, and the light text
// over it. The offsets are in twips (30 and 30 on most pages).
class ShadowLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ShadowLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setShadowOffsetTwips(int dx, int dy);
    void setTextColour(const QColor& c);
    void setWordWrap(bool on);
    void setAlignment(Qt::Alignment a);
    // Sizes the widget to its text (for single-line captions).
    void adjustToText();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_text;
    QColor m_colour;
    int m_dx = 2;
    int m_dy = 2;
    bool m_wrap = false;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignTop;
};

} // namespace brelova
