#pragma once

#include "common/Clock.h"
#include "common/MainWindowState.h"
#include "store/Library.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/TestServer.h"

#include <QStringList>
#include <memory>

class QWidget;

namespace brelova::test {

// The main window's shared state for page tests: real record sets on a temporary program
// folder, a fixed clock, scripted dialogs, and a help panel that records its texts. With
// BRELOVA_TEST_ENGINE=server (and a test server, see TestServer) the library's records are on
// a schema of their own on the server instead of the files in Data; the text files stay in
// Data.
class FakeMainWindow : public MainWindowState
{
public:
    explicit FakeMainWindow(QDate today = QDate(2003, 10, 15));
    ~FakeMainWindow() override;

    TempProgramFolder& folder() { return m_folder; }
    ScriptedDialogs& scripted() { return m_dialogs; }
    FixedClock& fixedClock() { return m_clock; }
    // The widget pages are created in (sized like the main window's page area).
    QWidget* pageArea() const { return m_area.get(); }

    // Sets up a school server folder (with all.mdb, Standardy.mdb) and opens Data2/Data3.
    QString enableServer();
    // Sets up a server folder whose two databases are the given ones (copies of Access files).
    QString useServer(std::unique_ptr<store::Database> pupils,
                      std::unique_ptr<store::Database> teachers);
    void setWorkDate(QDate d) { m_workDate = d; }
    void setUser(const QString& name) { m_user = name; }

    // Opens the library again with its text files in the table Subory of the titles'
    // database, as a server keeps them, instead of the data folder. Before any page is made.
    void keepTextFilesInTable();

    store::Library& library() { return *m_library; }
    // True when the records are on the test server (BRELOVA_TEST_ENGINE=server).
    static bool serverEngine();
    bool onServer() const { return m_server != nullptr; }
    // The connection string of the test server's schema; empty on the files.
    QString serverConnection() const { return m_server ? m_server->connection() : QString(); }
    // The library database of that kind as another workstation opens it: its own connection.
    std::unique_ptr<store::Database> elsewhere(store::DbKind kind) const;
    store::Database& titlesDb() { return m_library->titlesDb(); }
    store::Database& borrowersDb() { return m_library->borrowersDb(); }
    store::Database& loansDb() { return m_library->loansDb(); }

    store::RecordSet& Data1() override { return m_library->titles(); }
    store::RecordSet& Data4() override { return m_library->borrowers(); }
    store::RecordSet& Data5() override { return m_library->loans(); }
    store::RecordSet* Data2() override { return m_library->pupils(); }
    store::RecordSet* Data3() override { return m_library->teachers(); }

    store::DataFiles& files() const override { return m_library->files(); }
    QString programFolder() const override { return m_folder.path(); }
    QString LabDataPath() const override { return m_folder.dataPath(); }
    QString LabServerPath() const override { return m_serverPath; }
    QString LabUziv() const override { return m_user; }

    QDate workDate() const override { return m_workDate; }
    QString LblDatum() const override;
    QString LblSkRok() const override;

    QString LabExportHtmlEnd() const override { return m_exportFlag; }
    void setLabExportHtmlEnd(const QString& v) override { m_exportFlag = v; }

    void setHelpText(const QString& text) override;
    QString helpText() const override { return m_help; }
    bool helpVisible() const override { return m_helpVisible; }
    // Every text put into the help panel, in order.
    const QStringList& helpHistory() const { return m_helpHistory; }
    void hideHelp() { m_helpVisible = false; }

    void resetHover() override { ++m_hoverResets; }
    int hoverResets() const { return m_hoverResets; }

    Dialogs& dialogs() override { return m_dialogs; }
    const Clock& clock() const override { return m_clock; }

private:
    std::unique_ptr<store::Library> openOnServer();

    TempProgramFolder m_folder;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock;
    QDate m_workDate;
    QString m_user = QStringLiteral("knihovnik");
    QString m_serverPath = QStringLiteral("False");
    QString m_exportFlag = QStringLiteral("False");
    QString m_help;
    QStringList m_helpHistory;
    bool m_helpVisible = false;
    int m_hoverResets = 0;
    std::unique_ptr<QWidget> m_area;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<store::Library> m_library;
};

} // namespace brelova::test

// In a page test that only makes sense on the files in Data (file bytes, write protection):
// skips it when the records are on the server.
#define BRELOVA_FILES_ONLY()                                                                       \
    if (::brelova::test::FakeMainWindow::serverEngine())                                           \
    GTEST_SKIP() << "about the files in Data"

namespace brelova::test {

} // namespace brelova::test
