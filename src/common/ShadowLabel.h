#pragma once

#include <QColor>
#include <QWidget>

namespace brelova {

// A text on dark ground drawn twice: a black copy shifted right and down, and the light text
// over it. The offsets are in twips (30 and 30 unless set). The background stays transparent,
// so the label shows the page behind it.
class ShadowLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ShadowLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setShadowOffsetTwips(int dx, int dy);
    int shadowDxTwips() const { return m_dx; }
    int shadowDyTwips() const { return m_dy; }
    void setTextColour(const QColor& c);
    QColor textColour() const { return m_colour; }
    void setWordWrap(bool on);
    bool wordWrap() const { return m_wrap; }
    void setAlignment(Qt::Alignment a);
    // Sizes the widget to its text (for single-line captions).
    void adjustToText();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;

private:
    int textFlags() const;
    // Size of the light text alone, laid out in at most `width` pixels when wrapping.
    QSize textSize(int width) const;

    QString m_text;
    QColor m_colour;
    int m_dx = 30;
    int m_dy = 30;
    bool m_wrap = false;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignTop;
};

} // namespace brelova
