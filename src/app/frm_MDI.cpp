#include "app/frm_MDI.h"
#include "borrowers/frmUziv.h"
#include "catalogue/frmKonfig.h"
#include "export/frmExportHTML.h"
#include "loans/frmVypozicky.h"
#include "stats/frmStat.h"

#include "app/Backup.h"
#include "app/StartUp.h"
#include "app/WorkingDate.h"
#include "app/frmAdmin.h"
#include "app/frmBalank.h"
#include "app/frmInfo.h"
#include "common/AccessKeys.h"
#include "common/AdminSettings.h"
#include "common/Clock.h"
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
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace brelova {

using gui::placeTwips;
using gui::twips;
using store::DbKind;
using store::RecordSet;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

constexpr int kWidthTwips = 9240;
constexpr int kHeightTwips = 5825;
constexpr int kTopBarTwips = 375;
constexpr int kBottomBarTwips = 405;
constexpr int kHelpPanelTwips = 2135;

struct Button
{
    QString caption;
    QString tag;
};

const std::array<Button, 7>& buttons()
{
    static const std::array<Button, 7> b = {{
        {QStringLiteral("&Výpožičky"), QStringLiteral("Výpožičky kníh, ...")},
        {QStringLiteral("Export &HTML"), QStringLiteral("Export do HTML")},
        {QStringLiteral("Š&tatistika"), QStringLiteral("Štatistika")},
        {QStringLiteral("Ko&nfig."), QStringLiteral("Konfigurácia kníh, ...")},
        {QStringLiteral("&Uživatelia"), QStringLiteral("Definovanie užívateľov")},
        {QStringLiteral("&Administrácia"), QStringLiteral("Administrácia")},
        {QStringLiteral("K&ONIEC"), QString()},
    }};
    return b;
}

// The page each navigation button brings to the front; an empty entry opens nothing.
std::array<frm_MDI::PageFactory, 6> pageTable()
{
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

QString badDateText()
{
    return QStringLiteral("Chybný vstupný údaj.") + kCrLf + QStringLiteral("Dátum nebude zmenený.");
}

void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QWidget* blackBar(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    gui::setColours(w, Qt::black, Qt::white);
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
      m_infoTexts(readInfoTexts(programFolder)), m_factories(pageTable())
{
    setObjectName(QStringLiteral("frm_MDI"));
    setWindowTitle(QStringLiteral("Brelova"));
    setWindowIcon(pictures::windowIcon());
    setMouseTracking(true);
    gui::setColours(this, Qt::black, Qt::white);
    buildControls();
    applyFixedSize();
    // The page in front's access letters win over the navigation row's.
    new AccessKeys(this, [this]() -> QWidget* { return frontPage(); }, {m_topBar, m_bottomBar});
}

frm_MDI::~frm_MDI()
{
    closeDatabases();
}

void frm_MDI::closeDatabases()
{
    // Pages use the record sets: they go first, then the record sets, then their files.
    destroyPages();
    m_titles.reset();
    m_borrowers.reset();
    m_loans.reset();
    m_pupils.reset();
    m_teachers.reset();
    m_titlesDb.reset();
    m_borrowersDb.reset();
    m_loansDb.reset();
    m_pupilsDb.reset();
    m_teachersDb.reset();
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
    m_pageArea->installEventFilter(this);
    m_topBar->installEventFilter(this);
    m_bottomBar->installEventFilter(this);
    m_helpPanel->installEventFilter(this);

    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(buttons()[i].caption, i < 6 ? m_topBar : m_bottomBar);
        b->setObjectName(QStringLiteral("cmd(%1)").arg(i));
        b->setProperty("Tag", buttons()[i].tag);
        b->setMouseTracking(true);
        // Moving over a button only makes its caption bold; the bar behind it must not see it.
        b->setAttribute(Qt::WA_NoMousePropagation);
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(this);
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
        setTextColour(l, Qt::white);
        l->setMouseTracking(true);
        placeTwips(l, left, 90, width, 255);
        return l;
    };
    m_captionDatum = caption(QStringLiteral("Dnešný dátum:"), 1500, 1500);
    m_lblDatum = caption(QString(), 3060, 1500);
    m_lblDatum->setObjectName(QStringLiteral("LblDatum"));
    m_lblDatum->setToolTip(QStringLiteral(" Pre zmenu dátumu klikni 2x "));
    m_lblDatum->installEventFilter(this);
    m_captionSkRok = caption(QStringLiteral("Školský rok:"), 4740, 1320);
    m_lblSkRok = caption(QString(), 6120, 1500);
    m_lblSkRok->setObjectName(QStringLiteral("LblSkRok"));

    m_infoNormal = pictures::infoPixmap(false);
    m_infoHighlighted = pictures::infoPixmap(true);
    Image1 = new QLabel(m_bottomBar);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(m_infoNormal);
    Image1->setFixedSize(m_infoNormal.deviceIndependentSize().toSize());
    Image1->setToolTip(QStringLiteral(" Informácie o programe "));
    Image1->setAccessibleName(QStringLiteral("Informácie o programe"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);

    LabHLP = new QLabel(m_helpPanel);
    LabHLP->setObjectName(QStringLiteral("LabHLP"));
    LabHLP->setWordWrap(true);
    LabHLP->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabHLP->setMouseTracking(true);
    setTextColour(LabHLP, gui::kPageText);
    placeTwips(LabHLP, 100, 120, 1935, 4215);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frm_MDI::Timer1_Timer);
}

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
    Image1->move(w - Image1->width() - twips(90), (bottom - Image1->height()) / 2);
}

void frm_MDI::applyFixedSize()
{
    if (m_sizing)
        return;
    m_sizing = true;
    // The size is the window's outer size, frame and caption included.
    const QSize outer(twips(kWidthTwips), twips(kHeightTwips));
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize client = (outer - frame).expandedTo(QSize(1, 1));
    if (minimumSize() != client || maximumSize() != client)
        setFixedSize(client);
    else if (size() != client)
        resize(client);
    layoutControls();
    m_sizing = false;
}

void frm_MDI::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!isMinimized())
        applyFixedSize();
}

void frm_MDI::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // The window manager's frame becomes known only after the window is shown.
    if (!isMinimized())
        applyFixedSize();
}

void frm_MDI::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    applyFixedSize();
}

void frm_MDI::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); },
            Qt::QueuedConnection);
}

bool frm_MDI::startUp()
{
    setHelpText(QString());
    applyFixedSize();
    showWorkDate(workdate::settle(m_programFolder, m_clock, m_dialogs));

    m_dataPath = m_programFolder + QStringLiteral("Data/");
    auto fail = [&](const QString& message) {
        m_dialogs.message(message, Dialogs::Icon::Critical);
        m_titlesDb.reset();
        m_borrowersDb.reset();
        m_loansDb.reset();
        m_pupilsDb.reset();
        m_teachersDb.reset();
        if (m_openMark)
            m_openMark->failed();
        m_openMark.reset();
        return false;
    };
    if (auto f = startup::ensureDataFolder(m_dataPath))
        return fail(f->message);
    m_openMark = std::make_unique<startup::OpenMark>(m_dataPath, m_clock.today());

    const std::array<std::pair<DbKind, std::unique_ptr<store::Database>*>, 3> libraries = {{
        {DbKind::Titles, &m_titlesDb},
        {DbKind::Borrowers, &m_borrowersDb},
        {DbKind::Loans, &m_loansDb},
    }};
    for (const auto& [kind, db] : libraries) {
        if (auto f = startup::ensureDatabase(m_programFolder, m_dataPath, kind))
            return fail(f->message);
        startup::Failure failure;
        *db = startup::openLibrary(m_dataPath + store::databaseDef(kind).fileName, kind, &failure,
                                   m_openMark->check());
        if (!*db)
            return fail(failure.message);
    }
    m_openMark->passed();

    startup::ServerLookup server = startup::findServer(m_programFolder);
    if (!server.message.isEmpty())
        m_dialogs.message(server.message, server.icon);
    m_serverPath = server.serverPath;
    m_pupilsDb = std::move(server.pupils);
    m_teachersDb = std::move(server.teachers);

    try {
        if (m_pupilsDb && m_teachersDb) {
            m_pupils = std::make_unique<RecordSet>(*m_pupilsDb, QStringLiteral("ziaci"));
            m_teachers = std::make_unique<RecordSet>(*m_teachersDb, QStringLiteral("Ucitelia"));
        }
        m_titles = std::make_unique<RecordSet>(*m_titlesDb, QStringLiteral("Knihy"));
        m_titles->setIndex(QStringLiteral("Titul"));
        m_borrowers = std::make_unique<RecordSet>(*m_borrowersDb, QStringLiteral("Uzivatelia"));
        m_borrowers->setIndex(QStringLiteral("Priezvisko"));
        m_loans = std::make_unique<RecordSet>(*m_loansDb, QStringLiteral("Vypozicky"));
        m_loans->setIndex(QStringLiteral("RC"));
    } catch (const store::StoreError& e) {
        m_pupils.reset();
        m_teachers.reset();
        m_titles.reset();
        m_borrowers.reset();
        m_loans.reset();
        return fail(store::storeErrorText(e) + kCrLf + kCrLf +
                    QStringLiteral("Program sa vráti k prihláseniu."));
    }

    m_start = new frmBalank(*this, m_pageArea);
    m_start->move(0, 0);
    m_start->show();
    m_zOrder.append(m_start);
    return true;
}

void frm_MDI::setLabUziv(const QString& name)
{
    m_user = name;
}

void frm_MDI::setRights(const Rights& rights)
{
    for (int i = 0; i < 6; ++i)
        m_cmd[i]->setEnabled(rights[i]);
}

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

PageFrame* frm_MDI::page(int i) const
{
    return m_pages.at(i).data();
}

PageFrame* frm_MDI::frontPage() const
{
    for (auto it = m_zOrder.crbegin(); it != m_zOrder.crend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

frmInfo* frm_MDI::infoBox() const
{
    return m_info.data();
}

void frm_MDI::setPageFactory(int i, PageFactory factory)
{
    m_factories.at(i) = std::move(factory);
}

QString frm_MDI::LblDatum() const
{
    return m_lblDatum->text();
}

QString frm_MDI::LblSkRok() const
{
    return m_lblSkRok->text();
}

void frm_MDI::showWorkDate(QDate date)
{
    m_workDate = date;
    m_lblDatum->setText(dates::text(date));
    m_lblSkRok->setText(dates::schoolYear(date));
}

// --- help panel -------------------------------------------------------------------------------

void frm_MDI::setHelpText(const QString& text)
{
    Timer1->stop();
    LabHLP->setText(text);
    LabHLP->show();
    m_ticks = 0;
    Timer1->start();
}

QString frm_MDI::helpText() const
{
    return LabHLP->text();
}

bool frm_MDI::helpVisible() const
{
    return !LabHLP->isHidden();
}

void frm_MDI::Timer1_Timer()
{
    ++m_ticks;
    if (m_ticks >= 5) {
        LabHLP->hide();
        m_ticks = 0;
        Timer1->stop();
    }
}

// --- hover ------------------------------------------------------------------------------------

void frm_MDI::boldButton(int i)
{
    for (int k = 0; k < 7; ++k)
        gui::setBold(m_cmd[k], k == i);
}

void frm_MDI::resetHover()
{
    setTextColour(m_lblDatum, Qt::white);
    gui::setBold(m_lblDatum, false);
    Image1->setPixmap(m_infoNormal);
}

void frm_MDI::mouseMoveEvent(QMouseEvent* e)
{
    resetHover();
    QWidget::mouseMoveEvent(e);
}

bool frm_MDI::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    for (int i = 0; i < 7; ++i) {
        if (watched == m_cmd[i]) {
            if (type == QEvent::Enter || type == QEvent::MouseMove)
                boldButton(i);
            return QWidget::eventFilter(watched, event);
        }
    }
    if (watched == m_lblDatum) {
        if (type == QEvent::Enter || type == QEvent::MouseMove) {
            setTextColour(m_lblDatum, Qt::cyan);
            gui::setBold(m_lblDatum, true);
            // Kept here: the bar underneath would reset the highlight.
            return type == QEvent::MouseMove;
        }
        if (type == QEvent::MouseButtonDblClick) {
            LblDatum_DblClick();
            return true;
        }
    } else if (watched == Image1) {
        if (type == QEvent::Enter || type == QEvent::MouseMove) {
            Image1->setPixmap(m_infoHighlighted);
            return type == QEvent::MouseMove;
        }
        if (type == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && Image1->rect().contains(me->position().toPoint()))
                Image1_Click();
            return true;
        }
    } else if (watched == m_bottomBar || watched == m_pageArea) {
        if (type == QEvent::MouseMove)
            resetHover();
    } else if (watched == m_topBar || watched == m_helpPanel) {
        // The button row and the help panel (with the help text) keep the highlights: their
        // moves must not reach the window's background behind them either.
        if (type == QEvent::MouseMove)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- navigation -------------------------------------------------------------------------------

bool frm_MDI::databasesFilled()
{
    return titlesAndBorrowersFilled(*this);
}

void frm_MDI::cmd_Click(int i)
{
    if (m_closed || i < 0 || i > 6 || !m_titles)
        return;
    if (i <= 2 && !databasesFilled())
        return;
    if (i <= 5)
        showPage(i);
    if (i == 1)
        m_exportFlag = QStringLiteral("False");
    if (i == 6)
        close();
}

void frm_MDI::showPage(int i)
{
    if (!m_pages[i]) {
        if (!m_factories[i])
            return;
        PageFrame* p = m_factories[i](*this, m_pageArea);
        if (!p)
            return;
        m_pages[i] = p;
        connect(p, &PageFrame::closeRequested, this, [this, p] { closePage(p); });
        // Queued: the restore deletes the page that asks for it.
        if (auto* admin = qobject_cast<frmAdmin*>(p))
            connect(admin, &frmAdmin::restoreRequested, this, &frm_MDI::restoreData,
                    Qt::QueuedConnection);
    }
    bringToFront(m_pages[i]);
}

void frm_MDI::bringToFront(PageFrame* p)
{
    const bool wasFront = frontPage() == p && p->isVisible();
    m_zOrder.removeAll(p);
    m_zOrder.append(p);
    p->move(0, 0);
    for (const QPointer<PageFrame>& behind : m_zOrder)
        if (behind && behind != p)
            behind->sendBehind();
    p->bringForward();
    if (!wasFront)
        p->activate();
}

void frm_MDI::closePage(PageFrame* p)
{
    if (m_closed)
        return;
    const bool wasFront = frontPage() == p;
    for (auto& slot : m_pages)
        if (slot == p)
            slot = nullptr;
    m_zOrder.removeAll(p);
    p->hide();
    // Deleted once its own signal has returned.
    p->deleteLater();
    if (wasFront)
        if (PageFrame* front = frontPage()) {
            front->bringForward();
            front->activate();
        }
}

void frm_MDI::destroyPages()
{
    // Pages closed by their "x" may still wait for their deferred deletion.
    qDeleteAll(m_pageArea->findChildren<PageFrame*>(Qt::FindDirectChildrenOnly));
    m_pages.fill(nullptr);
    m_start = nullptr;
    m_zOrder.clear();
}

// --- working date -----------------------------------------------------------------------------

void frm_MDI::LblDatum_DblClick()
{
    if (m_closed)
        return;
    const QDate beforeDate = m_workDate;
    const QString beforeDatum = m_lblDatum->text();
    const QString beforeSkRok = m_lblSkRok->text();
    for (;;) {
        const QString today = dates::text(m_clock.today());
        const std::optional<QString> answer = m_dialogs.input(
            QStringLiteral("Zadaj aktuálny dátum v tvare: (deň.mesiac.rok)") + kCrLf + today,
            today);
        // dates::parse takes d.M.yyyy, also with '/' or '-' between the parts and blanks around
        // them, two-digit years (00-29 as 2000-2029, 30-99 as 1930-1999) and yyyy-mm-dd.
        const std::optional<QDate> date = answer ? dates::parse(*answer) : std::nullopt;
        if (!date) {
            m_dialogs.message(badDateText());
            return;
        }
        const QString remembered = m_lblSkRok->text();
        showWorkDate(*date);
        if (m_lblSkRok->text() == remembered)
            return;
        if (m_dialogs.ask(QStringLiteral("Zmenil sa školský rok. ") + kCrLf +
                          QStringLiteral("Parcovať na touto databázou budeš môcť až po "
                                         "znovuspustení programu.") +
                          kCrLf + QStringLiteral("Chceš program teraz ukončiť?"))) {
            if (!workdate::store(m_programFolder, m_lblDatum->text())) {
                // As the message says: the date stays what it was before the double click.
                m_dialogs.message(badDateText());
                m_workDate = beforeDate;
                m_lblDatum->setText(beforeDatum);
                m_lblSkRok->setText(beforeSkRok);
                return;
            }
            close();
            return;
        }
        m_lblSkRok->setText(remembered);
    }
}

// --- about box --------------------------------------------------------------------------------

void frm_MDI::Image1_Click()
{
    if (m_info || m_closed)
        return;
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

void frm_MDI::Closing()
{
    m_closed = true;
    Timer1->stop();
    if (m_info)
        m_info->close();

    // 1. Every open page closes with its own closing steps, the front one first.
    for (auto it = m_zOrder.rbegin(); it != m_zOrder.rend(); ++it) {
        PageFrame* p = it->data();
        if (p && p != m_start)
            p->closing();
    }
    for (auto& slot : m_pages) {
        delete slot.data();
        slot = nullptr;
    }
    m_zOrder.removeIf([this](const QPointer<PageFrame>& p) { return !p || p != m_start; });

    // 2.
    m_exportFlag = QStringLiteral("True");

    // 3., 4. Fresh record sets for the export: titles and loans both by title.
    bool reopened = false;
    if (m_titlesDb && m_loansDb) {
        try {
            auto titles = std::make_unique<RecordSet>(*m_titlesDb, QStringLiteral("Knihy"));
            titles->setIndex(QStringLiteral("Titul"));
            auto loans = std::make_unique<RecordSet>(*m_loansDb, QStringLiteral("Vypozicky"));
            loans->setIndex(QStringLiteral("Titul"));
            m_titles = std::move(titles);
            m_loans = std::move(loans);
            reopened = true;
        } catch (const store::StoreError&) {
            // Without its record sets the export cannot run; the login comes back regardless.
        }
    }

    // 5.
    if (reopened)
        runClosingExport();
    // After start-up only: a window that never opened its data has nothing to keep.
    if (m_titlesDb && m_borrowersDb && m_loansDb)
        runClosingBackup();

    // 6. The window itself goes when its owner deletes it.
    Q_EMIT loginRequested();
}

void frm_MDI::runClosingExport()
{
    // The export page opens anew: with LabExportHtmlEnd at "True" its loading exports, and so
    // does its activation; then it unloads with the window.
    if (!m_factories[1])
        return;
    std::unique_ptr<PageFrame> p(m_factories[1](*this, m_pageArea));
    if (!p)
        return;
    p->show();
    p->raise();
    p->activate();
    p->closing();
}

void frm_MDI::runClosingBackup()
{
    // A failed backup is reported and never holds up the closing.
    const AdminSettings settings = AdminSettings::read(m_dataPath);
    const QString parent =
        settings.backupFolder.isEmpty() ? backup::defaultParent(m_dataPath) : settings.backupFolder;
    const backup::Result r =
        backup::atClosing(m_dataPath, parent, QDateTime(m_clock.today(), m_clock.now()));
    if (!r)
        m_dialogs.message(r.message, Dialogs::Icon::Warning);
}

void frm_MDI::restoreData(const QString& staged)
{
    if (m_closed) {
        backup::discard(staged);
        return;
    }
    // Straight back to the login: no export and no backup of the data being replaced.
    m_closed = true;
    Timer1->stop();
    if (m_info)
        m_info->close();
    for (auto it = m_zOrder.rbegin(); it != m_zOrder.rend(); ++it)
        if (PageFrame* p = it->data(); p && p != m_start)
            p->closing();
    closeDatabases();
    const backup::Result r =
        backup::swapIn(staged, m_dataPath, QDateTime(m_clock.today(), m_clock.now()));
    if (r)
        m_dialogs.message(QStringLiteral("Údaje sú obnovené zo zálohy. Predchádzajúce údaje sú "
                                         "odložené v priečinku") +
                              kCrLf + QDir::toNativeSeparators(r.folder),
                          Dialogs::Icon::Information);
    else
        m_dialogs.message(r.message, Dialogs::Icon::Warning);
    Q_EMIT loginRequested();
}

} // namespace brelova
