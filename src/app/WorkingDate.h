#pragma once

#include <QDate>
#include <QString>
#include <functional>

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

// The double click on the date label: asks for another working date until one is given
// (a wrong one ends it with a message, the date unchanged). A date in the same school year is
// taken; one in another year asks whether to end the program: Yes stores it for the next run
// and gives true (the main window closes), No keeps the shown school year and asks again.
// `show` puts a date and a school-year text on the labels at every step.
bool askChange(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QDate current,
               const QString& currentSchoolYear,
               const std::function<void(QDate date, const QString& schoolYear)>& show);

} // namespace workdate
} // namespace brelova
