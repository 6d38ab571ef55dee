#pragma once

#include <QObject>
#include <QVector>
#include <functional>

class QKeyEvent;
class QWidget;

namespace brelova {

// Access keys (Alt + the underlined letter) of a window whose pages stand one in front of the
// others, with a row of the window's own buttons: the control of the page in front that has
// the letter wins, the row's button is pressed when the page has none. One Alt press is one
// action, also when a page's button and a row's button share the letter (Qt alone would only
// move the focus between the two). Hidden controls take no access key; a disabled control of
// the page keeps its letter from the row and does nothing.
class AccessKeys : public QObject
{
    Q_OBJECT
public:
    // front: the page in front (may be null); rows: the window's own rows of buttons.
    AccessKeys(QWidget* window, std::function<QWidget*()> front, QVector<QWidget*> rows);

    // The control that Alt + this letter reaches (null when none; disabled when the key does
    // nothing).
    QWidget* target(QChar letter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QChar letterOf(const QKeyEvent* e) const;

    QWidget* m_window;
    std::function<QWidget*()> m_front;
    QVector<QWidget*> m_rows;
};

// The access letter of a caption ("K&ONIEC": O), upper case; null when it has none.
QChar accessLetter(const QString& caption);

} // namespace brelova
