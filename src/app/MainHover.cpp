/*
 * Watches mouse events of the buttons, labels and bars through one event filter and changes their
 * look to match. Each watched widget falls into one of three groups: a button, a highlightable
 * label, or a background that either resets the highlights or keeps them. The return value decides
 * whether a mouse move goes on to the widget and its parents.
 */
#include "app/MainHover.h"

#include "common/Gui.h"
#include "common/Pictures.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace brelova {

MainHover::MainHover(const Widgets& widgets, QObject* parent)
    : QObject(parent), m_w(widgets), m_infoNormal(pictures::infoPixmap(false)),
      m_infoHighlighted(pictures::infoPixmap(true))
{
    m_w.info->setPixmap(m_infoNormal);
    // The size is taken in device-independent pixels, so a 64-pixel image at ratio 2 gives a
    // 32-pixel label.
    m_w.info->setFixedSize(m_infoNormal.deviceIndependentSize().toSize());
    for (QWidget* w : m_w.buttons)
        w->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(m_w.date), static_cast<QWidget*>(m_w.info), m_w.topBar,
                       m_w.bottomBar, m_w.helpPanel, m_w.pageArea})
        w->installEventFilter(this);
}

void MainHover::highlightDate(bool on)
{
    gui::setTextColour(m_w.date, on ? Qt::cyan : Qt::white);
    gui::setBold(m_w.date, on);
}

void MainHover::reset()
{
    highlightDate(false);
    m_w.info->setPixmap(m_infoNormal);
}

bool MainHover::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Moves count as entering too, so a highlight lost while the mouse stays over the widget
    // returns at its next move.
    const bool entered = type == QEvent::Enter || type == QEvent::MouseMove;
    for (int i = 0; i < int(m_w.buttons.size()); ++i)
        if (watched == m_w.buttons[size_t(i)]) {
            if (entered)
                gui::boldOnly(m_w.buttons, i);
            return false;
        }
    if (watched == m_w.date || watched == m_w.info) {
        if (!entered)
            return false;
        if (watched == m_w.date)
            highlightDate(true);
        else
            m_w.info->setPixmap(m_infoHighlighted);
        // Kept here: the bar underneath would reset the highlight.
        return type == QEvent::MouseMove;
    }
    // For the backgrounds an Enter event does nothing; the reset waits for a move.
    if (type != QEvent::MouseMove)
        return false;
    if (watched == m_w.bottomBar || watched == m_w.pageArea)
        reset();
    // The button row and the help panel (with the help text) keep the highlights: their moves
    // must not reach the window's background behind them either.
    return watched == m_w.topBar || watched == m_w.helpPanel;
}

} // namespace brelova
