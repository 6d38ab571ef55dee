#include "common/EditorKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace brelova {

namespace {

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Keys that edit the text rather than move in the list.
bool editsText(const QKeyEvent* e)
{
    const QString t = e->text();
    if (!t.isEmpty() && t[0].isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return false;
    }
}

} // namespace

EditorKeys::EditorKeys(QVector<QWidget*> inputs, QWidget* after, QObject* parent)
    : QObject(parent), m_after(after)
{
    for (QWidget* input : inputs) {
        m_inputs.append(input);
        input->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(input)) {
            if (combo->lineEdit())
                combo->lineEdit()->installEventFilter(this);
            combo->view()->installEventFilter(this);
        }
    }
}

int EditorKeys::inputOf(QObject* watched) const
{
    for (int i = 0; i < m_inputs.size(); ++i) {
        if (!m_inputs[i])
            continue;
        if (watched == m_inputs[i])
            return i;
        auto* combo = qobject_cast<QComboBox*>(m_inputs[i].data());
        if (combo && watched == combo->lineEdit())
            return i;
    }
    return -1;
}

int EditorKeys::viewOf(QObject* watched) const
{
    for (int i = 0; i < m_inputs.size(); ++i) {
        auto* combo = qobject_cast<QComboBox*>(m_inputs[i].data());
        if (combo && watched == combo->view())
            return i;
    }
    return -1;
}

void EditorKeys::focusAfter(int i)
{
    for (int k = i + 1; k < m_inputs.size(); ++k) {
        if (m_inputs[k] && m_inputs[k]->isEnabled() && m_inputs[k]->isVisible()) {
            m_inputs[k]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (m_after)
        m_after->setFocus(Qt::TabFocusReason);
}

void EditorKeys::dropDown(int i)
{
    auto* combo = qobject_cast<QComboBox*>(m_inputs.value(i).data());
    if (!combo || !combo->hasFocus() || !combo->isVisible() || combo->count() == 0 ||
        combo->view()->isVisible())
        return;
    combo->showPopup();
    // Opened on a text of its own, the list has no row yet: the first arrow key goes to the
    // first entry, and Enter before any arrow takes nothing.
    if (combo->currentIndex() < 0)
        combo->view()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
}

bool EditorKeys::complete(QComboBox* combo, const QKeyEvent* key)
{
    QLineEdit* edit = combo->lineEdit();
    const QString t = key->text();
    if (!edit || t.isEmpty() || !t[0].isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const int cursor = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString typed = edit->text().left(cursor) + t;
    for (int row = 0; row < combo->count(); ++row) {
        const QString entry = combo->itemText(row);
        if (entry.startsWith(typed, Qt::CaseInsensitive)) {
            edit->setText(typed + entry.mid(typed.size()));
            edit->setSelection(int(typed.size()), int(entry.size() - typed.size()));
            return true;
        }
    }
    return false;
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (const int i = inputOf(watched); i >= 0) {
        auto* combo = qobject_cast<QComboBox*>(m_inputs[i].data());
        if (type == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
            focusAfter(i);
            return true;
        }
        if (type == QEvent::KeyPress && combo && m_completing.contains(i) && watched == combo &&
            complete(combo, static_cast<QKeyEvent*>(event)))
            return true;
        if (!combo || !opens(i))
            return false;
        if (type == QEvent::FocusIn && watched == combo) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Coming back from the list itself, or to the window, is no entering of the input.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                return false;
            if (reason == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton) {
                // A list opened under the pressed button would close again on its release.
                m_pressed = combo;
                return false;
            }
            // Dropped open once the focus has settled, as a key sent to the input. Entered
            // from the keyboard, its text is selected, so that typing replaces it (opening
            // the list has dropped the selection that a line edit entered so gets).
            QTimer::singleShot(0, combo, [this, i, combo, atEntry = combo->currentText()] {
                dropDown(i);
                // Not over letters typed meanwhile.
                if (combo->lineEdit() && combo->currentText() == atEntry &&
                    (combo->hasFocus() || combo->view()->isVisible()))
                    combo->lineEdit()->selectAll();
            });
        } else if (type == QEvent::MouseButtonRelease && m_pressed == combo) {
            m_pressed = nullptr;
            QTimer::singleShot(0, combo, [this, i] { dropDown(i); });
        } else if (type == QEvent::FocusOut && watched == combo &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            m_pressed = nullptr;
        }
        return false;
    }

    const int i = viewOf(watched);
    if (i < 0)
        return QObject::eventFilter(watched, event);
    auto* combo = static_cast<QComboBox*>(m_inputs[i].data());
    QAbstractItemView* view = combo->view();
    if (type == QEvent::Show) {
        // Open already (its own arrow): no second opening at the release.
        m_pressed = nullptr;
    } else if (type == QEvent::ShortcutOverride) {
        // The open list would take its current row on Enter before the key arrives.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (isEnter(ke)) {
            ke->accept();
            return true;
        }
    } else if (type == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (isEnter(ke)) {
            // Only an entry chosen in the list (arrows, mouse) is taken: the row the list
            // merely starts on is not selected, and typed text stays as typed.
            const QModelIndex current = view->currentIndex();
            if (current.isValid() && view->selectionModel()->isSelected(current))
                combo->setCurrentIndex(current.row());
            combo->hidePopup();
            focusAfter(i);
            return true;
        }
        if (editsText(ke) && combo->lineEdit()) {
            // Typing goes on in the input while its list is open.
            view->selectionModel()->clear();
            if (!m_completing.contains(i) || !complete(combo, ke))
                QCoreApplication::sendEvent(combo->lineEdit(), event);
            return true;
        }
    }
    return false;
}

} // namespace brelova
