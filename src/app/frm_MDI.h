#pragma once

#include "access/Rights.h"
#include "app/HelpPanel.h"
#include "app/InfoTexts.h"
#include "app/MainHover.h"
#include "app/PageStack.h"
#include "app/StartUp.h"
#include "common/MainWindowState.h"
#include "store/Library.h"
#include "store/RecordCopy.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;

namespace brelova {

class FixedOuterSize;
class PageFrame;
class frmBalank;
class frmInfo;

// The main window: the frame of a user's work from a good password until "K&ONIEC". It runs
// start-up, holds the state all pages share, brings pages to the front with its navigation
// buttons, shows help texts for five seconds, keeps the working date, and on closing runs the
// catalogue export and hands back to the login window.
class frm_MDI : public QWidget, public MainWindowState
{
    Q_OBJECT
public:
    using PageFactory = PageStack::Factory;

    frm_MDI(const QString& programFolder, Dialogs& dialogs, const Clock& clock,
            QWidget* parent = nullptr);
    ~frm_MDI() override;

    // Start-up, before the window is first shown. False when the program cannot work with its
    // data (the message naming the file has been shown): the window is then discarded and the
    // login window stays.
    bool startUp();
    // What the login hands over after a good password.
    void setLabUziv(const QString& name);
    void setRights(const Rights& rights);
    const Rights& rights() const { return m_rights; }
    // Shows the window and activates the start page, which then fills in user and rights.
    void begin();

    // Navigation button i (0..6).
    QPushButton* cmd(int i) const { return m_cmd.at(i); }
    QString tag(int i) const;
    QLabel* dateLabel() const { return m_lblDatum; }
    QLabel* schoolYearLabel() const { return m_lblSkRok; }
    QLabel* helpLabel() const { return m_help->label(); }
    QLabel* infoImage() const { return Image1; }
    QTimer* helpTimer() const { return m_help->timer(); }
    int helpTicks() const { return m_help->ticks(); }
    QWidget* pageArea() const { return m_pageArea; }
    // The open page of navigation button i (0..5), or null.
    PageFrame* page(int i) const { return m_pages->page(i); }
    frmBalank* startPage() const;
    // The page in front of the others (the start page when no other is open).
    PageFrame* frontPage() const { return m_pages->front(); }
    // The about box while it is open.
    frmInfo* infoBox() const;
    bool closingDone() const { return m_closed; }

    // Replaces the page that button i opens (tests use their own pages).
    void setPageFactory(int i, PageFactory factory) { m_pages->setFactory(i, std::move(factory)); }

    // MainWindowState
    store::RecordSet& Data1() override { return m_library->titles(); }
    store::RecordSet& Data4() override { return m_library->borrowers(); }
    store::RecordSet& Data5() override { return m_library->loans(); }
    store::RecordSet* Data2() override { return m_library ? m_library->pupils() : nullptr; }
    store::RecordSet* Data3() override { return m_library ? m_library->teachers() : nullptr; }
    store::DataFiles& files() const override { return m_library->files(); }
    QString programFolder() const override { return m_programFolder; }
    QString LabDataPath() const override { return m_dataPath; }
    QString LabServerPath() const override { return m_serverPath; }
    QString LabUziv() const override { return m_user; }
    QDate workDate() const override { return m_workDate; }
    QString LblDatum() const override;
    QString LblSkRok() const override;
    QString LabExportHtmlEnd() const override
    {
        return m_exportAtClosing ? QStringLiteral("True") : QStringLiteral("False");
    }
    void setLabExportHtmlEnd(const QString& value) override
    {
        m_exportAtClosing = value == QLatin1String("True");
    }
    void setHelpText(const QString& text) override { m_help->setText(text); }
    QString helpText() const override { return m_help->text(); }
    bool helpVisible() const override { return m_help->textVisible(); }
    void resetHover() override;
    Dialogs& dialogs() override { return m_dialogs; }
    const Clock& clock() const override { return m_clock; }

public Q_SLOTS:
    // A click on navigation button i.
    void cmd_Click(int i);
    // The help panel's one-second tick.
    void Timer1_Timer() { m_help->tick(); }
    // Double click on the date label: asks for another working date.
    void LblDatum_DblClick();
    // A click on the info image: the about box.
    void Image1_Click();
    // A restore confirmed on the administration page: closes the pages and the databases, puts
    // the staged backup in place of the data folder and goes back to the login.
    void restoreData(const QString& staged);

Q_SIGNALS:
    // Closing has reached the point where the login window is shown again.
    void loginRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void buildControls();
    // The date label and the info image by keys: Tab reaches them, Enter or Space acts.
    void keyStop(QLabel* label, const QString& keys);
    void layoutControls();
    void showWorkDate(QDate date);
    // Everything Closing does before the window goes.
    void Closing();
    // Marks the window closed and closes every page with its closing steps, the help and the
    // about box: the start of both ways back to the login.
    void closePages();
    // The catalogue export that runs without asking when the main window closes.
    void runClosingExport();
    void closeDatabases();
    // The library's tables when they are on a server (backups copy them), else none.
    store::LibraryTables libraryTables();

    QString m_programFolder;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    InfoTexts m_infoTexts;

    QString m_dataPath;
    QString m_serverPath = QStringLiteral("False");
    QString m_user;
    Rights m_rights{};
    bool m_exportAtClosing = false;
    QDate m_workDate;

    std::unique_ptr<store::Library> m_library;
    // The database server's password when it asked for one: memory only, for the next login.
    QString m_serverPassword;
    // Held while the library files are open; goes at their clean close.
    std::unique_ptr<startup::OpenMark> m_openMark;

    QWidget* m_topBar = nullptr;
    QWidget* m_bottomBar = nullptr;
    QWidget* m_helpPanel = nullptr;
    QWidget* m_pageArea = nullptr;
    std::array<QPushButton*, 7> m_cmd{};
    QLabel* m_captionDatum = nullptr;
    QLabel* m_captionSkRok = nullptr;
    QLabel* m_lblDatum = nullptr;
    QLabel* m_lblSkRok = nullptr;
    QLabel* Image1 = nullptr;
    HelpPanel* m_help = nullptr;
    MainHover* m_hover = nullptr;
    FixedOuterSize* m_size = nullptr;
    PageStack* m_pages = nullptr;
    QPointer<frmInfo> m_info;
    bool m_closed = false;
};

} // namespace brelova
