/*
 * Lets the user choose a field from a menu that opens under the mouse, choose one of the values
 * stored in that field, and see the records that hold it. fillValueLists() reads the table once
 * and leaves one sorted list of distinct values per field. search() takes the entry selected in
 * the current list, queries the matching records and fills the result list, whose current row is
 * handed to the configured showDetails. The counts behind the lists stay in m_fill with the
 * database's change stamp, so recordRemoved() can often take one record out without another read.
 * Mouse, key and focus events meet in eventFilter(), which steers the menu, the field choice and
 * the two search boxes.
 */
#include "catalogue/FieldValueFilter.h"

#include "common/Gui.h"
#include "common/TypeAhead.h"
#include "store/Database.h"
#include "store/Ordering.h"
#include "store/RecordSet.h"
#include "store/Slovak.h"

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

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace brelova::catalogue {

using gui::bgr;
using gui::placeTwips;

namespace {

const QColor kEntryBack = bgr(0x00C0FFFF);
const QColor kEntryHover = bgr(0x00C0FFC0);

// An SQL identifier in double quotes, a quote inside it doubled: Kod becomes "Kod" and a"b becomes
// "a""b". Names with blanks or reserved words thus stay usable as columns.
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A row of a statement, fields by the names of the selected columns.
class StatementRecord : public FilterRecord
{
public:
    // Both arguments are kept as references, so an object of this class may live only as long as
    // the row it was made from, that is, inside the row callback.
    StatementRecord(const store::Row& row, const QHash<QString, int>& columns)
        : m_row(row), m_columns(columns)
    {
    }
    QVariant field(const QString& name) const override
    {
        // A column that was not selected gives an invalid QVariant, which text() turns into an
        // empty string just as it does a null.
        const auto it = m_columns.constFind(name);
        return it == m_columns.constEnd() ? QVariant() : m_row.value(it.value());
    }

private:
    const store::Row& m_row;
    const QHash<QString, int>& m_columns;
};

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
    // Painting ends before the icon takes the pixmap, so the icon gets a finished picture with no
    // painter still active on it.
    p.end();
    return QIcon(pm);
}

// The distinct byte strings of one column in order of first occurrence: an open-addressing
// table over one byte arena, so a repeated value costs a hash and one compare, no allocation.
class DistinctBytes
{
public:
    void add(const char* bytes, size_t size)
    {
        // The table stays at most half full, so a probe run meets an empty slot and the loops
        // below end. The first value makes 1024 slots; the 512th still fits, as 512 * 2 is not
        // above 1024, and the next call, with 513 * 2 = 1026, doubles them.
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        const quint64 h = hash(bytes, size);
        // The number of slots is a power of two, so the mask keeps the low bits of the hash and
        // wraps the probe round to slot 0 after the last one.
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0) {
                // The offset is the arena's size before the bytes are appended, so the entry has
                // to be made first.
                m_entries.push_back({h, quint32(m_arena.size()), quint32(size), 1});
                m_arena.append(bytes, size);
                // The size after the push is the new entry's number plus one, which is what a slot
                // holds; 0 stays free to mean empty.
                m_slots[i] = quint32(m_entries.size());
                return;
            }
            Entry& e = m_entries[slot - 1];
            // Hash and length are compared first, so the bytes are read only when a match is
            // nearly certain.
            if (e.hash == h && e.size == size &&
                std::memcmp(m_arena.data() + e.offset, bytes, size) == 0) {
                ++e.count;
                return;
            }
        }
    }
    // The entry of a value still held by some record, or -1.
    qsizetype find(const char* bytes, size_t size) const
    {
        // Before the first add() there are no slots, and the mask below would be computed from
        // zero.
        if (m_slots.empty())
            return -1;
        const quint64 h = hash(bytes, size);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (slot == 0)
                return -1;
            const Entry& e = m_entries[slot - 1];
            // An entry released by its last record stays in the table with count 0, because
            // emptying its slot would cut the probe runs that pass over it. It is reported as not
            // found.
            if (e.hash == h && e.size == size &&
                std::memcmp(m_arena.data() + e.offset, bytes, size) == 0)
                return e.count > 0 ? qsizetype(slot - 1) : -1;
        }
    }
    // One record fewer holds the entry's value; true when none holds it any more.
    bool release(qsizetype entry) { return --m_entries[size_t(entry)].count == 0; }
    QString string(qsizetype entry) const
    {
        const Entry& e = m_entries[size_t(entry)];
        return QString::fromUtf8(m_arena.data() + e.offset, qsizetype(e.size));
    }
    QStringList strings() const
    {
        // Gives the entries in order of first occurrence, including one whose count has fallen to
        // 0; fillValueLists() calls this before anything has been released.
        QStringList out;
        out.reserve(qsizetype(m_entries.size()));
        for (const Entry& e : m_entries)
            out.append(QString::fromUtf8(m_arena.data() + e.offset, qsizetype(e.size)));
        return out;
    }

private:
    // The value's bytes are a stretch of the arena, kept as an offset because an append may move
    // the arena and would leave a pointer dangling.
    struct Entry
    {
        quint64 hash;
        quint32 offset;
        quint32 size;
        quint32 count; // records holding the value
    };
    static quint64 hash(const char* p, size_t n)
    {
        // The length is mixed into the start value, and the last step folds high bits into the low
        // ones, since the mask looks at the low bits alone.
        quint64 h = 1469598103934665603ull ^ n; // FNV-1a
        for (size_t i = 0; i < n; ++i)
            h = (h ^ quint8(p[i])) * 1099511628211ull;
        return h ^ (h >> 29);
    }
    // Doubles the slots and places the entries again by their stored hashes. No bytes are
    // compared, as the entries are distinct already, and entry numbers do not change, so a number
    // given by find() stays good.
    void grow()
    {
        std::vector<quint32> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
        const size_t mask = slots.size() - 1;
        for (size_t k = 0; k < m_entries.size(); ++k) {
            size_t i = size_t(m_entries[k].hash) & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = quint32(k + 1);
        }
        m_slots = std::move(slots);
    }

    std::vector<quint32> m_slots; // 0: empty, else entry number + 1
    std::vector<Entry> m_entries;
    std::string m_arena;
};

} // namespace

// What one full read leaves for later removals. Position i in both containers belongs to
// m_config.fields[i] and m_lists[i]; the two must change together, or a list would show a value
// that no record holds.
struct FieldValueFilter::Fill
{
    quint64 stamp = 0; // the database's change stamp the lists belong to
    std::vector<DistinctBytes> distinct;
    QVector<QStringList> values; // sorted, as the lists show them
};

// Takes the values of the record the set stands on, column by column, while it is still there;
// after a removal they could no longer be read from the set.
RecordSnapshot::RecordSnapshot(const store::RecordSet& rs)
{
    for (const QString& name : rs.table().columnNames())
        m_values.insert(name, rs.field(name));
}

QVector<FilterField> titleFilterFields()
{
    // The order here numbers the fields, their lists and their menu entries, while the last number
    // alone decides the place in the menu. The publisher is the ninth field but stands at 480,
    // between the author at 240 and the EAN at 720.
    return {{QStringLiteral("Titul"), QStringLiteral("Titul"), 0},
            {QStringLiteral("Autor"), QStringLiteral("Autor"), 240},
            {QStringLiteral("EAN"), QStringLiteral("EAN"), 720},
            {QStringLiteral("Kód knihy"), QStringLiteral("Kod"), 960},
            {QStringLiteral("Kód CD"), QStringLiteral("KodCD"), 1200},
            {QStringLiteral("Kód časopisu"), QStringLiteral("KodCas"), 1440},
            {QStringLiteral("Dátum nadobudnutia"), QStringLiteral("DatumNadob"), 1680},
            {QStringLiteral("Žáner"), QStringLiteral("Zaner"), 1920},
            {QStringLiteral("Vydavateľstvo"), QStringLiteral("Vydavatelstvo"), 480}};
}

QString FilterRecord::text(const QString& name) const
{
    const QVariant v = field(name);
    return v.isNull() ? QString() : v.toString();
}

QString trimBlanks(const QString& s)
{
    // Cuts U+0020 alone, as SQLite's trim() does; QString::trimmed() would also take tabs and
    // other white space, and the value would then not equal the trimmed column. For two blanks,
    // "ab" and one blank, b stops at 2 and e at 4, which leaves "ab". A text of blanks alone gives
    // an empty string.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

FieldValueFilter::FieldValueFilter(FieldValueFilterConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config))
{
    // The widgets are siblings on one host, so the order of creation is also their stacking: value
    // lists first, menu after them. m_config.fields, m_lists, m_listViewports and m_entries share
    // one index. A configuration without fields is allowed, hence the tests of n.
    QWidget* host = m_config.controlsParent;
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
    // Without tracking, Qt sends move events only while a button is held down, and moving over the
    // label would not open the menu.
    m_labSF->setMouseTracking(true);
    m_labSF->installEventFilter(this);
    if (n > 0) {
        m_labSF->setText(m_config.fields[0].caption);
        // The tag carries the column name that search() reads back; the caption would not do, as
        // "Kód knihy" stands for the column Kod.
        m_labSF->setProperty("tag", m_config.fields[0].field);
    }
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
        list->setPalette(QApplication::palette());
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The lists are sorted here once (Slovak order), so the box does not sort again.
        list->setSorted(false);
        // All value lists lie on the same spot; raising one of them decides which is seen.
        placeTwips(list, l.listSF.x(), l.listSF.y(), l.listSF.width(), l.listSF.height());
        list->setMouseTracking(true);
        list->viewport()->setMouseTracking(true);
        // Keys arrive at the list itself but mouse events at its viewport, so both are watched.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        m_listViewports.append(list->viewport());
        list->setVisible(false);
        connect(list, &ListBox::activated, this, [this](int) { search(); });
        m_lists.append(list);
    }
    // The search box completes against the current field's list.
    m_valueTypeAhead = new TypeAhead(m_text1, n > 0 ? m_lists[0] : nullptr, this);
    if (n > 0)
        m_lists[0]->raise();

    // The menu last, so it stands over the lists when shown.
    m_picSF = new QWidget(host);
    m_picSF->setObjectName(QStringLiteral("PicSF"));
    m_picSF->setAutoFillBackground(true);
    gui::setColours(m_picSF, kEntryBack, QPalette().color(QPalette::WindowText));
    // The menu opens right under the label, which is 240 twips high, and so covers the top of the
    // value lists when these are placed there.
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
        entry->setMouseTracking(true);
        entry->installEventFilter(this);
        m_entries.append(entry);
    }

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
    // While the quick search moves the selection itself, the flag makes resultRowChanged() return
    // at once. Otherwise the row change would empty the box the user is typing in.
    m_quickTypeAhead->setGuard([this](bool on) { m_completing = on; });

    connect(m_search, &QAbstractButton::clicked, this, [this] { search(); });
    connect(m_text1, &QLineEdit::returnPressed, this, [this] { search(); });
    // A search box emptied by hand goes back to the first value, so the selection does not stay on
    // the match of a text that is gone.
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty() && m_current < m_lists.size() && m_lists[m_current]->count() > 0)
            m_lists[m_current]->setCurrentRow(0);
    });
    // Only emptying by the user leads back to the first result. When clearQuickSearch() empties
    // the box because some other row was selected, the jump to row 0 would undo that selection.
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
    // Acts only when the press did not change the row, since a change has already been reported by
    // currentRowChanged. With row 3 current, a click on row 5 finds 3 noted and does nothing here;
    // a click on row 3 finds 3 and shows the details.
    connect(resultList, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == m_rowAtPress)
            resultRowChanged(index.row());
    });
}

// Defined here because Fill is a complete type only in this file, and destroying m_fill needs
// that.
FieldValueFilter::~FieldValueFilter() = default;

QString FieldValueFilter::selectedValue() const
{
    // The value to search for is the list's selected entry; the search box merely helps to move to
    // it. Without a valid current field it is empty.
    if (m_current < 0 || m_current >= m_lists.size())
        return {};
    return m_lists[m_current]->currentText();
}

void FieldValueFilter::clearQuickSearch()
{
    // textChanged arrives inside clear(), so the flag has to stand for that one call only.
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
    m_picSF->hide();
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

void FieldValueFilter::selectRow(int row)
{
    ListBox* list = m_results.list();
    // An index out of range is ignored, so callers may ask for row 0 of an empty list.
    if (row < 0 || row >= list->count())
        return;
    // Setting the row that is current already sends no signal, so the details are shown directly.
    if (list->currentRow() == row)
        resultRowChanged(row);
    else
        list->setCurrentRow(row);
}

void FieldValueFilter::resultRowChanged(int row)
{
    // The ID list needs no step of its own: its key is read at the list's selected row.
    if (m_completing || row < 0)
        return;
    // The quick-search text led to another row, so it goes before the new details appear.
    clearQuickSearch();
    if (m_config.showDetails)
        m_config.showDetails(row, m_results.key(row));
}

void FieldValueFilter::hover(int entry)
{
    // Every entry is coloured anew, which resets the one highlighted before without having to
    // remember it.
    for (int i = 0; i < m_entries.size(); ++i) {
        QLabel* e = m_entries[i];
        gui::setColours(e, i == entry ? kEntryHover : kEntryBack,
                        QPalette().color(QPalette::WindowText));
        gui::setBold(e, i == entry);
    }
}

void FieldValueFilter::raiseCurrentList()
{
    if (m_current >= 0 && m_current < m_lists.size())
        m_lists[m_current]->raise();
    // The menu is raised after the list, or the list would cover an open menu.
    if (m_picSF->isVisible())
        m_picSF->raise();
}

void FieldValueFilter::chooseField(int i)
{
    if (i < 0 || i >= m_lists.size())
        return;
    const FilterField& f = m_config.fields[i];
    m_labSF->setText(f.caption);
    m_labSF->setProperty("tag", f.field);
    m_text1->setAccessibleName(QStringLiteral("Hľadaná hodnota poľa ") + f.caption);
    // The current field and the completion list change before the focus moves: setFocus() may run
    // enterSearchBox() at once through eventFilter(), and that works on m_current.
    m_current = i;
    m_valueTypeAhead->setList(m_lists[i]);
    // startFill() hides the lists, and with an empty table nothing shows them again, so the chosen
    // one is made visible here.
    m_lists[i]->setVisible(true);
    hideMenu();
    raiseCurrentList();
    m_text1->setFocus(Qt::OtherFocusReason);
    // The focus may not arrive (window not active); entering the box is idempotent.
    enterSearchBox();
    // The results belong to the field chosen before.
    clearResults();
    Q_EMIT fieldChosen(i);
}

void FieldValueFilter::enterSearchBox()
{
    // Clearing a box that is empty already sends no textChanged, so the first value is selected
    // explicitly below.
    m_text1->clear();
    if (m_current >= 0 && m_current < m_lists.size() && m_lists[m_current]->count() > 0)
        m_lists[m_current]->setCurrentRow(0);
}

void FieldValueFilter::enterQuickSearch()
{
    clearQuickSearch();
    selectRow(0);
}

void FieldValueFilter::valueListKey(int list, const QString& text)
{
    // A character typed on a value list moves on to the search box. The flag keeps the FocusIn
    // handler from treating this as a fresh entry, which would select the first value. The box
    // then holds just that character with the cursor behind it, and typing continues there.
    // Without a matching entry the selection stays.
    m_redirecting = true;
    m_text1->setFocus(Qt::OtherFocusReason);
    m_redirecting = false;
    m_text1->setText(text);
    m_text1->setCursorPosition(int(text.size()));
    const int row = m_lists[list]->findStartingWith(text);
    if (row >= 0)
        m_lists[list]->setCurrentRow(row);
}

bool FieldValueFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Most events are only observed and passed on with false. True is returned for a menu entry
    // that was chosen and for a key sent on to the search box, which the widgets must not handle a
    // second time.
    const QEvent::Type type = event->type();
    const bool moved = type == QEvent::MouseMove || type == QEvent::Enter;
    if (watched == m_labSF) {
        if (moved)
            showMenu();
        return false;
    }
    if (watched == m_text1) {
        if (type == QEvent::FocusIn) {
            // Coming back to the window or closing a popup is not a new entry into the box;
            // clearing then would lose the text already typed.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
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
        // The filter runs before the list handles the press, so this is still the row from before
        // the click.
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
            // The button must be released over the entry; pressing and then dragging away chooses
            // nothing.
            if (me->button() == Qt::LeftButton && m_entries[i]->rect().contains(me->pos())) {
                chooseField(i);
                return true;
            }
        }
        return false;
    }
    for (int i = 0; i < m_lists.size(); ++i) {
        ListBox* list = m_lists[i];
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

bool FieldValueFilter::startFill()
{
    // The first half of both kinds of fill: lists emptied and hidden, results cleared. For a table
    // without records it also announces the empty lists and returns false, so the caller has
    // nothing more to do.
    for (ListBox* list : m_lists) {
        list->clear();
        list->setVisible(false);
    }
    clearResults();
    if (m_config.records().recordCount() == 0) {
        m_fill.reset();
        Q_EMIT valueListsFilled();
        return false;
    }
    return true;
}

void FieldValueFilter::finishFill()
{
    // m_fill has to be set by now; both callers store it just before. The lists appear only once
    // all of them have their contents.
    for (int i = 0; i < m_lists.size(); ++i)
        m_lists[i]->setItems(m_fill->values[i]);
    for (ListBox* list : m_lists)
        list->setVisible(true);
    raiseCurrentList();
    Q_EMIT valueListsFilled();
}

void FieldValueFilter::fillValueLists()
{
    // The old counts are dropped first and the new ones stored only after a complete read, so a
    // query that throws leaves none behind and the next removal reads the table in full.
    m_fill.reset();
    if (!startFill())
        return;
    store::RecordSet& rs = m_config.records();
    const int n = int(m_lists.size());

    // One streamed read of the searchable columns (and of what the predicate needs). A
    // hash on the UTF-8 bytes keeps the first occurrence of each distinct value, compared
    // exactly as the lists' entries are; only the distinct values become QStrings and are
    // sorted. This gives the same lists as comparing each value with every entry already
    // listed, without the quadratic cost.
    QStringList columns;
    for (const FilterField& f : m_config.fields)
        columns << f.field;
    // The filter fields take positions 0 to n - 1, so row.utf8(i) below is the value of field i.
    // Fields only the predicate needs follow, unless selected already: after nine filter fields a
    // new one gets position 9.
    QHash<QString, int> columnOf;
    for (int i = 0; i < columns.size(); ++i)
        columnOf.insert(columns[i], i);
    for (const QString& f : m_config.feedFields) {
        if (!columnOf.contains(f)) {
            columnOf.insert(f, int(columns.size()));
            columns << f;
        }
    }
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += quoted(columns[i]);
    }
    sql += QStringLiteral(" FROM ") + quoted(rs.table().name);

    ++m_tableReads;
    auto fill = std::make_unique<Fill>();
    // Taken before the read: a change that slips in between makes the stamps differ later,
    // which only costs a full fill.
    fill->stamp = rs.database().changeStamp();
    fill->distinct.resize(static_cast<size_t>(n));
    auto& distinct = fill->distinct;
    const auto& feeds = m_config.feedsValueLists;
    rs.database().query(sql, {}, [&](const store::Row& row) {
        // A row the predicate rejects is counted in no list. takeOut() applies the same test, and
        // both must agree or the counts drift.
        if (feeds && !feeds(StatementRecord(row, columnOf)))
            return;
        for (int i = 0; i < n; ++i) {
            // Null gives no text: one call less per value than asking for the type first.
            const QByteArrayView bytes = row.utf8(i);
            // Null and empty values never become entries; takeOut() skips them in the same way.
            if (bytes.isEmpty())
                continue;
            distinct[size_t(i)].add(bytes.data(), size_t(bytes.size()));
        }
    });

    for (int i = 0; i < n; ++i) {
        QStringList values = distinct[size_t(i)].strings();
        // Only the texts are sorted; the entries behind them keep their numbers and counts.
        store::slovakSort(values);
        fill->values.append(std::move(values));
    }
    m_fill = std::move(fill);
    finishFill();
}

bool FieldValueFilter::takeOut(const FilterRecord& removed)
{
    const auto& feeds = m_config.feedsValueLists;
    // A record that fed no list has nothing to take out, which counts as success.
    if (feeds && !feeds(removed))
        return true;
    // Every value is matched first: one that is not found leaves the counts untouched.
    const int n = int(m_lists.size());
    // -1 marks a null or empty value, for which nothing was counted and nothing is released.
    std::vector<qsizetype> entries(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const QVariant v = removed.field(m_config.fields[i].field);
        if (v.isNull())
            continue;
        // The bytes SQLite gives as the column's text: text as UTF-8, a blob as it is.
        QByteArray bytes;
        switch (v.typeId()) {
        case QMetaType::QString:
            bytes = v.toString().toUtf8();
            break;
        case QMetaType::QByteArray:
            bytes = v.toByteArray();
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
            bytes = QByteArray::number(v.toLongLong());
            break;
        default:
            return false; // a number SQLite may write otherwise
        }
        if (bytes.isEmpty())
            continue;
        entries[size_t(i)] =
            m_fill->distinct[size_t(i)].find(bytes.constData(), size_t(bytes.size()));
        if (entries[size_t(i)] < 0)
            return false;
    }
    for (int i = 0; i < n; ++i) {
        DistinctBytes& d = m_fill->distinct[size_t(i)];
        const qsizetype e = entries[size_t(i)];
        // The text leaves the list only with its last holder. For a value held by two records, the
        // first removal takes the count from 2 to 1 and changes nothing shown; the second takes it
        // to 0. The test for -1 comes first, so such a field is never released.
        if (e < 0 || !d.release(e))
            continue;
        QStringList& values = m_fill->values[i];
        const qsizetype row = values.indexOf(d.string(e));
        if (row >= 0)
            values.removeAt(row);
    }
    return true;
}

void FieldValueFilter::recordRemoved(const FilterRecord& removed, quint64 stampBefore,
                                     quint64 stampAfter)
{
    // The counts can be used only if nothing but this removal has changed the database since the
    // fill. With a fill at stamp 7 and a removal from 7 to 8, the record is taken out and the fill
    // moves on to 8; with 9 as the stamp before, all is read again. takeOut() is tested last, so
    // it changes no counts when the stamps differ.
    if (!m_fill || m_fill->stamp != stampBefore || !takeOut(removed)) {
        fillValueLists();
        return;
    }
    m_fill->stamp = stampAfter;
    // The steps of a full fill, with the lists' contents already known.
    auto fill = std::move(m_fill);
    // If the table is empty now, startFill() has already announced that, and the counts vanish
    // with the local pointer.
    if (!startFill())
        return;
    m_fill = std::move(fill);
    finishFill();
}

void FieldValueFilter::search()
{
    // Each way out of this function emits searched(), with 0 when there is nothing to search or no
    // field is chosen, so a listener hears of an empty outcome too.
    clearResults();
    store::RecordSet& rs = m_config.records();
    if (rs.recordCount() == 0) {
        Q_EMIT searched(0);
        return;
    }
    // The index has to be set before selectInOrder(), which returns the rows in its order.
    rs.setIndex(m_config.searchIndex);
    if (m_current < 0 || m_current >= m_config.fields.size()) {
        Q_EMIT searched(0);
        return;
    }
    const QString field = m_labSF->property("tag").toString();
    const QString value = selectedValue();
    const store::TableDef& table = rs.table();
    const QString col = quoted(field);

    // One query for the matching records instead of comparing every record in a walk; the
    // comparison is the walk's: SQLite's trim() removes only blanks, as the trimmed match
    // does, and an absent value matches nothing.
    QString where;
    QVariantList params;
    // The lists keep values as stored, so " Verne" and "Verne" are two entries; in trimmed
    // matching either of them finds the records of both. The value is bound as a parameter, so
    // quotes in a title do no harm to the statement.
    if (m_config.match == FilterMatch::Trimmed) {
        where = QStringLiteral("trim(") + col + QStringLiteral(") = ?");
        params << trimBlanks(value);
    } else {
        where = col + QStringLiteral(" = ?");
        params << value;
    }
    QHash<QString, int> columnOf;
    const QStringList names = table.columnNames();
    for (int i = 0; i < names.size(); ++i)
        columnOf.insert(names[i], i);
    struct Match
    {
        QString line;
        QString key;
    };
    // Each row's line and key are made as the row is read: only the fields they use are
    // converted. The rows come in the search index's walk order.
    std::vector<Match> matches = rs.selectInOrder(where, params, [&](const store::Row& row) {
        // The record lives only for this callback; the Match returned holds strings of its own.
        const StatementRecord r(row, columnOf);
        return Match{m_config.displayText ? m_config.displayText(r) : QString(),
                     r.text(m_config.idField)};
    });

    QStringList lines, keys;
    lines.reserve(qsizetype(matches.size()));
    keys.reserve(qsizetype(matches.size()));
    // Line and key of a record go to the same position in the two lists, which is how selectedId()
    // finds the key of the selected row.
    for (Match& m : matches) {
        lines << std::move(m.line);
        keys << std::move(m.key);
    }
    // Counted before the lists are moved away.
    const int count = int(lines.size());
    m_results.set(std::move(lines), std::move(keys));
    // The first record's details are shown at once. The focus goes to the value list, not to the
    // results, so arrows and typed characters go on choosing values.
    if (count > 0) {
        selectRow(0);
        m_lists[m_current]->setFocus(Qt::OtherFocusReason);
    }
    Q_EMIT searched(count);
}

} // namespace brelova::catalogue
