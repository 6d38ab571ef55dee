#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace brelova::store {
class RecordSet;
}

// Reminders for overdue loans, without windows or printer: the letter of one borrower and the
// sheets of the classes, each a document the print preview shows and a test reads.
namespace brelova::loans {

struct Loan;

// A loan whose due date lies before the working date.
struct OverdueLoan
{
    QString titul, code;
    QDate lent, due;
    int days = 0; // days after the due date
};
std::vector<OverdueLoan> overdueOf(const std::vector<Loan>& open, const QDate& workDate,
                                   int loanDays);

struct OverdueBorrower
{
    QString meno, priezvisko, trieda;
    std::vector<OverdueLoan> loans;
    QString rc; // orders borrowers of the same name
};

// A page of the class reminders: a class (empty title: teachers and others, on the last page).
struct ClassSheet
{
    QString trieda;
    std::vector<OverdueBorrower> borrowers;
};
// Every borrower with overdue loans, pupils by class (classes in order, numbers numerically),
// within a class in Slovak order of surname and first name (then birth number); teachers, others
// and pupils without a class on the last sheet. One read of the open loans and one of the
// borrowers.
std::vector<ClassSheet> classSheets(store::RecordSet& loans, store::RecordSet& borrowers,
                                    const QDate& workDate, int loanDays);

struct ReminderHead
{
    QString library; // the library's name; empty leaves the line out
    QDate workDate;
};
// The letter to one borrower.
std::unique_ptr<QTextDocument> reminderDocument(const ReminderHead& head,
                                                const OverdueBorrower& borrower);
// One page a class.
std::unique_ptr<QTextDocument> classRemindersDocument(const ReminderHead& head,
                                                      const std::vector<ClassSheet>& sheets);

// Prints a reminders document as QTextDocument::print does (2 cm margins, the page number at the
// foot of each page, in the document's font), but lays the document itself out once on the
// printer, with its glyphs kept for drawing, instead of laying out a copy and shaping every line
// again to draw it.
void print(QTextDocument& doc, QPagedPaintDevice& printer);

} // namespace brelova::loans
