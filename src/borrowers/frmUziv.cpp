/*
 * Builds the borrowers page from a field filter, six command buttons and an editor that covers the
 * page while it is open. The filter supplies the selected RC; command() has loadSelected check it
 * and load it into the editor, then opens the editor or removes the borrower. When the editor
 * finishes or reports a change from elsewhere, the filter's value lists are refilled. An open
 * editor has to be raised again after a refill, because refilling brings a list to the front.
 */
#include "borrowers/frmUziv.h"

#include "borrowers/BorrowerEditor.h"
#include "borrowers/Borrowers.h"
#include "borrowers/ImportPanel.h"
#include "common/DeletionLog.h"
#include "common/Dialogs.h"
#include "common/Gui.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "lists/FieldValueFilter.h"
#include "store/RecordSet.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace brelova {

namespace {

// The command captions by index.
const QString kCaptions[6] = {QStringLiteral("&Nový"),        QStringLiteral("&Oprava"),
                              QStringLiteral("&Vyradenie"),   QStringLiteral("&A - MOVA"),
                              QStringLiteral("O&dstránenie"), QStringLiteral("&Tlač")};
// In two columns: new and edit; discard and remove; "&A - MOVA" and print.
struct CommandPlace
{
    // index points into both kCaptions and cmd; left and top are twips inside FrameVypoz.
    int index, left, top;
};
// The buttons are created in this order, and Qt's Tab order follows creation. Focus therefore goes
// row by row, reaching index 4 before index 3.
const CommandPlace kPlaces[6] = {{0, 120, 240},  {1, 1500, 240}, {2, 120, 675},
                                 {4, 1500, 675}, {3, 120, 1110}, {5, 1500, 1110}};

} // namespace

frmUziv::frmUziv(MainWindowState& state, QWidget* parent) : PageFrame(state, parent)
{
    setObjectName(QStringLiteral("frmUziv"));
    setTitle(QStringLiteral("Užívatelia "), 5355, 240, 15, 30);
    placeLogo();

    FrameVypoz = new QFrame(this);
    FrameVypoz->setObjectName(QStringLiteral("FrameVypoz"));
    gui::placeTwips(FrameVypoz, 120, 120, 2895, 1575);
    for (const CommandPlace& p : kPlaces) {
        auto* b = new QPushButton(kCaptions[p.index], FrameVypoz);
        b->setObjectName(QStringLiteral("cmd(%1)").arg(p.index));
        // Wide enough for "O&dstránenie" in bold, as the mouse over it shows it.
        gui::placeTwips(b, p.left, p.top, 1335, 375);
        // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter
        // relies on plain moves to set the bold caption.
        b->setMouseTracking(true);
        b->installEventFilter(this);
        // Enter presses the focused button, as the Enter key does everywhere else on Windows.
        b->setAutoDefault(true);
        cmd[p.index] = b;
        connect(b, &QPushButton::clicked, this, [this, i = p.index] { command(i); });
    }
    cmd[3]->setEnabled(false);
    cmd[3]->setToolTip(QStringLiteral(" Aktualizácia podľa MOVA "));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    gui::placeTwips(Frame1, 3120, 620, 3615, 2580);

    lists::FieldValueFilterConfig c;
    // A function rather than a stored reference, so the filter asks the state for the record set
    // when it needs it.
    c.records = [&state]() -> store::RecordSet& { return state.Data4(); };
    // The order matters beyond display: chooseSurname picks the surname by its position, 1.
    c.fields = {{QStringLiteral("Meno"), QStringLiteral("Meno"), 0},
                {QStringLiteral("Priezvisko"), QStringLiteral("Priezvisko"), 240},
                {QStringLiteral("Rodné číslo"), QStringLiteral("RC"), 480},
                {QStringLiteral("Škola"), QStringLiteral("Skola"), 720},
                {QStringLiteral("Trieda"), QStringLiteral("Trieda"), 960},
                {QStringLiteral("Typ U - Z - I"), QStringLiteral("U-Z-I"), 1200},
                {QStringLiteral("Dátum prihlásenia"), QStringLiteral("DatPrihlas"), 1440},
                {QStringLiteral("Dátum vyradenia"), QStringLiteral("DatVyrad"), 1680}};
    c.menuHeight = 1935;
    c.searchIndex = QStringLiteral("Priezvisko");
    c.resultsName = QStringLiteral("Nájdení užívatelia");
    c.match = lists::FilterMatch::Exact;
    // The RC identifies a result entry: selectedId() is handed to the editor's load, and
    // showDetails passes it to showCard.
    c.idField = QStringLiteral("RC");
    c.displayText = [](const lists::FilterRecord& r) -> QString {
        const QString sep = QStringLiteral(", ");
        return r.text(QStringLiteral("Priezvisko")) + sep + r.text(QStringLiteral("Meno")) + sep +
               r.text(QStringLiteral("Skola")) + sep + r.text(QStringLiteral("U-Z-I"));
    };
    c.showDetails = [this](int, const QString& rc) { showCard(rc); };
    c.hideMenuOverSearchBox = true;
    c.controlsParent = this;
    c.resultsParent = Frame1;
    c.layout.labSF = QPoint(240, 1845);
    // The configuration is moved into the filter, so c must not be used after this.
    m_filter = new lists::FieldValueFilter(std::move(c), this);

    m_editor = new BorrowerEditor(state, this);
    connect(m_editor, &BorrowerEditor::finished, this, &frmUziv::editorFinished);
    // The editor may still be open at this point, so it is raised again over the refilled lists.
    connect(m_editor, &BorrowerEditor::changedElsewhere, this, [this] {
        m_filter->fillValueLists();
        if (m_editor->isVisible())
            m_editor->raise();
    });

    // Without the school server, or without its class list, nothing can be taken over.
    m_editor->setImportAvailable(m_editor->importPanel()->loadClasses() && state.serverAvailable());

    // Prepares the removal log with the borrower fields as its columns when the page is built,
    // ahead of any removal.
    deletionlog::ensure(state.files(), borrowers::removalLogName(), borrowers::fieldNames());
}

// The value lists are refreshed on each activation, but the surname field is chosen only on the
// first, so a field the user picked later survives leaving the page and returning.
void frmUziv::activate()
{
    m_filter->refreshValueLists();
    // The refill brings the current value list to the front; an open editor stays over it.
    if (m_editor->isVisible())
        m_editor->raise();
    if (m_firstActivation) {
        m_firstActivation = false;
        chooseSurname();
    }
}

// The page is uncovered first, then the lists are refilled so they include what the editor saved,
// and the filter returns to the surname.
void frmUziv::editorFinished()
{
    coverPage(m_editor, false);
    m_filter->fillValueLists();
    chooseSurname();
}

void frmUziv::chooseSurname()
{
    m_filter->chooseField(1);
    // Choosing shows the field's list; with no borrowers every list stays hidden.
    if (state().Data4().recordCount() == 0)
        m_filter->ListSF(1)->hide();
}

// The index is the button's number in cmd. Edit, discard and remove all pass through loadSelected
// first and do nothing further when it returns false.
void frmUziv::command(int index)
{
    switch (index) {
    case 0:
        // The inputs are emptied before opening, as they may still hold the borrower loaded last.
        // A new borrower has no RC yet, hence the empty string.
        m_editor->clearForNew();
        m_editor->open(BorrowerEditor::Mode::New, QString());
        coverPage(m_editor, true);
        break;
    case 1:
    case 2:
        if (loadSelected(index == 2)) {
            const QString rc = m_filter->selectedId();
            // Discarding is an edit with the discard date already filled in from the state's date.
            // It is set after loadSelected, whose load fills the inputs and would otherwise
            // overwrite it.
            if (index == 2)
                m_editor->setInputText(BorrowerEditor::DatVyrad, state().LblDatum());
            m_editor->open(index == 2 ? BorrowerEditor::Mode::Discard : BorrowerEditor::Mode::Edit,
                           rc);
            coverPage(m_editor, true);
        }
        break;
    // The editor is not opened here, but its inputs must be loaded because removeLoaded works on
    // them. The lists are refilled only if it returns true.
    case 4:
        if (loadSelected(false) && m_editor->removeLoaded())
            m_filter->fillValueLists();
        break;
    default:
        // "&A - MOVA" and "&Tlač" have no action.
        break;
    }
}

// Checks in turn that there are results, that one is selected and that its record can still be
// loaded; each failure shows a message and returns false. The discard flag affects only the
// wording when no row is selected. The quick search is cleared on success alone, so a failed
// attempt keeps what was typed.
bool frmUziv::loadSelected(bool discard)
{
    Dialogs& dialogs = state().dialogs();
    const QString chooseFirst = QStringLiteral("Pred opravou najprv vyber užívateľa.");
    if (m_filter->ListData()->count() == 0) {
        dialogs.message(chooseFirst);
        return false;
    }
    if (m_filter->selectedRow() < 0) {
        dialogs.message(discard ? QStringLiteral("Pred vyradením najprv vyber užívateľa.")
                                : chooseFirst);
        return false;
    }
    if (!m_editor->load(m_filter->selectedId())) {
        // Removed meanwhile by the program's other instance: the lists show it no longer.
        m_filter->fillValueLists();
        dialogs.message(chooseFirst);
        return false;
    }
    m_filter->clearQuickSearch();
    return true;
}

// seekExact leaves the record set on the borrower found, and card() reads that current record. If
// there is none, the help text stays as it was.
void frmUziv::showCard(const QString& rc)
{
    store::RecordSet& rs = state().Data4();
    if (!borrowers::seekExact(rs, rc))
        return;
    state().setHelpText(borrowers::card(rs));
}

void frmUziv::boldCommand(int index)
{
    gui::boldOnly(cmd, index);
}

// The mouse is over no button, so the menu closes and index -1, which matches no button, leaves no
// caption bold.
void frmUziv::bareMouseMove()
{
    m_filter->hideMenu();
    boldCommand(-1);
    PageFrame::bareMouseMove();
}

// Both event kinds are handled: Enter when the pointer arrives over a button, MouseMove while it
// stays there. The event goes on to the base class either way, so the buttons keep their normal
// behaviour.
bool frmUziv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        for (int i = 0; i < 6; ++i) {
            if (watched == cmd[i]) {
                m_filter->hideMenu();
                boldCommand(i);
                break;
            }
        }
    }
    return PageFrame::eventFilter(watched, event);
}

} // namespace brelova
