#include "catalogue/TitleText.h"

#include "common/TitleTypes.h"
#include "lists/FieldValueQuery.h"

#include <QStringList>

namespace brelova::catalogue {

QString titleDisplayText(const FieldText& field)
{
    const QString number = field(QStringLiteral("TitulCislo"));
    const QString title = field(QStringLiteral("Titul"));
    return number.isEmpty() ? title : title + u' ' + number;
}

QString titleDetailText(const FieldText& field)
{
    const QString nl = QStringLiteral("\r\n");
    const QString number = field(QStringLiteral("TitulCislo"));
    const QString numberPart = lists::trimBlanks(number).isEmpty() ? number : u' ' + number;
    const QString typ = field(QStringLiteral("Typ")).trimmed();
    const QString first = field(QStringLiteral("Titul")) + numberPart + nl + nl;
    QString head;
    bool ok = false;
    if (const TitleType* t = titleType(typ.toInt(&ok)); t && ok) {
        head = first + t->detailHead() + nl;
        if (t->hasAuthor)
            head += QStringLiteral("Autor - ") + field(QStringLiteral("Autor")) + nl;
        for (int i = 0; i < t->partCount; ++i) {
            const PartInfo& part = partInfo(t->partList[size_t(i)]);
            head += part.codeLabel + field(part.codeField) + nl;
        }
    }

    return head + QStringLiteral("Dát. nad. - ") + field(QStringLiteral("DatumNadob")) + nl +
           QStringLiteral("Dát. vyr. - ") + field(QStringLiteral("DatumVyrad")) + nl + nl +
           QStringLiteral("Jazyk - ") + field(QStringLiteral("Jazyk")) + nl + nl +
           QStringLiteral("Žáner - ") + field(QStringLiteral("Zaner")) + nl + nl +
           QStringLiteral("Popis - ") + field(QStringLiteral("Popis"));
}

} // namespace brelova::catalogue
