#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace brelova::store {
class RecordSet;
}

namespace brelova::lists {

// One record as the filter's callbacks see it: fields by name, absent (or unknown) is null.
class FilterRecord
{
public:
    virtual ~FilterRecord() = default;
    virtual QVariant field(const QString& name) const = 0;
    // The field as text; null gives the empty text.
    QString text(const QString& name) const;
    bool isNull(const QString& name) const { return field(name).isNull(); }
};

// A copy of every field of a record set's current record, kept after the record is gone.
class RecordSnapshot : public FilterRecord
{
public:
    explicit RecordSnapshot(const store::RecordSet& rs);
    QVariant field(const QString& name) const override { return m_values.value(name); }

private:
    QHash<QString, QVariant> m_values;
};

// A searchable field: its entry in the menu and its value list.
struct FilterField
{
    QString caption; // display name; the menu shows it after three blanks, LabSF shows it bare
    QString field;   // record field name: the entry's tag
    int menuTop = 0; // top of the entry within the menu, twips
};

enum class FilterMatch {
    Trimmed, // the selected value and the record's value compared with blanks removed
    Exact    // compared as they are
};

// What a page's filter searches: its record set, fields, order, match and texts.
struct FieldValueQueryConfig
{
    // The page's record set (the query reads its database and table, and sets its index to
    // searchIndex before a search).
    std::function<store::RecordSet&()> records;
    QVector<FilterField> fields;
    QString searchIndex = QStringLiteral("ID");
    FilterMatch match = FilterMatch::Trimmed;
    QString idField = QStringLiteral("ID");
    // Which records give their values to the value lists; empty: every record. Called on
    // several threads at once while a large table is read, so it looks only at the record.
    std::function<bool(const FilterRecord&)> feedsValueLists;
    QStringList feedFields;
    // The result line of a record (the record has every field of the table, or only
    // resultFields and idField when resultFields is given). Called on several threads at once
    // while a large table is searched, so it looks only at the record.
    std::function<QString(const FilterRecord&)> displayText;
    QStringList resultFields;
    // The fewest rows a thread reads when the table is read on several threads.
    qint64 rowsPerReadPart = 20000;
};

// The field-value filter without its widgets: the distinct values of every searchable field,
// kept up to date after a removal, and the records holding a value in the search index's
// order.
//
// Both are set-based: one streamed read of the searchable columns with a hash for the
// distinct values, and one query for the matching rows. They give the same lists and the same
// rows in the same order as walking the record set and comparing each value with every entry
// already listed.
class FieldValueQuery
{
public:
    explicit FieldValueQuery(FieldValueQueryConfig config);
    ~FieldValueQuery();

    const FieldValueQueryConfig& config() const { return m_config; }
    int fieldCount() const { return int(m_config.fields.size()); }

    // Reads the value lists from the table: per field, its distinct values (absent and empty
    // ones skipped, others compared untrimmed) in Slovak order.
    const QVector<QStringList>& fill();
    // The lists as the last fill() or takeOut() left them.
    const QVector<QStringList>& values() const;
    // Drops the lists (the table is empty).
    void forget();
    // True when the lists the last fill() or takeOut() left still belong to the table as it
    // is: its change stamp is the one they were made at.
    bool matchesTable();
    // The lists after the page removed one record (removed: its fields, read before).
    // stampBefore/stampAfter: the database's changeStamp() just before and just after the
    // removal, inside the removal's own write transaction. True when the record's values were
    // taken out of the lists; false when nothing tells that the lists matched the table just
    // before (then fill() is due).
    bool takeOut(const FilterRecord& removed, quint64 stampBefore, quint64 stampAfter);
    // How often the lists were read from the table.
    int tableReads() const { return m_tableReads; }

    struct Results
    {
        QStringList lines; // display texts
        QStringList keys;  // idField of the same records
    };
    // The records whose `field` holds `value` (compared as the match says; an absent value
    // matches nothing), in the order of the search index, which it sets.
    Results search(const QString& field, const QString& value);

private:
    bool takeOutValues(const FilterRecord& removed);

    struct Fill;
    FieldValueQueryConfig m_config;
    // What the lists were built from, while it still matches the table; null otherwise.
    std::unique_ptr<Fill> m_fill;
    int m_tableReads = 0;
};

// Blanks (spaces) removed at both ends, as the filter's trimmed match compares.
QString trimBlanks(const QString& s);

} // namespace brelova::lists
