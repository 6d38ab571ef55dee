/*
 * Builds a title's one-line result text and its longer detail text through an accessor passed in
 * by the caller, so the same code works for filter records and record sets.
 */
#include "catalogue/TitleText.h"
#include "common/CrLf.h"

#include "common/TitleTypes.h"
#include "lists/FieldValueQuery.h"

#include <QStringList>

namespace brelova::catalogue {

QStringList titleDisplayFields()
{
    return {QStringLiteral("Titul"), QStringLiteral("TitulCislo")};
}

QString titleDisplayText(const FieldText& field)
{
    const QString number = field(QStringLiteral("TitulCislo"));
    const QString title = field(QStringLiteral("Titul"));
    return number.isEmpty() ? title : title + u' ' + number;
}

QString titleDetailText(const FieldText& field)
{
    const QString number = field(QStringLiteral("TitulCislo"));
    // A number made of blanks is appended as it stands, while "3" becomes " 3".
    const QString numberPart = lists::trimBlanks(number).isEmpty() ? number : u' ' + number;
    const QString typ = field(QStringLiteral("Typ")).trimmed();
    const QString first = field(QStringLiteral("Titul")) + numberPart + kCrLf + kCrLf;
    QString head;
    bool ok = false;
    // toInt() gives 0 for text that is no number, so ok is tested too, or such text could pass as
    // type 0. Without a known type the head stays empty and the text starts at the dates, without
    // the title line.
    if (const TitleType* t = titleType(typ.toInt(&ok)); t && ok) {
        head = first + t->detailHead() + kCrLf;
        if (t->hasAuthor)
            head += QStringLiteral("Autor - ") + field(QStringLiteral("Autor")) + kCrLf;
        for (int i = 0; i < t->partCount; ++i) {
            const PartInfo& part = partInfo(t->partList[size_t(i)]);
            head += part.codeLabel + field(part.codeField) + kCrLf;
        }
    }

    return head + QStringLiteral("Dát. nad. - ") + field(QStringLiteral("DatumNadob")) + kCrLf +
           QStringLiteral("Dát. vyr. - ") + field(QStringLiteral("DatumVyrad")) + kCrLf + kCrLf +
           QStringLiteral("Jazyk - ") + field(QStringLiteral("Jazyk")) + kCrLf + kCrLf +
           QStringLiteral("Žáner - ") + field(QStringLiteral("Zaner")) + kCrLf + kCrLf +
           QStringLiteral("Popis - ") + field(QStringLiteral("Popis"));
}

} // namespace brelova::catalogue
