/*
 * Streams the rows of three tables into counter objects and returns what they have counted; the
 * SQL and the order of reading are set here, the rules of counting in the counters. Borrowers are
 * read before loans, because the loan counters need the kind or the class of the borrower that a
 * loan names by RC. Rows are handed over by column position, so a select list and the indexes in
 * its callback must change together. The functions keep no state between calls.
 */
#include "stats/Statistics.h"

#include "store/Database.h"
#include "store/PartScan.h"
#include "store/Row.h"

#include <QStringList>
#include <vector>

namespace brelova::stats {

namespace {

// A number that is empty or only blanks leaves the title as it is. The test trims but the result
// does not: "Atlas" with "2" gives "Atlas 2", and blanks around the number are kept.
QString titleText(const QString& titul, const QString& cislo)
{
    return cislo.trimmed().isEmpty() ? titul : titul + u' ' + cislo;
}

} // namespace

Figures readFigures(store::Database& titles, store::Database& borrowers, store::Database& loans,
                    const Period& period, qint64 rowsPerPart)
{
    Figures f;
    // The titles and the loans are read in parts on several threads, a counter for each part;
    // the figures are sums, so the parts' figures add up to those of one read.
    std::vector<TitleCounter> t(store::kMaxScanParts, TitleCounter(period));
    // The callback picks the counter by its part index, so parts running at once do not write to
    // the same one. The vector is sized beforehand because the number of parts used is known only
    // when the scan returns.
    const int titleParts = store::scanInParts(
        titles,
        store::TableScan{
            QStringLiteral("Knihy"), QStringLiteral("Typ, DatumNadob, DatumVyrad"), {}, {}, true},
        store::scanParts(), rowsPerPart, [&](int part, const store::Row& r) {
            t[size_t(part)].add(r.integer(0), r.utf8(1), r.utf8(2));
        });
    for (int k = 0; k < titleParts; ++k)
        f.titles += t[size_t(k)].figures();

    BorrowerCounter b(period);
    BorrowerKinds kinds;
    // One pass serves two ends: it counts the borrowers and fills the map from RC to kind for the
    // loans. The column name U-Z-I is quoted, as SQL would otherwise read its hyphens as minus
    // signs.
    borrowers.query(QStringLiteral("SELECT RC, \"U-Z-I\", DatPrihlas, DatVyrad FROM Uzivatelia"),
                    {}, [&](const store::Row& r) {
                        kinds.insert(r.utf8(0).toByteArray(), borrowerKind(r.utf8(1)));
                        b.add(r.utf8(2), r.utf8(3));
                    });
    f.borrowers = b.figures();

    // These counters take kinds, so the borrower query above has to be finished before the loan
    // scan starts.
    std::vector<LoanCounter> l(store::kMaxScanParts, LoanCounter(period, kinds));
    const int loanParts =
        store::scanInParts(loans,
                           store::TableScan{QStringLiteral("Vypozicky"),
                                            QStringLiteral("RC, Pozicane, Vratene = '0'"),
                                            {},
                                            {},
                                            true},
                           store::scanParts(), rowsPerPart, [&](int part, const store::Row& r) {
                               // The third column is the result of the comparison Vratene = '0',
                               // so the last argument is true for a loan whose Vratene is '0'.
                               l[size_t(part)].add(r.utf8(0), r.utf8(1), r.integer(2) != 0);
                           });
    for (int k = 0; k < loanParts; ++k)
        f.loans += l[size_t(k)].figures();
    return f;
}

LoanDetail readLoanDetail(store::Database& titles, store::Database& borrowers,
                          store::Database& loans, const Period& period)
{
    // Maps RC to Trieda; if an RC occurs twice, the row read last wins.
    QHash<QByteArray, QString> classes;
    borrowers.query(
        QStringLiteral("SELECT RC, Trieda FROM Uzivatelia"), {},
        [&](const store::Row& r) { classes.insert(r.utf8(0).toByteArray(), r.text(1)); });
    LoanDetailCounter c(period, classes);
    loans.query(QStringLiteral("SELECT RC, Pozicane, TitulID, Titul FROM Vypozicky"), {},
                [&](const store::Row& r) { c.add(r.utf8(0), r.utf8(1), r.integer(2), r.utf8(3)); });

    struct Text
    {
        QString title, author;
    };
    QHash<qint64, Text> texts;
    // Asked for only after the last loan has been added, since the ranking depends on all the
    // counts.
    const QVector<qint64> ids = c.topIds();
    // Without ids there is nothing to look up, and the IN list would be empty.
    if (!ids.isEmpty()) {
        // One placeholder for each id, so three ids give IN (?,?,?) with the ids bound in the same
        // order.
        QStringList marks;
        QVariantList params;
        for (const qint64 id : ids) {
            marks << QStringLiteral("?");
            params << id;
        }
        titles.query(
            QStringLiteral("SELECT ID, Titul, TitulCislo, Autor FROM Knihy WHERE ID IN (") +
                marks.join(u',') + u')',
            params, [&](const store::Row& r) {
                texts.insert(r.integer(0), {titleText(r.text(1), r.text(2)), r.text(3)});
            });
    }
    // For an id that Knihy does not hold, the lookup returns false and leaves both output strings
    // untouched.
    return c.finish([&](qint64 id, QString* title, QString* author) {
        const auto it = texts.constFind(id);
        if (it == texts.constEnd())
            return false;
        *title = it->title;
        *author = it->author;
        return true;
    });
}

QVector<TitleLine> readTitleLines(store::Database& titles, const Period& period, TitleList which)
{
    TitleLineCollector c(period, which);
    titles.query(QStringLiteral("SELECT ID, Titul, TitulCislo, DatumNadob, DatumVyrad, Typ, Kod, "
                                "KodCas, KodCD FROM Knihy ORDER BY ID"),
                 {}, [&](const store::Row& r) {
                     // An invalid date means that the row is not listed; it is dropped before its
                     // texts and code are put together.
                     const QDate day = c.listed(r.utf8(3), r.utf8(4));
                     if (!day.isValid())
                         return;
                     // Translates the field name titleCode asks for into a column of this query:
                     // Kod is 6, KodCas is 7, and any other name falls to 8, KodCD.
                     const auto field = [&r](const QString& name) {
                         return r.text(name == QLatin1String("Kod")      ? 6
                                       : name == QLatin1String("KodCas") ? 7
                                                                         : 8);
                     };
                     c.add(r.integer(0), titleText(r.text(1), r.text(2)),
                           titleCode(r.integer(5), field), day);
                 });
    return c.lines();
}

} // namespace brelova::stats
