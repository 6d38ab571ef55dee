#include "store/Slovak.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace brelova::store {
namespace {

// Entries whose order a cheap sort gets wrong: the digraph ch after h; č, ä and ô after every
// c, a and o; ď, letter case, blanks, digits and the empty text.
const QStringList kHard = {
    QString(),
    QStringLiteral(" "),
    QStringLiteral("  a"),
    QStringLiteral("1"),
    QStringLiteral("10"),
    QStringLiteral("2"),
    QStringLiteral("a"),
    QStringLiteral("A"),
    QStringLiteral("a b"),
    QStringLiteral("ab"),
    QStringLiteral("ä"),
    QStringLiteral("Äb"),
    QStringLiteral("c"),
    QStringLiteral("Cz"),
    QStringLiteral("č"),
    QStringLiteral("Čaj"),
    QStringLiteral("d"),
    QStringLiteral("ď"),
    QStringLiteral("h"),
    QStringLiteral("Hz"),
    QStringLiteral("ch"),
    QStringLiteral("CH"),
    QStringLiteral("Chata"),
    QStringLiteral("chz"),
    QStringLiteral("i"),
    QStringLiteral("o"),
    QStringLiteral("ô"),
    QStringLiteral("Ôsmy"),
    QStringLiteral("oz"),
    QStringLiteral("s"),
    QStringLiteral("š"),
    QStringLiteral("z"),
    QStringLiteral("ž"),
    QStringLiteral("Žaba 2. ročník"),
    QStringLiteral("Žaba 10. ročník"),
};

// The order a comparison sort by the collator itself gives, ties kept as given.
QStringList byCollator(QStringList list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return slovakCompare(a, b) < 0; });
    return list;
}

TEST(Slovak, SortGivesTheCollatorsOrderOnHardCases)
{
    QStringList reversed = kHard;
    std::reverse(reversed.begin(), reversed.end());
    for (const QStringList& given : {kHard, reversed}) {
        QStringList sorted = given;
        slovakSort(sorted);
        EXPECT_EQ(sorted, byCollator(given));
    }
    // The letters' places, independently of the collator's word.
    QStringList sorted = reversed;
    slovakSort(sorted);
    const auto at = [&](const char* s) { return sorted.indexOf(QString::fromUtf8(s)); };
    EXPECT_LT(at("Hz"), at("ch"));
    EXPECT_LT(at("Cz"), at("č"));
    EXPECT_LT(at("ab"), at("Äb"));
    EXPECT_LT(at("oz"), at("ô"));
    EXPECT_EQ(at(""), 0);
}

TEST(Slovak, LongListsSortedOnSeveralCoresKeepTheOrderAndTies)
{
    // Long enough to be split among threads; values repeat in both letter cases, so the
    // stable order of equal entries shows when a chunk is mixed up.
    QRandomGenerator rng(7);
    QStringList list;
    for (int i = 0; i < 60000; ++i) {
        QString s = kHard[int(rng.bounded(kHard.size()))] + kHard[int(rng.bounded(kHard.size()))];
        s += QString::number(i % 97);
        list << (rng.bounded(2) ? s.toUpper() : s) + QStringLiteral(" #") + QString::number(i);
    }
    // Drop the unique tail for half of them so that equal keys meet in different chunks.
    for (int i = 0; i < list.size(); i += 2)
        list[i] = list[i].left(list[i].indexOf(QStringLiteral(" #")));
    QStringList sorted = list;
    slovakSort(sorted);
    EXPECT_EQ(sorted, byCollator(list));
}

} // namespace
} // namespace brelova::store
