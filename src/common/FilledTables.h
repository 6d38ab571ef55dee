#pragma once

class QString;

namespace brelova {

class MainWindowState;

// The check before the loans, export and statistics pages: true when the title and the
// borrower tables both hold records; otherwise shows "Nemáš ešte naplnené tieto databázy:"
// naming the empty ones (or that a file could not be read) and gives false.
bool titlesAndBorrowersFilled(MainWindowState& state);

// "Databázu … sa nepodarilo prečítať.": a library file failed while a page read it.
void reportUnreadableDatabase(MainWindowState& state, const QString& file);

} // namespace brelova
