#pragma once

#include <QIcon>
#include <QPixmap>

namespace brelova::pictures {

// The program's pictures, drawn in code so the program needs no picture files. Pixmaps carry
// a device pixel ratio of 2, so they stay sharp on high-density screens.

// The logo: an open book with the letter B, about 2000 x 1300 twips, transparent around it.
QPixmap logoPixmap();
// The info image of the main window's bottom bar (about 300 x 300 twips): an "i" in a circle,
// brighter with a gold ring when highlighted.
QPixmap infoPixmap(bool highlighted);
// The window icon: the book on a burgundy tile, in the usual icon sizes.
QIcon windowIcon();

} // namespace brelova::pictures
