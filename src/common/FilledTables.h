#pragma once

class QString;

namespace brelova {

class MainWindowState;
namespace store {
class StoreError;
}

// The check before the loans, export and statistics pages: true when the title and the
// borrower tables both hold records; otherwise shows "Nemáš ešte naplnené tieto databázy:"
// naming the empty ones (or that a file could not be read) and gives false.
bool titlesAndBorrowersFilled(MainWindowState& state);

// The store's sentence for a library file that failed while a page read it.
void reportUnreadableDatabase(MainWindowState& state, const store::StoreError& e);

} // namespace brelova
