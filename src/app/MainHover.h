#pragma once

#include <QObject>
#include <QPixmap>
#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace brelova {

// The main window's hover highlights: the navigation button under the mouse in bold until
// the mouse reaches another one, the date label cyan and bold and the info image highlighted
// while the mouse is over them, and both reset over the bottom bar and the page area. The
// button row and the help panel keep the highlights.
class MainHover : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        std::array<QPushButton*, 7> buttons{};
        QLabel* date = nullptr;
        QLabel* info = nullptr;
        QWidget* topBar = nullptr;
        QWidget* bottomBar = nullptr;
        QWidget* helpPanel = nullptr;
        QWidget* pageArea = nullptr;
    };

    MainHover(const Widgets& widgets, QObject* parent);

    // The date label and the info image back to normal.
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlightDate(bool on);

    Widgets m_w;
    QPixmap m_infoNormal, m_infoHighlighted;
};

} // namespace brelova
