/*
 * Holds what the borrower code shares about a borrower record: its field names, the removal log's
 * name, the texts that show it and the exact search by birth number. The text functions read the
 * record the set stands on and do not move it; seekExact() does move it.
 */
#include "borrowers/Borrowers.h"
#include "common/CrLf.h"

#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Slovak.h"

namespace brelova::borrowers {

// The order is a contract: BorrowerEditor binds input i to name i and writes its log columns in
// the same order.
const QStringList& fieldNames()
{
    static const QStringList names{
        QStringLiteral("RC"),    QStringLiteral("Meno"),       QStringLiteral("Priezvisko"),
        QStringLiteral("Skola"), QStringLiteral("Trieda"),     QStringLiteral("U-Z-I"),
        QStringLiteral("Popis"), QStringLiteral("DatPrihlas"), QStringLiteral("DatVyrad")};
    return names;
}

QString removalLogName()
{
    return QStringLiteral("DelUziv.txt");
}

QString card(const store::RecordSet& rs)
{
    return rs.text(QStringLiteral("Meno")) + QStringLiteral("  ") +
           rs.text(QStringLiteral("Priezvisko")) + kCrLf + QStringLiteral("RC: ") +
           rs.text(QStringLiteral("RC")) + kCrLf + kCrLf + QStringLiteral("Škola: ") +
           rs.text(QStringLiteral("Skola")) + kCrLf + QStringLiteral("Trieda: ") +
           rs.text(QStringLiteral("Trieda")) + kCrLf + QStringLiteral("Užívateľ: ") +
           rs.text(QStringLiteral("U-Z-I")) + kCrLf + kCrLf + QStringLiteral("Prijatý: ") +
           rs.text(QStringLiteral("DatPrihlas")) + kCrLf + QStringLiteral("Vyradený: ") +
           rs.text(QStringLiteral("DatVyrad")) + kCrLf + kCrLf + QStringLiteral("Popis: ") +
           rs.text(QStringLiteral("Popis"));
}

// Leaves the set on the found record and ordered by the RC index. With keys "ab" and "AB" side by
// side, a search for "AB" that lands on "ab" steps on to the next one.
bool seekExact(store::RecordSet& rs, const QString& rc)
{
    rs.setIndex(QStringLiteral("RC"));
    rs.seek(rc);
    if (rs.noMatch())
        return false;
    // Keys that differ only in letter case stand together; take the one typed exactly.
    while (!rs.eof() && rs.text(QStringLiteral("RC")) != rc) {
        // A key that differs by more than case ends the group, so the walk does not run through
        // the rest of the table.
        if (store::slovakCompare(rs.text(QStringLiteral("RC")), rc) != 0)
            return false;
        rs.moveNext();
    }
    return !rs.eof();
}

QString displayLine(const store::RecordSet& rs)
{
    const QString sep = QStringLiteral(", ");
    return rs.text(QStringLiteral("Priezvisko")) + sep + rs.text(QStringLiteral("Meno")) + sep +
           rs.text(QStringLiteral("Skola")) + sep + rs.text(QStringLiteral("U-Z-I"));
}

} // namespace brelova::borrowers
