/*
 * Builds a 36-entry substitution table from text lines and replaces characters of a text by their
 * codes. load() tells a missing file from one that cannot be read and passes the lines to parse(),
 * which gives a table only when every key has a code of its own. slot() fixes the array position
 * of a key for parsing, lookup and scrambling alike, so all of them must keep to its order.
 */
#include "access/Hesla.h"

#include "common/TextFile.h"

#include <QFileInfo>
#include <QSet>

namespace brelova {

// Letters of either case share 0 to 25 and digits take 26 to 35: "C" and "c" give 2, "7" gives 33.
// A result of -1 must not be used as an index.
int Hesla::slot(QChar key)
{
    // Only ASCII letters and digits are keys: a lookalike such as the Kelvin sign (whose lower
    // case is "k") is another character and stays as typed.
    const char16_t c = key.unicode();
    if (c >= u'a' && c <= u'z')
        return c - u'a';
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'0' && c <= u'9')
        return 26 + (c - u'0');
    return -1;
}

QString Hesla::code(QChar key) const
{
    const int s = slot(key);
    return s < 0 ? QString() : m_codes[size_t(s)];
}

QString Hesla::scramble(const QString& text) const
{
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        const int s = slot(c);
        if (s < 0)
            result += c;
        else
            result += m_codes[size_t(s)];
    }
    return result;
}

std::optional<Hesla> Hesla::parse(const QStringList& lines, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<Hesla> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Hesla table;
    QSet<QString> codes;
    int lineNo = 0;
    int entries = 0;
    for (const QString& raw : lines) {
        // Counted before empty lines are skipped, so a message names the line's place in the file.
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return fail(QStringLiteral("riadok %1 nemá tvar kľúč=kód").arg(lineNo));
        const QString key = line.left(eq).trimmed();
        const QString code = line.mid(eq + 1).trimmed();
        // Below 128, isLower() and isDigit() leave a-z and 0-9, so slot() cannot return -1 for the
        // key; a capital is refused here although slot() would take it.
        if (key.size() != 1 || !(key[0].unicode() < 128 && (key[0].isLower() || key[0].isDigit())))
            return fail(QStringLiteral("na riadku %1 kľúč „%2“ nie je malé písmeno a až z ani "
                                       "číslica")
                            .arg(lineNo)
                            .arg(key));
        if (code.size() != 2 || !(code[0] >= u'a' && code[0] <= u'z') ||
            !(code[1] >= u'0' && code[1] <= u'9'))
            return fail(QStringLiteral("na riadku %1 kód „%2“ nie je malé písmeno a číslica")
                            .arg(lineNo)
                            .arg(code));
        QString& slotCode = table.m_codes[size_t(slot(key[0]))];
        if (!slotCode.isEmpty())
            return fail(QStringLiteral("kľúč „%1“ je v tabuľke dvakrát").arg(key));
        // Were two keys to share a code, different passwords could scramble to the same text.
        if (codes.contains(code))
            return fail(QStringLiteral("kód „%1“ je v tabuľke dvakrát").arg(code));
        slotCode = code;
        codes.insert(code);
        ++entries;
    }
    for (int s = 0; s < kKeyCount; ++s)
        if (table.m_codes[size_t(s)].isEmpty()) {
            // Turns a slot back into its key for the message: slot 27 is the digit 1.
            const QChar key = s < 26 ? QChar(u'a' + s) : QChar(u'0' + (s - 26));
            return fail(QStringLiteral("chýba kľúč „%1“").arg(key));
        }
    Q_ASSERT(entries == kKeyCount);
    return table;
}

HeslaFile Hesla::load(const QString& path)
{
    HeslaFile r;
    if (!QFileInfo(path).isFile()) {
        r.missing = true;
        return r;
    }
    const textfile::ReadResult file = textfile::read(path);
    if (!file.ok) {
        r.error = QStringLiteral("súbor sa nedá prečítať");
        return r;
    }
    r.table = parse(file.lines, &r.error);
    return r;
}

} // namespace brelova
