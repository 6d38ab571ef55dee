#include "common/Gui.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <limits>

namespace brelova::gui {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsRect(left, top, width, height));
}

void setColours(QWidget* w, const QColor& back, const QColor& text)
{
    w->setAutoFillBackground(true);
    // Only the roles the widget paints itself with: a page's colours must not turn the text
    // boxes, lists and buttons on it dark, which keep their own colours as in any program.
    const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                       qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                       qobject_cast<QPlainTextEdit*>(w);
    const bool combo = qobject_cast<QComboBox*>(w) != nullptr;
    const bool button = qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w);
    // An option or a check box lies on the page but paints its face and caption with the
    // button roles.
    const bool toggle = !button && qobject_cast<QAbstractButton*>(w) != nullptr;
    QPalette p = w->palette();
    // Disabled text is drawn halfway between the two colours, so it still reads as disabled.
    const QColor dimmed((back.red() + text.red()) / 2, (back.green() + text.green()) / 2,
                        (back.blue() + text.blue()) / 2);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& fore = g == QPalette::Disabled ? dimmed : text;
        if (input || combo) {
            p.setColor(g, QPalette::Base, back);
            p.setColor(g, QPalette::Text, fore);
        }
        if (button || combo || toggle) {
            p.setColor(g, QPalette::Button, back);
            p.setColor(g, QPalette::ButtonText, fore);
        }
        if (!input && !button) {
            p.setColor(g, QPalette::Window, back);
            p.setColor(g, QPalette::WindowText, fore);
        }
    }
    w->setPalette(p);
}

void setBold(QWidget* w, bool bold)
{
    QFont f = w->font();
    if (f.bold() == bold)
        return;
    f.setBold(bold);
    w->setFont(f);
}

void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

void liftLengthLimit(QWidget* w)
{
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        edit = combo->lineEdit();
    if (edit)
        edit->setMaxLength(std::numeric_limits<int>::max());
}

} // namespace brelova::gui
