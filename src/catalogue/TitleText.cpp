#include "catalogue/TitleText.h"

#include "lists/FieldValueQuery.h"

#include <QStringList>

namespace brelova::catalogue {

const QStringList& titleTypeNames()
{
    static const QStringList names{QStringLiteral("Kniha"), QStringLiteral("Kniha + CD"),
                                   QStringLiteral("CD"), QStringLiteral("Časopis"),
                                   QStringLiteral("Časopis + CD")};
    return names;
}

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
    const QString author = QStringLiteral("Autor - ") + field(QStringLiteral("Autor")) + nl;
    const QString book = QStringLiteral("Kód knihy - ") + field(QStringLiteral("Kod")) + nl;
    const QString cd = QStringLiteral("Kód CD - ") + field(QStringLiteral("KodCD")) + nl;
    const QString periodical = QStringLiteral("Kód čas. - ") + field(QStringLiteral("KodCas")) + nl;

    QString head;
    if (typ == u"0")
        head = first + QStringLiteral("/Kniha/") + nl + author + book;
    else if (typ == u"1")
        head = first + QStringLiteral("/Kniha + CD/") + nl + author + book + cd;
    else if (typ == u"2")
        head = first + QStringLiteral("/CD/") + nl + cd;
    else if (typ == u"3")
        head = first + QStringLiteral("/Časopis/") + nl + periodical;
    else if (typ == u"4")
        head = first + QStringLiteral("/Časopis + CD/") + nl + periodical + cd;

    return head + QStringLiteral("Dát. nad. - ") + field(QStringLiteral("DatumNadob")) + nl +
           QStringLiteral("Dát. vyr. - ") + field(QStringLiteral("DatumVyrad")) + nl + nl +
           QStringLiteral("Jazyk - ") + field(QStringLiteral("Jazyk")) + nl + nl +
           QStringLiteral("Žáner - ") + field(QStringLiteral("Zaner")) + nl + nl +
           QStringLiteral("Popis - ") + field(QStringLiteral("Popis"));
}

} // namespace brelova::catalogue
