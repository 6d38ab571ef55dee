#pragma once

#include <QObject>
#include <functional>

class QLineEdit;

namespace brelova {

class ListBox;

// Type-ahead completion of a text box against a list. The text typed so far (the box's text
// left of the cursor plus the new character) is looked up in the list: the first entry from
// the top that begins with it, letter case ignored. On a match the entry is selected, the box
// shows the whole entry with the completed tail selected, and the keystroke is consumed. With
// no match the keystroke goes to the box unchanged. Enter is left to the page.
class TypeAhead : public QObject
{
    Q_OBJECT
public:
    TypeAhead(QLineEdit* box, ListBox* list, QObject* parent = nullptr);

    // Called around the selection change a completion makes, so the page can hold back its
    // selection reactions (the completion flag).
    void setGuard(std::function<void(bool)> guard) { m_guard = std::move(guard); }
    void setEnabled(bool on) { m_enabled = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_box;
    ListBox* m_list;
    std::function<void(bool)> m_guard;
    bool m_enabled = true;
};

} // namespace brelova
