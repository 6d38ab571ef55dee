#include "common/BoundInputs.h"

#include "common/Gui.h"
#include "store/RecordSet.h"

#include <QComboBox>
#include <QLineEdit>

namespace brelova {

void BoundInputs::add(QWidget* input, const QString& field)
{
    Q_ASSERT(qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input));
    // A stored text longer than a line edit's usual limit is loaded and stored whole.
    gui::liftLengthLimit(input);
    m_inputs.append({input, field});
}

int BoundInputs::indexOf(const QString& field) const
{
    for (int i = 0; i < m_inputs.size(); ++i) {
        if (m_inputs[i].field == field)
            return i;
    }
    return -1;
}

QString BoundInputs::text(int i) const
{
    return widgetText(m_inputs[i].widget);
}

void BoundInputs::setText(int i, const QString& text)
{
    setWidgetText(m_inputs[i].widget, text);
}

void BoundInputs::clear()
{
    for (const Input& in : m_inputs)
        setWidgetText(in.widget, QString());
}

void BoundInputs::load(const store::RecordSet& rs)
{
    for (const Input& in : m_inputs)
        setWidgetText(in.widget, rs.text(in.field));
}

void BoundInputs::store(store::RecordSet& rs) const
{
    for (const Input& in : m_inputs)
        rs.setField(in.field, widgetText(in.widget));
}

QString widgetText(const QWidget* w)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    return {};
}

void setWidgetText(QWidget* w, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo)
        return;
    // A text of the list selects that entry; any other text stands on its own with none
    // selected (a non-editable combo can only show its entries).
    const int index =
        text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    if (combo->isEditable() && combo->currentText() != text)
        combo->setEditText(text);
}

} // namespace brelova
