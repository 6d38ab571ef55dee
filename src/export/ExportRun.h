#pragma once

#include "export/CatalogueExport.h"
#include "export/ExportSettings.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace brelova {
class Dialogs;
namespace store {
class Database;
class RecordSet;
} // namespace store
} // namespace brelova

namespace brelova::exporting {

// The titles' fields in the order of index "Titul" (sets that index on the record set).
std::vector<TitleRow> readTitles(store::RecordSet& titles);

// The open loans in the order of the loan index "Titul" (ties by ID), the order Closing leaves
// the loan record set in; manual exports use it too, so both give the same pages. Sets that
// index on the record set.
std::vector<LoanRow> readOpenLoans(store::RecordSet& loans);

// The title of the export's messages about files.
QString messageTitle();

// Where a path of the settings points: backslashes read as '/', a relative path taken from the
// program folder.
QString resolvePath(const QString& path, const QString& programFolder);

// The folder of a resolved target, ending in '/'.
QString folderOf(const QString& resolvedPath);

// True when a page may be written at that (resolved) path: not in the data folder, and in the
// program folder itself only an .htm or .html file, so no database, settings file or program
// can be overwritten by a mistyped target.
bool allowedTarget(const QString& resolvedPath, const QString& programFolder,
                   const QString& dataFolder);

struct ExportJob
{
    store::RecordSet* titles = nullptr;
    store::RecordSet* loans = nullptr;
    Settings settings;
    QString programFolder; // ending in '/'
    QString dataFolder;    // ending in '/'
    QDate workDate;
    QTime time;
    int loanDays = 10; // the administration's loan period
};

// The catalogue export: checks, builds the three pages and writes each one whole (a temporary
// file renamed over the old page). Failures are shown through the dialogs; true when all three
// pages were written.
bool runExport(const ExportJob& job, Dialogs& dialogs);

} // namespace brelova::exporting
