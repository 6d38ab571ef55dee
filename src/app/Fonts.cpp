/*
 * Builds the font from a preferred family plus hints for the system's substitution.
 */
#include "app/Fonts.h"

namespace brelova {

QFont fixedPitchFont(qreal points)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    return f;
}

} // namespace brelova
