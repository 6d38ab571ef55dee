#include "common/Gui.h"

#include <QPalette>
#include <QWidget>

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
    QPalette p = w->palette();
    // Disabled text is drawn halfway between the two colours, so it still reads as disabled.
    const QColor dimmed((back.red() + text.red()) / 2, (back.green() + text.green()) / 2,
                        (back.blue() + text.blue()) / 2);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& fore = g == QPalette::Disabled ? dimmed : text;
        p.setColor(g, QPalette::Window, back);
        p.setColor(g, QPalette::Base, back);
        p.setColor(g, QPalette::Button, back);
        p.setColor(g, QPalette::WindowText, fore);
        p.setColor(g, QPalette::Text, fore);
        p.setColor(g, QPalette::ButtonText, fore);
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

} // namespace brelova::gui
