/*
 * Edits one borrower in nine inputs and writes him to the borrowers table, moving his loans when
 * the birth number changes, or removes him with an entry in the removal log. An edit runs load(),
 * open() and then ok(), which calls store(); a new borrower starts from clearForNew() instead.
 * m_read ties a save or removal to the record as load() found it, so a change from another
 * workstation surfaces as a ConflictError. Store errors raised while saving or removing end in a
 * message here.
 */
#include "borrowers/BorrowerEditor.h"
#include "common/CrLf.h"

#include "borrowers/Borrowers.h"
#include "borrowers/ImportPanel.h"
#include "common/DeletionLog.h"
#include "common/Dialogs.h"
#include "common/EditorKeys.h"
#include "common/Gui.h"
#include "common/MainWindowState.h"
#include "common/TextFile.h"
#include "loans/LoanRules.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brelova {

namespace {

// One input with its caption, in twips. The position is that of the input; the constructor puts
// the caption 255 above it, so an input at top 540 has a caption from 285 to 525, which leaves a
// gap of 15.
struct InputLayout
{
    const char16_t* label;
    bool combo;
    bool fixedPitch;
    int left, top, width;
};

// Birth number, name and surname; school, class and kind; the description; the two dates.
const InputLayout kInputs[9] = {
    {u"Rodné číslo", false, true, 240, 540, 1815},
    {u"Meno", false, false, 2175, 540, 2055},
    {u"Priezvisko", false, false, 4350, 540, 2085},
    {u"Škola", true, false, 240, 1230, 2295},
    {u"Trieda", false, false, 2655, 1230, 1575},
    {u"Užívateľ", true, false, 4350, 1230, 2085},
    {u"Popis", false, false, 240, 1920, 6195},
    {u"Dátum prihlásenia", false, true, 240, 2610, 2055},
    {u"Dátum vyradenia", false, true, 2415, 2610, 2055},
};

} // namespace

BorrowerEditor::BorrowerEditor(MainWindowState& state, QWidget* parent)
    : QGroupBox(parent), m_state(state)
{
    setObjectName(QStringLiteral("Frame"));
    setAutoFillBackground(true);
    gui::placeTwips(this, 120, 0, 6675, 4560);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The index i ties three lists together: the rows of kInputs, the Input enum and
    // borrowers::fieldNames(). Row 3, for example, is the school in all three, so a new or moved
    // input must change all of them alike.
    for (int i = 0; i < 9; ++i) {
        const InputLayout& d = kInputs[i];
        auto* label = new QLabel(QString::fromUtf16(d.label), this);
        label->setObjectName(QStringLiteral("Label(%1)").arg(i));
        gui::placeTwips(label, d.left, d.top - 255, d.width, 240);
        QWidget* w = nullptr;
        if (d.combo) {
            auto* c = new QComboBox(this);
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
            c->setCompleter(nullptr); // the text stays as typed
            // Rows 3 and 5 are the combo boxes, so whatever is not Skola here is UZI and gets the
            // three kind letters.
            c->addItems(i == Skola ? QStringList{QStringLiteral("Gymnázium"), QStringLiteral("OŠ"),
                                                 QStringLiteral("ZSŠ")}
                                   : QStringList{QStringLiteral("I"), QStringLiteral("U"),
                                                 QStringLiteral("Z")});
            // Filling an empty combo box selects its first entry; without this line a new borrower
            // would start with a school and a kind nobody chose.
            c->setCurrentIndex(-1);
            w = c;
        } else {
            auto* e = new QLineEdit(this);
            if (d.fixedPitch)
                e->setFont(fixed);
            w = e;
        }
        w->setObjectName(QStringLiteral("Comb(%1)").arg(i));
        label->setBuddy(w);
        gui::placeTwips(w, d.left, d.top, d.width, 315);
        m_inputs.add(w, borrowers::fieldNames()[i]);
    }
    // The cast holds only while row 0 of kInputs is no combo box.
    m_rc = static_cast<QLineEdit*>(m_inputs.input(RC));
    connect(m_rc, &QLineEdit::textChanged, this, &BorrowerEditor::rcChanged);

    const QString movaCaptions[2] = {QStringLiteral("Prevziať z MOVA"),
                                     QStringLiteral("Aktualizovať z MOVA")};
    for (int i = 0; i < 2; ++i) {
        cmdMOVA[i] = new QPushButton(movaCaptions[i], this);
        cmdMOVA[i]->setObjectName(QStringLiteral("cmdMOVA(%1)").arg(i));
        gui::placeTwips(cmdMOVA[i], i == 0 ? 240 : 2115, 3600, i == 0 ? 1815 : 2175, 375);
        cmdMOVA[i]->setAutoDefault(true);
    }
    const QString okCaptions[2] = {QStringLiteral("OK"), QStringLiteral("Zruš")};
    for (int i = 0; i < 2; ++i) {
        cmdOK[i] = new QPushButton(okCaptions[i], this);
        cmdOK[i]->setObjectName(QStringLiteral("cmdOK(%1)").arg(i));
        // The buttons stand at 4455 and 5475; the second ends at 6435, flush with the right edge
        // of the inputs above.
        gui::placeTwips(cmdOK[i], 4455 + i * 1020, 3600, 960, 375);
        // Enter moves through the inputs to "OK"; Enter there stores.
        cmdOK[i]->setAutoDefault(true);
    }
    connect(cmdOK[0], &QPushButton::clicked, this, &BorrowerEditor::ok);
    connect(cmdOK[1], &QPushButton::clicked, this, &BorrowerEditor::cancel);
    QVector<QWidget*> inputs;
    for (int i = 0; i < m_inputs.size(); ++i)
        inputs << m_inputs.input(i);
    new EditorKeys(inputs, cmdOK[0], this);

    // Created after the other children, so it lies over them when shown and covers the inputs and
    // buttons.
    m_import = new ImportPanel(state, this);
    gui::placeTwips(m_import, 120, 240, 6435, 4200);
    connect(cmdMOVA[0], &QPushButton::clicked, m_import, &ImportPanel::open);
    // "Aktualizovať z MOVA" has no action of its own.
    connect(m_import, &ImportPanel::takenOver, this, &BorrowerEditor::takeOver);
    // Closed without taking anything over: typing goes on in the editor.
    connect(m_import, &ImportPanel::closed, this, [this] { m_rc->setFocus(Qt::OtherFocusReason); });

    // Hidden explicitly, so that showing the parent does not bring the editor up; only open()
    // does.
    hide();
}

BorrowerEditor::~BorrowerEditor() = default;

void BorrowerEditor::setImportAvailable(bool available)
{
    cmdMOVA[0]->setEnabled(available);
    cmdMOVA[1]->setEnabled(available);
}

void BorrowerEditor::setInputText(int i, const QString& text)
{
    m_inputs.setText(i, text);
}

void BorrowerEditor::clearForNew()
{
    // The flag keeps rcChanged() quiet while the birth number is emptied. The date set afterwards
    // goes to another input and needs no such cover.
    m_loading = true;
    m_inputs.clear();
    m_loading = false;
    m_inputs.setText(DatPrihlas, m_state.LblDatum());
}

bool BorrowerEditor::load(const QString& rc)
{
    // Made once: a new record set reads its first rows and prepares its statements.
    if (!m_records) {
        // Same database and table as the shared Data4(), but with a position of its own.
        const store::RecordSet& table = m_state.Data4();
        m_records = std::make_unique<store::RecordSet>(table.database(), table.table().name);
    }
    // Forgotten before the seek, so after a failed load store() and removeLoaded() cannot act on
    // the borrower read earlier.
    m_read = nullptr;
    if (!borrowers::seekExact(*m_records, rc))
        return false;
    // Loading is no typing: a stored six-character number must not gain a slash.
    m_loading = true;
    m_inputs.load(*m_records);
    m_loading = false;
    m_read = m_records.get();
    return true;
}

// Shows the editor without filling it: clearForNew() or load() has to supply the contents, and the
// two modes that change a stored borrower need a successful load() since the last close(). The
// birth number is kept because reopenChanged() looks the borrower up by it.
void BorrowerEditor::open(Mode mode, const QString& rc)
{
    m_openedRc = rc;
    m_mode = mode;
    m_import->hide();
    setTitle(mode == Mode::New    ? QStringLiteral("&Nový")
             : mode == Mode::Edit ? QStringLiteral("&Oprava")
                                  : QStringLiteral("&Vyradenie"));
    show();
    raise();
    m_rc->setFocus(Qt::OtherFocusReason);
}

// Dropping m_read means that the next edit must load its borrower again; the record set itself
// stays for reuse.
void BorrowerEditor::close()
{
    m_import->hide();
    hide();
    m_read = nullptr;
}

// Stores and, on success, closes and reports finished(). Handlers are tried in order, so the two
// particular errors stand before the general one. After a duplicate or a general error the editor
// stays open with the typed text, ready for another try.
void BorrowerEditor::ok()
{
    try {
        store();
    } catch (const store::ConflictError&) {
        reopenChanged();
        return;
    } catch (const store::DuplicateKeyError&) {
        m_state.dialogs().message(QStringLiteral("Tento užívateľ sa už nachádza v databáze. ") +
                                  kCrLf + QStringLiteral("Použi OPRAVU, alebo ODSTRÁNENIE."));
        return;
    } catch (const store::StoreError& e) {
        // A lock, a full disk or a damaged file is no second borrower: say what it is.
        m_state.dialogs().message(QStringLiteral("Užívateľ sa neuložil.") + kCrLf +
                                      store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        return;
    }
    close();
    Q_EMIT finished();
}

// Writes the inputs as a new or changed record, or throws and leaves no edit pending. A new
// borrower goes through the shared Data4(), an edit through m_read, whose contents are what the
// save is checked against.
void BorrowerEditor::store()
{
    const bool isNew = m_mode == Mode::New;
    if (!isNew && !m_read)
        throw store::StoreError(m_state.Data4().database().path(),
                                QStringLiteral("no borrower was read for the edit"));
    // An edit starts from the borrower as the editor read him: a change made elsewhere since
    // is refused, never overwritten.
    store::RecordSet& rs = isNew ? m_state.Data4() : *m_read;
    QString oldRc;
    if (isNew) {
        rs.addNew();
    } else {
        // Read before the inputs go into the record, since moveLoans() needs the number the loans
        // still carry.
        oldRc = rs.text(QStringLiteral("RC"));
        rs.edit();
    }
    try {
        // An empty input is stored as a single space, and the input shows that space too. Code
        // that tests for a blank value has to trim first, as removeLoaded() does with the discard
        // date.
        for (int i = 0; i < m_inputs.size(); ++i)
            if (m_inputs.text(i).isEmpty())
                m_inputs.setText(i, QStringLiteral(" "));
        m_inputs.store(rs);
        const QString newRc = m_inputs.text(RC);
        // The comparison is exact, so even a change of letter case counts as a new number and goes
        // through moveLoans().
        if (isNew || newRc == oldRc) {
            rs.update();
            return;
        }
        // A new birth number takes the borrower's loans, open and returned, along.
        loans::moveLoans(rs.database(), m_state.Data5().database(), oldRc, newRc,
                         [&rs] { rs.update(); });
    } catch (...) {
        // The record set outlives this call, so a half-made edit must not stay in it. The error
        // then goes on to ok(), which picks the message.
        if (rs.editing())
            rs.cancelUpdate();
        throw;
    }
}

void BorrowerEditor::reopenChanged()
{
    const QString refused =
        QStringLiteral("Užívateľa medzitým zmenil iný počítač, zmeny sa neuložili.");
    bool there = false;
    try {
        Q_EMIT changedElsewhere();
        // Looked up by the number the editor was opened on, because the input may already hold a
        // changed one. Success also renews m_read, so the next OK is compared with the new data.
        there = load(m_openedRc);
    } catch (const store::StoreError& e) {
        m_state.dialogs().message(refused + kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        close();
        Q_EMIT finished();
        return;
    }
    if (!there) {
        m_state.dialogs().message(QStringLiteral("Užívateľa medzitým z databázy niekto "
                                                 "odstránil, zmeny sa neuložili."),
                                  Dialogs::Icon::Warning);
        close();
        Q_EMIT finished();
        return;
    }
    // load() has just overwritten all inputs, including the proposed discard date, so it is
    // proposed again.
    if (m_mode == Mode::Discard)
        m_inputs.setText(DatVyrad, m_state.LblDatum());
    m_state.dialogs().message(
        refused + QStringLiteral(" Oprava teraz ukazuje jeho nové údaje, zopakuj zmenu."),
        Dialogs::Icon::Warning);
    m_rc->setFocus(Qt::OtherFocusReason);
}

// Declining the question leaves the editor open with its text; agreeing emits the same finished()
// as a save.
void BorrowerEditor::cancel()
{
    if (!m_state.dialogs().ask(QStringLiteral("Zmeny nebudú uložené.") + kCrLf +
                               QStringLiteral("Chceš pokračovať ďalej?")))
        return;
    close();
    Q_EMIT finished();
}

// Removes the loaded borrower in steps: ask, lock out new loans, refuse if any are open, then log
// and delete. It neither closes the editor nor emits finished(); the caller goes by the return
// value.
bool BorrowerEditor::removeLoaded()
{
    Dialogs& dialogs = m_state.dialogs();
    const QString name = m_inputs.text(Meno);
    const QString surname = m_inputs.text(Priezvisko);
    if (!dialogs.ask(QStringLiteral("Naozajchceš odstrániť užívateľa ") + name + u' ' + surname +
                     u'?'))
        return false;
    // This date reaches only the log line, built from the inputs below; the stored record is
    // deleted, not updated.
    if (m_inputs.text(DatVyrad).trimmed().isEmpty())
        m_inputs.setText(DatVyrad, m_state.LblDatum());

    const QString rc = m_inputs.text(RC);
    // Any open loan refuses the removal, also one whose title is blank. The loans file stays
    // locked until the removal is written, so no workstation lends to him in between.
    std::optional<loans::NoNewLoans> noNewLoans;
    QStringList titles;
    try {
        // The guard comes before the query; the other way round, a loan made between the two would
        // be missed.
        noNewLoans.emplace(m_state.Data5().database(), store::Guard::Borrower, rc);
        titles = loans::openLoanTitles(m_state.Data5().database(), rc);
    } catch (const store::StoreError& e) {
        // The guard may already be held when the query throws. It is dropped before the message
        // here and in the branches below, so that other workstations do not wait until somebody
        // answers the box.
        noNewLoans.reset();
        dialogs.message(QStringLiteral("Užívateľa sa nepodarilo odstrániť.") + kCrLf +
                            store::storeErrorText(e),
                        Dialogs::Icon::Critical);
        return false;
    }
    if (!titles.isEmpty()) {
        noNewLoans.reset();
        QString list;
        for (const QString& t : titles)
            list += t + kCrLf;
        dialogs.message(QStringLiteral("Užívateľ ") + name + u' ' + surname +
                        QStringLiteral(" má ešte stále vypožičané tituly: ") + kCrLf + list +
                        kCrLf +
                        QStringLiteral("Z tohto dôvodu nemôže byť tento užívateľ odstránený."));
        return false;
    }

    if (!m_read)
        return false;
    // The borrower as the librarian saw him is removed, or nothing: a change made elsewhere
    // since refuses the removal.
    store::RecordSet& rs = *m_read;

    QStringList columns;
    for (int i = 0; i < m_inputs.size(); ++i)
        columns << m_inputs.text(i);
    textfile::WriteResult written;
    try {
        written = deletionlog::appendThenRemove(m_state.files(), borrowers::removalLogName(),
                                                borrowers::fieldNames(), columns, [&] {
                                                    // If remove() throws, commit() is not reached and
                                                    // the handlers below drop the guard.
                                                    rs.remove();
                                                    noNewLoans->commit();
                                                });
    } catch (const store::ConflictError&) {
        noNewLoans.reset();
        Q_EMIT changedElsewhere();
        dialogs.message(QStringLiteral("Užívateľa medzitým zmenil alebo z databázy odstránil iný "
                                       "počítač, preto sa neodstránil. Vyhľadaj ho znova."),
                        Dialogs::Icon::Warning);
        return false;
    } catch (const store::StoreError& e) {
        // The borrower stays, and the log does not name him as removed.
        noNewLoans.reset();
        dialogs.message(QStringLiteral("Užívateľa sa nepodarilo odstrániť.") + kCrLf +
                            store::storeErrorText(e),
                        Dialogs::Icon::Critical);
        return false;
    }
    if (!written) {
        // Without its log line the record would be lost for good: keep it.
        noNewLoans.reset();
        dialogs.message(written.error + kCrLf + QStringLiteral("Užívateľ nebol odstránený."));
        return false;
    }
    return true;
}

// Helps with typing: after "123456" it adds the slash, and at "123456/7890", 11 characters, it
// moves on to the name. The insertion calls this slot again with 7 characters, which matches
// neither case. A hidden editor, filled before open(), does not move the focus.
void BorrowerEditor::rcChanged(const QString& text)
{
    if (m_loading)
        return;
    if (text.size() == 6)
        m_rc->insert(QStringLiteral("/"));
    else if (text.size() == 11 && isVisible())
        m_inputs.input(Meno)->setFocus(Qt::OtherFocusReason);
}

void BorrowerEditor::takeOver(const QStringList& values)
{
    // The focus was inside the panel, now hidden; a complete birth number moves it on to the
    // name, any other stays in the birth number to be finished.
    m_rc->setFocus(Qt::OtherFocusReason);
    // At most six values, birth number to kind, are taken; the description and both dates keep
    // their text. A shorter list leaves the remaining inputs alone.
    for (int i = 0; i < 6 && i < values.size(); ++i)
        m_inputs.setText(i, values[i]);
}

} // namespace brelova
