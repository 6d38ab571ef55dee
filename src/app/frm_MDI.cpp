/*
 * Runs the main window: the button row, the bottom bar with the working date, the help panel and
 * the area where the pages lie. The owner calls startUp(), which opens the data, then sets the
 * user and rights, then calls begin(). Navigation goes through cmd_Click() to the PageStack, whose
 * pages get this window as their shared state. Closing and restoring both end in loginRequested(),
 * and m_closed keeps late clicks, keys and queued signals from starting anything after that. The
 * databases must outlive the pages, so closeDatabases() fixes the order of destruction.
 */
#include "app/frm_MDI.h"
#include "borrowers/frmUziv.h"
#include "catalogue/frmKonfig.h"
#include "export/frmExportHTML.h"
#include "loans/frmVypozicky.h"
#include "stats/frmStat.h"

#include "app/Backup.h"
#include "app/ClosingSteps.h"
#include "app/FixedOuterSize.h"
#include "app/NavigationButtons.h"
#include "app/StartUp.h"
#include "app/WorkingDate.h"
#include "app/frmAdmin.h"
#include "app/frmBalank.h"
#include "app/frmInfo.h"
#include "common/AccessKeys.h"
#include "common/Clock.h"
#include "common/CrLf.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/FilledTables.h"
#include "common/Gui.h"
#include "common/PageFrame.h"
#include "common/Pictures.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace brelova {

using gui::placeTwips;
using gui::twips;

namespace {

// Outer size of the window and thickness of its bars, in twips. layoutControls() gives the page
// area whatever the bars and the help panel leave.
constexpr int kWidthTwips = 9240;
constexpr int kHeightTwips = 5825;
constexpr int kTopBarTwips = 375;
constexpr int kBottomBarTwips = 405;
constexpr int kHelpPanelTwips = 2135;

// The page each navigation button brings to the front; an empty entry opens nothing.
std::array<frm_MDI::PageFactory, PageStack::kButtons> pageTable()
{
    // The position in this table is the button's index. Entry 1 has to stay the export page,
    // because runClosingExport() asks for factory(1).
    return {
        [](MainWindowState& st, QWidget* parent) -> PageFrame* {
            return new frmVypozicky(st, parent);
        },
        [](MainWindowState& st, QWidget* parent) -> PageFrame* {
            return new exporting::frmExportHTML(st, parent);
        },
        [](MainWindowState& st, QWidget* parent) -> PageFrame* {
            return new stats::frmStat(st, parent);
        },
        [](MainWindowState& st, QWidget* parent) -> PageFrame* {
            return new catalogue::frmKonfig(st, parent);
        },
        [](MainWindowState& st, QWidget* parent) -> PageFrame* { return new frmUziv(st, parent); },
        [](MainWindowState& st, QWidget* parent) -> PageFrame* { return new frmAdmin(st, parent); },
    };
}

QWidget* blackBar(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    gui::setColours(w, Qt::black, Qt::white);
    // Without tracking Qt reports moves only while a button is held, and the hover would not
    // follow the bare mouse.
    w->setMouseTracking(true);
    return w;
}

} // namespace

frm_MDI::frm_MDI(const QString& programFolder, Dialogs& dialogs, const Clock& clock,
                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_programFolder(programFolder), m_dialogs(dialogs), m_clock(clock),
      m_infoTexts(readInfoTexts(programFolder))
{
    setObjectName(QStringLiteral("frm_MDI"));
    setWindowTitle(QStringLiteral("Brelova"));
    setWindowIcon(pictures::windowIcon());
    setMouseTracking(true);
    gui::setColours(this, Qt::black, Qt::white);
    buildControls();
    // Comes after buildControls(), because the callback lays out controls that must already exist.
    m_size = new FixedOuterSize(this, QSize(twips(kWidthTwips), twips(kHeightTwips)),
                                [this] { layoutControls(); });
    m_size->apply();
    // The page in front's access letters win over the navigation row's.
    new AccessKeys(this, [this]() -> QWidget* { return frontPage(); }, {m_topBar, m_bottomBar});
}

frm_MDI::~frm_MDI()
{
    // Left to QWidget's destructor, the pages would be deleted as children only after the members,
    // and so after the library they use. After a restore this is a second call, so
    // closeDatabases() has to bear repeating.
    closeDatabases();
}

void frm_MDI::closeDatabases()
{
    // Pages use the record sets: they go first, then the library, then the mark of the run.
    m_pages->destroyAll();
    m_library.reset();
    m_openMark.reset();
}

void frm_MDI::buildControls()
{
    m_topBar = blackBar(this, "TopBar");
    m_bottomBar = blackBar(this, "BottomBar");
    m_helpPanel = blackBar(this, "HelpPanel");
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    gui::setColours(m_pageArea, gui::bgr(0x00808080), Qt::white);
    m_pageArea->setMouseTracking(true);
    m_pages = new PageStack(*this, m_pageArea, pageTable());
    connect(m_pages, &PageStack::opened, this, [this](PageFrame* p) {
        // Queued: the restore deletes the page that asks for it.
        if (auto* admin = qobject_cast<frmAdmin*>(p))
            connect(admin, &frmAdmin::restoreRequested, this, &frm_MDI::restoreData,
                    Qt::QueuedConnection);
    });

    // Buttons 0 to 5 open pages and sit in the top bar; button 6 sits in the bottom bar and closes
    // the window.
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(navigationButtons()[i].caption, i < 6 ? m_topBar : m_bottomBar);
        b->setObjectName(QStringLiteral("cmd(%1)").arg(i));
        b->setProperty("Tag", navigationButtons()[i].tag);
        b->setMouseTracking(true);
        // Moving over a button only makes its caption bold; the bar behind it must not see it.
        b->setAttribute(Qt::WA_NoMousePropagation);
        // Tab reaches the button, but a click leaves the focus in the page's field.
        b->setFocusPolicy(Qt::TabFocus);
        // A step of 1500 and a width of 1470 leave a gap of 30 twips. Button 5 runs from 60 + 5 *
        // 1500 = 7560 to 9030.
        if (i < 6)
            // 30 twips wider than 1440, so that "&Administrácia" in bold stays off the borders.
            placeTwips(b, 60 + i * 1500, 30, 1470, 315);
        else
            placeTwips(b, 60, 45, 1215, 315);
        connect(b, &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
        m_cmd[i] = b;
    }

    auto caption = [&](const QString& text, int left, int width) {
        auto* l = new QLabel(text, m_bottomBar);
        gui::setTextColour(l, Qt::white);
        l->setMouseTracking(true);
        placeTwips(l, left, 90, width, 255);
        return l;
    };
    m_captionDatum = caption(QStringLiteral("Dnešný dátum:"), 1500, 1500);
    m_lblDatum = caption(QString(), 3060, 1500);
    m_lblDatum->setObjectName(QStringLiteral("LblDatum"));
    m_lblDatum->setToolTip(QStringLiteral(" Pre zmenu dátumu klikni 2x "));
    // A QLabel has no click signal, so eventFilter() turns its mouse and key events into actions.
    // Image1 is handled the same way.
    m_lblDatum->installEventFilter(this);
    keyStop(m_lblDatum, QStringLiteral("Enter: zmena dátumu"));
    m_lblDatum->setAccessibleName(QStringLiteral("Dnešný dátum"));
    m_captionSkRok = caption(QStringLiteral("Školský rok:"), 4740, 1320);
    m_lblSkRok = caption(QString(), 6120, 1500);
    m_lblSkRok->setObjectName(QStringLiteral("LblSkRok"));

    Image1 = new QLabel(m_bottomBar);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral(" Informácie o programe "));
    Image1->setAccessibleName(QStringLiteral("Informácie o programe"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);
    keyStop(Image1, QStringLiteral("Enter alebo F1: informácie o programe"));
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this, &frm_MDI::Image1_Click);

    m_help = new HelpPanel(m_helpPanel);
    // Created last, since it is handed the buttons, labels and bars made above.
    m_hover = new MainHover(
        {m_cmd, m_lblDatum, Image1, m_topBar, m_bottomBar, m_helpPanel, m_pageArea}, this);
}

// Places the bars, the help panel and the page area from the current inner size; FixedOuterSize
// calls it back through the constructor's lambda. Button and label positions inside the bars are
// fixed, except for Image1, which depends on the width.
void frm_MDI::layoutControls()
{
    const int w = width();
    const int h = height();
    const int top = twips(kTopBarTwips);
    const int bottom = twips(kBottomBarTwips);
    const int help = twips(kHelpPanelTwips);
    m_topBar->setGeometry(0, 0, w, top);
    m_bottomBar->setGeometry(0, h - bottom, w, bottom);
    m_helpPanel->setGeometry(0, top, help, h - top - bottom);
    m_pageArea->setGeometry(help, top, w - help, h - top - bottom);
    // Keeps the picture 90 twips from the right edge and centred in the height of the bar.
    Image1->move(w - Image1->width() - twips(90), (bottom - Image1->height()) / 2);
}

// Returns false when no library could be opened. m_library then stays empty, no start page is
// made, and cmd_Click() ignores the buttons. The working date is settled first and shows in either
// case.
bool frm_MDI::startUp()
{
    setHelpText(QString());
    m_size->apply();
    showWorkDate(workdate::settle(m_programFolder, m_clock, m_dialogs));

    m_dataPath = m_programFolder + QStringLiteral("Data/");
    startup::Opened opened = startup::openData(m_programFolder, m_dataPath, m_dialogs,
                                               m_clock.today(), &m_serverPassword);
    if (!opened.library)
        return false;
    m_library = std::move(opened.library);
    m_openMark = std::move(opened.mark);
    m_serverPath = opened.serverPath;
    m_pages->setStartPage(new frmBalank(*this, m_pageArea));
    return true;
}

// Only stores the name. The start page picks it up at its first activation, so this must come
// before begin().
void frm_MDI::setLabUziv(const QString& name)
{
    m_user = name;
}

// Button 6 has no right of its own and stays enabled, so every user can leave the program.
void frm_MDI::setRights(const Rights& rights)
{
    m_rights = rights;
    for (int i = 0; i < 6; ++i)
        m_cmd[i]->setEnabled(rights[i]);
}

// Centres by the nominal outer size, then shows the window. The page in front is activated here,
// which for the start page is the moment it reads the name and rights.
void frm_MDI::begin()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() -
             QPoint(twips(kWidthTwips) / 2, twips(kHeightTwips) / 2));
    show();
    if (PageFrame* front = frontPage())
        front->activate();
}

QString frm_MDI::tag(int i) const
{
    return m_cmd.at(i)->property("Tag").toString();
}

frmBalank* frm_MDI::startPage() const
{
    // The cast holds because startUp() gives the stack a frmBalank as its start page.
    return static_cast<frmBalank*>(m_pages->startPage());
}

frmInfo* frm_MDI::infoBox() const
{
    return m_info.data();
}

QString frm_MDI::LblDatum() const
{
    return m_lblDatum->text();
}

QString frm_MDI::LblSkRok() const
{
    return m_lblSkRok->text();
}

// Keeps m_workDate and the two labels in step, with the school year derived from the date.
void frm_MDI::showWorkDate(QDate date)
{
    m_workDate = date;
    m_lblDatum->setText(dates::text(date));
    m_lblSkRok->setText(dates::schoolYear(date));
}

// --- hover ------------------------------------------------------------------------------------

void frm_MDI::resetHover()
{
    m_hover->reset();
}

void frm_MDI::mouseMoveEvent(QMouseEvent* e)
{
    // Moves that a child widget ignores travel up to the window, so passing over bare bars or the
    // page area clears the hover. The navigation buttons stop this with WA_NoMousePropagation.
    resetHover();
    QWidget::mouseMoveEvent(e);
}

void frm_MDI::keyStop(QLabel* label, const QString& keys)
{
    // A Tab stop of the bottom bar like K&ONIEC; a click still takes no focus.
    label->setFocusPolicy(Qt::TabFocus);
    label->setAccessibleDescription(keys);
}

// Handles the date label and the picture. True ends the event here, false lets the label have it
// as well; the focus events return false because they only change the frame.
bool frm_MDI::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == m_lblDatum || watched == Image1) &&
        (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
        // The bar is black: a white frame shows where the keys are.
        static_cast<QLabel*>(watched)->setFrameStyle(
            type == QEvent::FocusIn ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        return false;
    }
    if ((watched == m_lblDatum || watched == Image1) && type == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        // Enter on the number pad carries KeypadModifier, so that one is masked out. Enter with
        // Ctrl, Shift or Alt does nothing here.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (watched == m_lblDatum)
                LblDatum_DblClick();
            else
                Image1_Click();
            return true;
        }
        return false;
    }
    if (watched == m_lblDatum && type == QEvent::MouseButtonDblClick) {
        LblDatum_DblClick();
        return true;
    }
    if (watched == Image1 && type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Acts like a button: pressing on the picture, sliding off it and letting go opens
        // nothing.
        if (me->button() == Qt::LeftButton && Image1->rect().contains(me->position().toPoint()))
            Image1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- navigation -------------------------------------------------------------------------------

void frm_MDI::cmd_Click(int i)
{
    // m_closed stops clicks that arrive during or after closing, and without a library there is
    // nothing for a page to show.
    if (m_closed || i < 0 || i > 6 || !m_library)
        return;
    // The first three pages open only when this check passes. Pages 3 to 5 skip it, so they can
    // still be reached when it fails.
    if (i <= 2 && !titlesAndBorrowersFilled(*this))
        return;
    if (i <= 5)
        m_pages->show(i);
    // An export page opened by hand clears the flag; Closing() sets it again before the export it
    // starts itself.
    if (i == 1)
        m_exportAtClosing = false;
    if (i == 6)
        close();
}

// --- working date -----------------------------------------------------------------------------

void frm_MDI::LblDatum_DblClick()
{
    if (m_closed)
        return;
    // The school year comes from the callback rather than from dates::schoolYear(), so it may
    // differ from what showWorkDate() would derive. A true result closes the window through the
    // usual closing steps, which lead back to the login.
    const bool restart =
        workdate::askChange(m_programFolder, m_clock, m_dialogs, m_workDate, m_lblSkRok->text(),
                            [this](QDate date, const QString& schoolYear) {
                                m_workDate = date;
                                m_lblDatum->setText(dates::text(date));
                                m_lblSkRok->setText(schoolYear);
                            });
    if (restart)
        close();
}

// --- about box --------------------------------------------------------------------------------

void frm_MDI::Image1_Click()
{
    // open() returns while the box is still up, so m_info is what keeps a second one from being
    // made.
    if (m_info || m_closed)
        return;
    // Works on a copy, so the library's name is fetched anew for each opening and the texts read
    // at construction stay unchanged.
    InfoTexts texts = m_infoTexts;
    texts.libraryName = libraryName();
    m_info = new frmInfo(texts, this);
    m_info->setAttribute(Qt::WA_DeleteOnClose);
    m_info->open();
}

// --- closing ----------------------------------------------------------------------------------

void frm_MDI::closeEvent(QCloseEvent* e)
{
    // Closing is never refused.
    if (!m_closed)
        Closing();
    e->accept();
}

// Shared by Closing() and restoreData(). It leaves the databases open, since the export, the
// backup and a restore on the server still need them.
void frm_MDI::closePages()
{
    // Set before anything is closed, so that a click or key handled meanwhile starts nothing, and
    // a later closeEvent() does not run Closing() again.
    m_closed = true;
    m_help->stop();
    if (m_info)
        m_info->close();
    m_pages->freeze();
    m_pages->closeAll();
}

// m_library can be empty here if startUp() failed, hence the plain pointer that may be null and
// the test before the backup. The databases stay open afterwards, until the destructor closes
// them.
void frm_MDI::Closing()
{
    // 1. Every open page closes with its own closing steps, the front one first.
    closePages();

    // 2.
    m_exportAtClosing = true;

    // 3., 4. Fresh record sets for the export: titles and loans both by title. 5.
    if (closing::reopenForExport(m_library.get()))
        runClosingExport();
    // After start-up only: a window that never opened its data has nothing to keep.
    if (m_library)
        closing::runBackup(m_dataPath, m_library->files(), m_clock, m_dialogs, libraryTables());

    // 6. The window itself goes when its owner deletes it.
    Q_EMIT loginRequested();
}

void frm_MDI::runClosingExport()
{
    // Makes the export page from the same factory as button 1, with this window as its state.
    closing::runExport(m_pages->factory(1), *this, m_pageArea);
}

// Dereferences m_library, so callers must make sure it is set and use the result before
// closeDatabases().
store::LibraryTables frm_MDI::libraryTables()
{
    return backup::serverTables(m_library->titlesDb(), m_library->borrowersDb(),
                                m_library->loansDb());
}

void frm_MDI::restoreData(const QString& staged)
{
    // The signal is queued, so the window may have closed before it arrives. The staged copy is
    // then discarded, since nothing will take it over.
    if (m_closed) {
        backup::discard(staged);
        return;
    }
    // Straight back to the login: no export and no backup of the data being replaced.
    closePages();
    // The order of swapping and closing depends on where the records live, but in both branches
    // the databases are closed before the login is requested.
    if (m_library && m_library->onServer()) {
        // The server's records are replaced through the library's own connection.
        closing::swapInBackup(staged, m_dataPath, m_clock, m_dialogs, &m_library->files(),
                              libraryTables());
        closeDatabases();
    } else {
        // Here the data folder itself is replaced, so its databases have to be closed first.
        closeDatabases();
        closing::swapInBackup(staged, m_dataPath, m_clock, m_dialogs);
    }
    Q_EMIT loginRequested();
}

} // namespace brelova
