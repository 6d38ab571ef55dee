#include "loans/Reminders.h"

#include "common/Dates.h"
#include "loans/LoanRules.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QTextDocument>
#include <algorithm>

namespace brelova::loans {

namespace {

QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

QString headHtml(const ReminderHead& head)
{
    QString h;
    if (!head.library.trimmed().isEmpty())
        h += QStringLiteral("<p style=\"font-size:14pt\"><b>") + esc(head.library.trimmed()) +
             QStringLiteral("</b></p>");
    return h;
}

QString tableHtml(const std::vector<OverdueLoan>& loans)
{
    QString t =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>"
                       "<th align=\"left\">Titul</th><th align=\"left\">Kód</th><th>Požičané</th>"
                       "<th>Vrátiť do</th><th>Dní po termíne</th></tr>");
    for (const OverdueLoan& l : loans)
        t += QStringLiteral("<tr><td>") + esc(l.titul) + QStringLiteral("</td><td>") + esc(l.code) +
             QStringLiteral("</td><td align=\"center\">") + dates::text(l.lent) +
             QStringLiteral("</td><td align=\"center\">") + dates::text(l.due) +
             QStringLiteral("</td><td align=\"center\">") + QString::number(l.days) +
             QStringLiteral("</td></tr>");
    return t + QStringLiteral("</table>");
}

std::unique_ptr<QTextDocument> document(const QString& html)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setHtml(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"));
    return doc;
}

} // namespace

std::vector<OverdueLoan> overdueOf(const std::vector<Loan>& open, const QDate& workDate,
                                   int loanDays)
{
    std::vector<OverdueLoan> out;
    for (const Loan& l : open) {
        const std::optional<QDate> due = dueDate(l.pozicane, loanDays);
        if (!due || *due >= workDate)
            continue;
        out.push_back(
            {l.titul, codeCell(l), due->addDays(-loanDays), *due, int(due->daysTo(workDate))});
    }
    return out;
}

std::vector<ClassSheet> classSheets(store::RecordSet& loans, store::RecordSet& borrowers,
                                    const QDate& workDate, int loanDays)
{
    // The open loans read at once, grouped by borrower in the order they were added.
    QHash<QString, std::vector<Loan>> byRc;
    for (Loan& l : openLoans(loans.database()))
        byRc[l.rc].push_back(std::move(l));
    QHash<QString, OverdueBorrower> late;
    for (auto it = byRc.begin(); it != byRc.end(); ++it) {
        std::vector<OverdueLoan> o = overdueOf(*it, workDate, loanDays);
        if (!o.empty())
            late.insert(it.key(),
                        OverdueBorrower{{}, QStringLiteral("rč ") + it.key(), {}, std::move(o)});
    }
    QHash<QString, QString> kind;
    borrowers.database().query(
        QStringLiteral("SELECT RC, Meno, Priezvisko, Trieda, \"U-Z-I\" FROM Uzivatelia"), {},
        [&](const store::Row& r) {
            const auto it = late.find(r.text(0));
            if (it == late.end())
                return;
            it->meno = r.text(1);
            it->priezvisko = r.text(2);
            it->trieda = r.text(3).trimmed();
            kind.insert(r.text(0), r.text(4));
        });

    QMap<QString, ClassSheet> classes;
    ClassSheet others;
    for (auto it = late.begin(); it != late.end(); ++it) {
        if (kind.value(it.key()) == u"Z" && !it->trieda.isEmpty())
            classes[it->trieda].borrowers.push_back(std::move(*it));
        else
            others.borrowers.push_back(std::move(*it));
    }
    QCollator slovak(QLocale(QLocale::Slovak, QLocale::Slovakia));
    slovak.setCaseSensitivity(Qt::CaseInsensitive);
    auto byName = [&](const OverdueBorrower& a, const OverdueBorrower& b) {
        const int c = slovak.compare(a.priezvisko, b.priezvisko);
        return c != 0 ? c < 0 : slovak.compare(a.meno, b.meno) < 0;
    };
    std::vector<ClassSheet> out;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        it->trieda = it.key();
        std::sort(it->borrowers.begin(), it->borrowers.end(), byName);
        out.push_back(std::move(*it));
    }
    QCollator numeric(slovak);
    numeric.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&](const ClassSheet& a, const ClassSheet& b) {
        return numeric.compare(a.trieda, b.trieda) < 0;
    });
    if (!others.borrowers.empty()) {
        std::sort(others.borrowers.begin(), others.borrowers.end(), byName);
        out.push_back(std::move(others));
    }
    return out;
}

std::unique_ptr<QTextDocument> reminderDocument(const ReminderHead& head, const OverdueBorrower& b)
{
    QString h = headHtml(head);
    h += QStringLiteral("<h2>Upomienka</h2><p>") + esc(b.meno) + u' ' + esc(b.priezvisko);
    if (!b.trieda.trimmed().isEmpty())
        h += QStringLiteral(", trieda ") + esc(b.trieda.trimmed());
    h += QStringLiteral("</p><p>Dňa ") + dates::text(head.workDate) +
         QStringLiteral(" máš po termíne vrátenia tieto výpožičky z knižnice. Prosím, vráť ich "
                        "čo najskôr.</p>") +
         tableHtml(b.loans);
    return document(h);
}

std::unique_ptr<QTextDocument> classRemindersDocument(const ReminderHead& head,
                                                      const std::vector<ClassSheet>& sheets)
{
    QString h;
    bool first = true;
    for (const ClassSheet& s : sheets) {
        h += first ? QStringLiteral("<div>")
                   : QStringLiteral("<div style=\"page-break-before:always\">");
        first = false;
        h += headHtml(head) + QStringLiteral("<h2>Upomienky – ") +
             (s.trieda.isEmpty() ? QStringLiteral("učitelia a ostatní")
                                 : QStringLiteral("trieda ") + esc(s.trieda)) +
             QStringLiteral("</h2><p>Výpožičky po termíne vrátenia ku dňu ") +
             dates::text(head.workDate) + QStringLiteral("</p>");
        for (const OverdueBorrower& b : s.borrowers)
            h += QStringLiteral("<h3>") + esc(b.priezvisko) + u' ' + esc(b.meno) +
                 QStringLiteral("</h3>") + tableHtml(b.loans);
        h += QStringLiteral("</div>");
    }
    return document(h);
}

} // namespace brelova::loans
