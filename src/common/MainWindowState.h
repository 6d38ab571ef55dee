#pragma once

#include <QDate>
#include <QString>

namespace brelova {

namespace store {
class DataFiles;
class RecordSet;
} // namespace store
class Dialogs;
class Clock;

// What the main window shares with its pages: the record sets, folders, working date, user,
// help panel and automatic-export flag. Pages receive it in their constructor and never meet
// each other except through it.
class MainWindowState
{
public:
    virtual ~MainWindowState() = default;

    // Shared record sets: titles (Knihy), borrowers (Uzivatelia), loans (Vypozicky).
    virtual store::RecordSet& Data1() = 0;
    virtual store::RecordSet& Data4() = 0;
    virtual store::RecordSet& Data5() = 0;
    // Pupils (ziaci) and teachers (Ucitelia) of the school server; null without a server.
    virtual store::RecordSet* Data2() = 0;
    virtual store::RecordSet* Data3() = 0;

    // The data folder's text files (id.inf, the lists, the logs, Admin.inf), wherever the
    // library keeps them.
    virtual store::DataFiles& files() const = 0;

    // The program folder, ending in '/'.
    virtual QString programFolder() const = 0;
    // The data folder, ending in '/'.
    virtual QString LabDataPath() const = 0;
    // The server folder as read from the pointer file, or "False".
    virtual QString LabServerPath() const = 0;
    // The school server was found and its pupils and teachers are open.
    bool serverAvailable()
    {
        return LabServerPath() != QLatin1String("False") && Data2() && Data3();
    }
    // Name of the logged-in user.
    virtual QString LabUziv() const = 0;

    // Working date, its text (d.M.yyyy) and the school-year text (may be empty).
    virtual QDate workDate() const = 0;
    virtual QString LblDatum() const = 0;
    virtual QString LblSkRok() const = 0;

    // Automatic-export flag, "True" only while the main window closes.
    virtual QString LabExportHtmlEnd() const = 0;
    virtual void setLabExportHtmlEnd(const QString& value) = 0;

    // Help panel: setting a text shows it and hides it five seconds after the last change.
    virtual void setHelpText(const QString& text) = 0;
    virtual QString helpText() const = 0;
    virtual bool helpVisible() const = 0;

    // Resets the hover highlights of the main window (date label, info image).
    virtual void resetHover() = 0;

    // The administration page's settings (Admin.inf of the data files), read when asked, so
    // a change on the page reaches the next due date at once: the days from lending to the
    // due date (10 by default) and the library's name (empty when not set).
    virtual int loanDays() const;
    virtual QString libraryName() const;

    virtual Dialogs& dialogs() = 0;
    virtual const Clock& clock() const = 0;
};

} // namespace brelova
