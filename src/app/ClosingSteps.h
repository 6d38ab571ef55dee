#pragma once

#include "app/PageStack.h"
#include "store/RecordCopy.h"

#include <QString>

class QWidget;

namespace brelova {

class Clock;
class Dialogs;
class MainWindowState;
namespace store {
class DataFiles;
class Library;
} // namespace store

// The steps of the main window's closing and of a restore that are not about its own widgets.
namespace closing {

// Fresh titles and loans record sets for the export; false without a library or when the
// store refuses (the export then cannot run; the login comes back regardless).
bool reopenForExport(store::Library* library);

// The export page opened anew through its factory: with the automatic-export flag at "True"
// its loading and activation export; then it unloads. Nothing without a factory.
void runExport(const PageStack::Factory& exportPage, MainWindowState& state, QWidget* area);

// The day's backup of the data folder; a failure is reported and never holds up the closing.
void runBackup(const QString& dataPath, store::DataFiles& files, const Clock& clock,
               Dialogs& dialogs, const store::LibraryTables& server = {});

// Puts the staged backup in place of the data folder (whose databases are closed), or of the
// records and text files on the server (`server`, with its `files`; the library still open),
// and says where the previous data went, or why it could not.
void swapInBackup(const QString& staged, const QString& dataPath, const Clock& clock,
                  Dialogs& dialogs, store::DataFiles* files = nullptr,
                  const store::LibraryTables& server = {});

} // namespace closing
} // namespace brelova
