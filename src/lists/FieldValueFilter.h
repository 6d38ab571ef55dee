#pragma once

// FieldValueFilter: choose a field, choose one of its values, list the records that hold it.
//
// One instance per list page. The filter creates and owns its controls (objectNames as the
// pages know them): the current-field label "LabSF", the field menu "PicSF" with one entry
// "LabSFs(i)" per field, the value lists "ListSF(i)", the search box "Text1", the search
// button ("cmd2", or the name given), the quick-search box "Text2" and the result list
// "ListData(0)" whose hidden parallel keys (the ID list) are results().
//
// Configuring an instance (all positions in twips):
//
//     FieldValueFilterConfig c;
//     c.records = [&state]() -> store::RecordSet& { return state.Data4(); };
//     c.fields = {{"Meno", "Meno", 0}, {"Priezvisko", "Priezvisko", 240}, ...};
//     c.menuHeight = 1935;                 // PicSF's height; width = layout.listSF width
//     c.searchIndex = "Priezvisko";        // order of the results
//     c.match = FilterMatch::Exact;        // or Trimmed (blanks removed on both sides)
//     c.idField = "RC";                    // what the ID list holds
//     c.feedsValueLists = [](const FilterRecord& r) { return r.isNull("DatumVyrad"); };
//     c.feedFields = {"DatumVyrad"};       // fields the predicate reads (besides c.fields)
//     c.displayText = [](const FilterRecord& r) -> QString {  // "-> QString": a string
//         return r.text("Priezvisko") + ...;                  // builder must not outlive
//     };                                                      // its temporaries
//     c.showDetails = [this](int row, const QString& id) { ... help panel ... };
//     c.controlsParent = this;             // LabSF, PicSF, ListSF, Text1, cmd2
//     c.resultsParent = frame1;            // Text2, ListData(0)
//     c.layout = {...};                    // see FilterLayout
//     m_filter = new FieldValueFilter(std::move(c), this);
//
// Then the page calls fillValueLists() on activation (and after its own changes), hideMenu()
// when the mouse moves over its bare background or its buttons, and acts on selectedId().
// The completion flag (completionFlag()) is set while the quick-search box completes a row;
// a page whose own guard must hold back the detail display can set it with
// setCompletionFlag(). Signals tell the page when something happened (searched, fieldChosen).
//
// The lists' contents and the search results come from the GUI-free FieldValueQuery
// (query()); this class owns the controls and turns their events into calls.

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "common/ListBox.h"
#include "lists/FieldValueQuery.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QAbstractButton;
class QWidget;

namespace brelova {
class TypeAhead;
}

namespace brelova::lists {

// Where the controls stand, in twips within their parents.
struct FilterLayout
{
    QPoint labSF{240, 1850}; // LabSF's top left; the menu stands 240 below, at the same left
    QRect text1{240, 2085, 2415, 300};
    QRect searchButton{2640, 2085, 375, 300};
    QRect listSF{240, 2520, 2775, 1815}; // every value list; the menu takes its width
    int menuEntryHeight = 255;
    QRect text2{0, 0, 3615, 300};       // within resultsParent
    QRect listData{0, 360, 3615, 2220}; // within resultsParent
};

// A page's filter: what it searches (the query part), and where its controls stand.
struct FieldValueFilterConfig : FieldValueQueryConfig
{
    int menuHeight = 2175; // PicSF's height
    // The page's detail display for the selected result row (not called while the
    // completion flag is set).
    std::function<void(int row, const QString& id)> showDetails;
    QString searchButtonName = QStringLiteral("cmd2");
    // The result list's name for screen readers.
    QString resultsName = QStringLiteral("Nájdené záznamy");
    bool hideMenuOverSearchBox = false;
    QWidget* controlsParent = nullptr;
    QWidget* resultsParent = nullptr; // defaults to controlsParent
    FilterLayout layout;
};

class FieldValueFilter : public QObject
{
    Q_OBJECT
public:
    explicit FieldValueFilter(FieldValueFilterConfig config, QObject* parent = nullptr);
    ~FieldValueFilter() override;

    const FieldValueFilterConfig& config() const { return m_config; }
    int fieldCount() const { return int(m_config.fields.size()); }

    // FillValueLists: empties the results, then lists the distinct values of every field
    // (hidden when the table is empty).
    void fillValueLists();
    // What a page coming back to the front calls: the same lists and state as
    // fillValueLists(), read from the table again only when it changed since.
    void refreshValueLists();
    // The same lists after the page removed one record (removed: its fields, read before).
    // stampBefore/stampAfter: the database's changeStamp() just before and just after the
    // removal, inside the removal's own write transaction. When nothing else changed the
    // table since the last fill, the record's values are taken out of the lists; otherwise
    // (or when its values cannot be matched) this is fillValueLists().
    void recordRemoved(const FilterRecord& removed, quint64 stampBefore, quint64 stampAfter);
    // How often the lists were read from the table (a removal normally needs no read).
    int tableReads() const { return m_query.tableReads(); }
    FieldValueQuery& query() { return m_query; }
    // Lists the records holding the selected value of the current field; selects the first.
    void search();
    // As a click on menu entry i.
    void chooseField(int i);
    int currentField() const { return m_current; }
    // The value currently selected in the current value list (empty without a selection).
    QString selectedValue() const;

    // Empties the result list, the ID list and the quick-search box.
    void clearResults();
    // Empties the quick-search box without moving the result selection.
    void clearQuickSearch();

    void showMenu();
    void hideMenu();
    bool menuVisible() const;
    // F4 or Alt+Down in the search box or a value list: the menu opens with the keys in it,
    // on the current field; arrows (or a field's first letter) move, Enter or Space chooses
    // as a click does, Esc closes.
    void openMenuByKey();

    // The result row selected, and the key (ID list) at it; -1 / empty without a selection.
    int selectedRow() const;
    QString selectedId() const;
    // Selects a result row as a user does (shows its details unless the completion flag is set).
    void selectRow(int row);

    bool completionFlag() const { return m_completing; }
    void setCompletionFlag(bool on) { m_completing = on; }

    // The controls.
    QLabel* LabSF() const { return m_labSF; }
    QWidget* PicSF() const { return m_picSF; }
    QLabel* LabSFs(int i) const { return m_entries[i]; }
    ListBox* ListSF(int i) const { return m_lists[i]; }
    QLineEdit* Text1() const { return m_text1; }
    QAbstractButton* searchButton() const { return m_search; }
    QLineEdit* Text2() const { return m_text2; }
    ListBox* ListData() const { return m_results.list(); }
    ParallelList& results() { return m_results; }
    const ParallelList& results() const { return m_results; }

Q_SIGNALS:
    void valueListsFilled();
    void searched(int matches);
    void fieldChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hover(int entry);
    void focusEntry(int entry);
    void returnToSearchBox();
    void menuKey(int entry, const QKeyEvent* e);
    void enterSearchBox();
    void enterQuickSearch();
    void resultRowChanged(int row);
    void valueListKey(int list, const QString& text);
    void raiseCurrentList();
    bool startFill();
    void finishFill();
    void showKnownLists();

    FieldValueFilterConfig m_config;
    FieldValueQuery m_query;
    int m_current = 0;
    bool m_completing = false;
    bool m_clearingQuick = false;
    bool m_redirecting = false;
    int m_rowAtPress = -1; // the result row selected before a mouse press
    QWidget* m_resultsViewport = nullptr;
    QVector<QWidget*> m_listViewports;
    QLabel* m_labSF = nullptr;
    QWidget* m_picSF = nullptr;
    QVector<QLabel*> m_entries;
    QVector<int> m_menuOrder; // entry indexes from the top of the menu down
    QVector<ListBox*> m_lists;
    TypeAhead* m_valueTypeAhead = nullptr;
    QLineEdit* m_text1 = nullptr;
    QAbstractButton* m_search = nullptr;
    QLineEdit* m_text2 = nullptr;
    ParallelList m_results{nullptr};
    TypeAhead* m_quickTypeAhead = nullptr;
};

} // namespace brelova::lists
