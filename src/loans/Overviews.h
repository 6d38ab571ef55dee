#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace brelova::store {
class RecordSet;
}

// The two overviews of what is out, without windows: the borrowers with open loans and the
// lent titles, and the details of one entry of each.
namespace brelova::loans {

struct OverviewLists
{
    QStringList borrowers, borrowerRcs; // ListVU, ListVURc
    QStringList titles, titleIds;       // ListPT, ListPTID
};

// Both lists from one set-based read of the open loans in the order of index "RC" (ties by
// ID), whatever index the loan record set had: the order never depends on what was done
// before. A loan whose RC no borrower holds is listed as "rč " and the number. The loan
// record set's index is left on "RC".
OverviewLists buildOverviews(store::RecordSet& loans, store::RecordSet& borrowers);

// One line of a borrower's open loans: the due date, three blanks, the title.
struct DueLine
{
    QString due;
    QString titul;
    bool overdue = false;
    QString text() const { return due + QStringLiteral("   ") + titul; }
};
// The open loans of exactly this RC in the order they were added.
std::vector<DueLine> borrowerLoanLines(store::RecordSet& loans, const QString& rc,
                                       const QDate& workDate, int loanDays);

// The due date, three blanks, "Priezvisko  Meno" of the first open loan of the title in index
// "TitulID" (the index is left there); empty when the title has none.
QString holderLine(store::RecordSet& loans, store::RecordSet& borrowers, qint64 titleId,
                   int loanDays);

} // namespace brelova::loans
