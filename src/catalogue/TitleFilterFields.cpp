/*
 * Supplies the fixed table that pairs each searchable title field with its Slovak caption and its
 * top in the menu.
 */
#include "catalogue/TitleFilterFields.h"

namespace brelova::catalogue {

QVector<lists::FilterField> titleFilterFields()
{
    // The tops step by 240, but the vector is not sorted by them: Vydavatelstvo stands last with
    // top 480, between 240 and 720.
    return {{QStringLiteral("Titul"), QStringLiteral("Titul"), 0},
            {QStringLiteral("Autor"), QStringLiteral("Autor"), 240},
            {QStringLiteral("EAN"), QStringLiteral("EAN"), 720},
            {QStringLiteral("Kód knihy"), QStringLiteral("Kod"), 960},
            {QStringLiteral("Kód CD"), QStringLiteral("KodCD"), 1200},
            {QStringLiteral("Kód časopisu"), QStringLiteral("KodCas"), 1440},
            {QStringLiteral("Dátum nadobudnutia"), QStringLiteral("DatumNadob"), 1680},
            {QStringLiteral("Žáner"), QStringLiteral("Zaner"), 1920},
            {QStringLiteral("Vydavateľstvo"), QStringLiteral("Vydavatelstvo"), 480}};
}

} // namespace brelova::catalogue
