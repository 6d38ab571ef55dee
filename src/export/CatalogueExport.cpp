/*
 * Turns the title and loan rows into three HTML pages that share one template. buildPages() has
 * buildBlocks() make the three text blocks once, then mergeTemplate() puts each block where the
 * template has its marker line. Due dates are gathered from the loans first, so each title needs a
 * single lookup to learn whether it is lent. Record texts are escaped while the blocks are built
 * as QString; the conversion to bytes comes last and follows the template's encoding, UTF-8 or
 * Windows-1250.
 */
#include "export/CatalogueExport.h"

#include "common/Cp1250.h"
#include "common/Dates.h"
#include "common/TextFile.h"
#include "common/TitleTypes.h"

#include <QHash>
#include <QStringDecoder>
#include <array>
#include <cstring>

namespace brelova::exporting {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNbsp = QStringLiteral("&nbsp;");

std::optional<qint64> asNumber(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    // Integers are taken as they are; other values go through their text, so " 12 " gives 12 while
    // "12a" or an empty text gives nullopt.
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Due dates of the lent titles in one pass over the loans: a later open loan of a title
// replaces an earlier one, as the walk of all loans per title would.
QHash<qint64, QDate> dueDates(const std::vector<LoanRow>& loans, int loanDays)
{
    QHash<qint64, QDate> due;
    for (const LoanRow& loan : loans) {
        // Only a value whose text is exactly "0" marks an open loan; null and everything else
        // count as closed.
        if (loan.vratene.isNull() || loan.vratene.toString() != u"0")
            continue;
        const std::optional<qint64> id = asNumber(loan.titulId);
        if (!id)
            continue;
        const std::optional<QDate> lent =
            loan.pozicane.isNull() ? std::nullopt : dates::parse(loan.pozicane.toString());
        // A loan whose date is null or cannot be parsed is passed over, so it neither marks its
        // title as lent nor replaces a date found earlier.
        if (!lent)
            continue;
        // insert() overwrites, so the order of the rows decides, not the later date. With 30 loan
        // days a loan of 1 March falls due on 31 March.
        due.insert(*id, lent->addDays(loanDays));
    }
    return due;
}

// The title type of a stored Typ; null for one outside the known codes.
const TitleType* typeOf(const QVariant& typ)
{
    const std::optional<qint64> n = asNumber(typ);
    // The range is checked on the 64-bit value, before the cast to int could fold a large number
    // onto a known code.
    return n && *n >= 0 && *n <= 4 ? titleType(int(*n)) : nullptr;
}

// Begins all three blocks: the two colour classes, the time of the export and the legend that uses
// those classes.
QString commonHead(const Settings& s, const QDate& workDate, const QTime& time)
{
    return QStringLiteral("<STYLE>") + kCrLf + QStringLiteral(".volne{Color:") + s[FreeText] +
           QStringLiteral("; background-color:") + s[FreeBackground] + QStringLiteral(";}") +
           kCrLf + QStringLiteral(".pozicane{Color:") + s[LentText] +
           QStringLiteral("; background-color:") + s[LentBackground] + QStringLiteral(";} ") +
           kCrLf + QStringLiteral("</STYLE>") + kCrLf + QStringLiteral("Aktualizované: ") +
           dates::text(workDate) + QStringLiteral(", ") + dates::timeText(time) + kCrLf +
           QStringLiteral(" ( <Span Class=volne>voľné tituly</Span>, <Span "
                          "Class=pozicane>požičané tituly</Span> ) <BR>") +
           kCrLf;
}

// Lines 9 to 13 of the main block: the table and its styles.
QString tableHead(const Settings& s)
{
    // The style element is left open on purpose of layout: each caller appends its own closing
    // tag, because the main page continues differently from the other two.
    return QStringLiteral("<Center>") + kCrLf + QStringLiteral("<Table Width=100% Border=") +
           s[TableBorder] + QStringLiteral(" CELLSPACING=") + s[CellSpacing] +
           QStringLiteral(" CELLPADDING=") + s[CellPadding] + QStringLiteral(">") + kCrLf +
           QStringLiteral("<STYLE>") + kCrLf +
           QStringLiteral("Thead{font-family:Arial; font-size:13; text-align:Left; "
                          "font-weight:Bold; Color:") +
           s[FreeText] + QStringLiteral("; background-color:") + s[FreeBackground] +
           QStringLiteral(";}") + kCrLf +
           QStringLiteral("Tbody{font-family:Arial; font-size:12; Color:") + s[FreeText] +
           QStringLiteral("; background-color:") + s[FreeBackground] + QStringLiteral(";} ") +
           kCrLf;
}

// Lines 16 to 26 of the main block: the column heads of a list.
QString listHead()
{
    // The rows in buildBlocks() must write their seven cells in this order. The Tbody opened at
    // the end is closed by kBlockEnd.
    return QStringLiteral("<Thead><TR>\r\n<TD> P.č. </TD>\r\n<TD> Titul </TD>\r\n"
                          "<TD> Autor </TD>\r\n<TD> Vydavateľstvo </TD>\r\n"
                          "<TD Width=80> Typ </TD>\r\n<TD> Požič. do </TD>\r\n"
                          "<TD> info </TD>\r\n</TR></Thead>\r\n\r\n<Tbody>\r\n");
}

const QString kBlockEnd = QStringLiteral("</Tbody>\r\n\r\n</Table>\r\n");

void appendEscaped(QString& out, const QString& s)
{
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    // start marks the first character not yet copied. Ordinary characters only move i on, through
    // the continue, and a whole run is appended at once: for "a<b" the loop adds "a" and "&lt;",
    // and the append after it adds "b".
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        const char* ref = nullptr;
        switch (c) {
        case u'&':
            ref = "&amp;";
            break;
        case u'<':
            ref = "&lt;";
            break;
        case u'>':
            ref = "&gt;";
            break;
        case u'"':
            ref = "&quot;";
            break;
        case u'\'':
            ref = "&#39;";
            break;
        default:
            continue;
        }
        out.append(p + start, i - start);
        out.append(QLatin1String(ref));
        start = i + 1;
    }
    out.append(p + start, n - start);
}

void appendOrNbsp(QString& out, const QString& value)
{
    // The placeholder bypasses the escaping, which would turn its ampersand into "&amp;" and show
    // it as text.
    if (value.isEmpty())
        out.append(kNbsp);
    else
        appendEscaped(out, value);
}

void appendTitleText(QString& out, const TitleRow& t)
{
    // Without a title the number is left out too, and the cell holds only the placeholder.
    if (t.titul.isEmpty()) {
        out.append(kNbsp);
        return;
    }
    appendEscaped(out, t.titul);
    out.append(u' ');
    appendEscaped(out, t.titulCislo);
}

// Windows-1250 byte of every UTF-16 unit, 0 where the code page has none.
const std::array<unsigned char, 0x10000>& cp1250Bytes()
{
    static const std::array<unsigned char, 0x10000> table = [] {
        std::array<unsigned char, 0x10000> t{};
        // Inverts the decoder by decoding each upper byte once. Bytes below 0x80 stay 0 in the
        // table because appendCp1250() deals with ASCII before it looks here.
        for (int b = 0x80; b < 0x100; ++b) {
            const QString c = cp1250::decode(QByteArray(1, char(b)));
            // Bytes the decoder cannot map are left out; otherwise U+FFFD itself would seem to
            // have a byte of its own.
            if (c.at(0) != QChar(QChar::ReplacementCharacter))
                t[c.at(0).unicode()] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return table;
}

// Appends the text in Windows-1250; what the code page cannot hold becomes &#N;.
void appendCp1250(QByteArray& out, const QString& text)
{
    const std::array<unsigned char, 0x10000>& table = cp1250Bytes();
    const qsizetype n = text.size();
    const QChar* src = text.constData();
    const qsizetype start = out.size();
    // Makes room for one byte per UTF-16 unit, which is enough until a character needs a numeric
    // reference. From here on dst writes straight into the buffer.
    out.resize(start + n);
    char* dst = out.data() + start;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i].unicode();
        if (c < 0x80) {
            *dst++ = char(c);
            continue;
        }
        // 0 means that the code page has no byte for the character, so it falls through to the
        // reference.
        if (const unsigned char b = table[c]) {
            *dst++ = char(b);
            continue;
        }
        char32_t cp = c;
        // A surrogate pair becomes one reference with its full code point, and the extra step of i
        // skips its second half. A surrogate without its partner is written under its own number.
        if (src[i].isHighSurrogate() && i + 1 < n && src[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(src[i], src[i + 1]);
            ++i;
        }
        // The reference is longer than the one byte made room for.
        const qsizetype done = dst - out.data();
        const QByteArray ref = "&#" + QByteArray::number(quint32(cp)) + ';';
        // Sized for what is written, the reference and one byte for each unit left: for "Ωa" that
        // is 0 + 6 + 1, as "&#937;" has six bytes. Resizing may move the buffer, so dst is set
        // again from the saved offset.
        out.resize(done + ref.size() + (n - i - 1));
        dst = out.data() + done;
        memcpy(dst, ref.constData(), size_t(ref.size()));
        dst += ref.size();
    }
    out.resize(dst - out.data());
}

} // namespace

QString escapeHtml(const QString& s)
{
    QString out;
    out.reserve(s.size());
    appendEscaped(out, s);
    return out;
}

Blocks buildBlocks(const Inputs& in)
{
    // Empty lists take the place of null pointers, so a missing input gives pages with their heads
    // and no rows.
    static const std::vector<TitleRow> noTitles;
    static const std::vector<LoanRow> noLoans;
    const std::vector<TitleRow>& titles = in.titles ? *in.titles : noTitles;
    const Settings& s = in.settings;
    const QHash<qint64, QDate> due = dueDates(in.loans ? *in.loans : noLoans, in.loanDays);

    const QString head = commonHead(s, in.workDate, in.time);
    Blocks b;
    // These references write directly into the result, so b must stay in place until it is
    // returned.
    QString& mainBlock = b.text[MainPage];
    QString& perBlock = b.text[PeriodicalsPage];
    QString& descBlock = b.text[DescriptionsPage];
    // The sizes are estimates that spare reallocations; longer texts still fit, as the strings
    // grow.
    mainBlock.reserve(qsizetype(titles.size()) * 260 + 2048);
    descBlock.reserve(qsizetype(titles.size()) * 120 + 2048);

    // Only the main page links to the list of periodicals.
    mainBlock += head +
                 QStringLiteral("<a href=movaper.htm alt=\"Zoznam časopisov\">Zoznam "
                                "časopisov</a><BR><BR>") +
                 kCrLf + kCrLf + tableHead(s) + QStringLiteral("</STYLE>") + kCrLf + kCrLf +
                 listHead();
    perBlock +=
        head + tableHead(s) + QStringLiteral("</STYLE><BR><BR>") + kCrLf + kCrLf + listHead();
    descBlock += head + tableHead(s) + QStringLiteral("</STYLE><BR><BR>") + kCrLf + kCrLf +
                 QStringLiteral("<Thead><TR>\r\n<TD> Titul </TD>\r\n<TD> Popis </TD>\r\n"
                                "</TR></Thead>\r\n\r\n<Tbody>\r\n");

    // Cells of a free row take their colour from the Tbody style, but a link has its own, so free
    // links need the font tag too.
    const QString freeLink = QStringLiteral("<Font Color=") + s[FreeText] + u'>';
    const QString lentFont = QStringLiteral("<Font Color=") + s[LentText] + u'>';
    const QString lentRow = QStringLiteral(" BGCOLOR=") + s[LentBackground];
    int mainNumber = 0;
    int perNumber = 0;
    for (const TitleRow& t : titles) {
        const auto it = due.constFind(t.id);
        const bool lent = it != due.constEnd();
        // The conditional yields a temporary, which the const reference keeps alive to the end of
        // this pass.
        const QString& rowColour = lent ? lentRow : QString();
        const QString& cellFont = lent ? lentFont : QString();
        const QString& linkFont = lent ? lentFont : freeLink;
        const QString id = QString::number(t.id);

        // A type outside the known codes goes to the description page only.
        if (const TitleType* type = typeOf(t.typ)) {
            // Types 0 to 2 go to the main page, 3 and 4 to the periodicals, each numbered on its
            // own: titles of types 0, 3 and 1 get main 1, periodical 1 and main 2.
            const bool main = type->code <= 2;
            QString& out = main ? mainBlock : perBlock;
            const int number = main ? ++mainNumber : ++perNumber;
            out += QStringLiteral("<tr") + rowColour + QStringLiteral("><td> &nbsp;&nbsp;") +
                   cellFont + QString::number(number) + QStringLiteral("</td><td>") + cellFont;
            appendTitleText(out, t);
            out += QStringLiteral("</td><td>") + cellFont;
            appendOrNbsp(out, t.autor);
            out += QStringLiteral("</td><td>") + cellFont;
            appendOrNbsp(out, t.vydavatelstvo);
            // The link's fragment is the title's id, the same text as the anchor name written into
            // the description block below; the two must change together.
            out += QStringLiteral("</td><td>") + cellFont + type->name +
                   QStringLiteral("</td><td>") + cellFont + (lent ? dates::text(*it) : kNbsp) +
                   QStringLiteral("</td><td><a href=movapopis.htm#") + id + u'>' + linkFont +
                   QStringLiteral(">>></a></td></tr>") + kCrLf;
        }
        // Written for every title, whatever its type, so each link from the lists has its anchor.
        descBlock += QStringLiteral("<tr") + rowColour + QStringLiteral("><td>") + cellFont +
                     QStringLiteral("<a name=") + id + u'>';
        appendTitleText(descBlock, t);
        descBlock += QStringLiteral("</a></td><td>") + cellFont;
        appendOrNbsp(descBlock, t.popis);
        descBlock += QStringLiteral("</td></tr>") + kCrLf;
    }
    // One ending fits all blocks because each head leaves exactly a Table and a Tbody open.
    for (QString& block : b.text)
        block += kBlockEnd;
    return b;
}

bool templateIsUtf8(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool multiByte = false;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            multiByte = true;
            break;
        }
    // A template of plain ASCII counts as not UTF-8, so its block is written in Windows-1250.
    if (!multiByte)
        return false;
    // Stateless makes a sequence cut off at the end an error instead of holding it for a next
    // call. A Windows-1250 "á" (E1) before an ASCII letter is such an invalid sequence, so that
    // template is told apart from UTF-8.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens when the result becomes a string.
    const QString decoded = dec.decode(bytes);
    return !decoded.isNull() && !dec.hasError();
}

QByteArray mergeTemplate(const QByteArray& templateBytes, const QString& block)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool utf8 = templateIsUtf8(templateBytes);
    const bool hasBom = templateBytes.startsWith(bom);
    // The mark is taken off so that a marker on the first line can still match, and is put back in
    // front of the output.
    const QByteArray body = hasBom ? templateBytes.mid(bom.size()) : templateBytes;
    // Lines end at CR LF, at a lone CR, and at a lone LF (templates saved on Linux).
    const QList<QByteArray> lines =
        textfile::splitLines(body, true, textfile::LineEnds::CrLfOrLoneCr);
    QByteArray blockBytes;
    // Converted once ahead of the loop, since a template may hold several marker lines.
    if (utf8)
        blockBytes = block.toUtf8();

    QByteArray out;
    out.reserve(body.size() + (utf8 ? blockBytes.size() : block.size()) + 16);
    if (hasBom)
        out += bom;
    // Empty lines were kept by the split, so the template's spacing survives, while every line end
    // becomes CR LF.
    for (const QByteArray& line : lines) {
        // The marker has to be the whole line, byte for byte; with a blank beside it the line is
        // copied like any other. No line break is added after the block, which already ends with
        // one.
        if (line == kMarker) {
            out += "\r\n";
            if (utf8)
                out += blockBytes;
            else
                appendCp1250(out, block);
        } else {
            out += line;
            out += "\r\n";
        }
    }
    // Comes on top of the last line's own break, so "a\nb" without a marker gives
    // "a\r\nb\r\n\r\n".
    out += "\r\n";
    return out;
}

std::array<QByteArray, kPageCount> buildPages(const Inputs& in, const QByteArray& templateBytes,
                                              int templateIsPage)
{
    const Blocks blocks = buildBlocks(in);
    std::array<QByteArray, kPageCount> pages;
    QByteArray templ = templateBytes;
    for (int p = 0; p < kPageCount; ++p) {
        // The pages are made in ascending order, and that order matters: once page templateIsPage
        // is done, the pages after it are merged into its result, where the marker lines are
        // already replaced. A number outside the page range, such as -1, keeps the given template
        // for all of them.
        pages[size_t(p)] = mergeTemplate(templ, blocks.text[size_t(p)]);
        if (p == templateIsPage)
            templ = pages[size_t(p)];
    }
    return pages;
}

} // namespace brelova::exporting
