/*
 * Holds a window at a fixed outer size by filtering its own events. Show, move and resize events
 * lead to apply(), which derives the client size from the current frame, sets it and then calls
 * the layout callback.
 */
#include "app/FixedOuterSize.h"

#include <QEvent>
#include <QWidget>

namespace brelova {

FixedOuterSize::FixedOuterSize(QWidget* window, QSize outer, std::function<void()> laidOut)
    : QObject(window), m_window(window), m_outer(outer), m_laidOut(std::move(laidOut))
{
    window->installEventFilter(this);
}

void FixedOuterSize::apply()
{
    if (m_sizing)
        return;
    // Setting the size can deliver a resize event at once, which would come back here through the
    // filter; the flag ends that recursion.
    m_sizing = true;
    // With an outer size of 800x600 and a frame taking 16x39, the client area becomes 784x561.
    const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    const QSize client = (m_outer - frame).expandedTo(QSize(1, 1));
    if (m_window->minimumSize() != client || m_window->maximumSize() != client)
        m_window->setFixedSize(client);
    else if (m_window->size() != client)
        m_window->resize(client);
    m_laidOut();
    m_sizing = false;
}

bool FixedOuterSize::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move: // the window manager's frame becomes known only after showing
        if (!m_window->isMinimized())
            apply();
        break;
    case QEvent::Show:
        apply();
        break;
    case QEvent::WindowStateChange:
        if (m_window->windowState() & Qt::WindowMaximized)
            QMetaObject::invokeMethod(
                m_window,
                [w = m_window] { w->setWindowState(w->windowState() & ~Qt::WindowMaximized); },
                Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

} // namespace brelova
