#pragma once

#include <QStringList>

class QWidget;

namespace brelova::test {

// Checks that every page passes; each returns the object names of the controls under root
// (root included) that fail, empty when all pass. Hidden controls are checked too, so a
// page's panels that open later (editors, import) are covered by walking the page once.

// Inputs, lists, buttons and picture buttons whose accessible name (what a screen reader
// says, read through QAccessible) is empty.
QStringList unnamedControls(QWidget* root);
// Line edits (also those of combo boxes) that would cut a text longer than Qt's default limit.
QStringList limitedInputs(QWidget* root);
// Push buttons whose caption does not fit inside the button's borders (in bold for those that
// follow the mouse: their caption turns bold under it), or that overlap a caption label beside
// them; labels too narrow for their one-line caption.
QStringList captionsThatDoNotFit(QWidget* root);

} // namespace brelova::test
