#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;

namespace brelova {

class ListBox;

// Type-ahead completion of a text box against a list. The text typed so far (the box's text
// left of the cursor plus the new character) is looked up in the list: the first entry from
// the top that begins with it, letter case ignored. On a match the entry is selected, the box
// shows the whole entry with the completed tail selected (the cursor after the typed text),
// and the keystroke is consumed. With no match the keystroke goes to the box unchanged.
// Only keys that type a printable text complete: Enter, Backspace, Delete, arrows and
// control keys go to the box (Enter is left to the page).
class TypeAhead : public QObject
{
    Q_OBJECT
public:
    // Watches the box's key presses; the list may be swapped later (setList).
    TypeAhead(QLineEdit* box, ListBox* list, QObject* parent = nullptr);

    // Called with true before and false after the selection change and box change a
    // completion makes, so the page can hold back its selection reactions (the completion
    // flag).
    void setGuard(std::function<void(bool)> guard) { m_guard = std::move(guard); }
    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    // The list to complete against (a page with several value lists switches it).
    void setList(ListBox* list) { m_list = list; }
    ListBox* list() const { return m_list; }

    // Completes as if `text` had been typed in the box; true when it matched (and so the key
    // is consumed).
    bool complete(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_box;
    QPointer<ListBox> m_list;
    std::function<void(bool)> m_guard;
    bool m_enabled = true;
};

} // namespace brelova
