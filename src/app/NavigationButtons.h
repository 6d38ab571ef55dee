#pragma once

#include <QString>
#include <array>

namespace brelova {

class Dialogs;
namespace store {
class RecordSet;
}

// A navigation button of the main window: its caption and its Tag, the name of the right
// that enables it (empty for "K&ONIEC").
struct NavigationButton
{
    QString caption;
    QString tag;
};

// cmd(0) to cmd(6), in index order.
const std::array<NavigationButton, 7>& navigationButtons();

namespace navigation {
// The check before the loans, export and statistics pages: false, after the message naming
// what is still empty (or the database that could not be read), while the titles or the
// borrowers table holds no record.
bool databasesFilled(store::RecordSet& titles, store::RecordSet& borrowers, Dialogs& dialogs);
} // namespace navigation

} // namespace brelova
