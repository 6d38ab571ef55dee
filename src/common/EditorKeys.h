#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class QComboBox;
class QKeyEvent;
class QWidget;

namespace brelova {

// The keys and the drop-down lists of an editor's inputs, the same in every editor:
// - Enter in an input moves the focus to the next enabled input in order, from the last one to
//   the button after them;
// - an input with a list drops it open on being entered (after the mouse button is released
//   when entered by a click, so the release does not close it again);
// - while the list is open, typed text goes on in the input (the list stays as a suggestion),
//   and Enter takes only an entry moved to with the arrow keys, then moves on.
// Inputs are QLineEdit or editable QComboBox.
class EditorKeys : public QObject
{
    Q_OBJECT
public:
    EditorKeys(QVector<QWidget*> inputs, QWidget* after, QObject* parent);

    // Whether input i drops its list open on being entered (all of them unless set).
    void setOpensList(std::function<bool(int)> opens) { m_opens = std::move(opens); }
    // Input i (a combo box) completes a typed text from its list: the first entry beginning
    // with it, letter case ignored, is shown with its tail selected; what was typed stays as
    // typed.
    void completeFromList(int i) { m_completing.append(i); }
    // The next enabled, visible input after i, or the button after them.
    void focusAfter(int i);
    // Opens input i's list as entering it does.
    void dropDown(int i);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int inputOf(QObject* watched) const;
    int viewOf(QObject* watched) const;
    bool opens(int i) const { return !m_opens || m_opens(i); }
    // True when the key was taken by a completion.
    bool complete(QComboBox* combo, const QKeyEvent* key);

    // Guarded: inputs go one by one when the editor is destroyed, still sending events.
    QVector<QPointer<QWidget>> m_inputs;
    QWidget* m_after;
    std::function<bool(int)> m_opens;
    QVector<int> m_completing;
    // The input entered by a mouse press whose release is still to come.
    QPointer<QComboBox> m_pressed;
};

} // namespace brelova
