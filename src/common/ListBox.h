#pragma once

#include <QListView>
#include <QStringList>

class QAbstractListModel;

namespace brelova {

// A list box for long lists: a list view over a plain string model with uniform item sizes,
// so 100,000 entries fill and lay out in milliseconds. Rows are addressed by number as in a
// classic list box; -1 is "no selection".
class ListBox : public QListView
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // When sorted, setItems() and addItem() keep Slovak alphabetical order, case ignored.
    void setSorted(bool sorted) { m_sorted = sorted; }
    bool sorted() const { return m_sorted; }

    void setItems(QStringList items);
    void addItem(const QString& item);
    void clear();
    int count() const;
    QString item(int row) const;
    const QStringList& items() const;

    int currentRow() const;
    // Selects and scrolls to the row (-1 clears); emits currentRowChanged when it changes.
    void setCurrentRow(int row);
    QString currentText() const;

    // First row from `from` whose text begins with prefix, letter case ignored (Slovak letters
    // too); -1 when none.
    int findStartingWith(const QString& prefix, int from = 0) const;

Q_SIGNALS:
    void currentRowChanged(int row);
    void activated(int row);     // Enter or double click on a row
    void keyTyped(QKeyEvent* e); // a key press the list did not consume (for the pages)

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    class Model;
    Model* m_model = nullptr;
    bool m_sorted = false;
};

// Two lists at the same positions: the visible display lines and the hidden keys (a title's
// ID, a borrower's RC). The selected key is the one at the list's selected row.
class ParallelList
{
public:
    explicit ParallelList(ListBox* visible) : m_list(visible) {}

    ListBox* list() const { return m_list; }
    void clear();
    void append(const QString& line, const QString& key);
    void set(QStringList lines, QStringList keys);
    int count() const { return int(m_keys.size()); }
    QString key(int row) const;
    // Key at the list's selected row, empty without a selection.
    QString currentKey() const;
    const QStringList& keys() const { return m_keys; }

private:
    ListBox* m_list;
    QStringList m_keys;
};

} // namespace brelova
