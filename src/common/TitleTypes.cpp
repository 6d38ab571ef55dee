/*
 * Keeps the fixed tables of title parts, title types and loan types and finds their rows by code.
 * A row's position equals its code, so rows must not be reordered or removed without changing the
 * lookups. Part sets are bit masks: book 1, CD 2, periodical 4. The tables are static locals built
 * on first use, so the references and pointers handed out stay valid while the program runs and
 * are not the caller's to delete.
 */
#include "common/TitleTypes.h"

namespace brelova {

namespace {

const std::array<PartInfo, kPartCount>& partTable()
{
    static const std::array<PartInfo, kPartCount> parts{{
        {Part::Book, QStringLiteral("Kod"), QStringLiteral("Kniha"),
         QStringLiteral("Kód knihy - ")},
        {Part::Cd, QStringLiteral("KodCD"), QStringLiteral("CD"), QStringLiteral("Kód CD - ")},
        {Part::Periodical, QStringLiteral("KodCas"), QStringLiteral("Časopis"),
         QStringLiteral("Kód čas. - ")},
    }};
    return parts;
}

const std::array<LoanType, 9>& loanTable()
{
    const Parts book = bit(Part::Book), cd = bit(Part::Cd), per = bit(Part::Periodical);
    // The columns are code, title type, parts and cell text. Rows 0 to 4 lend a whole title; 5 to
    // 8 lend one part of a two-part title, so row 5 is the book alone from title type 1.
    static const std::array<LoanType, 9> types{{
        {0, 0, book, QStringLiteral("Kn.")},
        {1, 1, book | cd, QStringLiteral("Kn., CD")},
        {2, 2, cd, QStringLiteral("CD")},
        {3, 3, per, QStringLiteral("Cas.")},
        {4, 4, per | cd, QStringLiteral("Cas., CD")},
        {5, 1, book, QStringLiteral("Kn.")},
        {6, 1, cd, QStringLiteral("CD")},
        {7, 4, per, QStringLiteral("Cas")},
        {8, 4, cd, QStringLiteral("CD")},
    }};
    return types;
}

} // namespace

const PartInfo& partInfo(Part p)
{
    // The part serves directly as the index, so it must be one of the three named values.
    return partTable()[size_t(p)];
}

Parts TitleType::parts() const
{
    Parts p = 0;
    for (int i = 0; i < partCount; ++i)
        p |= bit(partList[size_t(i)]);
    return p;
}

QStringList TitleType::codeFields() const
{
    QStringList fields;
    // partCount, not the array's size, ends the walk: a one-part type repeats its part in the
    // second place, which would list the code field twice.
    for (int i = 0; i < partCount; ++i)
        fields << partInfo(partList[size_t(i)]).codeField;
    return fields;
}

QStringList TitleType::unusedFields() const
{
    QStringList fields;
    if (!hasAuthor)
        fields << QStringLiteral("Autor");
    // For type 4, a periodical with a CD, this leaves "Autor" and "Kod".
    for (const PartInfo& p : partTable())
        if (!has(p.part))
            fields << p.codeField;
    return fields;
}

const std::array<TitleType, 5>& titleTypes()
{
    static const std::array<TitleType, 5> types{{
        {0, QStringLiteral("Kniha"), true, {Part::Book, Part::Book}, 1, 0},
        {1, QStringLiteral("Kniha + CD"), true, {Part::Book, Part::Cd}, 2, 1},
        {2, QStringLiteral("CD"), false, {Part::Cd, Part::Cd}, 1, 2},
        {3, QStringLiteral("Časopis"), false, {Part::Periodical, Part::Periodical}, 1, 3},
        {4, QStringLiteral("Časopis + CD"), false, {Part::Periodical, Part::Cd}, 2, 4},
    }};
    return types;
}

const TitleType* titleType(int code)
{
    // The lower bound matters as much as the upper, since a negative code would turn into a huge
    // index in the cast.
    return code >= 0 && code < int(titleTypes().size()) ? &titleTypes()[size_t(code)] : nullptr;
}

const QStringList& titleTypeNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const TitleType& t : titleTypes())
            n << t.name;
        return n;
    }();
    return names;
}

bool LoanType::whole() const
{
    // Works because the first five loan codes equal their title types, while code 5 belongs to
    // title type 1, and so on.
    return code == titleType;
}

bool LoanType::twoCodes() const
{
    // Clears the lowest set bit and looks for another: 3 & 2 leaves 2, so two codes; 4 & 3 leaves
    // 0, so one.
    return (parts & (parts - 1)) != 0;
}

const LoanType* loanType(int code)
{
    return code >= 0 && code < int(loanTable().size()) ? &loanTable()[size_t(code)] : nullptr;
}

const LoanType* loanTypeFor(int titleTypeCode, Parts parts)
{
    const TitleType* t = titleType(titleTypeCode);
    if (!t)
        return nullptr;
    // The loop compares masks exactly, so parts the title lacks must go first. Asking type 4 (mask
    // 6) for book and CD (3) leaves 2, which finds loan type 8.
    const Parts wanted = parts & t->parts();
    if (!wanted)
        return nullptr;
    for (const LoanType& l : loanTable())
        if (l.titleType == titleTypeCode && l.parts == wanted)
            return &l;
    return nullptr;
}

} // namespace brelova
