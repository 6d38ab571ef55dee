#pragma once

#include "app/InfoTexts.h"
#include "app/StartUp.h"
#include "common/MainWindowState.h"
#include "store/Database.h"
#include "store/RecordSet.h"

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
    using Rights = std::array<bool, 6>;
    using PageFactory = std::function<PageFrame*(MainWindowState&, QWidget* parent)>;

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
    // Shows the window and activates the start page, which then fills in user and rights.
    void begin();

    // Navigation button i (0..6).
    QPushButton* cmd(int i) const { return m_cmd.at(i); }
    QString tag(int i) const;
    QLabel* dateLabel() const { return m_lblDatum; }
    QLabel* schoolYearLabel() const { return m_lblSkRok; }
    QLabel* helpLabel() const { return LabHLP; }
    QLabel* infoImage() const { return Image1; }
    QTimer* helpTimer() const { return Timer1; }
    int helpTicks() const { return m_ticks; }
    QWidget* pageArea() const { return m_pageArea; }
    // The open page of navigation button i (0..5), or null.
    PageFrame* page(int i) const;
    frmBalank* startPage() const { return m_start; }
    // The page in front of the others (the start page when no other is open).
    PageFrame* frontPage() const;
    // The about box while it is open.
    frmInfo* infoBox() const;
    bool closingDone() const { return m_closed; }

    // Replaces the page that button i opens (tests use their own pages).
    void setPageFactory(int i, PageFactory factory);

    // MainWindowState
    store::RecordSet& Data1() override { return *m_titles; }
    store::RecordSet& Data4() override { return *m_borrowers; }
    store::RecordSet& Data5() override { return *m_loans; }
    store::RecordSet* Data2() override { return m_pupils.get(); }
    store::RecordSet* Data3() override { return m_teachers.get(); }
    QString programFolder() const override { return m_programFolder; }
    QString LabDataPath() const override { return m_dataPath; }
    QString LabServerPath() const override { return m_serverPath; }
    QString LabUziv() const override { return m_user; }
    QDate workDate() const override { return m_workDate; }
    QString LblDatum() const override;
    QString LblSkRok() const override;
    QString LabExportHtmlEnd() const override { return m_exportFlag; }
    void setLabExportHtmlEnd(const QString& value) override { m_exportFlag = value; }
    void setHelpText(const QString& text) override;
    QString helpText() const override;
    bool helpVisible() const override;
    void resetHover() override;
    Dialogs& dialogs() override { return m_dialogs; }
    const Clock& clock() const override { return m_clock; }

public Q_SLOTS:
    // A click on navigation button i.
    void cmd_Click(int i);
    // The help panel's one-second tick.
    void Timer1_Timer();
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
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void buildControls();
    void layoutControls();
    void applyFixedSize();
    void showWorkDate(QDate date);
    void boldButton(int i);
    void showPage(int i);
    void bringToFront(PageFrame* p);
    void closePage(PageFrame* p);
    bool databasesFilled();
    // Everything Closing does before the window goes.
    void Closing();
    // The catalogue export that runs without asking when the main window closes.
    void runClosingExport();
    // The day's backup of the data, after the export.
    void runClosingBackup();
    void closeDatabases();
    void destroyPages();

    QString m_programFolder;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    InfoTexts m_infoTexts;

    QString m_dataPath;
    QString m_serverPath = QStringLiteral("False");
    QString m_user;
    QString m_exportFlag = QStringLiteral("False");
    QDate m_workDate;

    std::unique_ptr<store::Database> m_titlesDb, m_borrowersDb, m_loansDb, m_pupilsDb, m_teachersDb;
    // Held while the library files are open; goes at their clean close.
    std::unique_ptr<startup::OpenMark> m_openMark;
    std::unique_ptr<store::RecordSet> m_titles, m_borrowers, m_loans, m_pupils, m_teachers;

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
    QLabel* LabHLP = nullptr;
    QTimer* Timer1 = nullptr;
    int m_ticks = 0;
    QPixmap m_infoNormal, m_infoHighlighted;

    std::array<PageFactory, 6> m_factories;
    std::array<QPointer<PageFrame>, 6> m_pages;
    // Open pages, the front one last.
    QList<QPointer<PageFrame>> m_zOrder;
    frmBalank* m_start = nullptr;
    QPointer<frmInfo> m_info;
    bool m_closed = false;
    bool m_sizing = false;
};

} // namespace brelova
