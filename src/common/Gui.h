#pragma once

#include <QColor>
#include <QRect>

class QWidget;

namespace brelova::gui {

// Positions and sizes are given in twips: 15 twips are one logical pixel at 96 dpi.
constexpr int twips(int t)
{
    return (t + 7) / 15;
}
QRect twipsRect(int left, int top, int width, int height);
// Places a widget by twips relative to its parent.
void placeTwips(QWidget* w, int left, int top, int width, int height);

// A colour written as &H00BBGGRR& (blue, green, red): bgr(0x00404040) is #404040.
constexpr QColor bgr(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The colours every page uses.
inline const QColor kPageBack = bgr(0x00404040);
inline const QColor kPageText = bgr(0x00E0E0E0);

// Sets background and text colour of a widget through its palette (autoFillBackground on):
// Base/Text for text boxes and lists, Button/ButtonText for push buttons (both for combo
// boxes), Window/WindowText for labels, option buttons, check boxes, panels and pages. The
// roles a widget does not paint with stay as they are, so the controls on a coloured page
// keep their usual colours.
void setColours(QWidget* w, const QColor& back, const QColor& text);
// Makes a label's or button's text bold or normal.
void setBold(QWidget* w, bool bold);
// Hover emphasis of a row of buttons: the caption of widgets[i] bold, all others normal (none
// bold for -1).
template <class Widgets> void boldOnly(const Widgets& widgets, int i)
{
    int k = 0;
    for (QWidget* w : widgets)
        setBold(w, k++ == i);
}
// The text colour of a label (its WindowText), leaving its background alone.
void setTextColour(QWidget* w, const QColor& colour);
// Lifts a line edit's (or an editable combo box's) limit of 32,767 characters: no input may
// silently shorten a stored value.
void liftLengthLimit(QWidget* w);

} // namespace brelova::gui
