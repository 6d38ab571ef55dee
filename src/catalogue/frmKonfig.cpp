/*
 * Runs the catalogue page: a search over the titles, and four buttons that add, change, discard or
 * delete one. Adding and changing happen in an editor panel laid over the page. All but adding
 * start from the selected result, which the editor reads first, so its fields also supply the
 * texts for discarding and deleting. Discarding writes a date into the record, while deleting logs
 * the title and removes the record. Both pass removalAllowed(), whose guard against new loans
 * stays held until the change is written.
 */
#include "catalogue/frmKonfig.h"
#include "common/CrLf.h"

#include "catalogue/TitleEditor.h"
#include "catalogue/TitleFilterFields.h"
#include "catalogue/TitleText.h"
#include "common/DeletionLog.h"
#include "common/Dialogs.h"
#include "common/Gui.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "common/TextFile.h"
#include "lists/FieldValueFilter.h"
#include "loans/LoanRules.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace brelova::catalogue {

using gui::placeTwips;
using lists::FieldValueFilter;
using lists::FieldValueFilterConfig;
using lists::FilterMatch;
using lists::FilterRecord;
using lists::RecordSnapshot;

namespace {

// Another program removed the title after it was listed.
const QString kGone = QStringLiteral("Vybraný titul už v katalógu nie je.");

// The deletion log of titles in the data files.
const QString kLogName = QStringLiteral("DelTit.txt");

void ensureListFile(store::DataFiles& files, const QString& name)
{
    // A missing list starts as one empty line.
    textfile::ensureText(files, name, kCrLf);
}

} // namespace

frmKonfig::frmKonfig(MainWindowState& state, QWidget* parent)
    : PageFrame(state, parent), m_counters(state.files())
{
    setObjectName(QStringLiteral("frmKonfig"));
    setTitle(QStringLiteral("Konfigurácia knižnice "), 4200, 247, 15, 23);
    placeLogo(4580, 3260);

    FrameConfig = new QFrame(this);
    FrameConfig->setObjectName(QStringLiteral("FrameConfig"));
    placeTwips(FrameConfig, 240, 360, 2775, 1275);
    // Without tracking, Qt sends move events only while a mouse button is held, and the
    // highlighting on hover depends on them.
    FrameConfig->setMouseTracking(true);
    const QString captions[4] = {QStringLiteral("&Príjem"), QStringLiteral("&Oprava"),
                                 QStringLiteral("&Vyradenie"), QStringLiteral("O&dstránenie")};
    for (int i = 0; i < 4; ++i) {
        cmd[i] = new QPushButton(captions[i], FrameConfig);
        cmd[i]->setObjectName(QStringLiteral("cmd(%1)").arg(i));
        // Takes the application's palette, so the button does not inherit colours set on the page.
        cmd[i]->setPalette(QApplication::palette());
        cmd[i]->setAutoDefault(true); // Enter presses the focused button
        // Two columns and two rows: button 3 lands at 1440, 720, and with its size of 1335 by 555
        // it ends exactly at the frame's 2775 by 1275.
        placeTwips(cmd[i], (i % 2) * 1440, (i / 2) * 720, 1335, 555);
        cmd[i]->setMouseTracking(true);
        cmd[i]->installEventFilter(this);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { modeButton(i); });
    }

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 3120, 620, 3615, 2580);

    FieldValueFilterConfig c;
    // Called after the constructor has returned. The capture refers to the main window state
    // itself, not to the parameter, so that state has to outlive the filter.
    c.records = [&state]() -> store::RecordSet& { return state.Data1(); };
    c.fields = titleFilterFields();
    c.menuHeight = 2175;
    c.searchIndex = QStringLiteral("ID");
    c.resultsName = QStringLiteral("Nájdené tituly");
    c.match = FilterMatch::Trimmed;
    c.idField = QStringLiteral("ID");
    c.displayText = [](const FilterRecord& r) {
        return titleDisplayText([&r](const QString& f) { return r.text(f); });
    };
    // A search of the commonest genre lists a third of the catalogue: only the line's fields
    // are read.
    c.resultFields = titleDisplayFields();
    c.showDetails = [this](int, const QString& id) { showDetails(id); };
    c.controlsParent = this;
    c.resultsParent = Frame1;
    c.layout.labSF = {240, 1850};
    c.layout.text1 = {240, 2085, 2415, 300};
    c.layout.searchButton = {2640, 2085, 375, 300};
    c.layout.listSF = {240, 2520, 2775, 1815};
    c.layout.text2 = {0, 0, 3615, 300};
    c.layout.listData = {0, 360, 3615, 2220};
    m_filter = new FieldValueFilter(std::move(c), this);
    {
        QFont f(QStringLiteral("MS Serif"));
        f.setPointSizeF(9.75);
        m_filter->ListData()->setFont(f);
    }

    Frame = new TitleEditor(state, m_counters, this);
    Frame->hide();
    connect(Frame, &TitleEditor::saved, this, [this] { m_filter->fillValueLists(); });
    // The refill can bring a value list to the front, so an editor that is still open is raised
    // again afterwards.
    connect(Frame, &TitleEditor::changedElsewhere, this, [this] {
        m_filter->fillValueLists();
        if (Frame->isVisible())
            Frame->raise();
    });
    connect(Frame, &TitleEditor::closed, this, [this] {
        coverPage(Frame, false);
        // The focus comes back to the page, not to the main window's buttons.
        cmd[m_editorButton]->setFocus(Qt::OtherFocusReason);
    });

    ensureListFile(state.files(), QStringLiteral("periodika.inf"));
    ensureListFile(state.files(), QStringLiteral("vydavatel.inf"));
    // The editor keeps a reference to these counters, so loading them after it was built still
    // reaches it. A failed load is reported, but the page is built all the same.
    if (!m_counters.load())
        state.dialogs().message(m_counters.problem(), Dialogs::Icon::Warning);
    // Has to come after the editor is built, because the header is made from its input fields.
    deletionlog::ensure(state.files(), kLogName, deletionLogHeader());
}

frmKonfig::~frmKonfig() = default;

// One column for each editor input, in input order, then the date. deleteTitle() fills its columns
// in the same order, so the two have to change together.
QStringList frmKonfig::deletionLogHeader() const
{
    QStringList header;
    for (int i = 0; i < Frame->inputs().size(); ++i)
        header << Frame->inputs().field(i);
    header << QStringLiteral("DatumVyrad");
    return header;
}

void frmKonfig::activate()
{
    m_filter->refreshValueLists();
    // The refill brings the current value list to the front; an open editor stays over it.
    if (Frame->isVisible())
        Frame->raise();
}

// Moves the shared title record set to the given ID. The editor compares with a record set of its
// own, so this seek does not disturb a title being edited. When the ID is not found, the help text
// stays as it was.
void frmKonfig::showDetails(const QString& id)
{
    store::RecordSet& rs = state().Data1();
    rs.setIndex(QStringLiteral("ID"));
    rs.seek(id);
    if (rs.noMatch())
        return;
    m_detail = titleDetailText([&rs](const QString& f) { return rs.text(f); });
    state().setHelpText(m_detail);
}

// Buttons 0 to 3 add, edit, discard and delete. The editor's lists are reloaded first for each of
// them, before any title is read into the fields.
void frmKonfig::modeButton(int i)
{
    Frame->loadLists();
    if (i == 0) {
        Frame->openForAdding();
        m_editorButton = 0;
        coverPage(Frame, true);
        return;
    }
    if (m_filter->selectedRow() < 0) {
        state().dialogs().message(QStringLiteral("Pred opravou najprv vyber titul."));
        return;
    }
    const qint64 id = m_filter->selectedId().toLongLong();
    // What the librarian acts on is the title as read here.
    if (!Frame->readTitle(id)) {
        state().dialogs().message(kGone);
        return;
    }
    switch (i) {
    case 1:
        // On refusal the editor has already shown its message, so the results stay listed and the
        // page stays uncovered.
        if (Frame->openForEditing(id)) {
            m_filter->clearResults();
            m_editorButton = 1;
            coverPage(Frame, true);
        }
        break;
    case 2:
        discardTitle(id);
        break;
    case 3:
        if (deleteTitle(id)) {
            // With a snapshot the filter is told of just this one removal, along with the change
            // stamps around it; otherwise the value lists are refilled.
            if (m_removed)
                m_filter->recordRemoved(*m_removed, m_stampBefore, m_stampAfter);
            else
                m_filter->fillValueLists();
        }
        break;
    default:
        break;
    }
}

// Takes the guard first and looks for a holder second; the other way round, a loan could slip in
// between. On true the guard is still held and the caller has to release it, as both callers do
// with a scope guard. On false it is already released.
bool frmKonfig::removalAllowed(qint64 titleId)
{
    m_removalAllowed = true;
    std::optional<QString> holder;
    try {
        // Held until the removal is written, so no workstation lends the title in between.
        m_noNewLoans.emplace(state().Data5().database(), store::Guard::Title,
                             QString::number(titleId));
        holder = loans::firstHolder(state().Data5(), titleId);
    } catch (const store::StoreError& e) {
        m_noNewLoans.reset();
        state().dialogs().message(QStringLiteral("Titul sa teraz nedá vyradiť ani odstrániť.") +
                                      kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        return m_removalAllowed = false;
    }
    if (!holder)
        return m_removalAllowed;
    // Released before the messages below, so other workstations are not held up while one stays
    // open.
    m_noNewLoans.reset();
    m_removalAllowed = false;
    const QString rc = *holder;
    store::RecordSet& borrowers = state().Data4();
    borrowers.setIndex(QStringLiteral("RC"));
    borrowers.seek(rc);
    const QString prefix =
        QStringLiteral("Titul nemôže byť odstránený, pretože ho má požičaný užívateľ ");
    // A loan whose borrower is gone still keeps the title: the refusal names the birth number.
    if (borrowers.noMatch())
        state().dialogs().message(prefix + QStringLiteral("s rodným číslom ") + rc +
                                  QStringLiteral("."));
    else
        state().dialogs().message(prefix + borrowers.text(QStringLiteral("Meno")) + u' ' +
                                  borrowers.text(QStringLiteral("Priezvisko")) +
                                  QStringLiteral("."));
    return m_removalAllowed;
}

// Keeps the record and only sets its DatumVyrad. The question comes before the guard is taken, so
// lending is not blocked while the librarian decides.
bool frmKonfig::discardTitle(qint64 id)
{
    // Covers each way out, including the early returns that do not release the guard themselves.
    const auto release = qScopeGuard([this] { m_noNewLoans.reset(); });
    store::RecordSet& rs = state().Data1();
    const QString titul = Frame->inputs().text(0);
    if (!state().dialogs().ask(QStringLiteral("Naozaj chceš vyradiť titul ") + titul +
                               QStringLiteral("?")))
        return false;
    if (!removalAllowed(id))
        return false;
    try {
        // The shared record set may stand on another title by now, so it is positioned again by ID
        // before the edit.
        rs.setIndex(QStringLiteral("ID"));
        rs.seek(QString::number(id));
        if (rs.noMatch()) {
            state().dialogs().message(kGone);
            return false;
        }
        rs.edit();
        rs.setField(QStringLiteral("DatumVyrad"), state().LblDatum());
        rs.update();
        m_noNewLoans->commit();
    } catch (const store::StoreError& e) {
        // A failure between edit() and update() would otherwise leave the shared record set in the
        // middle of an edit.
        if (rs.editing())
            rs.cancelUpdate();
        m_noNewLoans.reset();
        state().dialogs().message(QStringLiteral("Titul sa nepodarilo vyradiť.") + kCrLf +
                                      store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        return false;
    }
    m_noNewLoans.reset(); // no lending waits behind the message
    state().dialogs().message(QStringLiteral("Titul ") + titul +
                              QStringLiteral(" bol začlenený medzi vyradené dokumenty."));
    return true;
}

// Removes through the editor's own record set, which stands on the title as it was read, not
// through the shared one. True means the title was removed and its log line written.
bool frmKonfig::deleteTitle(qint64 id)
{
    const auto release = qScopeGuard([this] { m_noNewLoans.reset(); });
    // Cleared first, so that modeButton() cannot take the snapshot of an earlier deletion for this
    // one.
    m_removed.reset();
    store::RecordSet* read = Frame->titleRead();
    // modeButton() has normally read this title already; it is read again only when the editor
    // holds none or one with another ID.
    if (!read || read->eof() || read->field(QStringLiteral("ID")).toLongLong() != id) {
        if (!Frame->readTitle(id)) {
            state().dialogs().message(kGone);
            return false;
        }
        read = Frame->titleRead();
    }
    if (!state().dialogs().ask(QStringLiteral("Naozajchceš odstrániť titul ") +
                               Frame->inputs().text(0) + QStringLiteral("?")))
        return false;
    if (!removalAllowed(id))
        return false;
    // Collected before the removal, in the order of deletionLogHeader(): the input texts, then
    // today's date from the main window in the DatumVyrad column.
    QStringList columns;
    for (int i = 0; i < Frame->inputs().size(); ++i)
        columns << Frame->inputs().text(i);
    columns << state().LblDatum();
    // The title as the librarian saw it is removed, or nothing: a change made elsewhere since
    // refuses the removal.
    store::RecordSet& rs = *read;
    textfile::WriteResult w;
    try {
        w = deletionlog::appendThenRemove(state().files(), kLogName, deletionLogHeader(), columns,
                                          [&] {
                                              // One write transaction: no other program's change
                                              // can fall between the stamps.
                                              store::Database::WriteTransaction tx(rs.database());
                                              const quint64 before = rs.database().changeStamp();
                                              // The snapshot copies the record's values, so it has
                                              // to be taken while the record still exists.
                                              auto removed = std::make_unique<RecordSnapshot>(rs);
                                              rs.remove();
                                              const quint64 after = rs.database().changeStamp();
                                              tx.commit();
                                              m_noNewLoans->commit();
                                              // Handed over only after both commits, so a removal
                                              // that fails on the way leaves m_removed empty.
                                              m_removed = std::move(removed);
                                              m_stampBefore = before;
                                              m_stampAfter = after;
                                          });
    } catch (const store::ConflictError&) {
        // The title stays, and so does the log as it was.
        m_noNewLoans.reset();
        // The change came from another workstation, so the value lists here may be out of date as
        // well.
        m_filter->fillValueLists();
        state().dialogs().message(QStringLiteral("Titul medzitým zmenil alebo z katalógu "
                                                 "odstránil iný počítač, preto sa neodstránil. "
                                                 "Vyhľadaj ho znova."),
                                  Dialogs::Icon::Warning);
        return false;
    } catch (const store::StoreError& e) {
        // The title stays, and so does the log as it was.
        m_noNewLoans.reset();
        state().dialogs().message(QStringLiteral("Titul sa nepodarilo odstrániť.") + kCrLf +
                                      store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        return false;
    }
    if (!w) {
        // Without its log line the title stays: nothing is lost without a trace.
        m_noNewLoans.reset();
        // A character that the file cannot hold is named in the message; for other failures the
        // write error is shown.
        const QString why = w.badCharacter.isEmpty()
                                ? w.error
                                : QStringLiteral("znak \"") + w.badCharacter +
                                      QStringLiteral("\" sa do súboru nedá zapísať");
        state().dialogs().message(QStringLiteral("Titul sa neodstránil: záznam o ňom sa "
                                                 "nepodarilo zapísať do súboru ") +
                                      state().files().shownName(kLogName) + QStringLiteral(" (") +
                                      why + QStringLiteral(")."),
                                  Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void frmKonfig::emphasise(int button)
{
    gui::boldOnly(cmd, button);
}

// The pointer is over the bare page, so the field menu closes and -1, the index of no button,
// clears the emphasis.
void frmKonfig::bareMouseMove()
{
    m_filter->hideMenu();
    emphasise(-1);
    PageFrame::bareMouseMove();
}

// Watches the four buttons only to follow the pointer. The event goes on to the base class, so
// clicks and the buttons' own hover handling are not swallowed here.
bool frmKonfig::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        for (int i = 0; i < 4; ++i) {
            if (watched == cmd[i]) {
                m_filter->hideMenu();
                emphasise(i);
            }
        }
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace brelova::catalogue
