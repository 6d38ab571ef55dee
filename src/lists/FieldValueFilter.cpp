/*
 * Drives a search panel: a label naming the current field, a box for the value, one list of values
 * per field, a drop-down menu to change the field, and a result list with its own quick-search
 * box. Values come from m_query into the lists; search() passes the value selected in the current
 * list back to m_query and puts the lines and keys it returns in the result list. Selecting a
 * result row hands its key to the showDetails callback. m_current ties label, list and menu entry
 * together by one index into the configured fields. Mouse, key and focus events pass through one
 * event filter, where a few flags keep programmatic changes from being taken for the user's.
 */
#include "lists/FieldValueFilter.h"

#include "common/Gui.h"
#include "common/TypeAhead.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace brelova::lists {

using gui::bgr;
using gui::placeTwips;

namespace {

const QColor kEntryBack = bgr(0x00C0FFFF);
const QColor kEntryHover = bgr(0x00C0FFC0);
const QString kMenuKeys = QStringLiteral("F4 alebo Alt+šípka nadol: výber poľa na hľadanie");

// F4 or Alt+Down, as on a drop-down list.
bool opensMenu(const QKeyEvent* e)
{
    // Arrow keys on the numeric pad carry KeypadModifier, so it is masked out before the exact
    // comparison. The other modifiers still count: Shift+F4 or Ctrl+Alt+Down does not open the
    // menu.
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    return (e->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
           (e->key() == Qt::Key_Down && mods == Qt::AltModifier);
}

// A magnifying glass for the search button.
QIcon searchIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 3.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(4, 4, 17, 17));
    p.setPen(QPen(QColor(90, 60, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    // Painting has to be finished before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

} // namespace

// Builds the controls and wires them, but leaves the value lists empty and hidden until one of the
// fill methods runs. The parameter has been moved from by the time the body starts, so both
// m_query and the body read m_config instead.
FieldValueFilter::FieldValueFilter(FieldValueFilterConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_query(m_config)
{
    QWidget* host = m_config.controlsParent;
    // Without a separate parent for the results, both halves of the panel share one host widget.
    QWidget* resultsHost = m_config.resultsParent ? m_config.resultsParent : host;
    const FilterLayout& l = m_config.layout;
    const int n = int(m_config.fields.size());

    m_labSF = new QLabel(host);
    m_labSF->setObjectName(QStringLiteral("LabSF"));
    gui::setBold(m_labSF, true);
    {
        QPalette p = m_labSF->palette();
        p.setColor(QPalette::WindowText, gui::kPageText);
        m_labSF->setPalette(p);
    }
    m_labSF->setMouseTracking(true);
    m_labSF->installEventFilter(this);
    m_labSF->setAccessibleDescription(kMenuKeys);
    if (n > 0) {
        m_labSF->setText(m_config.fields[0].caption);
        // The tag holds the field name that search() passes to the query, while the text is only
        // the caption. chooseField() has to change both together.
        m_labSF->setProperty("tag", m_config.fields[0].field);
    }
    // The height of 240 is used again below as the menu's offset, so the menu opens directly under
    // the label.
    placeTwips(m_labSF, l.labSF.x(), l.labSF.y(), l.listSF.width(), 240);

    m_text1 = new QLineEdit(host);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setAccessibleName(QStringLiteral("Hľadaná hodnota poľa ") +
                               (n > 0 ? m_config.fields[0].caption : QString()));
    gui::liftLengthLimit(m_text1);
    m_text1->setPalette(QApplication::palette());
    placeTwips(m_text1, l.text1.x(), l.text1.y(), l.text1.width(), l.text1.height());
    m_text1->installEventFilter(this);
    m_text1->setMouseTracking(true);
    m_text1->setAccessibleDescription(kMenuKeys);

    auto* button = new QToolButton(host);
    button->setObjectName(m_config.searchButtonName);
    button->setIcon(searchIcon());
    button->setPalette(QApplication::palette());
    button->setToolTip(QStringLiteral(" Hľadaj "));
    button->setAccessibleName(QStringLiteral("Hľadaj"));
    placeTwips(button, l.searchButton.x(), l.searchButton.y(), l.searchButton.width(),
               l.searchButton.height());
    m_search = button;

    for (int i = 0; i < n; ++i) {
        auto* list = new ListBox(host);
        list->setObjectName(QStringLiteral("ListSF(%1)").arg(i));
        list->setAccessibleName(QStringLiteral("Hodnoty poľa ") + m_config.fields[i].caption);
        list->setAccessibleDescription(kMenuKeys);
        list->setPalette(QApplication::palette());
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The lists are sorted here once (Slovak order), so the box does not sort again.
        list->setSorted(false);
        // All value lists get the same rectangle and cover one another. Which one the user sees is
        // decided by stacking order, see raiseCurrentList().
        placeTwips(list, l.listSF.x(), l.listSF.y(), l.listSF.width(), l.listSF.height());
        list->setMouseTracking(true);
        list->viewport()->setMouseTracking(true);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        // Kept in step with m_lists: viewport i belongs to list i, which the event filter relies
        // on.
        m_listViewports.append(list->viewport());
        list->setVisible(false);
        connect(list, &ListBox::activated, this, [this](int) { search(); });
        m_lists.append(list);
    }
    // The search box completes against the current field's list.
    m_valueTypeAhead = new TypeAhead(m_text1, n > 0 ? m_lists[0] : nullptr, this);
    // The first field starts as the current one, so its list goes on top of the stack.
    if (n > 0)
        m_lists[0]->raise();

    // The menu last, so it stands over the lists when shown.
    m_picSF = new QWidget(host);
    m_picSF->setObjectName(QStringLiteral("PicSF"));
    m_picSF->setAccessibleName(QStringLiteral("Výber poľa na hľadanie"));
    m_picSF->setAutoFillBackground(true);
    gui::setColours(m_picSF, kEntryBack, QPalette().color(QPalette::WindowText));
    placeTwips(m_picSF, l.labSF.x(), l.labSF.y() + 240, l.listSF.width(), m_config.menuHeight);
    m_picSF->setMouseTracking(true);
    m_picSF->hide();
    for (int i = 0; i < n; ++i) {
        auto* entry = new QLabel(QStringLiteral("   ") + m_config.fields[i].caption, m_picSF);
        entry->setObjectName(QStringLiteral("LabSFs(%1)").arg(i));
        entry->setProperty("tag", m_config.fields[i].field);
        entry->setAutoFillBackground(true);
        gui::setColours(entry, kEntryBack, QPalette().color(QPalette::WindowText));
        placeTwips(entry, 0, m_config.fields[i].menuTop, l.listSF.width(), l.menuEntryHeight);
        entry->setAccessibleName(m_config.fields[i].caption);
        entry->setMouseTracking(true);
        entry->installEventFilter(this);
        m_entries.append(entry);
    }
    // Arrow keys walk the menu as it stands on the screen, top to bottom.
    for (int i = 0; i < n; ++i)
        m_menuOrder.append(i);
    // m_menuOrder maps a position on the screen to a field index. With menuTop values 240, 0 and
    // 480 it becomes 1, 0, 2. Entries with equal menuTop keep their configured order because the
    // sort is stable.
    std::stable_sort(m_menuOrder.begin(), m_menuOrder.end(), [this](int a, int b) {
        return m_config.fields[a].menuTop < m_config.fields[b].menuTop;
    });

    m_text2 = new QLineEdit(resultsHost);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setAccessibleName(QStringLiteral("Rýchle hľadanie"));
    gui::liftLengthLimit(m_text2);
    m_text2->setPalette(QApplication::palette());
    placeTwips(m_text2, l.text2.x(), l.text2.y(), l.text2.width(), l.text2.height());
    m_text2->installEventFilter(this);

    auto* resultList = new ListBox(resultsHost);
    resultList->setObjectName(QStringLiteral("ListData(0)"));
    resultList->setAccessibleName(m_config.resultsName);
    resultList->setPalette(QApplication::palette());
    resultList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    placeTwips(resultList, l.listData.x(), l.listData.y(), l.listData.width(), l.listData.height());
    m_results = ParallelList(resultList);
    m_quickTypeAhead = new TypeAhead(m_text2, resultList, this);
    // While the guard is on, resultRowChanged() returns at once. Otherwise a row selected by the
    // completion would empty the quick-search box the user is still typing in.
    m_quickTypeAhead->setGuard([this](bool on) { m_completing = on; });

    connect(m_search, &QAbstractButton::clicked, this, [this] { search(); });
    connect(m_text1, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() && m_current < m_lists.size() && m_lists[m_current]->count() > 0)
            m_lists[m_current]->setCurrentRow(0);
    });
    // Only a box emptied by the user jumps back to the first row. Without the m_clearingQuick
    // test, selecting row 5 would clear the box, and that clearing would move the selection
    // straight to row 0.
    connect(m_text2, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() && !m_clearingQuick)
            selectRow(0);
    });
    connect(resultList, &ListBox::currentRowChanged, this,
            [this](int row) { resultRowChanged(row); });
    // A click selects its row even when the row is selected already (as after a quick-search
    // completion): the details are shown and the quick-search box emptied all the same.
    resultList->viewport()->installEventFilter(this);
    m_resultsViewport = resultList->viewport();
    // Tells a repeated click from one that moves the selection. With row 3 selected, a click on
    // row 5 finds m_rowAtPress at 3 and does nothing here, as currentRowChanged has already done
    // the work. A click on row 3 changes no row, so the handler is called from here.
    connect(resultList, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == m_rowAtPress)
            resultRowChanged(index.row());
    });
}

FieldValueFilter::~FieldValueFilter() = default;

// Gives the selected text of the current field's list, or an empty string when m_current points at
// no list.
QString FieldValueFilter::selectedValue() const
{
    if (m_current < 0 || m_current >= m_lists.size())
        return {};
    return m_lists[m_current]->currentText();
}

// Empties the quick-search box without the jump to the first row that its textChanged handler
// makes when the user empties it.
void FieldValueFilter::clearQuickSearch()
{
    m_clearingQuick = true;
    m_text2->clear();
    m_clearingQuick = false;
}

void FieldValueFilter::clearResults()
{
    m_results.clear();
    clearQuickSearch();
}

void FieldValueFilter::showMenu()
{
    m_picSF->show();
    m_picSF->raise();
}

void FieldValueFilter::hideMenu()
{
    // The keys go back to the search box first: hiding the focus would pass it on to
    // whatever control is next, and entering some (the quick search) has effects.
    if (m_picSF->isAncestorOf(QApplication::focusWidget()))
        returnToSearchBox();
    m_picSF->hide();
}

// The menu can have no entries when no fields are configured. focusEntry() indexes without a
// check, so that case has to end here.
void FieldValueFilter::openMenuByKey()
{
    if (m_entries.isEmpty())
        return;
    showMenu();
    focusEntry(m_current);
}

void FieldValueFilter::focusEntry(int entry)
{
    hover(entry);
    // The entries take no Tab and no click focus; the menu's keys give it to them.
    m_entries[entry]->setFocus(Qt::OtherFocusReason);
}

void FieldValueFilter::returnToSearchBox()
{
    // Back from the menu the box keeps what was typed in it.
    m_redirecting = true;
    m_text1->setFocus(Qt::OtherFocusReason);
    m_redirecting = false;
}

// Handles a key pressed on a menu entry. The entry parameter is a field index, while movement goes
// by screen position, so it is first translated through m_menuOrder and each target is translated
// back.
void FieldValueFilter::menuKey(int entry, const QKeyEvent* e)
{
    const int at = int(m_menuOrder.indexOf(entry));
    const int last = int(m_menuOrder.size()) - 1;
    const bool alt = e->modifiers() & Qt::AltModifier;
    switch (e->key()) {
    case Qt::Key_Up:
        if (alt)
            hideMenu(); // as on a drop-down list
        else
            focusEntry(m_menuOrder[at > 0 ? at - 1 : last]);
        return;
    case Qt::Key_Down:
        if (!alt)
            focusEntry(m_menuOrder[at < last ? at + 1 : 0]);
        return;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        focusEntry(m_menuOrder[0]);
        return;
    case Qt::Key_End:
    case Qt::Key_PageDown:
        focusEntry(m_menuOrder[last]);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        chooseField(entry);
        return;
    case Qt::Key_Escape:
    // Tab does not move on to the next control here: it closes the menu, and hideMenu() puts the
    // focus back in the search box.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F4:
        hideMenu();
        return;
    default:
        break;
    }
    // A letter goes to the next field whose name begins with it.
    const QString t = e->text();
    if (t.size() != 1 || !t[0].isLetterOrNumber() || alt)
        return;
    // The search starts after the current entry and comes back to it last. With three entries and
    // at = 1 it tries positions 2, 0 and 1, so pressing the same letter repeatedly cycles through
    // the fields that begin with it.
    for (int k = 1; k <= last + 1; ++k) {
        const int i = m_menuOrder[(at + k) % (last + 1)];
        if (m_config.fields[i].caption.startsWith(t, Qt::CaseInsensitive)) {
            focusEntry(i);
            return;
        }
    }
}

bool FieldValueFilter::menuVisible() const
{
    return m_picSF->isVisible();
}

int FieldValueFilter::selectedRow() const
{
    return m_results.list()->currentRow();
}

QString FieldValueFilter::selectedId() const
{
    return m_results.currentKey();
}

// Selects a result row and makes sure its details are shown. Rows out of range are ignored, which
// lets callers ask for row 0 of an empty list.
void FieldValueFilter::selectRow(int row)
{
    ListBox* list = m_results.list();
    if (row < 0 || row >= list->count())
        return;
    // Setting the row that is already current emits no currentRowChanged, so the handler is called
    // directly.
    if (list->currentRow() == row)
        resultRowChanged(row);
    else
        list->setCurrentRow(row);
}

// The single place where a newly selected result takes effect: it empties the quick search and
// reports the row with its key. A negative row means that nothing is selected, as after the list
// is cleared.
void FieldValueFilter::resultRowChanged(int row)
{
    // The ID list needs no step of its own: its key is read at the list's selected row.
    if (m_completing || row < 0)
        return;
    clearQuickSearch();
    if (m_config.showDetails)
        m_config.showDetails(row, m_results.key(row));
}

// Repaints every entry rather than just the new one, so the highlight left by the previous entry
// goes away and at most one is marked.
void FieldValueFilter::hover(int entry)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        QLabel* e = m_entries[i];
        gui::setColours(e, i == entry ? kEntryHover : kEntryBack,
                        QPalette().color(QPalette::WindowText));
        gui::setBold(e, i == entry);
    }
}

// Brings the current list above the others, then an open menu above that list. The reverse order
// would leave the menu covered.
void FieldValueFilter::raiseCurrentList()
{
    if (m_current >= 0 && m_current < m_lists.size())
        m_lists[m_current]->raise();
    if (m_picSF->isVisible())
        m_picSF->raise();
}

// Makes field i the current one, whether picked by mouse or by key. An index without a list is
// ignored. Previous results are dropped because they belong to the old field, and fieldChosen goes
// out last, when the new state is complete.
void FieldValueFilter::chooseField(int i)
{
    if (i < 0 || i >= m_lists.size())
        return;
    const FilterField& f = m_config.fields[i];
    m_labSF->setText(f.caption);
    m_labSF->setProperty("tag", f.field);
    m_text1->setAccessibleName(QStringLiteral("Hľadaná hodnota poľa ") + f.caption);
    // Has to be set before the focus moves below: entering the search box selects the first row of
    // the list that m_current names.
    m_current = i;
    m_valueTypeAhead->setList(m_lists[i]);
    m_lists[i]->setVisible(true);
    hideMenu();
    raiseCurrentList();
    // After a choice by key, hideMenu() has already moved the focus here with m_redirecting set,
    // so no further focus event comes and the old text would stay. The explicit enterSearchBox()
    // call covers that case too.
    m_text1->setFocus(Qt::OtherFocusReason);
    // The focus may not arrive (window not active); entering the box is idempotent.
    enterSearchBox();
    clearResults();
    Q_EMIT fieldChosen(i);
}

// Starts a fresh entry with an empty box and the first value selected. The row is set explicitly
// because clearing a box that is already empty emits no textChanged.
void FieldValueFilter::enterSearchBox()
{
    m_text1->clear();
    if (m_current >= 0 && m_current < m_lists.size() && m_lists[m_current]->count() > 0)
        m_lists[m_current]->setCurrentRow(0);
}

void FieldValueFilter::enterQuickSearch()
{
    clearQuickSearch();
    selectRow(0);
}

// Carries a character typed on a value list over to the search box, where it replaces the old text
// and the cursor stands ready behind it. The list moves to the first match; without one its
// selection stays.
void FieldValueFilter::valueListKey(int list, const QString& text)
{
    // Keeps the focus event from running enterSearchBox(), which would reset the list's selection
    // to the first row.
    m_redirecting = true;
    m_text1->setFocus(Qt::OtherFocusReason);
    m_redirecting = false;
    m_text1->setText(text);
    m_text1->setCursorPosition(int(text.size()));
    const int row = m_lists[list]->findStartingWith(text);
    if (row >= 0)
        m_lists[list]->setCurrentRow(row);
}

// Receives the events of every control that installed this filter. Returning true swallows the
// event, false lets the control handle it as well. Most hover and focus reactions return false so
// that the widget's normal behaviour goes on.
bool FieldValueFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Plain movement with no button pressed arrives as MouseMove only because the widgets have
    // mouse tracking switched on.
    const bool moved = type == QEvent::MouseMove || type == QEvent::Enter;
    if (watched == m_labSF) {
        if (moved)
            showMenu();
        return false;
    }
    const auto isIn = [watched](const auto& widgets) {
        return std::find(widgets.begin(), widgets.end(), watched) != widgets.end();
    };
    // Qt sends ShortcutOverride before it looks for a shortcut; accepting it makes the key come
    // back as an ordinary KeyPress. The action therefore runs only on the press, or it would
    // happen twice.
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool press = type == QEvent::KeyPress;
        if ((watched == m_text1 || isIn(m_lists)) && opensMenu(ke)) {
            ke->accept(); // ours before any shortcut of the window
            if (press)
                openMenuByKey();
            return true;
        }
        // For a widget that is not a menu entry this equals m_entries.size(), and the block below
        // is skipped.
        const int entry =
            int(std::find(m_entries.begin(), m_entries.end(), watched) - m_entries.begin());
        if (entry < m_entries.size()) {
            if (press) {
                menuKey(entry, ke);
                return true;
            }
            // Enter, Esc and the letters are the menu's; Alt+letter stays the window's.
            if (ke->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
                return false;
            ke->accept();
            return true;
        }
    }
    if (type == QEvent::FocusOut && isIn(m_entries)) {
        // Focus gone elsewhere (an access key, a click): the menu it was in goes too.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Walking from one entry to another also sends FocusOut, but the focus widget is by then
        // the next entry, so the menu stays. It also stays when the window is merely deactivated
        // or a popup opens.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !m_picSF->isAncestorOf(QApplication::focusWidget()))
            m_picSF->hide();
        return false;
    }
    if (watched == m_text1) {
        if (type == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Coming back to the window or from a popup is not a new entry, so the typed text is
            // kept. The same holds when the code itself moves the focus with m_redirecting set.
            if (!m_redirecting && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason)
                enterSearchBox();
        } else if (moved && m_config.hideMenuOverSearchBox) {
            hideMenu();
        }
        return false;
    }
    // Viewports compared by the pointers kept at set-up: while a list is being destroyed its
    // viewport still sends events, and asking the half-destroyed list for it is undefined.
    if (watched == m_resultsViewport) {
        // The filter runs before the list handles the press, so this is still the row selected
        // before the click.
        if (type == QEvent::MouseButtonPress)
            m_rowAtPress = m_results.list()->currentRow();
        return false;
    }
    if (watched == m_text2) {
        if (type == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                enterQuickSearch();
        }
        return false;
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        if (watched != m_entries[i])
            continue;
        if (moved) {
            hover(i);
        } else if (type == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            // Releasing the button outside the entry where it was pressed chooses nothing.
            if (me->button() == Qt::LeftButton && m_entries[i]->rect().contains(me->pos())) {
                chooseField(i);
                return true;
            }
        }
        return false;
    }
    for (int i = 0; i < m_lists.size(); ++i) {
        ListBox* list = m_lists[i];
        // Mouse events arrive at the viewport and keys at the list itself, so both are matched to
        // the same index.
        if (watched != list && watched != m_listViewports.value(i))
            continue;
        if (moved) {
            hideMenu();
        } else if (type == QEvent::KeyPress && watched == list) {
            auto* ke = static_cast<QKeyEvent*>(event);
            const QString t = ke->text();
            // Printable characters go on in the search box; Enter, arrows and the other
            // control keys act on the list.
            if (t.size() == 1 && t[0].isPrint() && !(ke->modifiers() & Qt::ControlModifier)) {
                valueListKey(i, t);
                return true;
            }
        }
        return false;
    }
    return QObject::eventFilter(watched, event);
}

// Empties and hides the value lists and drops the results, as the first half of every fill. With
// no records it also makes the query forget its values and emits valueListsFilled itself. It then
// returns false, and the caller must not go on to finishFill().
bool FieldValueFilter::startFill()
{
    for (ListBox* list : m_lists) {
        list->clear();
        list->setVisible(false);
    }
    clearResults();
    if (m_config.records().recordCount() == 0) {
        m_query.forget();
        Q_EMIT valueListsFilled();
        return false;
    }
    return true;
}

// Second half of a fill: list i takes the values of column i, up to the shorter of the two counts.
// Showing the lists does not settle which one is on top, so the current one is raised afterwards.
void FieldValueFilter::finishFill()
{
    const QVector<QStringList>& values = m_query.values();
    for (int i = 0; i < m_lists.size() && i < values.size(); ++i)
        m_lists[i]->setItems(values[i]);
    for (ListBox* list : m_lists)
        list->setVisible(true);
    raiseCurrentList();
    Q_EMIT valueListsFilled();
}

void FieldValueFilter::fillValueLists()
{
    if (!startFill())
        return;
    m_query.fill();
    finishFill();
}

// Redisplays the values the query already holds when it reports that they still match the table,
// and reads them anew otherwise.
void FieldValueFilter::refreshValueLists()
{
    if (!m_query.matchesTable()) {
        fillValueLists();
        return;
    }
    showKnownLists();
}

void FieldValueFilter::showKnownLists()
{
    // The steps of a full fill, with the lists' contents already known.
    if (!startFill())
        return;
    finishFill();
}

// Asks the query to adjust its known values for one removed record, given the stamps before and
// after the removal. If it cannot, everything is filled again. Both ways clear the results and end
// with valueListsFilled.
void FieldValueFilter::recordRemoved(const FilterRecord& removed, quint64 stampBefore,
                                     quint64 stampAfter)
{
    if (!m_query.takeOut(removed, stampBefore, stampAfter)) {
        fillValueLists();
        return;
    }
    showKnownLists();
}

// Looks up the value selected in the current list, not the text in the search box. Every path
// emits searched, with 0 when there is no current field or no match.
void FieldValueFilter::search()
{
    clearResults();
    if (m_current < 0 || m_current >= m_config.fields.size()) {
        Q_EMIT searched(0);
        return;
    }
    FieldValueQuery::Results found =
        m_query.search(m_labSF->property("tag").toString(), selectedValue());
    // The count is taken before the lines are moved into the result list.
    const int count = int(found.lines.size());
    m_results.set(std::move(found.lines), std::move(found.keys));
    if (count > 0) {
        selectRow(0);
        // After a hit the focus goes to the value list, where the arrow keys pick another value.
        // Without one it stays where it was.
        m_lists[m_current]->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT searched(count);
}

} // namespace brelova::lists
