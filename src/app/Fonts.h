#pragma once

#include <QFont>

namespace brelova {

// A fixed-pitch font of that size: DejaVu Sans Mono where it is installed, otherwise whatever
// fixed-pitch family the system matches (Courier New on Windows).
QFont fixedPitchFont(qreal points);

} // namespace brelova
