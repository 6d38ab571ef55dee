/*
 * Lists pupils or teachers from the school server, shows the selected one in six labels and passes
 * those six texts on by signal. The option buttons pick the record set, a fill method turns it
 * into names and keys, and setNames puts these into two lists whose rows must stay parallel. A row
 * change in the names list moves the hidden key list, and showPerson looks that key up again and
 * fills the labels. m_personShown records whether the labels hold a person, and takeOver relies on
 * it to choose between takenOver and closed.
 */
#include "borrowers/ImportPanel.h"

#include "borrowers/Borrowers.h"
#include "common/Gui.h"
#include "common/ListBox.h"
#include "common/MainWindowState.h"
#include "common/TextFile.h"
#include "common/TypeAhead.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace brelova {

namespace {

// Shown as the school of pupils and teachers alike; showPerson sets it itself and reads no school
// from the record.
const QString kSchool = QStringLiteral("ZSŠ");

QLabel* caption(const QString& text, QWidget* parent, int left, int top)
{
    auto* l = new QLabel(text, parent);
    gui::placeTwips(l, left, top, 1020, 255);
    return l;
}

} // namespace

ImportPanel::ImportPanel(MainWindowState& state, QWidget* parent)
    : QGroupBox(QStringLiteral(" MOVA prevzatie údajov "), parent), m_state(state)
{
    setObjectName(QStringLiteral("Frame2"));
    setAutoFillBackground(true);

    const QString optionTexts[2] = {QStringLiteral("žiak"), QStringLiteral("učiteľ")};
    for (int i = 0; i < 2; ++i) {
        OptionMova[i] = new QRadioButton(optionTexts[i], this);
        OptionMova[i]->setObjectName(QStringLiteral("OptionMova(%1)").arg(i));
        // The second button starts at 240 + 960 = 1200, which leaves 45 twips after the first
        // one's right edge at 1155.
        gui::placeTwips(OptionMova[i], 240 + i * 960, 330, 915, 255);
    }
    OptionMova[0]->setChecked(true);

    ComboSort = new QComboBox(this);
    ComboSort->setObjectName(QStringLiteral("ComboSort(0)"));
    // Editable, so a class missing from the list can be typed too; fillPupils reads the current
    // text, not the chosen entry. NoInsert keeps such typed text out of the entries.
    ComboSort->setEditable(true);
    ComboSort->setInsertPolicy(QComboBox::NoInsert);
    ComboSort->setCompleter(nullptr);
    ComboSort->addItem(QString());
    ComboSort->setAccessibleName(QStringLiteral("Trieda"));
    gui::liftLengthLimit(ComboSort);
    gui::placeTwips(ComboSort, 2280, 300, 1455, 315);

    Text3 = new QLineEdit(this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAccessibleName(QStringLiteral("Hľadaj v zozname"));
    gui::liftLengthLimit(Text3);
    gui::placeTwips(Text3, 240, 720, 3495, 315);

    ListDataX = new ListBox(this);
    ListDataX->setObjectName(QStringLiteral("ListDataX"));
    ListDataX->setAccessibleName(QStringLiteral("Žiaci a učitelia zo servera"));
    gui::placeTwips(ListDataX, 240, 1080, 3495, 2880);

    // Row k holds the RC of the person in row k of ListDataX. It stays hidden and serves as the
    // lookup key, because two people may have the same displayed name.
    ListRC = new ListBox(this);
    ListRC->setObjectName(QStringLiteral("ListRC"));
    ListRC->setAccessibleName(QStringLiteral("Rodné čísla"));
    ListRC->hide();

    const QString captions[6] = {QStringLiteral("RC"),         QStringLiteral("Meno"),
                                 QStringLiteral("Priezvisko"), QStringLiteral("Škola"),
                                 QStringLiteral("Trieda"),     QStringLiteral("Užívateľ")};
    const QString tags[6] = {QStringLiteral("RC"),         QStringLiteral("Meno"),
                             QStringLiteral("Priezvisko"), QString(),
                             QStringLiteral("Trieda"),     QString()};
    for (int i = 0; i < 6; ++i) {
        caption(captions[i], this, 3900, 750 + i * 390);
        L[i] = new QLabel(this);
        L[i]->setObjectName(QStringLiteral("L(%1)").arg(i));
        // Only labels filled straight from a record field carry the "field" property. School and
        // kind are worked out in showPerson, so their tags are empty and they get none.
        if (!tags[i].isEmpty())
            L[i]->setProperty("field", tags[i]);
        L[i]->setFrameShape(QFrame::Panel);
        L[i]->setFrameShadow(QFrame::Sunken);
        gui::placeTwips(L[i], 4980, 720 + i * 390, 1335, 315);
    }

    cmdMOVA2 = new QPushButton(QStringLiteral("Prevziať údaje"), this);
    cmdMOVA2->setObjectName(QStringLiteral("cmdMOVA(2)"));
    cmdMOVA2->setAutoDefault(true);
    gui::placeTwips(cmdMOVA2, 3900, 3585, 1695, 375);
    cmdMOVA3 = new QPushButton(QStringLiteral("x"), this);
    cmdMOVA3->setObjectName(QStringLiteral("cmdMOVA(3)"));
    cmdMOVA3->setAccessibleName(QStringLiteral("Zatvor"));
    cmdMOVA3->setAutoDefault(true);
    gui::placeTwips(cmdMOVA3, 5940, 3585, 375, 375);

    m_typeAhead = new TypeAhead(Text3, ListDataX, this);
    // While the type-ahead holds the guard on, namesRowChanged moves the key list but leaves the
    // labels alone, so nobody is looked up in the database during completion.
    m_typeAhead->setGuard([this](bool on) { m_completing = on; });
    Text3->installEventFilter(this);

    connect(OptionMova[0], &QRadioButton::clicked, this, [this] {
        ComboSort->show();
        fillPupils();
    });
    connect(OptionMova[1], &QRadioButton::clicked, this, [this] {
        ComboSort->hide();
        fillTeachers();
    });
    connect(ComboSort, &QComboBox::activated, this, [this] { fillPupils(); });
    connect(ListDataX, &ListBox::currentRowChanged, this, &ImportPanel::namesRowChanged);
    // Emptying the box, by typing or by clear(), returns the selection to the first person.
    connect(Text3, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            selectFirstName();
    });
    // The order matters. Completion may have moved the row without refreshing the labels, so
    // showPerson runs first and takeOver then reads the right person. Clearing comes last because
    // it moves the selection back to the first row; done earlier, it would take over that person
    // instead.
    connect(Text3, &QLineEdit::returnPressed, this, [this] {
        showPerson();
        takeOver();
        Text3->clear();
    });
    connect(cmdMOVA2, &QPushButton::clicked, this, &ImportPanel::takeOver);
    connect(cmdMOVA3, &QPushButton::clicked, this, &ImportPanel::dismiss);

    hide();
}

bool ImportPanel::loadClasses()
{
    // The reset comes before the checks, so both early returns leave just the empty entry, which
    // stands for all classes.
    ComboSort->clear();
    ComboSort->addItem(QString());
    ComboSort->setAccessibleName(QStringLiteral("Trieda"));
    gui::liftLengthLimit(ComboSort);
    if (!m_state.serverAvailable())
        return false;
    QString folder = m_state.LabServerPath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const auto classes = textfile::read(folder + QStringLiteral("triedy.dat"), false,
                                        textfile::LineEnds::CrLfOrLoneCr);
    if (!classes.ok)
        return false;
    ComboSort->addItems(classes.lines);
    return true;
}

// The list is filled before a row is selected, since setNames replaces both lists and clears the
// labels. The explicit selectFirstName is needed because clearing an already empty box signals no
// text change.
void ImportPanel::open()
{
    show();
    raise();
    // The list follows the option, so the shown person is always looked up where it was listed.
    fillFromOption();
    // What getting the focus does, also when the box has it already.
    Text3->clear();
    selectFirstName();
    Text3->setFocus(Qt::OtherFocusReason);
}

QStringList ImportPanel::shownValues() const
{
    QStringList v;
    for (QLabel* l : L)
        v << l->text();
    return v;
}

// Pupils are the default: anything but a checked second button counts as pupils.
bool ImportPanel::pupilsSelected() const
{
    return !OptionMova[1]->isChecked();
}

void ImportPanel::fillFromOption()
{
    ComboSort->setVisible(pupilsSelected());
    if (pupilsSelected())
        fillPupils();
    else
        fillTeachers();
}

// Walks the pupils in "Priezvisko" order. With no class chosen everybody is listed as surname and
// name; with a class, only records whose "Trieda" equals it exactly, by surname alone. Each name
// is added together with its RC, which keeps the two lists parallel. Without a record set both
// stay empty.
void ImportPanel::fillPupils()
{
    QStringList names, keys;
    try {
        if (store::RecordSet* rs = m_state.Data2()) {
            const QString cls = ComboSort->currentText();
            rs->setIndex(QStringLiteral("Priezvisko"));
            rs->moveFirst();
            const int n = rs->recordCount();
            // Bounded by the count taken beforehand as well as by eof, so the walk ends even if
            // the number of records changes meanwhile.
            for (int i = 0; i < n && !rs->eof(); ++i) {
                if (cls.isEmpty()) {
                    names << rs->text(QStringLiteral("Priezvisko")) + u' ' +
                                 rs->text(QStringLiteral("Meno"));
                    keys << rs->text(QStringLiteral("RC"));
                } else if (rs->text(QStringLiteral("Trieda")) == cls) {
                    names << rs->text(QStringLiteral("Priezvisko"));
                    keys << rs->text(QStringLiteral("RC"));
                }
                rs->moveNext();
            }
        }
    } catch (const store::StoreError&) {
        // The server's files are another program's, often on a share that can go away; the
        // panel shows no messages, so it lists nobody.
        names.clear();
        // Both lists are emptied, so a failure halfway through leaves no partial list.
        keys.clear();
    }
    setNames(names, keys);
}

// Same walk as for pupils, but over Data3, without a class filter and with the full name in each
// row.
void ImportPanel::fillTeachers()
{
    QStringList names, keys;
    try {
        if (store::RecordSet* rs = m_state.Data3()) {
            rs->setIndex(QStringLiteral("Priezvisko"));
            rs->moveFirst();
            const int n = rs->recordCount();
            for (int i = 0; i < n && !rs->eof(); ++i) {
                names << rs->text(QStringLiteral("Priezvisko")) + u' ' +
                             rs->text(QStringLiteral("Meno"));
                keys << rs->text(QStringLiteral("RC"));
                rs->moveNext();
            }
        }
    } catch (const store::StoreError&) {
        names.clear();
        keys.clear();
    }
    setNames(names, keys);
}

// The keys go in before the names, so a row change raised by filling ListDataX already finds its
// RC in ListRC.
void ImportPanel::setNames(const QStringList& names, const QStringList& keys)
{
    ListDataX->clear();
    ListRC->clear();
    ListRC->setItems(keys);
    ListDataX->setItems(names);
    // The person shown belonged to the list just replaced.
    clearPerson();
}

void ImportPanel::clearPerson()
{
    for (QLabel* l : L)
        l->clear();
    m_personShown = false;
}

// The key list follows first, because showPerson takes its row from there. A row of -1 is passed
// on too and leaves no key selected.
void ImportPanel::namesRowChanged(int row)
{
    ListRC->setCurrentRow(row);
    if (!m_completing)
        showPerson();
}

// Finds the person again by RC in the record set the list was filled from and copies the fields
// into the labels. With no row selected the labels stay as they are. A teacher gets an empty class
// and kind "U", a pupil gets kind "Z".
void ImportPanel::showPerson()
{
    const int row = ListRC->currentRow();
    if (row < 0)
        return;
    const bool pupils = pupilsSelected();
    store::RecordSet* rs = pupils ? m_state.Data2() : m_state.Data3();
    try {
        if (!rs || !borrowers::seekExact(*rs, ListRC->item(row))) {
            // Gone from the server since it was listed: nobody to take over.
            clearPerson();
            return;
        }
        L[0]->setText(rs->text(QStringLiteral("RC")));
        L[1]->setText(rs->text(QStringLiteral("Meno")));
        L[2]->setText(rs->text(QStringLiteral("Priezvisko")));
        L[4]->setText(pupils ? rs->text(QStringLiteral("Trieda")) : QString());
    } catch (const store::StoreError&) {
        // The error may come after some labels were already set, so all six are cleared rather
        // than left mixing two people.
        clearPerson();
        return;
    }
    L[3]->setText(kSchool);
    L[5]->setText(pupils ? QStringLiteral("Z") : QStringLiteral("U"));
    // Set last, once all six labels belong to the same person.
    m_personShown = true;
}

// Ends in one of two signals: closed when nobody is shown, otherwise takenOver with the label
// texts. The panel is hidden before either is sent, so a receiver finds it already closed.
void ImportPanel::takeOver()
{
    // With nobody shown there is nothing to take over; the typed inputs stay.
    if (!m_personShown) {
        dismiss();
        return;
    }
    const QStringList values = shownValues();
    hide();
    Q_EMIT takenOver(values);
}

void ImportPanel::dismiss()
{
    hide();
    Q_EMIT closed();
}

// With an empty list the selection is left alone, as there is no row 0 to select.
void ImportPanel::selectFirstName()
{
    if (ListDataX->count() > 0)
        ListDataX->setCurrentRow(0);
}

// Entering the search box by Tab, click or code starts a new search. The event is only observed
// and then passed on, so the box still handles its own focus.
bool ImportPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text3 && event->type() == QEvent::FocusIn) {
        // Coming back to the window, or from a drop-down, is no entering of the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            Text3->clear();
            selectFirstName();
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace brelova
