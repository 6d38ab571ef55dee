#pragma once

#include <QDate>
#include <QString>

namespace brelova {

class Clock;
class Dialogs;

namespace workdate {

// The stored working date: changedate.inf in the program folder.
QString changeDateFile(const QString& programFolder);

// Settles the working date of a run. A stored date is used for the run; the file is deleted
// when the stored date lies in today's school year or the user does not want it next time. A
// file without a date in its first line is deleted with a message, and today is used.
QDate settle(const QString& programFolder, const Clock& clock, Dialogs& dialogs);

// Stores the date as the only line of changedate.inf (replacing the file atomically).
bool store(const QString& programFolder, const QString& dateText);

} // namespace workdate
} // namespace brelova
