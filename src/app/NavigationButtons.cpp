/*
 * Supplies the fixed table of captions and right names, whose positions are the button indexes
 * used elsewhere.
 */
#include "app/NavigationButtons.h"

namespace brelova {

const std::array<NavigationButton, 7>& navigationButtons()
{
    // Built at the first call and kept for the whole run, so the returned reference stays valid.
    // Reordering the rows would shift the button indexes.
    static const std::array<NavigationButton, 7> b = {{
        {QStringLiteral("&Výpožičky"), QStringLiteral("Výpožičky kníh, ...")},
        {QStringLiteral("Export &HTML"), QStringLiteral("Export do HTML")},
        {QStringLiteral("Š&tatistika"), QStringLiteral("Štatistika")},
        {QStringLiteral("Ko&nfig."), QStringLiteral("Konfigurácia kníh, ...")},
        {QStringLiteral("&Uživatelia"), QStringLiteral("Definovanie užívateľov")},
        {QStringLiteral("&Administrácia"), QStringLiteral("Administrácia")},
        {QStringLiteral("K&ONIEC"), QString()},
    }};
    return b;
}

} // namespace brelova
