/*
 * Reads and writes Windows-1250 text files, either by path or by name through store::DataFiles.
 * Reading takes the raw bytes, cuts them in splitLines() and decodes each line; writing encodes
 * the whole content in memory and only then hands it to the store. A character that cannot be
 * encoded therefore stops the write before the file is touched. The two families of functions
 * share the same helpers and differ in where the bytes come from and how messages name the file.
 */
#include "common/TextFile.h"

#include "common/Cp1250.h"
#include "store/DataFiles.h"

#include <QDir>
#include <QFile>

namespace brelova::textfile {

namespace {

// `shown` names the file as the user finds it.
WriteResult failure(const QString& shown, const QString& why)
{
    WriteResult r;
    r.error = QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2").arg(shown, why);
    return r;
}

WriteResult unencodable(const QString& shown, const QString& bad)
{
    WriteResult r;
    // A filled badCharacter lets the caller tell this failure from one reported by the store; ok
    // stays false from its default.
    r.badCharacter = bad;
    r.error = QStringLiteral("Znak „%1“ sa nedá zapísať do súboru %2.").arg(bad, shown);
    return r;
}

WriteResult written(const store::FileResult& stored, const QString& shown)
{
    return fromStore(stored.ok, stored.error, shown);
}

ReadResult decoded(const std::optional<QByteArray>& bytes, bool keepEmpty, LineEnds ends)
{
    ReadResult r;
    // Without bytes the result keeps ok false. An empty file is different: ok is true and there
    // are no lines.
    if (!bytes)
        return r;
    r.ok = true;
    r.lines = decodeLines(*bytes, keepEmpty, ends);
    return r;
}

QList<std::pair<QString, QString>> keyValues(const QStringList& lines)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Skips a line without '=' (-1) and one that starts with it (0). The first '=' divides, so
        // " a = b=c " gives the key "a" and the value "b=c".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Catches a key of blanks only, which the position test lets through. Repeated keys are
        // all kept, in file order.
        if (!key.isEmpty())
            pairs.append({key, line.mid(eq + 1).trimmed()});
    }
    return pairs;
}

} // namespace

WriteResult fromStore(bool ok, const QString& why, const QString& shown)
{
    if (!ok)
        return failure(shown, why);
    WriteResult r;
    r.ok = true;
    return r;
}

QStringList decodeLines(const QByteArray& bytes, bool keepEmpty, LineEnds ends)
{
    // Cutting before decoding works because Windows-1250 uses one byte per character, so a CR or
    // LF byte is never part of another one.
    const QList<QByteArray> raw = splitLines(bytes, keepEmpty, ends);
    QStringList lines;
    lines.reserve(raw.size());
    for (const QByteArray& line : raw)
        lines.append(cp1250::decode(line));
    return lines;
}

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    // An error part way through gives nullopt, so a caller never takes half a file for the whole.
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QList<QByteArray> splitLines(const QByteArray& bytes, bool keepEmpty, LineEnds ends)
{
    QList<QByteArray> lines;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    // Takes the bytes from start up to but not including end; an empty stretch counts only with
    // keepEmpty.
    auto take = [&](qsizetype end) {
        if (keepEmpty || end > start)
            lines.append(bytes.mid(start, end - start));
    };
    // For "a\r\nb\rc" the LF at 2 takes "a" and moves start to 3. With CrLf the lone CR is
    // ordinary content and the last line is "b\rc"; with CrLfOrLoneCr it ends a line, giving "b"
    // and "c". A CR followed by LF is left for the LF to handle, or the pair would count as two
    // breaks.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\n') {
            // The test i > start keeps the look back inside the current line, and off index -1
            // when the data begins with LF.
            take(i > start && bytes.at(i - 1) == '\r' ? i - 1 : i);
            start = i + 1;
        } else if (c == '\r' && ends == LineEnds::CrLfOrLoneCr &&
                   (i + 1 == n || bytes.at(i + 1) != '\n')) {
            take(i);
            start = i + 1;
        }
    }
    // The last line may lack its line break, or the LF of its CR LF when the file was cut.
    if (start < n)
        take(bytes.at(n - 1) == '\r' ? n - 1 : n);
    return lines;
}

std::optional<QList<QByteArray>> readRawLines(const QString& path, bool keepEmpty, LineEnds ends)
{
    const auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return splitLines(*bytes, keepEmpty, ends);
}

ReadResult read(const QString& path, bool keepEmpty, LineEnds ends)
{
    return decoded(readBytes(path), keepEmpty, ends);
}

WriteResult writeBytes(const QString& path, const QByteArray& bytes)
{
    return written(store::saveFileWhole(path, bytes), QDir::toNativeSeparators(path));
}

WriteResult writeText(const QString& path, const QString& text)
{
    QString bad;
    const auto bytes = cp1250::tryEncode(text, &bad);
    if (!bytes)
        return unencodable(QDir::toNativeSeparators(path), bad);
    return writeBytes(path, *bytes);
}

QList<std::pair<QString, QString>> readKeyValues(const QString& path)
{
    // A failed read has no lines, so it gives the same empty list as a file without pairs.
    return keyValues(read(path).lines);
}

std::optional<QByteArray> encodeLines(const QStringList& lines, const QString& shown,
                                      WriteResult* failure)
{
    // The parameter `failure` hides the helper of that name here. It is written only when a line
    // cannot be encoded, and must then point to a result.
    QByteArray all;
    for (const QString& line : lines) {
        QString bad;
        const auto bytes = cp1250::tryEncode(line, &bad);
        if (!bytes) {
            *failure = unencodable(shown, bad);
            return std::nullopt;
        }
        all += *bytes;
        all += "\r\n";
    }
    return all;
}

WriteResult writeLines(const QString& path, const QStringList& lines)
{
    WriteResult bad;
    // All lines are encoded before anything is written, so a bad character in the last line still
    // leaves the file alone.
    const auto all = encodeLines(lines, QDir::toNativeSeparators(path), &bad);
    if (!all)
        return bad;
    return writeBytes(path, *all);
}

ReadResult read(store::DataFiles& files, const QString& name, bool keepEmpty, LineEnds ends)
{
    const store::FileContent c = files.read(name);
    ReadResult r =
        decoded(c.exists ? std::optional<QByteArray>(c.bytes) : std::nullopt, keepEmpty, ends);
    // The store's reason is copied whether or not there were bytes to decode; ok is what tells if
    // the lines count.
    r.error = c.error;
    return r;
}

QList<std::pair<QString, QString>> readKeyValues(store::DataFiles& files, const QString& name)
{
    return keyValues(read(files, name).lines);
}

WriteResult writeBytes(store::DataFiles& files, const QString& name, const QByteArray& bytes)
{
    return written(files.write(name, bytes), files.shownName(name));
}

WriteResult writeText(store::DataFiles& files, const QString& name, const QString& text)
{
    QString bad;
    const auto bytes = cp1250::tryEncode(text, &bad);
    if (!bytes)
        return unencodable(files.shownName(name), bad);
    return writeBytes(files, name, *bytes);
}

WriteResult ensureText(store::DataFiles& files, const QString& name, const QString& text)
{
    QString bad;
    // Encoding comes before the store is asked, so a text that cannot be encoded fails even when
    // the file already exists.
    const auto bytes = cp1250::tryEncode(text, &bad);
    if (!bytes)
        return unencodable(files.shownName(name), bad);
    return written(files.ensure(name, *bytes), files.shownName(name));
}

WriteResult writeLines(store::DataFiles& files, const QString& name, const QStringList& lines)
{
    WriteResult bad;
    const auto all = encodeLines(lines, files.shownName(name), &bad);
    if (!all)
        return bad;
    return writeBytes(files, name, *all);
}

} // namespace brelova::textfile
