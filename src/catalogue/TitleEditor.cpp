/*
 * Shows one title of the catalogue in a form, for receiving a new one or correcting a stored one.
 * A new title starts with the type list in openForAdding(); a stored one is loaded by readTitle()
 * and then opened by openForEditing(), which needs the type that the loading left in LabTypC. Both
 * ways lead through chooseType(), which enables the fields of the type and, for a new title, draws
 * its code numbers. confirm() stores through saveRecord() and cancel() gives the drawn numbers
 * back; both end in closeEditor(). m_mode, m_type, m_drawn and m_read carry the state between
 * these steps. Two buttons also open the text files of periodicals and publishers, whose lines the
 * form offers as choices.
 */
#include "catalogue/TitleEditor.h"
#include "common/CrLf.h"

#include "catalogue/CodeCounters.h"
#include "catalogue/TitleText.h"
#include "common/Dialogs.h"
#include "common/EditorKeys.h"
#include "common/Gui.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "common/TextFile.h"
#include "common/TitleTypes.h"
#include "store/DataFiles.h"
#include "store/RecordSet.h"
#include "store/Slovak.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>

namespace brelova::catalogue {

using gui::bgr;
using gui::placeTwips;

namespace {

// Where an input of a title field stands and how it is captioned.
struct FieldLayout
{
    // The column of the titles table that the input is loaded from and stored to.
    const char* field;
    const char* caption; // UTF-8
    // In twips. The place is that of the input; its caption stands 240 higher, so the input at
    // 1440 has its caption at 1200.
    int left, top, width;
    bool combo;
};

// The position in this table is the number i of Comb(i) and of its label, and the order in which
// EditorKeys gets the inputs. The constructor and the list code use 0, 7, 9 and 11 directly as
// combo boxes, so a row inserted or moved here means changing those numbers too.
const FieldLayout kFields[] = {
    {"Titul", "Titul", 240, 840, 2055, true},
    {"TitulCislo", "číslo", 2400, 840, 615, false},
    {"Autor", "Autor", 3480, 840, 2775, false},
    {"Kod", "Kód knihy", 240, 1440, 2775, false},
    {"EAN", "EAN", 3480, 1440, 2775, false},
    {"KodCas", "Kód časopisu", 240, 2040, 2775, false},
    {"KodCD", "Kód CD", 3480, 2040, 2775, false},
    {"SposobNadob", "Spôsob nadobudnutia", 240, 2640, 2775, true},
    {"DatumNadob", "Dátum nadobudnutia", 3480, 2640, 2775, false},
    {"Zaner", "Žáner", 240, 3240, 2775, true},
    {"Cena", "Cena (hodnota)", 3480, 3240, 1095, false},
    {"Jazyk", "Jazyk", 4800, 3240, 1455, true},
    {"Popis", "Popis", 240, 3840, 2775, false},
    {"Vydavatelstvo", "Vydavateľstvo", 3480, 3840, 2775, true},
};

// Windows' colour of the active window border, which marks a field that does not apply.
const QColor kDisabledBack = QColor(180, 180, 180);

// Each list button has two captions: one while its list is closed, one while the list is open and
// the next press saves it.
const QString kDefPer = QStringLiteral("Definuj periodiká");
const QString kSavePer = QStringLiteral("Ulož periodiká");
const QString kDefVyd = QStringLiteral("Definuj vydavateľstvá");
const QString kSaveVyd = QStringLiteral("Ulož vydavateľstvá");

// The inputs keep the system's colours, not the dark panel's.
void setBack(QWidget* w, const QColor& back)
{
    // Starts from the application's palette, not the widget's own, so applyType() can switch a
    // field between normal and grey any number of times without traces of the last colour.
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Base, back);
    w->setPalette(p);
}

} // namespace

TitleEditor::TitleEditor(MainWindowState& state, CodeCounters& counters, QWidget* parent)
    : QGroupBox(parent), m_state(state), m_counters(counters)
{
    // Builds the whole form once and leaves it hidden; opening and closing later only show, hide
    // and refill these widgets. Being children of the group box, they are destroyed with it.
    setObjectName(QStringLiteral("Frame"));
    gui::setColours(this, gui::kPageBack, gui::kPageText);
    placeTwips(this, 120, 0, 6795, 4575);

    auto* typCaption = new QLabel(QStringLiteral("Typ: "), this);
    typCaption->setObjectName(QStringLiteral("Label1(2)"));
    placeTwips(typCaption, 240, 300, 480, 255);
    // Holds the bare type digit. This is more than display: openForEditing() reads the type of the
    // loaded title from it.
    LabTypC = new QLabel(this);
    LabTypC->setObjectName(QStringLiteral("LabTypC"));
    placeTwips(LabTypC, 720, 300, 240, 255);
    LabTyp = new QLabel(this);
    LabTyp->setObjectName(QStringLiteral("LabTyp"));
    placeTwips(LabTyp, 960, 300, 1755, 255);
    for (QLabel* l : {LabTyp, LabTypC}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, bgr(0x0000FFFF));
        l->setPalette(p);
        gui::setBold(l, true);
    }

    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const FieldLayout& f = kFields[i];
        QWidget* input;
        if (f.combo) {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            // Free text: no completing a typed name into a longer entry of the list.
            combo->setCompleter(nullptr);
            // A name typed and finished with Enter stays in the field but is not added to the
            // choices, which come from the fixed lists or the files.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setMaxVisibleItems(12);
            input = combo;
        } else {
            input = new QLineEdit(this);
        }
        input->setObjectName(QStringLiteral("Comb(%1)").arg(i));
        placeTwips(input, f.left, f.top, f.width, 315);
        setBack(input, QApplication::palette().color(QPalette::Base));
        // Input and label are added in the same pass, so one index serves m_inputs, m_labels and
        // kFields.
        m_inputs.add(input, QString::fromLatin1(f.field));

        auto* label = new QLabel(QString::fromUtf8(f.caption), this);
        label->setObjectName(QStringLiteral("Lab(%1)").arg(i));
        QFont small = label->font();
        small.setPointSizeF(8);
        // Narrow enough that "Vydavateľstvo" ends before the list button beside it.
        small.setStretch(QFont::SemiCondensed);
        label->setFont(small);
        placeTwips(label, f.left, f.top - 240, f.width, 240);
        // A caption longer than its field ("Cena (hodnota)") stays whole.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
        label->setBuddy(input);
        m_labels.append(label);
    }
    fillCombo(
        static_cast<QComboBox*>(Comb(7)),
        {QStringLiteral("zakúpené"), QStringLiteral("darované"), QStringLiteral("inou formou")});
    fillCombo(static_cast<QComboBox*>(Comb(9)),
              {QStringLiteral("odborné dokumenty a náučná literatúra"),
               QStringLiteral("cudzojazyčné dokumenty"), QStringLiteral("krásná literatúra")});
    QStringList languages{QStringLiteral("Angličtina"), QStringLiteral("Čeština"),
                          QStringLiteral("Maďarčina"),  QStringLiteral("Nemčina"),
                          QStringLiteral("Poľština"),   QStringLiteral("Ruština"),
                          QStringLiteral("Slovenčina")};
    store::slovakSort(languages);
    fillCombo(static_cast<QComboBox*>(Comb(11)), languages);

    // Looked up by field name once all inputs are registered, so these positions follow a change
    // of the table's order by themselves.
    m_posKod = m_inputs.indexOf(QStringLiteral("Kod"));
    m_posKodCas = m_inputs.indexOf(QStringLiteral("KodCas"));
    m_posKodCD = m_inputs.indexOf(QStringLiteral("KodCD"));
    m_posAutor = m_inputs.indexOf(QStringLiteral("Autor"));
    m_posVydavatelstvo = m_inputs.indexOf(QStringLiteral("Vydavatelstvo"));
    m_posDatumNadob = m_inputs.indexOf(QStringLiteral("DatumNadob"));

    LstT = new ListBox(this);
    LstT->setObjectName(QStringLiteral("LstT"));
    LstT->setAccessibleName(QStringLiteral("Typ titulu"));
    LstT->setItems(titleTypeNames());
    gui::setColours(LstT, bgr(0x00C0FFFF), bgr(0x00000080));
    {
        QPalette p = LstT->palette();
        p.setColor(QPalette::Base, bgr(0x00C0FFFF));
        p.setColor(QPalette::Text, bgr(0x00000080));
        LstT->setPalette(p);
    }
    placeTwips(LstT, 2760, 240, 1335, 1230);
    // The five types fit without scrolling.
    {
        QFont f = LstT->font();
        f.setPointSizeF(8);
        LstT->setFont(f);
        LstT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    LstT->hide();
    connect(LstT, &ListBox::activated, this, [this](int) { chooseType(); });

    cmdOK[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdOK[0]->setObjectName(QStringLiteral("cmdOK(0)"));
    placeTwips(cmdOK[0], 4200, 233, 1095, 255);
    cmdOK[1] = new QPushButton(QStringLiteral("Zruš"), this);
    cmdOK[1]->setObjectName(QStringLiteral("cmdOK(1)"));
    placeTwips(cmdOK[1], 5400, 233, 1095, 255);
    for (QPushButton* b : {cmdOK[0], cmdOK[1]}) {
        b->setPalette(QApplication::palette());
        // Enter on a focused button presses it (Enter in the last field leads to "OK").
        b->setAutoDefault(true);
    }
    connect(cmdOK[0], &QPushButton::clicked, this, [this] { confirm(); });
    QVector<QWidget*> inputs;
    for (int i = 0; i < m_inputs.size(); ++i)
        inputs << Comb(i);
    m_keys = new EditorKeys(inputs, cmdOK[0], this);
    // The title offers its periodicals only to a periodical.
    m_keys->setOpensList([this](int i) {
        // Field 0 is the title. The type is tested first, because before one is chosen m_type is
        // -1 and there is no title type to ask.
        return i != 0 || (m_type >= 0 && titleType(m_type)->has(Part::Periodical));
    });
    connect(cmdOK[1], &QPushButton::clicked, this, [this] { cancel(); });

    cmdDefPer = new QPushButton(kDefPer, this);
    cmdDefPer->setObjectName(QStringLiteral("cmdDefPer"));
    // Taller than the 220 twips first planned, which cut the caption: each fills the gap
    // between the rows of fields above and below it.
    placeTwips(cmdDefPer, 720, 555, 1575, 285);
    cmdDefVyd = new QPushButton(kDefVyd, this);
    cmdDefVyd->setObjectName(QStringLiteral("cmdDefVyd"));
    // Moved right and widened: the caption "Vydavateľstvo" ends where it began.
    placeTwips(cmdDefVyd, 4620, 3555, 1770, 285);
    for (QPushButton* b : {cmdDefPer, cmdDefVyd}) {
        b->setPalette(QApplication::palette());
        b->setAutoDefault(true);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 0.8);
        b->setFont(f);
        b->hide();
    }
    // The captions above the title and publisher fields end before the list buttons.
    for (auto [label, button] :
         {std::pair{m_labels[0], cmdDefPer}, std::pair{m_labels[m_posVydavatelstvo], cmdDefVyd}})
        label->resize(std::min(label->width(), button->x() - label->x() - 2), label->height());
    connect(cmdDefPer, &QPushButton::clicked, this, [this] { listButton(ListEdit::Periodicals); });
    connect(cmdDefVyd, &QPushButton::clicked, this, [this] { listButton(ListEdit::Publishers); });

    // One edit box serves both lists; listButton() places, fills and names it for the list being
    // edited. It is raised because it covers the input fields while open.
    TxtPer = new QPlainTextEdit(this);
    TxtPer->setObjectName(QStringLiteral("TxtPer"));
    TxtPer->setAccessibleName(QStringLiteral("Zoznam periodík"));
    TxtPer->setPalette(QApplication::palette());
    placeTwips(TxtPer, 240, 840, 6015, 2970);
    TxtPer->hide();
    TxtPer->raise();

    // Comes last, as it touches the labels, the inputs and the OK button made above.
    clearEditor();
    hide();
}

TitleEditor::~TitleEditor() = default;

void TitleEditor::fillCombo(QComboBox* combo, const QStringList& items)
{
    // Refilling a list keeps what is typed in the field.
    const QString text = combo->currentText();
    // Refilling is not an edit by the user, so it sends no signals. The earlier blocking state is
    // put back at the end, instead of simply unblocking.
    const bool blocked = combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    // A long entry ("odborné dokumenty a náučná literatúra") is shown whole in the open list.
    QAbstractItemView* view = combo->view();
    // The scroll bar takes room only when there are more entries than visible rows: with the 12
    // set in the constructor, a list of 12 adds nothing and one of 13 adds the bar's width.
    const int scrollBar = items.size() > combo->maxVisibleItems()
                              ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                              : 0;
    view->setMinimumWidth(view->sizeHintForColumn(0) + 2 * view->frameWidth() + scrollBar + 4);
    // Adding items to an empty combo box selects the first one. The selection is removed before
    // the typed text is put back, since removing it also clears the edit field.
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
    combo->blockSignals(blocked);
}

QString TitleEditor::listFile(ListEdit which)
{
    // Every value but Periodicals gives the publishers' file, so None is not to be passed here.
    return which == ListEdit::Periodicals ? QStringLiteral("periodika.inf")
                                          : QStringLiteral("vydavatel.inf");
}

QStringList TitleEditor::listLines(ListEdit which) const
{
    // Read from the file at each call and not cached, so a list saved in the meantime is seen the
    // next time it is loaded.
    return textfile::read(m_state.files(), listFile(which)).lines;
}

void TitleEditor::loadLists()
{
    // The periodicals are offered in Slovak order, the publishers in the order of their file;
    // listButton() keeps the same difference after saving.
    QStringList periodicals = listLines(ListEdit::Periodicals);
    store::slovakSort(periodicals);
    fillCombo(static_cast<QComboBox*>(Comb(0)), periodicals);
    fillCombo(static_cast<QComboBox*>(Comb(m_posVydavatelstvo)), listLines(ListEdit::Publishers));
}

void TitleEditor::loadRecord(const store::RecordSet& rs)
{
    m_inputs.load(rs);
    // Long texts are shown from their beginning.
    for (int i = 0; i < m_inputs.size(); ++i) {
        // An editable combo box is not a line edit itself, so the first cast gives null for it and
        // its inner line edit is used instead.
        auto* edit = qobject_cast<QLineEdit*>(Comb(i));
        if (auto* combo = qobject_cast<QComboBox*>(Comb(i)))
            edit = combo->lineEdit();
        if (edit)
            edit->setCursorPosition(0);
    }
    // The type has no input field; the label carries it on to openForEditing().
    LabTypC->setText(rs.text(QStringLiteral("Typ")));
}

bool TitleEditor::readTitle(qint64 id)
{
    // Made once: a new record set reads its first rows and prepares its statements.
    if (!m_records) {
        // The editor has a record set of its own on the same table, so moving Data1() to another
        // title does not change the record that an edit is stored in.
        const store::RecordSet& titles = m_state.Data1();
        m_records = std::make_unique<store::RecordSet>(titles.database(), titles.table().name);
        m_records->setIndex(QStringLiteral("ID"));
    }
    // Cleared before the search, so that a title not found, or an error thrown on the way, leaves
    // no old record behind; saveRecord() refuses an edit without m_read.
    m_read = nullptr;
    m_records->seek(QString::number(id));
    if (m_records->noMatch())
        return false;
    loadRecord(*m_records);
    m_read = m_records.get();
    return true;
}

void TitleEditor::clearEditor()
{
    LabTyp->clear();
    LabTypC->clear();
    // Without a type it is not known which fields apply, so all of them are hidden. Of the two
    // buttons only OK goes: "Zruš" must stay in reach while the type list is open.
    for (int i = 0; i < m_inputs.size(); ++i) {
        Comb(i)->hide();
        m_labels[i]->hide();
    }
    m_inputs.clear();
    cmdOK[0]->hide();
}

void TitleEditor::openForAdding()
{
    // Only the type list is offered at first. Fields, date and code numbers follow in
    // chooseType(), since the type decides which counters are drawn from.
    m_mode = Mode::Adding;
    m_type = -1;
    m_drawn.clear();
    show();
    raise();
    clearEditor();
    // No row is preselected, and chooseType() ignores the row -1, so a type has to be picked.
    LstT->setCurrentRow(-1);
    LstT->show();
    LstT->raise();
    LstT->setFocus(Qt::OtherFocusReason);
    setTitle(QStringLiteral("&Príjem"));
    // A counter file that could not be used is read again: it may have been mended.
    if (!m_counters.valid() && !m_counters.load())
        m_state.dialogs().message(m_counters.problem(), Dialogs::Icon::Warning);
}

bool TitleEditor::openForEditing(qint64 id)
{
    bool ok = false;
    // The title must have been loaded by readTitle() before. The type comes from the label: "2"
    // opens the form, while an empty text or "7" is refused with a message and leaves the mode as
    // it was.
    const int type = LabTypC->text().trimmed().toInt(&ok);
    if (!ok || type < 0 || type > 4) {
        m_state.dialogs().message(QStringLiteral("Titul má neznámy typ \"") + LabTypC->text() +
                                      QStringLiteral("\", opraviť sa nedá."),
                                  Dialogs::Icon::Warning);
        return false;
    }
    // The mode is set before chooseType(), which does nothing in a hidden editor and would draw
    // new codes for a title in adding mode.
    m_mode = Mode::Editing;
    m_editId = id;
    m_drawn.clear();
    LstT->setCurrentRow(type);
    chooseType();
    setTitle(QStringLiteral("&Oprava"));
    show();
    raise();
    return true;
}

void TitleEditor::chooseType()
{
    // Works on the selected row of the type list, whether the user picked it or openForEditing()
    // set it.
    const int type = LstT->currentRow();
    if (m_mode == Mode::Hidden || type < 0 || type > 4)
        return;
    m_type = type;
    LabTypC->setText(QString::number(type));
    LabTyp->setText(QStringLiteral("- ") + titleTypeNames()[type]);
    LstT->hide();
    // Only a new title gets the main window's date; a stored one keeps the date it was loaded
    // with.
    if (m_mode == Mode::Adding)
        m_inputs.setText(m_posDatumNadob, m_state.LblDatum());
    applyType(type);
    if (m_mode == Mode::Adding)
        drawCodes(type);
    // The list of periodicals can be edited only under a type that has a periodical part; the
    // publishers' list is offered for all types.
    cmdDefPer->setVisible(titleType(type)->has(Part::Periodical));
    cmdDefVyd->setVisible(true);
    Comb(0)->setFocus(Qt::OtherFocusReason);
}

void TitleEditor::applyType(int type)
{
    // All fields are enabled and given their normal colour first, because the type shown before
    // may have left others grey; then those this type does not use are switched off.
    for (int i = 0; i < m_inputs.size(); ++i) {
        Comb(i)->show();
        m_labels[i]->show();
        Comb(i)->setEnabled(true);
        setBack(Comb(i), QApplication::palette().color(QPalette::Base));
    }
    cmdOK[0]->show();
    cmdOK[1]->show();
    show();
    for (const QString& field : titleType(type)->unusedFields()) {
        const int i = m_inputs.indexOf(field);
        Comb(i)->setEnabled(false);
        setBack(Comb(i), kDisabledBack);
    }
}

void TitleEditor::drawCodes(int type)
{
    // With unusable counters nothing is drawn, and the code fields are left for the librarian to
    // fill in.
    if (!m_counters.valid())
        return;
    // A code is the type digit, a dash and the number, so number 57 under type 1 is shown as
    // "1-57". The number is provisional: settleCodes() confirms or replaces it when the title is
    // stored.
    const QString prefix = QString::number(type) + u'-';
    auto give = [&](int pos, int counter) {
        try {
            // Never below a stored title's number: after a crash before the counter file was
            // written, or with the file lost.
            m_counters.catchUp(m_state.Data1().database(), counter);
        } catch (const store::StoreError&) {
            // Settled when the title is saved.
        }
        const qint64 n = m_counters.draw(counter);
        m_inputs.setText(pos, prefix + QString::number(n));
        // Remembered for two uses: settleCodes() compares the field with the number drawn, and
        // cancel() gives the number back to its counter.
        m_drawn.push_back(Drawn{counter, pos, n});
    };
    const TitleType& t = *titleType(type);
    for (int i = 0; i < t.partCount; ++i) {
        const Part part = t.partList[size_t(i)];
        // A type made of several parts gets one code for each. The part's value is used as the
        // counter's number, so Part has to count in the same order as CodeCounters::Counter.
        give(m_inputs.indexOf(partInfo(part).codeField), int(part));
    }
}

bool TitleEditor::settleCodes(QStringList* changed)
{
    // Must run inside the write transaction that stores the title. Without usable counters there
    // is nothing to settle, and the codes in the fields are stored as they are.
    if (!m_counters.valid())
        return true;
    store::Database& db = m_state.Data1().database();
    // Another workstation settling codes waits until this title is stored.
    db.guardCheck(store::Guard::TitleCodes);
    const QString prefix = QString::number(m_type) + u'-';
    for (Drawn& d : m_drawn) {
        // Rebuilt exactly as drawCodes() made it: for number 57 of type 1 the field must still
        // read "1-57". If it reads "1-60", the librarian has changed it and it is left alone.
        const QString shown = prefix + QString::number(d.number);
        if (m_inputs.text(d.pos) != shown)
            continue; // the librarian's own code is stored as typed
        const std::optional<qint64> n = m_counters.settle(db, d.counter, d.number);
        if (!n) {
            m_state.dialogs().message(QStringLiteral("Kód ") + shown +
                                          QStringLiteral(" nemožno dať: čísla kódov sú "
                                                         "vyčerpané (najviac %1). Napíš kód sám.")
                                              .arg(CodeCounters::kMax),
                                      Dialogs::Icon::Warning);
            return false;
        }
        if (*n == d.number)
            continue;
        // The number and the field change together. If storing fails after this, the next attempt
        // compares the field with this number and still knows the code as a drawn one.
        d.number = *n;
        const QString settled = prefix + QString::number(*n);
        m_inputs.setText(d.pos, settled);
        *changed << QStringLiteral("Kód ") + shown +
                        QStringLiteral(" medzitým dostal iný titul, tento titul je preto uložený "
                                       "s kódom ") +
                        settled + u'.';
    }
    return true;
}

bool TitleEditor::saveRecord()
{
    // An edit needs the record that readTitle() found; true is returned only when the title has
    // been committed.
    if (m_mode == Mode::Editing && !m_read)
        return false;
    // An edit starts from the title as the editor read it: a change made elsewhere since is
    // refused, never overwritten.
    store::RecordSet& rs = m_mode == Mode::Adding ? m_state.Data1() : *m_read;
    QStringList changed;
    try {
        // The codes are settled under the same write lock that stores the title: another
        // workstation's title cannot take one of them in between.
        store::Database::WriteTransaction tx(rs.database());
        if (m_mode == Mode::Adding) {
            // Settling comes before addNew(), so leaving here abandons a transaction in which no
            // record has been begun.
            if (!settleCodes(&changed))
                return false;
            rs.addNew();
        } else {
            rs.edit();
        }
        // Typ has no input of its own, so m_inputs.store() would not write it.
        rs.setField(QStringLiteral("Typ"), m_type);
        // Reads the fields as they are now, including any code that settleCodes() has just
        // replaced.
        m_inputs.store(rs);
        rs.update();
        tx.commit();
    } catch (const store::ConflictError&) {
        // If the error came after addNew() or edit(), the record set is still in that state; it is
        // released so that a later attempt can begin again.
        if (rs.editing())
            rs.cancelUpdate();
        // Asking to save once more would meet the same conflict, so the title is loaded anew or
        // the editor closed.
        reopenChanged();
        return false;
    } catch (const store::StoreError& e) {
        if (rs.editing())
            rs.cancelUpdate();
        m_state.dialogs().message(QStringLiteral("Titul sa nepodarilo uložiť.") + kCrLf +
                                      store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        return false;
    }
    // The counter file is written only after the commit. The stored titles decide the numbers, so
    // a failed write here costs a warning and not the title.
    if (m_mode == Mode::Adding && m_counters.valid()) {
        const textfile::WriteResult w = m_counters.save();
        if (!w)
            m_state.dialogs().message(QStringLiteral("Titul je uložený, ale súbor počítadiel "
                                                     "kódov ") +
                                          m_counters.shownName() +
                                          QStringLiteral(" sa nepodarilo zapísať (") + w.error +
                                          QStringLiteral(")."),
                                      Dialogs::Icon::Warning);
    }
    // Told only now, because the message says that the title is stored under the new code.
    if (!changed.isEmpty())
        m_state.dialogs().message(changed.join(kCrLf), Dialogs::Icon::Information);
    return true;
}

void TitleEditor::reopenChanged()
{
    const QString refused =
        QStringLiteral("Titul medzitým zmenil iný počítač, zmeny sa neuložili.");
    // Three outcomes follow: the title cannot be read, it is no longer there, or it is shown again
    // with its present data. Only the last keeps the editor open, and what was typed is replaced
    // by what was loaded.
    bool there = false;
    try {
        // Listeners are told before the title is read again, so they can bring their own view up
        // to date first; an error of the store thrown meanwhile is handled below as well.
        Q_EMIT changedElsewhere();
        there = readTitle(m_editId);
    } catch (const store::StoreError& e) {
        m_state.dialogs().message(refused + kCrLf + store::storeErrorText(e),
                                  Dialogs::Icon::Critical);
        closeEditor();
        return;
    }
    if (!there) {
        m_state.dialogs().message(
            QStringLiteral("Titul medzitým z katalógu niekto odstránil, zmeny sa neuložili."),
            Dialogs::Icon::Warning);
        closeEditor();
        return;
    }
    m_state.dialogs().message(
        refused + QStringLiteral(" Oprava teraz ukazuje jeho nové údaje, zopakuj zmenu."),
        Dialogs::Icon::Warning);
    // readTitle() has put the new type into the label, and if that is one the form does not know,
    // the editor closes.
    if (!openForEditing(m_editId))
        closeEditor();
}

void TitleEditor::confirm()
{
    if (m_mode == Mode::Hidden || m_type < 0)
        return;
    // The question is asked for a new title only; a correction is stored at once.
    if (m_mode == Mode::Adding && !m_state.dialogs().ask(QStringLiteral("Chceš uložiť zmeny?")))
        return;
    // After a failure the form stays as saveRecord() left it: still open with the typed data,
    // unless a conflict reloaded or closed it.
    if (!saveRecord())
        return;
    // The numbers now belong to a stored title and must not be given back. closeEditor() does not
    // clear this list, so each way of finishing does it itself.
    m_drawn.clear();
    Q_EMIT saved();
    closeEditor();
}

void TitleEditor::cancel()
{
    if (m_mode == Mode::Hidden)
        return;
    if (!m_state.dialogs().ask(QStringLiteral("Zmeny nebudú uložené.") + kCrLf +
                               QStringLiteral("Chceš pokračovať ďalej?")))
        return;
    // Each number drawn lowers its counter by one again: a counter at 57 that gave out 58 returns
    // to 57. An edit has drawn nothing.
    if (m_mode == Mode::Adding)
        for (const Drawn& d : m_drawn)
            m_counters.giveBack(d.counter);
    // Emptied at once, so that no number can be given back twice.
    m_drawn.clear();
    closeEditor();
}

void TitleEditor::closeEditor()
{
    // The common end of saving, cancelling and a failed reload. A list still open in the edit box
    // is dropped without being written, and both list buttons return to their first state for the
    // next title.
    clearEditor();
    hide();
    LstT->hide();
    cmdDefPer->hide();
    cmdDefVyd->hide();
    m_listEdit = ListEdit::None;
    cmdDefPer->setText(kDefPer);
    cmdDefVyd->setText(kDefVyd);
    cmdDefPer->setEnabled(true);
    cmdDefVyd->setEnabled(true);
    TxtPer->clear();
    TxtPer->hide();
    // From here on chooseType(), confirm() and cancel() return without doing anything.
    m_mode = Mode::Hidden;
    m_type = -1;
    m_read = nullptr;
    // Sent last, when the state is fully reset, so a receiver may open the editor again straight
    // away.
    Q_EMIT closed();
}

void TitleEditor::listButton(ListEdit which)
{
    // One button both opens and saves its list, and m_listEdit tells which press this is: None
    // opens the list, the same list saves it.
    QPushButton* button = which == ListEdit::Periodicals ? cmdDefPer : cmdDefVyd;
    QPushButton* other = which == ListEdit::Periodicals ? cmdDefVyd : cmdDefPer;
    const QString idle = which == ListEdit::Periodicals ? kDefPer : kDefVyd;
    const QString editing = which == ListEdit::Periodicals ? kSavePer : kSaveVyd;
    QComboBox* field = static_cast<QComboBox*>(
        which == ListEdit::Periodicals ? Comb(0) : Comb(m_posVydavatelstvo));

    if (m_listEdit == ListEdit::None) {
        // The box leaves the pressed button in reach. For periodicals it starts at 840, where
        // their button ends (555 + 285); for publishers it starts higher, at 600, and reaches down
        // to 3570, about where their button begins.
        placeTwips(TxtPer, 240, which == ListEdit::Periodicals ? 840 : 600, 6015, 2970);
        QString text;
        for (const QString& line : listLines(which))
            text += line + u'\n';
        TxtPer->setPlainText(text);
        TxtPer->setAccessibleName(which == ListEdit::Periodicals
                                      ? QStringLiteral("Zoznam periodík")
                                      : QStringLiteral("Zoznam vydavateľstiev"));
        TxtPer->show();
        TxtPer->raise();
        TxtPer->setFocus(Qt::OtherFocusReason);
        button->setText(editing);
        // One list at a time: the edit box holds only this list's text.
        other->setEnabled(false);
        m_listEdit = which;
    } else if (m_listEdit == which) {
        // Not toPlainText(): it turns no-break spaces into plain ones, and what the librarian
        // did not change must be written back as it was.
        QString text = TxtPer->document()->toRawText();
        // The raw text parts paragraphs with U+2029 and line breaks inside a paragraph with
        // U+2028. Both become line feeds first and only then CR LF, so "A" and "B" on two lines
        // are written as A, CR LF, B; in another order some separators would miss the last step.
        text.replace(QChar::ParagraphSeparator, u'\n');
        text.replace(QChar::LineSeparator, u'\n');
        text.replace(u'\n', kCrLf);
        const textfile::WriteResult w =
            textfile::writeText(m_state.files(), listFile(which), text + kCrLf);
        // On failure the box stays open, the button keeps its saving caption and m_listEdit is
        // unchanged, so the text is not lost and the next press tries again. A character that the
        // file cannot hold is named in the message.
        if (!w) {
            const QString why = w.badCharacter.isEmpty()
                                    ? w.error
                                    : QStringLiteral("znak \"") + w.badCharacter +
                                          QStringLiteral("\" sa do súboru nedá zapísať");
            m_state.dialogs().message(QStringLiteral("Zoznam sa nepodarilo uložiť do súboru ") +
                                          m_state.files().shownName(listFile(which)) +
                                          QStringLiteral(" (") + why + QStringLiteral(")."),
                                      Dialogs::Icon::Warning);
            return;
        }
        button->setText(idle);
        TxtPer->hide();
        // Empties the choices but not the field, as fillCombo() puts the typed text back.
        fillCombo(field, {});
        other->setEnabled(true);
        m_listEdit = ListEdit::None;
        // The choices are read back from the file instead of being taken from the edit box, so
        // they are the same ones that loadLists() would give.
        QStringList items = listLines(which);
        if (which == ListEdit::Periodicals)
            store::slovakSort(items);
        fillCombo(field, items);
    }
}

} // namespace brelova::catalogue
