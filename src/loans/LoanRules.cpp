/*
 * Decides which parts of a title can go out and records loans, returns, cancellations and moves
 * between borrowers in table Vypozicky. Reads go through one shared SELECT that turns rows into
 * Loan values; checkTitle() then reduces a title's open loans to a mask of free parts and, where
 * one can be named, a holder. lend() makes its checks and its insert inside one write transaction,
 * so the answer still holds when the row is written. Returns and cancellations share a loop that
 * skips loans no longer open or not the borrower's.
 */
#include "loans/LoanRules.h"

#include "common/Dates.h"
#include "store/RecordSet.h"
#include "store/Row.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <algorithm>

namespace brelova::loans {

namespace {

// Vratene holds this while a loan is out and the return date afterwards. The SQL conditions below
// spell it as '0', so the two must change together.
const QString kOpen = QStringLiteral("0");
// loanOf() reads these columns by position, so their order must match its indexes 0 to 10. The
// trailing blank separates the table name from the appended WHERE.
const QString kColumns = QStringLiteral(
    "SELECT ID, Titul, TitulID, TitulKod, Typ, Kod1, Kod2, RC, Pozicane, Vratene, KtoPozical "
    "FROM Vypozicky ");

Loan loanOf(const store::Row& r)
{
    Loan l;
    l.id = r.integer(0);
    l.titul = r.text(1);
    l.titulId = r.text(2);
    l.titulKod = r.text(3);
    l.typ = r.value(4);
    l.kod1 = r.value(5);
    l.kod2 = r.value(6);
    l.rc = r.text(7);
    l.pozicane = r.text(8);
    l.vratene = r.text(9);
    l.ktoPozical = r.text(10);
    return l;
}

// `where` is joined to the statement as it stands; values belong in args, one for each question
// mark.
std::vector<Loan> loansWhere(store::Database& db, const QString& where, const QVariantList& args)
{
    std::vector<Loan> out;
    db.query(kColumns + where, args, [&](const store::Row& r) { out.push_back(loanOf(r)); });
    return out;
}

} // namespace

// A null or non-numeric Typ gives -1.
int Loan::type() const
{
    bool ok = false;
    const int t = typ.toInt(&ok);
    return typ.isNull() || !ok ? -1 : t;
}

// Counts calendar days: lent on 15 January with loanDays 30, a loan is due on 14 February. Text
// that does not parse as a date gives no due date, which dueDateText() turns into an empty text.
std::optional<QDate> dueDate(const QString& pozicane, int loanDays)
{
    const std::optional<QDate> d = dates::parse(pozicane.trimmed());
    if (!d)
        return std::nullopt;
    return d->addDays(loanDays);
}

QString dueDateText(const QString& pozicane, int loanDays)
{
    const std::optional<QDate> d = dueDate(pozicane, loanDays);
    return d ? dates::text(*d) : QString();
}

std::vector<Loan> openLoansOf(store::Database& loans, const QString& rc)
{
    // The loans of one key stand in the order they were added in index "RC". Comparing an
    // expression keeps the engine on the index "RC" (a borrower's few loans) rather than
    // "Vratene" (every open loan).
    return loansWhere(loans, QStringLiteral("WHERE RC = ? AND Vratene || '' = '0' ORDER BY ID"),
                      {rc});
}

std::vector<Loan> openLoans(store::Database& loans)
{
    return loansWhere(loans, QStringLiteral("WHERE Vratene = '0' ORDER BY ID"), {});
}

// Uses the condition of openLoansOf(), so the count equals the size of that list without building
// it; lend() checks the limit with it.
int openLoanCount(store::Database& loans, const QString& rc)
{
    return loans
        .scalar(
            QStringLiteral("SELECT count(*) FROM Vypozicky WHERE RC = ? AND Vratene || '' = '0'"),
            {rc})
        .toInt();
}

std::vector<Loan> openLoansOfTitle(store::Database& loans, qint64 titleId)
{
    // Equal keys of "Vratene" walk in the order of adding, so this is the walk's order.
    return loansWhere(loans, QStringLiteral("WHERE TitulID = ? AND Vratene = '0' ORDER BY ID"),
                      {titleId});
}

// A null RC is passed over, but an empty one counts as a holder, so the result can hold an empty
// text. No value means that no row matched.
std::optional<QString> firstHolder(store::RecordSet& loans, qint64 titleId)
{
    // The title's open loans in the record set's walk order, instead of the walk itself.
    const qsizetype rcCol = loans.table().columnNames().indexOf(QStringLiteral("RC"));
    const std::vector<QString> holders =
        loans.selectInOrder(QStringLiteral("TitulID = ? AND RC IS NOT NULL AND Vratene = '0'"),
                            {titleId}, [rcCol](const store::Row& r) { return r.text(int(rcCol)); });
    if (holders.empty())
        return std::nullopt;
    return holders.front();
}

// Starts from all parts of the title type and clears those each loan has. With a book and a CD, a
// loan of the CD leaves the book free and holder unset; a second loan of the book brings free to 0
// and the last loan in `open` becomes the holder. An unknown title type starts at 0, so nothing
// can be lent even without loans.
TitleCheck checkTitle(const std::vector<Loan>& open, int titleTypeCode)
{
    TitleCheck c;
    const TitleType* t = titleType(titleTypeCode);
    c.free = t ? t->parts() : 0;
    for (const Loan& l : open) {
        const LoanType* lt = loanType(l.type());
        // A loan of the whole title, or of a type not known, keeps the whole title.
        if (!lt || lt->whole()) {
            c.free = 0;
            c.holder = l;
            return c;
        }
        c.free &= ~lt->parts;
    }
    if (c.free == 0 && !open.empty())
        c.holder = open.back();
    return c;
}

// For an unknown title type the free mask is 0, so every part counts as out.
bool partIsOut(store::Database& loans, qint64 titleId, int titleType, Part part)
{
    return !(checkTitle(openLoansOfTitle(loans, titleId), titleType).free & bit(part));
}

// Leaves the record set on index "RC" and moves its current record. Without a matching borrower
// the number itself stands in for the name.
QString holderName(store::RecordSet& borrowers, const QString& rc)
{
    borrowers.setIndex(QStringLiteral("RC"));
    borrowers.seek(rc);
    if (borrowers.noMatch())
        return QStringLiteral("rč ") + rc;
    return borrowers.text(QStringLiteral("Meno")) + u' ' +
           borrowers.text(QStringLiteral("Priezvisko"));
}

QString Title::code(Part p) const
{
    switch (p) {
    case Part::Book:
        return kod;
    case Part::Cd:
        return kodCD;
    case Part::Periodical:
        return kodCas;
    }
    return {};
}

// Codes are collected in the order of partList and packed to the front: if only the second part is
// ticked, its code lands in kod1 and kod2 stays empty. With codes 12 and 13 both lent, cell is
// "12, 13". A null type tells the caller that the ticked parts make no loan.
LoanCodes codesFor(const Title& title, Parts ticked)
{
    LoanCodes c;
    c.type = loanTypeFor(title.type, ticked);
    const TitleType* t = titleType(title.type);
    if (!c.type || !t)
        return c;
    QStringList codes;
    for (int i = 0; i < t->partCount; ++i)
        if (c.type->parts & bit(t->partList[size_t(i)]))
            codes << title.code(t->partList[size_t(i)]);
    c.kod1 = codes.value(0);
    c.kod2 = codes.value(1);
    c.cell = c.type->twoCodes() ? c.kod1 + QStringLiteral(", ") + c.kod2 : c.kod1;
    return c;
}

// Builds the same form as LoanCodes::cell, but from the loan's own Kod1 and Kod2.
QString codeCell(const Loan& loan)
{
    const LoanType* t = loanType(loan.type());
    if (t && t->twoCodes())
        return loan.kod1.toString() + QStringLiteral(", ") + loan.kod2.toString();
    return loan.kod1.toString();
}

LendResult lend(store::RecordSet& loans, const Title& title, Parts ticked, const QString& rc,
                const QString& date, const QString& user)
{
    LendResult r;
    const LoanCodes codes = codesFor(title, ticked);
    if (!codes.type)
        return r;
    // The transaction opens before the guards and checks, so the limit and the free parts are
    // judged on the state the insert goes into. The refusals below return before commit().
    store::Database& db = loans.database();
    store::Database::WriteTransaction tx(db);
    // Another workstation's loan to the borrower or of the title waits for this one.
    db.guardCheck(store::Guard::Borrower, rc);
    db.guardCheck(store::Guard::Title, QString::number(title.id));
    if (openLoanCount(db, rc) >= kMaxOpenLoans) {
        r.status = LendResult::Status::Limit;
        return r;
    }
    const std::vector<Loan> open = openLoansOfTitle(db, title.id);
    const TitleCheck check = checkTitle(open, title.type);
    // Every ticked part must be free: parts 11 (binary) against free 01 leaves 01, which differs,
    // so the whole loan is refused.
    if ((codes.type->parts & check.free) != codes.type->parts) {
        r.status = LendResult::Status::AlreadyLent;
        r.check = check;
        if (!r.check.holder) {
            // The ticked part went out meanwhile: name the loan that has it.
            for (const Loan& l : open) {
                // There is no break, so the last matching loan is named, as checkTitle() does with
                // open.back().
                const LoanType* lt = loanType(l.type());
                if (!lt || (lt->parts & codes.type->parts))
                    r.check.holder = l;
            }
        }
        return r;
    }
    loans.setIndex(QStringLiteral("RC"));
    loans.addNew();
    try {
        loans.setField(QStringLiteral("Titul"), title.titul);
        loans.setField(QStringLiteral("TitulID"), title.id);
        loans.setField(QStringLiteral("TitulKod"), codes.cell);
        loans.setField(QStringLiteral("Typ"), codes.type->code);
        loans.setField(QStringLiteral("Kod1"), codes.kod1);
        if (codes.type->twoCodes())
            loans.setField(QStringLiteral("Kod2"), codes.kod2);
        loans.setField(QStringLiteral("RC"), rc);
        loans.setField(QStringLiteral("Pozicane"), date);
        loans.setField(QStringLiteral("Vratene"), kOpen);
        loans.setField(QStringLiteral("KtoPozical"), user);
        // Read back from the new record while it is still being edited, before update().
        r.loan.id = loans.field(QStringLiteral("ID")).toLongLong();
        r.loan.pozicane = loans.text(QStringLiteral("Pozicane"));
        loans.update();
    } catch (...) {
        // An error can also come when no edit is pending, hence the test before cancelling.
        if (loans.editing())
            loans.cancelUpdate();
        throw;
    }
    tx.commit();
    // Set only after commit() has returned, so a failed commit never reports a loan as made.
    r.status = LendResult::Status::Lent;
    r.loan.titul = title.titul;
    r.loan.titulId = QString::number(title.id);
    r.loan.titulKod = codes.cell;
    r.loan.typ = codes.type->code;
    r.loan.kod1 = codes.kod1;
    if (codes.type->twoCodes())
        r.loan.kod2 = codes.kod2;
    r.loan.rc = rc;
    r.loan.vratene = kOpen;
    r.loan.ktoPozical = user;
    return r;
}

namespace {

// Runs `change` on each of the borrower's still open loans among ids, in one transaction.
int eachOpen(store::RecordSet& loans, const QString& rc, const std::vector<qint64>& ids,
             const std::function<void()>& change)
{
    // An exception from any loan leaves before commit(), so the batch is not committed in part.
    store::Database::WriteTransaction tx(loans.database());
    int done = 0;
    try {
        loans.setIndex(QStringLiteral("ID"));
        for (const qint64 id : ids) {
            loans.seek(QString::number(id));
            // Ids may come from a list read earlier. A loan since removed, returned or moved to
            // another borrower is skipped and not counted; so is an id given twice, as the first
            // pass has already closed or removed it.
            if (loans.noMatch() || loans.text(QStringLiteral("Vratene")) != kOpen ||
                loans.text(QStringLiteral("RC")) != rc)
                continue;
            change();
            ++done;
        }
    } catch (...) {
        if (loans.editing())
            loans.cancelUpdate();
        throw;
    }
    tx.commit();
    return done;
}

} // namespace

// `date` becomes the mark of a returned loan, so it must not be "0". The result can be smaller
// than the number of ids.
int returnLoans(store::RecordSet& loans, const QString& rc, const std::vector<qint64>& ids,
                const QString& date, const QString& user)
{
    return eachOpen(loans, rc, ids, [&] {
        loans.edit();
        loans.setField(QStringLiteral("Vratene"), date);
        loans.setField(QStringLiteral("KomuVratil"), user);
        loans.update();
    });
}

// Deletes the rows, so unlike a return nothing of the loan stays in the table.
int cancelLoans(store::RecordSet& loans, const QString& rc, const std::vector<qint64>& ids)
{
    return eachOpen(loans, rc, ids, [&] { loans.remove(); });
}

QStringList openLoanTitles(store::Database& loans, const QString& rc)
{
    QStringList titles;
    for (const Loan& l : openLoansOf(loans, rc))
        titles << l.titul;
    return titles;
}

// Moves returned loans as well as open ones, since the update does not look at Vratene.
// alsoWrite() runs after it within the same writeAcross() call, so an exception there leaves that
// call too.
void moveLoans(store::Database& borrowers, store::Database& loans, const QString& oldRc,
               const QString& newRc, const std::function<void()>& alsoWrite)
{
    borrowers.writeAcross(loans, [&](store::Database& db, const QString& loansTable) {
        // No loan to either birth number slips in while the loans move; taken in one order, so
        // two moves between the same numbers never wait for each other.
        db.guardCheck(store::Guard::Borrower, std::min(oldRc, newRc));
        db.guardCheck(store::Guard::Borrower, std::max(oldRc, newRc));
        db.exec(QStringLiteral("UPDATE ") + loansTable + QStringLiteral(" SET RC = ? WHERE RC = ?"),
                {newRc, oldRc});
        alsoWrite();
    });
}

} // namespace brelova::loans
