/*
 * Turns a title's fields into one comma-joined result line and cuts such a line back into help
 * panel text. Both directions take the field order from lineFields, so a field added there also
 * needs its own line in titleSearchDetail.
 */
#include "loans/TitleSearchText.h"

#include "common/TitleTypes.h"

#include <QStringList>

namespace brelova::loans {

namespace {

// The fields of the line before Typ, by title type.
QStringList lineFields(const TitleType& t)
{
    QStringList fields{QStringLiteral("Titul")};
    if (t.hasAuthor)
        fields << QStringLiteral("Autor");
    fields << t.codeFields() << QStringLiteral("DatumNadob") << QStringLiteral("Zaner");
    return fields;
}

} // namespace

QString titleSearchLine(const TitleField& field)
{
    const QString typ = field(QStringLiteral("Typ"));
    const TitleType* t = titleType(typ.trimmed().toInt());
    QStringList pieces;
    // toInt gives 0 for blank text, and 0 is a type digit too, so the blank test keeps a title
    // without Typ from being laid out as type 0.
    if (t && !typ.trimmed().isEmpty())
        for (const QString& f : lineFields(*t))
            pieces << field(f);
    pieces << typ;
    return pieces.join(QStringLiteral(", "));
}

std::optional<QString> titleSearchDetail(const QString& line)
{
    if (line.isEmpty())
        return std::nullopt;
    const QChar last = line.back();
    const TitleType* t = last >= u'0' && last <= u'4' ? titleType(last.digitValue()) : nullptr;
    if (!t)
        return std::nullopt;
    const QStringList fields = lineFields(*t);
    QStringList pieces;
    QString rest = line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const qsizetype comma = rest.indexOf(u',');
        // The piece keeps its comma. When no comma is left, indexOf gives -1, so left(0) adds an
        // empty piece and rest stays whole.
        pieces << rest.left(comma + 1);
        rest = rest.mid(comma + 1);
    }
    const QString nl = QStringLiteral("\r\n");
    QStringList lines{pieces[0], QString(), t->detailHead()};
    int p = 1;
    if (t->hasAuthor)
        lines << QStringLiteral("Autor - ") + pieces[p++];
    for (int i = 0; i < t->partCount; ++i)
        lines << partInfo(t->partList[size_t(i)]).codeLabel + pieces[p++];
    lines << QStringLiteral("Dát. nad. - ") + pieces[p++];
    lines << QStringLiteral("Žáner - ") + pieces[p++];
    return lines.join(nl);
}

} // namespace brelova::loans
