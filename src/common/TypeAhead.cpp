#include "common/TypeAhead.h"

#include "common/ListBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace brelova {

namespace {

// The keys a text box would insert as text (Ctrl and Ctrl+Shift never; AltGr, which some
// systems report as Ctrl+Alt, does).
bool typesText(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

} // namespace

TypeAhead::TypeAhead(QLineEdit* box, ListBox* list, QObject* parent)
    : QObject(parent ? parent : box), m_box(box), m_list(list)
{
    box->installEventFilter(this);
}

bool TypeAhead::complete(const QString& text)
{
    if (!m_box || !m_list)
        return false;
    const QString prefix = m_box->text().left(m_box->cursorPosition()) + text;
    const int row = m_list->findStartingWith(prefix);
    if (row < 0)
        return false;
    const QString entry = m_list->item(row);
    if (m_guard)
        m_guard(true);
    m_list->setCurrentRow(row);
    m_box->setText(entry);
    // Selected from the end back to the typed text, so the cursor stands after the prefix.
    m_box->setSelection(int(entry.size()), int(prefix.size() - entry.size()));
    if (m_guard)
        m_guard(false);
    return true;
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != m_box || !m_enabled)
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    if (!typesText(e))
        return false;
    if (!complete(e->text()))
        return false;
    e->accept();
    return true;
}

} // namespace brelova
