#pragma once

#include "common/PageFrame.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

class QWidget;

namespace brelova {

class MainWindowState;
class PageFrame;

// The pages of the main window's page area: opens the page of a navigation button on first
// use through its factory, keeps the open ones in front-to-back order, brings one to the
// front (activating it when it was not in front), and closes one or all of them.
class PageStack : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<PageFrame*(MainWindowState&, QWidget* parent)>;
    static constexpr int kButtons = 6;

    PageStack(MainWindowState& state, QWidget* area, std::array<Factory, kButtons> factories);
    ~PageStack() override;

    void setFactory(int i, Factory factory) { m_factories.at(size_t(i)) = std::move(factory); }
    const Factory& factory(int i) const { return m_factories.at(size_t(i)); }
    // The start page: always open, behind the others.
    void setStartPage(PageFrame* start);
    PageFrame* startPage() const { return m_start; }
    // The open page of button i, or null.
    PageFrame* page(int i) const { return m_pages.at(size_t(i)).data(); }
    PageFrame* front() const;

    // Opens (when needed) and brings to the front the page of button i; nothing without a
    // factory.
    void show(int i);
    // Every open page but the start page runs its closing steps, the front one first, and
    // goes.
    void closeAll();
    // Deletes every page, the start page too (the record sets are about to close).
    void destroyAll();
    // No more page closes itself from now on (the main window is closing).
    void freeze() { m_frozen = true; }

Q_SIGNALS:
    // A page was created through its factory.
    void opened(PageFrame* page);

private:
    void bringToFront(PageFrame* p);
    void close(PageFrame* p);

    MainWindowState& m_state;
    QWidget* m_area;
    std::array<Factory, kButtons> m_factories;
    std::array<QPointer<PageFrame>, kButtons> m_pages;
    // Open pages, the front one last.
    QList<QPointer<PageFrame>> m_zOrder;
    PageFrame* m_start = nullptr;
    bool m_frozen = false;
};

} // namespace brelova
