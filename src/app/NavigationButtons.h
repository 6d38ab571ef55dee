#pragma once

#include <QString>
#include <array>

namespace brelova {

// A navigation button of the main window: its caption and its Tag, the name of the right
// that enables it (empty for "K&ONIEC").
struct NavigationButton
{
    QString caption;
    QString tag;
};

// cmd(0) to cmd(6), in index order.
const std::array<NavigationButton, 7>& navigationButtons();

} // namespace brelova
