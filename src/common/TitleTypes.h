#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace brelova {

// The parts a title can consist of. Each part has its own code field, its own counter of new
// codes (the counter file's ID0, ID1, ID2) and its own box in the loans page's parts box, all
// at the part's number.
enum class Part { Book = 0, Cd = 1, Periodical = 2 };
constexpr int kPartCount = 3;
using Parts = unsigned; // bit (1 << part)
constexpr Parts bit(Part p)
{
    return 1u << unsigned(p);
}

struct PartInfo
{
    Part part;
    QString codeField;  // "Kod", "KodCD", "KodCas"
    QString boxCaption; // the parts box: "Kniha", "CD", "Časopis"
    QString codeLabel;  // detail texts: "Kód knihy - " ...
};
const PartInfo& partInfo(Part p);

// One title type (the title record's Typ 0 to 4): what the editor, the detail texts, the demo
// data and lending know of it.
struct TitleType
{
    int code = 0;
    QString name;          // "Kniha", "Kniha + CD", ...
    bool hasAuthor = true; // books have an author; CDs and periodicals do not
    // Its parts in the order their codes are listed: the book or periodical, then the CD.
    std::array<Part, 2> partList{};
    int partCount = 1;
    // The loan type when all of it leaves the library (equal to the title type).
    int wholeLoan = 0;

    Parts parts() const;
    bool has(Part p) const { return parts() & bit(p); }
    // The code fields that apply, in listing order.
    QStringList codeFields() const;
    // The record fields that do not apply (the editor disables them).
    QStringList unusedFields() const;
    // "/Kniha/": the head line of the detail texts.
    QString detailHead() const { return u'/' + name + u'/'; }
};

// Null for a code outside 0 to 4.
const TitleType* titleType(int code);
const std::array<TitleType, 5>& titleTypes();
// The type names in code order.
const QStringList& titleTypeNames();

// One loan type (the loan record's Typ 0 to 8): what left the library with one lending act.
struct LoanType
{
    int code = 0;
    int titleType = 0; // the title type it belongs to
    Parts parts = 0;   // the parts lent
    QString cell;      // the loan panel's type cell: "Kn.", "Kn., CD", "CD", "Cas.", ...
    // True for 0 to 4: the whole title is out.
    bool whole() const;
    bool twoCodes() const;
};

// Null for a code outside 0 to 8.
const LoanType* loanType(int code);
// The loan type for these parts of a title of this type (parts it does not have are not
// looked at); null when none of its parts is named.
const LoanType* loanTypeFor(int titleTypeCode, Parts parts);

} // namespace brelova
