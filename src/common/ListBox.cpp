#include "common/ListBox.h"

#include "store/Slovak.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

namespace brelova {

// Read-only strings; a reset replaces all of them at once, which is what makes big fills fast.
class ListBox::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_items[index.row()];
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    void reset(QStringList items)
    {
        beginResetModel();
        m_items = std::move(items);
        endResetModel();
    }

    void insert(int row, const QString& item)
    {
        beginInsertRows({}, row, row);
        m_items.insert(row, item);
        endInsertRows();
    }

    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    }

    QStringList m_items;
};

ListBox::ListBox(QWidget* parent) : QListView(parent), m_model(new Model(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    // The scroll bars keep the usual colours: a dark page's light text colour would make
    // their arrows vanish.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        bar->setPalette(QApplication::palette(bar));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::syncRow);
    // A reset drops the selection without a selectionChanged signal; rows inserted or removed
    // above the selection move it without one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ListBox::syncRow);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ListBox::syncRow);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ListBox::syncRow);
}

ListBox::~ListBox() = default;

void ListBox::setItems(QStringList items)
{
    if (m_sorted)
        store::slovakSort(items);
    m_model->reset(std::move(items));
}

int ListBox::insertionRow(const QString& item) const
{
    if (!m_sorted)
        return count();
    // After any equal entries, as adding one by one into a sorted list box does.
    const QStringList& all = m_model->m_items;
    const QCollatorSortKey key = store::slovakSortKey(item);
    const auto it =
        std::upper_bound(all.begin(), all.end(), item, [&key](const QString&, const QString& b) {
            return key.compare(store::slovakSortKey(b)) < 0;
        });
    return int(it - all.begin());
}

int ListBox::addItem(const QString& item)
{
    const int row = insertionRow(item);
    m_model->insert(row, item);
    return row;
}

void ListBox::removeItem(int row)
{
    if (row < 0 || row >= count())
        return;
    // The view would move the selection on to the next row; a removed entry leaves none.
    if (row == currentRow())
        setCurrentRow(-1);
    m_model->remove(row);
}

void ListBox::clear()
{
    m_model->reset({});
}

int ListBox::count() const
{
    return int(m_model->m_items.size());
}

QString ListBox::item(int row) const
{
    return row >= 0 && row < count() ? m_model->m_items[row] : QString();
}

const QStringList& ListBox::items() const
{
    return m_model->m_items;
}

int ListBox::currentRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::setCurrentRow(int row)
{
    if (row < 0 || row >= count()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        syncRow();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    syncRow();
}

QString ListBox::currentText() const
{
    return item(currentRow());
}

int ListBox::findStartingWith(const QString& prefix, int from) const
{
    const QStringList& all = m_model->m_items;
    for (qsizetype i = std::max(from, 0); i < all.size(); ++i) {
        if (store::startsWithNoCase(all[i], prefix))
            return int(i);
    }
    return -1;
}

void ListBox::syncRow()
{
    const int row = currentRow();
    if (row == m_lastRow)
        return;
    m_lastRow = row;
    Q_EMIT currentRowChanged(row);
}

void ListBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        Q_EMIT activated(currentRow());
        return;
    }
    e->ignore();
    Q_EMIT keyTyped(e);
    if (e->isAccepted())
        return;
    QListView::keyPressEvent(e);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListView::mouseDoubleClickEvent(e);
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid())
        Q_EMIT activated(index.row());
}

void ListBox::focusInEvent(QFocusEvent* e)
{
    QListView::focusInEvent(e);
    // The view makes the first row current on focus without selecting it; a list without a
    // selection keeps none, and the first arrow key then selects the first row.
    if (currentRow() < 0 && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ParallelList::clear()
{
    m_keys.clear();
    m_list->clear();
}

void ParallelList::append(const QString& line, const QString& key)
{
    // The key first: a page reacting to the row change during addItem reads the right key.
    m_keys.insert(m_list->insertionRow(line), key);
    m_list->addItem(line);
}

void ParallelList::set(QStringList lines, QStringList keys)
{
    Q_ASSERT(lines.size() == keys.size());
    const qsizetype n = std::min(lines.size(), keys.size());
    lines.resize(n);
    keys.resize(n);
    if (m_list->sorted()) {
        std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
        keyed.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            keyed.emplace_back(store::slovakSortKey(lines[i]), i);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        QStringList sortedLines, sortedKeys;
        sortedLines.reserve(n);
        sortedKeys.reserve(n);
        for (const auto& k : keyed) {
            sortedLines.append(std::move(lines[k.second]));
            sortedKeys.append(std::move(keys[k.second]));
        }
        lines = std::move(sortedLines);
        keys = std::move(sortedKeys);
        // Already in order: the list's own stable sort keeps it so.
    }
    m_keys = std::move(keys);
    m_list->setItems(std::move(lines));
}

void ParallelList::remove(int row)
{
    if (row < 0 || row >= m_keys.size())
        return;
    m_keys.removeAt(row); // before the list moves its selection
    m_list->removeItem(row);
}

QString ParallelList::key(int row) const
{
    return row >= 0 && row < m_keys.size() ? m_keys[row] : QString();
}

QString ParallelList::currentKey() const
{
    return key(m_list->currentRow());
}

} // namespace brelova
