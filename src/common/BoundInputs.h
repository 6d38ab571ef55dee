#pragma once

#include <QString>
#include <QVector>

class QWidget;

namespace brelova {

namespace store {
class RecordSet;
}

// An editor's inputs as one indexed array, each input bound to the record field it carries the
// name of. Loading a record and storing into it are one loop in index order.
// Inputs are QLineEdit or editable QComboBox.
class BoundInputs
{
public:
    void add(QWidget* input, const QString& field);
    int size() const { return int(m_inputs.size()); }
    QWidget* input(int i) const { return m_inputs[i].widget; }
    const QString& field(int i) const { return m_inputs[i].field; }
    // Position of the input bound to this field, -1 when none.
    int indexOf(const QString& field) const;

    QString text(int i) const;
    void setText(int i, const QString& text);
    void clear();

    // Every input gets the text of its field in the current record (absent: empty).
    void load(const store::RecordSet& rs);
    // Every field gets its input's text, in index order.
    void store(store::RecordSet& rs) const;

private:
    struct Input
    {
        QWidget* widget;
        QString field;
    };
    QVector<Input> m_inputs;
};

// Text of a QLineEdit or a QComboBox.
QString widgetText(const QWidget* w);
void setWidgetText(QWidget* w, const QString& text);

} // namespace brelova
