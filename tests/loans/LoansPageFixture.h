#pragma once

#include "LoansFixture.h"
#include "loans/frmVypozicky.h"

#include <QApplication>
#include <memory>

namespace brelova::test {

// The loans page loaded and activated on the fake main window, as the main window brings it up.
inline std::unique_ptr<frmVypozicky> openLoansPage(FakeMainWindow& w)
{
    w.pageArea()->show();
    auto page = std::make_unique<frmVypozicky>(w, w.pageArea());
    page->show();
    QApplication::setActiveWindow(w.pageArea());
    page->activate();
    return page;
}

} // namespace brelova::test
