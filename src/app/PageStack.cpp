/*
 * Creates pages on demand and keeps them in a stacking list whose last entry is the front page.
 * show() fills a button's slot and brings the page forward; a page's own close request removes it
 * and activates the one behind. Guarded pointers let deleted pages read as null, so the list is
 * searched past empty entries.
 */
#include "app/PageStack.h"

#include "common/PageFrame.h"

#include <QWidget>

namespace brelova {

PageStack::PageStack(MainWindowState& state, QWidget* area, std::array<Factory, kButtons> factories)
    : QObject(area), m_state(state), m_area(area), m_factories(std::move(factories))
{
}

PageStack::~PageStack() = default;

void PageStack::setStartPage(PageFrame* start)
{
    m_start = start;
    m_start->move(0, 0);
    m_start->show();
    m_zOrder.append(m_start);
}

PageFrame* PageStack::front() const
{
    for (auto it = m_zOrder.crbegin(); it != m_zOrder.crend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

void PageStack::show(int i)
{
    QPointer<PageFrame>& slot = m_pages.at(size_t(i));
    if (!slot) {
        const Factory& make = m_factories.at(size_t(i));
        if (!make)
            return;
        PageFrame* p = make(m_state, m_area);
        if (!p)
            return;
        slot = p;
        connect(p, &PageFrame::closeRequested, this, [this, p] { close(p); });
        Q_EMIT opened(p);
    }
    bringToFront(slot);
}

void PageStack::bringToFront(PageFrame* p)
{
    // Worked out before the list is reordered, since afterwards the page is in front in any case.
    const bool wasFront = front() == p && p->isVisible();
    m_zOrder.removeAll(p);
    m_zOrder.append(p);
    p->move(0, 0);
    for (const QPointer<PageFrame>& behind : m_zOrder)
        if (behind && behind != p)
            behind->sendBehind();
    p->bringForward();
    if (!wasFront)
        p->activate();
}

void PageStack::close(PageFrame* p)
{
    // Once frozen, a close request leaves the slots and the list alone, which closeAll() walks.
    if (m_frozen)
        return;
    const bool wasFront = front() == p;
    for (auto& slot : m_pages)
        if (slot == p)
            slot = nullptr;
    m_zOrder.removeAll(p);
    p->hide();
    // Deleted once its own signal has returned.
    p->deleteLater();
    if (wasFront)
        if (PageFrame* f = front()) {
            f->bringForward();
            f->activate();
        }
}

void PageStack::closeAll()
{
    for (auto it = m_zOrder.rbegin(); it != m_zOrder.rend(); ++it) {
        PageFrame* p = it->data();
        if (p && p != m_start)
            p->closing();
    }
    // Deleted at once, after every page has run its closing steps, so those steps can still find
    // the other pages.
    for (auto& slot : m_pages) {
        delete slot.data();
        slot = nullptr;
    }
    // The start page is the one entry that stays.
    m_zOrder.removeIf([this](const QPointer<PageFrame>& p) { return !p || p != m_start; });
}

void PageStack::destroyAll()
{
    // Pages closed by their "x" may still wait for their deferred deletion.
    qDeleteAll(m_area->findChildren<PageFrame*>(Qt::FindDirectChildrenOnly));
    m_pages.fill(nullptr);
    m_start = nullptr;
    m_zOrder.clear();
}

} // namespace brelova
