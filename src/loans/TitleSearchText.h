#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace brelova::loans {

// A title's field by name as text (absent: empty).
using TitleField = std::function<QString(const QString& field)>;

// The title search's result line: Titul, Autor (books), the codes of the type's parts,
// DatumNadob, Zaner and Typ, joined by ", ", so it always ends with the type digit.
QString titleSearchLine(const TitleField& field);

// The help panel text cut out of a result line, piece by piece up to each comma (so a value
// holding a comma shifts the pieces, as the line is all it has). nullopt when the line does not
// end with a type digit 0 to 4.
std::optional<QString> titleSearchDetail(const QString& line);

} // namespace brelova::loans
