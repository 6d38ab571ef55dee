#pragma once

#include "common/TitleTypes.h"
#include "store/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace brelova::store {
class RecordSet;
}

// The rules of loans, without windows: which loans are open, who has a title, whether a part is
// out, the due date, and the writes that lend, return, cancel and move loans. Every page that
// asks about loans asks here.
//
// Open loans are read set-based (the index "Vratene" for a title's loans, "RC" for a
// borrower's), never by a walk of the whole loan table: it only grows. Each check runs in the
// same write transaction as the write it guards, so two workstations on one data folder cannot
// both pass it.
namespace brelova::loans {

constexpr int kMaxOpenLoans = 10;
constexpr int kLoanDays = 10; // unless the administration sets another period

// One loan record as read.
struct Loan
{
    qint64 id = 0;
    QString titul;
    QString titulId;
    QString titulKod;
    QVariant typ; // null when absent
    QVariant kod1, kod2;
    QString rc;
    QString pozicane;
    QString vratene;
    QString ktoPozical;

    int type() const; // -1 when absent or not a number
    bool open() const { return vratene == QLatin1String("0"); }
};

// Pozicane plus the loan period; nullopt when Pozicane is not a date.
std::optional<QDate> dueDate(const QString& pozicane, int loanDays = kLoanDays);
// The due date in the program's one date form; empty when Pozicane is not a date.
QString dueDateText(const QString& pozicane, int loanDays = kLoanDays);

// A borrower's open loans (exactly this RC), in the order of index "RC": loans added earlier
// first.
std::vector<Loan> openLoansOf(store::Database& loans, const QString& rc);
int openLoanCount(store::Database& loans, const QString& rc);
// Every open loan, in the order they were added (one set-based read).
std::vector<Loan> openLoans(store::Database& loans);
// A title's open loans in the order of index "Vratene": loans added earlier first.
std::vector<Loan> openLoansOfTitle(store::Database& loans, qint64 titleId);
// The RC of the first open loan of the title that a walk over the loans in the record set's
// current index order meets; nullopt when the title has none.
std::optional<QString> firstHolder(store::RecordSet& loans, qint64 titleId);
// Whether a loan that is open names this part of the title.
bool partIsOut(store::Database& loans, qint64 titleId, int titleType, Part part);

// "Meno Priezvisko" of the borrower with this RC, or "rč " and the number when no borrower
// holds it (the borrower's birth number was changed without his loans, in older data).
QString holderName(store::RecordSet& borrowers, const QString& rc);

// What the open loans of a title leave free for lending, examined in the given order.
struct TitleCheck
{
    Parts free = 0;
    // Set when nothing is free: the loan that stopped the check (a whole title out), or else
    // the last open loan examined.
    std::optional<Loan> holder;
    bool lent() const { return holder.has_value(); }
};
TitleCheck checkTitle(const std::vector<Loan>& open, int titleType);

// The title being lent, as read from its record.
struct Title
{
    qint64 id = 0;
    int type = 0;
    QString titul, kod, kodCD, kodCas;
    QString code(Part p) const;
};

// Kod1, Kod2 and the code cell text for lending these parts of the title.
struct LoanCodes
{
    const LoanType* type = nullptr; // null when no part of the title is named
    QString kod1, kod2;             // kod2 empty unless two parts
    QString cell;                   // Kod1, or Kod1 + ", " + Kod2
};
LoanCodes codesFor(const Title& title, Parts ticked);
// The loan panel's code cell for a stored loan: Kod1, or Kod1, ", " and Kod2 for two parts.
QString codeCell(const Loan& loan);

struct LendResult
{
    enum class Status { Lent, Limit, AlreadyLent, NothingTicked };
    Status status = Status::NothingTicked;
    Loan loan;        // Lent: the record written
    TitleCheck check; // AlreadyLent: who has it
};
// Lends the ticked parts of the title to the borrower: in one write transaction, checks the
// limit of ten open loans and that no ticked part is out, then adds the loan record (the loan
// record set's index is left on "RC"). Throws StoreError, writing nothing.
LendResult lend(store::RecordSet& loans, const Title& title, Parts ticked, const QString& rc,
                const QString& date, const QString& user);

// Stamps the borrower rc's open loans among ids as returned, all or none (one transaction).
// Loans returned or cancelled meanwhile on another workstation, and an id that now names
// another borrower's loan (the data restored meanwhile), are left as they are. Throws
// StoreError.
int returnLoans(store::RecordSet& loans, const QString& rc, const std::vector<qint64>& ids,
                const QString& date, const QString& user);
// Deletes the borrower rc's open loans among ids, all or none. Throws StoreError.
int cancelLoans(store::RecordSet& loans, const QString& rc, const std::vector<qint64>& ids);

// Titles of the borrower's open loans, in the order the loans were added.
QStringList openLoanTitles(store::Database& loans, const QString& rc);

// Holds the loans' write lock for the title or the borrower (`key`: a title's ID or a birth
// number) while a removal checks for open loans and writes, so no workstation lends the title or
// to the borrower in between. Writes nothing itself. Throws StoreError.
class NoNewLoans
{
public:
    NoNewLoans(store::Database& loans, store::Guard what, const QString& key) : m_tx(loans)
    {
        loans.guardCheck(what, key);
    }
    // Called when the removal is written: on the server the library's tables share this
    // transaction, so the removal is stored only with it. Without it the destruction rolls
    // back. Throws StoreError.
    void commit() { m_tx.commit(); }
    NoNewLoans(const NoNewLoans&) = delete;
    NoNewLoans& operator=(const NoNewLoans&) = delete;

private:
    store::Database::WriteTransaction m_tx;
};

// Gives a borrower's loans, open and returned, a new birth number: `alsoWrite` (the borrower's
// own record) runs in the same transaction, so both change or neither. Throws StoreError.
void moveLoans(store::Database& borrowers, store::Database& loans, const QString& oldRc,
               const QString& newRc, const std::function<void()>& alsoWrite);

} // namespace brelova::loans
