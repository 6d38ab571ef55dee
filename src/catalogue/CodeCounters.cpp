/*
 * Keeps the last used number of three code counters in a small text file and hands out the next
 * ones. load() must succeed before the numbers mean anything; draw and giveBack then change them
 * in memory, and save writes them back. Other programs may use the same file and titles, so
 * catchUp, settle and save take the larger of the competing values, from memory, the stored titles
 * or the file. Failures to load end up as a message telling the user how to mend the file.
 */
#include "catalogue/CodeCounters.h"
#include "common/CrLf.h"

#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Row.h"

#include <algorithm>

namespace brelova::catalogue {

namespace {

// Shows the expected three lines in the form fileText writes, so a file typed from this text can
// be read by parse.
QString mendByHand(const QString& path)
{
    return QStringLiteral("Kódy nových titulov sa nebudú číslovať, kým súbor neopravíte. "
                          "Otvorte súbor ") +
           path +
           QStringLiteral(" v textovom editore a napíšte doň tri riadky s poslednými "
                          "použitými číslami:") +
           kCrLf + QStringLiteral("ID0 = číslo poslednej knihy") + kCrLf +
           QStringLiteral("ID1 = číslo posledného CD") + kCrLf +
           QStringLiteral("ID2 = číslo posledného časopisu") + kCrLf +
           QStringLiteral("(napríklad ID0 = 17). Potom stlačte znova \"Príjem\".");
}

// NoNumber covers blank text and any character that is not a digit, a sign included; TooLarge
// covers values above kMax and those that do not fit a qint64.
enum class Parsed { Ok, NoNumber, TooLarge };

// The decimal number of a counter line after its first six characters; blanks around it
// are allowed.
Parsed parseCounter(const QString& text, qint64* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Parsed::NoNumber;
    // Checked by hand because toLongLong would also accept a sign. After this loop a failed
    // conversion can only mean overflow, which is why it is reported as TooLarge.
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return Parsed::NoNumber;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v > CodeCounters::kMax)
        return Parsed::TooLarge;
    *value = v;
    return Parsed::Ok;
}

} // namespace

// For {17, 3, 0} this gives "ID0 = 17", "ID1 = 3", "ID2 = 0" and an empty line. The label "ID0 = "
// is exactly six characters long, the number parse skips in each line.
QString CodeCounters::fileText(const std::array<qint64, 3>& values)
{
    QString text;
    for (int k = 0; k < 3; ++k)
        text += QStringLiteral("ID%1 = %2").arg(k).arg(values[size_t(k)]) + kCrLf;
    return text + kCrLf;
}

QString CodeCounters::shownName() const
{
    return m_files.shownName(fileName());
}

QString CodeCounters::howToMend() const
{
    if (m_files.editableByHand())
        return mendByHand(shownName());
    // On the server no text editor reaches the file; its administrator mends it.
    return QStringLiteral("Kódy nových titulov sa nebudú číslovať, kým súbor neopraví správca "
                          "servera (návod, kapitola 12). Potom stlačte znova \"Príjem\".");
}

// Returns the three numbers, or nothing with the reason in *problem; on success *problem is left
// untouched. The store's own error text is added only where the file cannot be edited by hand.
std::optional<std::array<qint64, 3>> CodeCounters::readFile(QString* problem) const
{
    const textfile::ReadResult r = textfile::read(m_files, fileName(), true);
    if (!r.ok) {
        *problem = QStringLiteral("Súbor počítadiel kódov ") + shownName() +
                   QStringLiteral(" sa nedá prečítať.") + kCrLf +
                   (r.error.isEmpty() || m_files.editableByHand() ? QString() : r.error + kCrLf) +
                   howToMend();
        return std::nullopt;
    }
    return parse(r.lines, problem);
}

// All three counters must be present and valid; one bad line rejects the whole file. In "ID0 =
// 17", mid(6) leaves "17". The position of a line decides which counter it feeds, not its label.
// Lines after the third are ignored.
std::optional<std::array<qint64, 3>> CodeCounters::parse(const QStringList& lines,
                                                         QString* problem) const
{
    // Every line counts, empty ones too: line k holds counter k after its first six
    // characters.
    const QString shown = shownName();
    std::array<qint64, 3> values{0, 0, 0};
    std::array<bool, 3> found{false, false, false};
    for (int k = 0; k < 3 && k < lines.size(); ++k) {
        const QString& line = lines[k];
        // Skipped here but still not marked as found, so the loop below reports the line as
        // missing, just as it does for a file that is too short.
        if (line.isEmpty())
            continue;
        qint64 v = 0;
        switch (parseCounter(line.mid(6), &v)) {
        case Parsed::Ok:
            break;
        case Parsed::NoNumber:
            *problem = QStringLiteral("V súbore počítadiel kódov ") + shown +
                       QStringLiteral(" nie je v riadku %1 číslo: \"").arg(k + 1) + line +
                       QStringLiteral("\".") + kCrLf + howToMend();
            return std::nullopt;
        case Parsed::TooLarge:
            *problem = QStringLiteral("V súbore počítadiel kódov ") + shown +
                       QStringLiteral(" je v riadku %1 príliš veľké číslo: \"").arg(k + 1) + line +
                       QStringLiteral("\" (najviac %1).").arg(kMax) + kCrLf + howToMend();
            return std::nullopt;
        }
        values[size_t(k)] = v;
        found[size_t(k)] = true;
    }
    for (int k = 0; k < 3; ++k) {
        if (!found[size_t(k)]) {
            *problem = QStringLiteral("V súbore počítadiel kódov ") + shown +
                       QStringLiteral(" chýba riadok %1 (ID%2 = ...).").arg(k + 1).arg(k) + kCrLf +
                       howToMend();
            return std::nullopt;
        }
    }
    return values;
}

// Starts from invalid and zero, and sets m_valid only after the file has been read completely. A
// failed load thus leaves no numbers from an earlier one, and m_problem says why.
bool CodeCounters::load()
{
    m_valid = false;
    m_problem.clear();
    m_values = {0, 0, 0};
    const textfile::WriteResult w = textfile::ensureText(m_files, fileName(), fileText({0, 0, 0}));
    if (!w) {
        m_problem = QStringLiteral("Súbor počítadiel kódov ") + shownName() +
                    QStringLiteral(" sa nepodarilo vytvoriť (") + w.error + QStringLiteral(").") +
                    kCrLf + QStringLiteral("Kódy nových titulov sa nebudú číslovať.");
        return false;
    }
    const auto values = readFile(&m_problem);
    if (!values)
        return false;
    m_values = *values;
    m_valid = true;
    return true;
}

// Raises the counter and returns the new value: after 17 it gives 18. This happens in memory only;
// the file learns of it at save().
qint64 CodeCounters::draw(int counter)
{
    return ++m_values[size_t(counter)];
}

// Undoes one draw, 18 back to 17. It suits numbers not yet saved: once 18 is in the file, the next
// save takes the larger value and restores it.
void CodeCounters::giveBack(int counter)
{
    --m_values[size_t(counter)];
}

QString CodeCounters::field(int counter)
{
    switch (counter) {
    case Book:
        return QStringLiteral("Kod");
    case Cd:
        return QStringLiteral("KodCD");
    default:
        return QStringLiteral("KodCas");
    }
}

// The digits become a character class in the queries: "01" turns into [01], so both "0-17" and
// "1-17" count for books.
QString CodeCounters::typeDigits(int counter)
{
    switch (counter) {
    case Book:
        return QStringLiteral("01");
    case Cd:
        return QStringLiteral("124");
    default:
        return QStringLiteral("34");
    }
}

std::array<qint64, 3> CodeCounters::highestStored(store::Database& titles)
{
    // Only codes the counter could have given: a type digit, "-", a number of up to twelve
    // digits written as the counter writes it. The fields hold free text too; one scan of the
    // three columns.
    QStringList parts;
    for (int c = 0; c < 3; ++c) {
        const QString f = u'"' + field(c) + u'"';
        // The server side checks the digits with a regular expression. GLOB's * matches anything,
        // so the other branch casts the rest to a number and back and compares: "0-17" passes,
        // while "0-17a" gives "17", differs from "17a" and is left out. The length limit of 14 is
        // two leading characters plus twelve digits.
        if (titles.onServer())
            parts << QStringLiteral("MAX(CASE WHEN %1 ~ '^[%2]-[1-9][0-9]*$' AND length(%1) <= 14 "
                                    "THEN CAST(substr(%1, 3) AS bigint) END)")
                         .arg(f, typeDigits(c));
        else
            parts << QStringLiteral(
                         "MAX(CASE WHEN %1 GLOB '[%2]-[1-9]*' AND length(%1) <= 14 "
                         "AND substr(%1, 3) = CAST(CAST(substr(%1, 3) AS INTEGER) AS TEXT) "
                         "THEN CAST(substr(%1, 3) AS INTEGER) END)")
                         .arg(f, typeDigits(c));
    }
    std::array<qint64, 3> result{0, 0, 0};
    // Aggregates without grouping yield a single row, whose three columns are in counter order.
    titles.query(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM main.Knihy"),
                 {}, [&](const store::Row& row) {
                     for (int c = 0; c < 3; ++c)
                         result[size_t(c)] = row.integer(c);
                 });
    return result;
}

// Scans the titles only when the database object or its change stamp differs from the last scan.
// The stamp is read before the scan, so a change made during it leads to a new scan next time
// instead of going unnoticed.
qint64 CodeCounters::highest(store::Database& titles, int counter)
{
    const quint64 stamp = titles.changeStamp();
    if (m_scanned != &titles || m_scannedStamp != stamp) {
        m_highest = highestStored(titles);
        m_scanned = &titles;
        m_scannedStamp = stamp;
    }
    return m_highest[size_t(counter)];
}

// Raises the counter to the highest stored code and never lowers it: at 12 with 15 stored it
// becomes 15, so the next draw gives 16.
void CodeCounters::catchUp(store::Database& titles, int counter)
{
    qint64& v = m_values[size_t(counter)];
    v = std::max(v, highest(titles, counter));
}

// Finds the number a title finally gets: at least the one shown, and above both the stored codes
// and the file. With 18 shown, 20 stored and 22 in the file, it is max(18, 21, 23) = 23. A file
// that cannot be read is left out of the comparison. Beyond kMax nothing is returned and the
// counter stays unchanged.
std::optional<qint64> CodeCounters::settle(store::Database& titles, int counter, qint64 shown)
{
    qint64 n = std::max(shown, highest(titles, counter) + 1);
    QString ignored;
    if (const auto file = readFile(&ignored))
        n = std::max(n, (*file)[size_t(counter)] + 1);
    if (n > kMax)
        return std::nullopt;
    qint64& v = m_values[size_t(counter)];
    v = std::max(v, n);
    return n;
}

// Merges inside the update callback, against the content handed over there, so higher numbers
// written by others are kept. Memory {18, 3, 0} and file {17, 5, 0} give {18, 5, 0}. If the
// content cannot be parsed, the numbers in memory are written alone.
textfile::WriteResult CodeCounters::save()
{
    std::array<qint64, 3> merged = m_values;
    const store::FileResult r =
        m_files.update(fileName(), [&](const std::optional<QByteArray>& current) {
            // Starts again from memory on each call, so a repeated callback carries nothing over
            // from an earlier attempt.
            merged = m_values;
            QString ignored;
            if (current)
                if (const auto file = parse(textfile::decodeLines(*current, true), &ignored))
                    for (size_t k = 0; k < 3; ++k)
                        merged[k] = std::max(merged[k], (*file)[k]);
            // The counters' text is ASCII.
            return std::optional<QByteArray>(fileText(merged).toLatin1());
        });
    // Memory takes over the merged numbers, so the next draw continues after those found in the
    // file.
    m_values = merged;
    return textfile::fromStore(r.ok, r.error, shownName());
}

} // namespace brelova::catalogue
