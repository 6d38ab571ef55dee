/*
 * Stands in for the main window so that code written against MainWindowState can run in a
 * benchmark without a user or a real date. The constructor opens a library through openLibrary, on
 * the engine then current, and fixes the clock to a given work date. Record sets, databases and
 * files are all handed out from that one library, so writes through one accessor concern the same
 * data as the others, and the references must not outlive the state.
 */
#pragma once

#include "common/Clock.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/MainWindowState.h"
#include "store/Library.h"
#include "support/Engines.h"

#include <QString>

namespace brelova::bench {

// Answers every question with Yes and counts the messages.
class YesDialogs : public Dialogs
{
public:
    int messages = 0;
    void message(const QString&, Icon, const QString&) override { ++messages; }
    bool ask(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString& proposed, const QString&) override
    {
        // Accepts the proposed text unchanged, so an input never counts as cancelled, while the
        // two file choosers below return no file.
        return proposed;
    }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

// The main window's shared state on a program folder filled by brelova-demo, with the record
// sets' indexes as start-up leaves them; on the server, on the folder's copy there (Engines.h).
class BenchState : public MainWindowState
{
public:
    BenchState(const QString& folder, QDate workDate)
        : m_folder(folder.endsWith(u'/') ? folder : folder + u'/'),
          m_library(openLibrary(m_folder)), m_clock(workDate)
    {
    }

    store::RecordSet& Data1() override { return m_library->titles(); }
    store::RecordSet& Data4() override { return m_library->borrowers(); }
    store::RecordSet& Data5() override { return m_library->loans(); }
    // Two of the record sets do not exist here, so callers must test these pointers before use.
    store::RecordSet* Data2() override { return nullptr; }
    store::RecordSet* Data3() override { return nullptr; }
    store::DataFiles& files() const override { return m_library->files(); }
    QString programFolder() const override { return m_folder; }
    // Relies on the constructor having ended the folder with a slash.
    QString LabDataPath() const override { return m_folder + QStringLiteral("Data/"); }
    QString LabServerPath() const override { return QStringLiteral("False"); }
    QString LabUziv() const override { return QStringLiteral("bench"); }
    QDate workDate() const override { return m_clock.today(); }
    QString LblDatum() const override { return dates::text(m_clock.today()); }
    QString LblSkRok() const override { return dates::schoolYear(m_clock.today()); }
    QString LabExportHtmlEnd() const override { return QStringLiteral("False"); }
    void setLabExportHtmlEnd(const QString&) override {}
    void setHelpText(const QString& text) override { m_help = text; }
    QString helpText() const override { return m_help; }
    bool helpVisible() const override { return !m_help.isEmpty(); }
    void resetHover() override {}
    Dialogs& dialogs() override { return m_dialogs; }
    const Clock& clock() const override { return m_clock; }

    store::Database& titlesDb() { return m_library->titlesDb(); }
    store::Database& borrowersDb() { return m_library->borrowersDb(); }
    store::Database& loansDb() { return m_library->loansDb(); }
    YesDialogs& yes() { return m_dialogs; }

private:
    // Must stay ahead of m_library: members are initialised in this order, and opening the library
    // reads the folder.
    QString m_folder;
    std::unique_ptr<store::Library> m_library;
    FixedClock m_clock;
    YesDialogs m_dialogs;
    QString m_help;
};

} // namespace brelova::bench
