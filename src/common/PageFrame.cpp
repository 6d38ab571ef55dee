/*
 * Builds the common page surface in its constructor and adds title and logo only when a page asks
 * for them. sendBehind() and bringForward() work as a pair through m_lastFocus: hiding records the
 * focused control, and showing returns to it or picks the first usable one. Mouse moves over the
 * bare page end in the shared state's resetHover(), unless a page overrides bareMouseMove().
 */
#include "common/PageFrame.h"

#include "common/Gui.h"
#include "common/MainWindowState.h"
#include "common/Pictures.h"
#include "common/ShadowLabel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace brelova {

PageFrame::PageFrame(MainWindowState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    gui::placeTwips(this, 0, 0, kWidthTwips, kHeightTwips);
    gui::setColours(this, gui::kPageBack, gui::kPageText);
    setMouseTracking(true);

    m_close = new QPushButton(QStringLiteral("x"), this);
    m_close->setObjectName(QStringLiteral("cmdEnd"));
    m_close->setToolTip(QStringLiteral(" Zatvor "));
    m_close->setAccessibleName(QStringLiteral("Zatvor"));
    // Tab reaches the button, but a click on it leaves the focus with the control in use.
    m_close->setFocusPolicy(Qt::TabFocus);
    gui::placeTwips(m_close, 6480, 240, 255, 255);
    connect(m_close, &QPushButton::clicked, this, &PageFrame::closeRequested);
}

void PageFrame::sendBehind()
{
    // Read before hide(), which takes the focus away from a control inside the page.
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        m_lastFocus = focus;
    hide();
}

void PageFrame::bringForward()
{
    // Shown first, because the visibility tests below fail for every control while the page is
    // hidden.
    show();
    raise();
    QWidget* focus = QApplication::focusWidget();
    if (m_lastFocus && isAncestorOf(m_lastFocus) && m_lastFocus->isVisible() &&
        m_lastFocus->isEnabled()) {
        m_lastFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focus && isAncestorOf(focus))
        return;
    // The first control in tab order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // The chain runs through the whole window, so controls outside the page are skipped. The
        // bit test accepts StrongFocus but not ClickFocus.
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

ShadowLabel* PageFrame::setTitle(const QString& text, int leftTwips, int topTwips,
                                 int shadowDxTwips, int shadowDyTwips)
{
    if (!m_title) {
        m_title = new ShadowLabel(text, this);
        m_title->setObjectName(QStringLiteral("Label2"));
        gui::setBold(m_title, true);
        // Part of the bare page for the mouse: moving over the title resets the hover too.
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_title->setText(text);
    m_title->setShadowOffsetTwips(shadowDxTwips, shadowDyTwips);
    m_title->adjustToText();
    m_title->move(gui::twips(leftTwips), gui::twips(topTwips));
    // A child created after its page became visible stays hidden until it is shown.
    m_title->show();
    return m_title;
}

QWidget* PageFrame::placeLogo(int leftTwips, int topTwips)
{
    if (!m_logo) {
        m_logo = new QLabel(this);
        m_logo->setObjectName(QStringLiteral("ImgLogo"));
        m_logo->setPixmap(pictures::logoPixmap());
        m_logo->setAttribute(Qt::WA_TranslucentBackground);
        m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_logo->adjustSize();
    }
    m_logo->move(gui::twips(leftTwips), gui::twips(topTwips));
    m_logo->show();
    return m_logo;
}

QWidget* PageFrame::logo() const
{
    return m_logo;
}

void PageFrame::mouseMoveEvent(QMouseEvent* e)
{
    // Moves over a control that ignored them arrive here too; only the bare page resets.
    if (!childAt(e->position().toPoint()))
        bareMouseMove();
    // The main window behind the page must not see the page's moves as its own.
    e->accept();
}

void PageFrame::bareMouseMove()
{
    m_state.resetHover();
}

// Only direct children are switched, and deeper controls follow their parent. An editor nested
// inside another child would be disabled along with it.
void PageFrame::coverPage(const QWidget* editor, bool covered)
{
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w != editor)
            w->setEnabled(!covered);
    }
}

} // namespace brelova
