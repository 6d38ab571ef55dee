#pragma once

#include "lists/FieldValueQuery.h"

#include <QVector>

namespace brelova::catalogue {

// The nine searchable fields of the title table (Titul, Autor, EAN, Kod, KodCD, KodCas,
// DatumNadob, Zaner, Vydavatelstvo) with their captions and menu tops; the catalogue page and
// the loans page's title search both offer them.
QVector<lists::FilterField> titleFilterFields();

} // namespace brelova::catalogue
