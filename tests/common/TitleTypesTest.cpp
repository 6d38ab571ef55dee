/*
 * Checks the fixed tables of title and loan types, and the choice of a loan type from the kind of
 * title and the parts ticked for lending.
 */
#include "common/TitleTypes.h"

#include <gtest/gtest.h>

namespace brelova {

TEST(TitleTypes, NamesFieldsAndDetailHeads)
{
    EXPECT_EQ(titleTypeNames(), (QStringList{QStringLiteral("Kniha"), QStringLiteral("Kniha + CD"),
                                             QStringLiteral("CD"), QStringLiteral("Časopis"),
                                             QStringLiteral("Časopis + CD")}));
    EXPECT_EQ(titleType(0)->unusedFields(),
              (QStringList{QStringLiteral("KodCD"), QStringLiteral("KodCas")}));
    EXPECT_EQ(
        titleType(2)->unusedFields(),
        (QStringList{QStringLiteral("Autor"), QStringLiteral("Kod"), QStringLiteral("KodCas")}));
    EXPECT_EQ(titleType(4)->codeFields(),
              (QStringList{QStringLiteral("KodCas"), QStringLiteral("KodCD")}));
    EXPECT_EQ(titleType(3)->detailHead(), QStringLiteral("/Časopis/"));
    // The title types end at 4 and the loan types at 8; a code beyond gives null, not a default
    // entry.
    EXPECT_EQ(titleType(5), nullptr);
    EXPECT_EQ(loanType(9), nullptr);
}

TEST(TitleTypes, LoanTypeForTickedParts)
{
    // Parts combine as bits, so book | cd means both are ticked.
    const Parts book = bit(Part::Book), cd = bit(Part::Cd), per = bit(Part::Periodical);
    const struct
    {
        int titleType;
        Parts ticked;
        // A tick the title has no part for can give none, as with 1 and per, or be passed over, as
        // with 2 and cd | book.
        int loanType; // -1: none
    } cases[] = {{0, book, 0}, {0, cd, -1},       {1, book | cd, 1}, {1, book, 5},     {1, cd, 6},
                 {1, per, -1}, {2, cd | book, 2}, {3, per, 3},       {4, per | cd, 4}, {4, per, 7},
                 {4, cd, 8},   {4, book, -1},     {5, book, -1}};
    for (const auto& c : cases) {
        const LoanType* t = loanTypeFor(c.titleType, c.ticked);
        EXPECT_EQ(t ? t->code : -1, c.loanType) << c.titleType << " " << c.ticked;
        if (t) {
            // Codes 0 to 4 lend the whole title and equal its type; 5 to 8 lend one part of a
            // combined title.
            EXPECT_EQ(t->whole(), t->code <= 4);
            EXPECT_EQ(t->titleType, c.titleType);
        }
    }
}

} // namespace brelova
