#pragma once

#include <QListView>
#include <QStringList>

namespace brelova {

// A list box for long lists: a list view over a plain string model with uniform item sizes,
// so 100,000 entries fill and lay out in milliseconds. Rows are addressed by number as in a
// classic list box; -1 is "no selection". The current row is the selected row (one at most).
//
// Keys: Enter and Return emit activated(currentRow()) and go no further. Every other key press
// is first offered to the page through keyTyped(e): the event arrives there ignored, and a
// page that handles the key calls e->accept() (connect directly, not queued); the list then
// does nothing more with it. A key left ignored gets the list's usual handling.
class ListBox : public QListView
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // When sorted, setItems() and addItem() keep Slovak alphabetical order, case ignored.
    // Takes effect for the items given afterwards.
    void setSorted(bool sorted) { m_sorted = sorted; }
    bool sorted() const { return m_sorted; }

    // Replaces every item; the selection is cleared.
    void setItems(QStringList items);
    // Adds one item (at its sorted place when sorted, else at the end); returns its row.
    int addItem(const QString& item);
    // The row addItem(item) would put the item at.
    int insertionRow(const QString& item) const;
    // Removes one row; a selection on it is cleared (-1), one below it moves up with its item.
    void removeItem(int row);
    void clear();
    int count() const;
    // Text of a row; empty for a row that does not exist.
    QString item(int row) const;
    const QStringList& items() const;

    int currentRow() const;
    // Selects and scrolls to the row (-1 or a row that does not exist clears).
    void setCurrentRow(int row);
    // Text of the selected row, empty without a selection.
    QString currentText() const;

    // First row from `from` whose text begins with prefix, letter case ignored (Slovak letters
    // too); -1 when none.
    int findStartingWith(const QString& prefix, int from = 0) const;

Q_SIGNALS:
    // Every change of the selected row's number, whatever caused it (mouse, keys,
    // setCurrentRow, new items, clearing: then -1).
    void currentRowChanged(int row);
    // Enter or Return (row may be -1), or a double click on a row.
    void activated(int row);
    // A key press other than Enter, offered to the page first (see the class comment).
    void keyTyped(QKeyEvent* e);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    class Model;
    // Emits currentRowChanged when the selected row is no longer the one last announced.
    void syncRow();

    Model* m_model = nullptr;
    bool m_sorted = false;
    int m_lastRow = -1;
};

// Two lists at the same positions: the visible display lines and the hidden keys (a title's
// ID, a borrower's RC). The selected key is the one at the list's selected row.
class ParallelList
{
public:
    explicit ParallelList(ListBox* visible) : m_list(visible) {}

    ListBox* list() const { return m_list; }
    void clear();
    // On a sorted list the key goes to the row its line was sorted to.
    void append(const QString& line, const QString& key);
    // Lines and keys pairwise (the same count); a sorted list sorts the pairs by their lines.
    void set(QStringList lines, QStringList keys);
    void remove(int row);
    int count() const { return int(m_keys.size()); }
    // Key of a row; empty for a row that does not exist.
    QString key(int row) const;
    // Key at the list's selected row, empty without a selection.
    QString currentKey() const;
    // First row holding the key, -1 when none.
    int rowOfKey(const QString& key) const { return int(m_keys.indexOf(key)); }
    const QStringList& keys() const { return m_keys; }

private:
    ListBox* m_list;
    QStringList m_keys;
};

} // namespace brelova
