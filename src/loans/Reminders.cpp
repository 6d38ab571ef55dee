#include "loans/Reminders.h"

#include "common/Dates.h"
#include "loans/LoanRules.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Row.h"

#include <QAbstractTextDocumentLayout>
#include <QCollator>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace brelova::loans {

namespace {

// The documents are built paragraph by paragraph with tab stops, not as HTML tables: the layout
// of thousands of tables (a whole school's reminders) takes Qt many seconds.
class Writer
{
public:
    Writer() : m_doc(std::make_unique<QTextDocument>()), m_c(m_doc.get())
    {
        // Never edited: no copy of every insertion for undo.
        m_doc->setUndoRedoEnabled(false);
        // The loan lines are most of the text and have no font of their own: print() lays them
        // out in the document's, which it takes to the printer's resolution once for all.
        QFont lines;
        lines.setPointSizeF(9);
        m_doc->setDefaultFont(lines);
        m_lineMetrics = QFontMetricsF(lines);
        m_widestChar = m_lineMetrics.maxWidth();
    }

    void paragraph(const QString& text, qreal pointSize = 10, bool bold = false,
                   bool newPage = false)
    {
        QTextBlockFormat b;
        b.setTopMargin(pointSize > 10 ? 8 : 2);
        if (newPage)
            b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCharFormat c;
        c.setFontPointSize(pointSize);
        c.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        if (m_first) {
            m_c.setBlockFormat(b);
            m_c.setBlockCharFormat(c);
            m_first = false;
        } else {
            m_c.insertBlock(b, c);
        }
        m_c.insertText(text, c);
    }
    void head(const ReminderHead& head, bool newPage)
    {
        const QString library = head.library.trimmed();
        if (!library.isEmpty()) {
            paragraph(library, 14, true, newPage);
            newPage = false;
        }
        m_newPage = newPage;
    }
    void title(const QString& text)
    {
        paragraph(text, 13, true, m_newPage);
        m_newPage = false;
    }
    void table(const std::vector<OverdueLoan>& loans)
    {
        QTextBlockFormat b;
        QList<QTextOption::Tab> tabs;
        for (const qreal at : kTabs)
            tabs << QTextOption::Tab(at, QTextOption::LeftTab);
        b.setTabPositions(tabs);
        b.setLeftMargin(12);
        QTextCharFormat heading;
        heading.setFontPointSize(9);
        heading.setFontWeight(QFont::Bold);
        m_c.insertBlock(b, heading);
        m_c.insertText(QStringLiteral("Titul\tKód\tPožičané\tVrátiť do\tDní po termíne"), heading);
        // The loans in one insertion: each paragraph separator starts a block in the heading's
        // block format, a third faster than a block at a time.
        QString lines;
        for (const OverdueLoan& l : loans)
            lines += QChar(QChar::ParagraphSeparator) + fit(l.titul, kTabs[0]) + u'\t' +
                     fit(l.code, kTabs[1] - kTabs[0]) + u'\t' + dates::text(l.lent) + u'\t' +
                     dates::text(l.due) + u'\t' + QString::number(l.days);
        m_c.insertText(lines, QTextCharFormat());
    }
    std::unique_ptr<QTextDocument> take() { return std::move(m_doc); }

private:
    static constexpr qreal kTabs[] = {200, 300, 400, 500};
    static constexpr qreal kColumnGap = 6;

    // A long title or a loan of many parts would run past its column's tab stop and push the
    // rest of the line a column on, or onto a line of its own.
    // Measuring is most of the cost: short texts cannot overflow, and a title lent many times
    // is measured once.
    QString fit(const QString& text, qreal column)
    {
        const qreal room = column - kColumnGap;
        if (qreal(text.size()) * m_widestChar <= room)
            return text;
        auto known = m_fitted.constFind(text);
        if (known == m_fitted.cend()) {
            known =
                m_fitted.insert(text, m_lineMetrics.horizontalAdvance(text) <= room
                                          ? text
                                          : m_lineMetrics.elidedText(text, Qt::ElideRight, room));
        }
        return *known;
    }

    std::unique_ptr<QTextDocument> m_doc;
    QTextCursor m_c;
    bool m_first = true;
    bool m_newPage = false;
    QFontMetricsF m_lineMetrics{QFont()};
    qreal m_widestChar = 0;
    QHash<QString, QString> m_fitted;
};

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
            late.insert(
                it.key(),
                OverdueBorrower{{}, QStringLiteral("rč ") + it.key(), {}, std::move(o), it.key()});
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
    // The borrowers come from a hash: namesakes need an order of their own to come out the same
    // in every run.
    auto byName = [&](const OverdueBorrower& a, const OverdueBorrower& b) {
        int c = slovak.compare(a.priezvisko, b.priezvisko);
        if (c == 0)
            c = slovak.compare(a.meno, b.meno);
        return c != 0 ? c < 0 : a.rc < b.rc;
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
    Writer w;
    w.head(head, false);
    w.title(QStringLiteral("Upomienka"));
    QString who = b.meno + u' ' + b.priezvisko;
    if (!b.trieda.trimmed().isEmpty())
        who += QStringLiteral(", trieda ") + b.trieda.trimmed();
    w.paragraph(who, 11, true);
    w.paragraph(QStringLiteral("Dňa ") + dates::text(head.workDate) +
                QStringLiteral(" máš po termíne vrátenia tieto výpožičky z knižnice. Prosím, vráť "
                               "ich čo najskôr."));
    w.table(b.loans);
    return w.take();
}

std::unique_ptr<QTextDocument> classRemindersDocument(const ReminderHead& head,
                                                      const std::vector<ClassSheet>& sheets)
{
    Writer w;
    bool first = true;
    for (const ClassSheet& s : sheets) {
        w.head(head, !first);
        first = false;
        w.title(QStringLiteral("Upomienky – ") + (s.trieda.isEmpty()
                                                      ? QStringLiteral("učitelia a ostatní")
                                                      : QStringLiteral("trieda ") + s.trieda));
        w.paragraph(QStringLiteral("Výpožičky po termíne vrátenia ku dňu ") +
                    dates::text(head.workDate));
        for (const OverdueBorrower& b : s.borrowers) {
            w.paragraph(b.priezvisko + u' ' + b.meno, 11, true);
            w.table(b.loans);
        }
    }
    return w.take();
}

namespace {

// The resolution QTextDocument lays out for when it has no paint device: its margins are given in
// it.
QPointF layoutDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return {96, 96};
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return {qreal(qRound(screen->logicalDotsPerInchX())),
                qreal(qRound(screen->logicalDotsPerInchY()))};
    return {100, 100};
}

} // namespace

void print(QTextDocument& doc, QPagedPaintDevice& printer)
{
    // The page QTextDocument::print makes of a document without a page size: a printer without
    // margins gets 2 mm, the text 2 cm inside them, the page number under its bottom right corner.
    if (printer.pageLayout().margins(QPageLayout::Millimeter).isNull())
        printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QPainter p(&printer);
    if (!p.isActive())
        return;

    const QPointF sourceDpi = layoutDpi();
    const qreal dpiScaleX = printer.logicalDpiX() / sourceDpi.x();
    const qreal dpiScaleY = printer.logicalDpiY() / sourceDpi.y();
    // Text without a font of its own then shares this one and its font engine; otherwise every
    // piece of text looks its font up again for the printer's resolution.
    const QFont font = doc.defaultFont();
    doc.setDefaultFont(QFont(font, p.device()));
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    layout->setPaintDevice(p.device());
    // Kept glyphs: drawing would otherwise shape every line a second time.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
    const int marginX = int((2 / 2.54) * sourceDpi.x());
    const int marginY = int((2 / 2.54) * sourceDpi.y());
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(marginX);
    frame.setRightMargin(marginX);
    frame.setTopMargin(marginY);
    frame.setBottomMargin(marginY);
    doc.rootFrame()->setFrameFormat(frame);
    const QRectF body(0, 0, printer.width(), printer.height());
    const int dpiY = p.device()->logicalDpiY();
    const QPointF pageNumberAt(body.width() - marginX * dpiScaleX,
                               body.height() - marginY * dpiScaleY +
                                   QFontMetrics(font, p.device()).ascent() + 5 * dpiY / 72.0);
    doc.setPageSize(body.size());

    // Only the chosen pages, without the blank sheets QTextDocument::print leaves for the others.
    const QPageRanges ranges = printer.pageRanges();
    bool first = true;
    for (int page = 1; page <= doc.pageCount(); ++page) {
        if (!ranges.isEmpty() && !ranges.contains(page))
            continue;
        if (!first && !printer.newPage())
            break;
        first = false;
        p.save();
        p.translate(body.left(), body.top() - (page - 1) * body.height());
        const QRectF view(0, (page - 1) * body.height(), body.width(), body.height());
        p.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&p, ctx);
        p.setClipping(false);
        p.setFont(font);
        const QString number = QString::number(page);
        p.drawText(qRound(pageNumberAt.x() - p.fontMetrics().horizontalAdvance(number)),
                   qRound(pageNumberAt.y() + view.top()), number);
        p.restore();
    }
    // The printer may go before the document does. A null page size keeps Qt from laying the
    // document out again, bit by bit while the preview is open, when the font goes back.
    layout->setPaintDevice(nullptr);
    doc.setPageSize(QSizeF(0, 0));
    doc.setDefaultFont(font);
}

} // namespace brelova::loans
