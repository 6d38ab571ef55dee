#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace brelova::catalogue {

// A title's field by name as text (absent: empty).
using FieldText = std::function<QString(const QString& field)>;

// The result line of a title: Titul, and a blank and TitulCislo when there is a number.
QString titleDisplayText(const FieldText& field);
// The fields titleDisplayText reads.
QStringList titleDisplayFields();
// The help panel text of a title: its head by type, then dates, language, genre and
// description, lines broken by CR LF.
QString titleDetailText(const FieldText& field);

} // namespace brelova::catalogue
