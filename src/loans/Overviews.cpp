#include "loans/Overviews.h"

#include "loans/LoanRules.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"

#include <QHash>
#include <QSet>

namespace brelova::loans {

namespace {

QString nameOf(store::RecordSet& borrowers, const QString& rc)
{
    borrowers.setIndex(QStringLiteral("RC"));
    borrowers.seek(rc);
    if (borrowers.noMatch())
        return QStringLiteral("rč ") + rc;
    return borrowers.text(QStringLiteral("Priezvisko")) + QStringLiteral("  ") +
           borrowers.text(QStringLiteral("Meno"));
}

} // namespace

OverviewLists buildOverviews(store::RecordSet& loans, store::RecordSet& borrowers)
{
    OverviewLists out;
    struct Open
    {
        QString rc, titulId, titul;
    };
    // The open loans in the walk order of index "RC", read at once instead of two walks of
    // the whole table: it only grows.
    loans.setIndex(QStringLiteral("RC"));
    const QStringList cols = loans.table().columnNames();
    const int rcCol = int(cols.indexOf(QStringLiteral("RC")));
    const int idCol = int(cols.indexOf(QStringLiteral("TitulID")));
    const int titulCol = int(cols.indexOf(QStringLiteral("Titul")));
    const std::vector<Open> open = loans.selectInOrder(
        QStringLiteral("Vratene = '0'"), {},
        [&](const store::Row& r) {
            return Open{r.text(rcCol), r.text(idCol), r.text(titulCol)};
        },
        {QStringLiteral("RC"), QStringLiteral("TitulID"), QStringLiteral("Titul")});
    if (open.empty())
        return out;

    // The names of the borrowers in one read; a borrower is looked up once.
    QHash<QString, QString> names;
    borrowers.database().query(
        QStringLiteral("SELECT RC, Priezvisko, Meno FROM Uzivatelia WHERE RC IS NOT NULL"), {},
        [&](const store::Row& r) {
            names.insert(r.text(0), r.text(1) + QStringLiteral("  ") + r.text(2));
        });
    QSet<QString> seenRc, seenName;
    for (const Open& l : open) {
        out.titles << l.titul;
        out.titleIds << l.titulId;
        if (seenRc.contains(l.rc))
            continue;
        seenRc.insert(l.rc);
        const auto it = names.constFind(l.rc);
        const QString name = it != names.constEnd() ? *it : QStringLiteral("rč ") + l.rc;
        // Two borrowers of one name share the entry of the first one met.
        if (seenName.contains(name))
            continue;
        seenName.insert(name);
        out.borrowers << name;
        out.borrowerRcs << l.rc;
    }
    return out;
}

std::vector<DueLine> borrowerLoanLines(store::RecordSet& loans, const QString& rc,
                                       const QDate& workDate, int loanDays)
{
    loans.setIndex(QStringLiteral("RC"));
    std::vector<DueLine> lines;
    for (const Loan& l : openLoansOf(loans.database(), rc)) {
        const std::optional<QDate> due = dueDate(l.pozicane, loanDays);
        lines.push_back({dueDateText(l.pozicane, loanDays), l.titul, due && *due < workDate});
    }
    return lines;
}

QString holderLine(store::RecordSet& loans, store::RecordSet& borrowers, qint64 titleId,
                   int loanDays)
{
    loans.setIndex(QStringLiteral("TitulID"));
    // Equal keys of "TitulID" walk in the order of adding.
    const std::vector<Loan> open = openLoansOfTitle(loans.database(), titleId);
    if (open.empty())
        return {};
    return dueDateText(open.front().pozicane, loanDays) + QStringLiteral("   ") +
           nameOf(borrowers, open.front().rc);
}

} // namespace brelova::loans
