#include "common/TextFile.h"

#include "common/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace brelova::textfile {

namespace {

WriteResult failure(const QString& path, const QString& why)
{
    WriteResult r;
    r.error = QStringLiteral("Súbor %1 sa nepodarilo zapísať: %2")
                  .arg(QDir::toNativeSeparators(path), why);
    return r;
}

WriteResult unencodable(const QString& path, const QString& bad)
{
    WriteResult r;
    r.badCharacter = bad;
    r.error = QStringLiteral("Znak „%1“ sa nedá zapísať do súboru %2.")
                  .arg(bad, QDir::toNativeSeparators(path));
    return r;
}

} // namespace

std::optional<QByteArray> readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QList<QByteArray> splitLines(const QByteArray& bytes, bool keepEmpty, LineEnds ends)
{
    QList<QByteArray> lines;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        if (keepEmpty || end > start)
            lines.append(bytes.mid(start, end - start));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\n') {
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
    ReadResult r;
    const auto raw = readRawLines(path, keepEmpty, ends);
    if (!raw)
        return r;
    r.ok = true;
    r.lines.reserve(raw->size());
    for (const QByteArray& line : *raw)
        r.lines.append(cp1250::decode(line));
    return r;
}

WriteResult writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    // Never write into the target itself: it is replaced whole or stays as it was.
    f.setDirectWriteFallback(false);
    // No Text mode (its line-end translation differs between platforms) and no buffer, so
    // the one write() below reaches the file and a short write shows in its result.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(path, f.errorString());
    const qint64 written = f.write(bytes);
    if (written != bytes.size() || f.error() != QFileDevice::NoError) {
        // A short write sets no error, yet commit() would put the truncated file in place.
        const QString why = f.error() != QFileDevice::NoError
                                ? f.errorString()
                                : QStringLiteral("zapísalo sa len %1 z %2 bajtov (plný disk?)")
                                      .arg(qMax<qint64>(written, 0))
                                      .arg(bytes.size());
        f.cancelWriting();
        f.commit(); // discards the temporary file
        return failure(path, why);
    }
    if (!f.commit())
        return failure(path, f.errorString());
    WriteResult r;
    r.ok = true;
    return r;
}

WriteResult writeText(const QString& path, const QString& text)
{
    QString bad;
    const auto bytes = cp1250::tryEncode(text, &bad);
    if (!bytes)
        return unencodable(path, bad);
    return writeBytes(path, *bytes);
}

QList<std::pair<QString, QString>> readKeyValues(const QString& path)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString& line : read(path).lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (!key.isEmpty())
            pairs.append({key, line.mid(eq + 1).trimmed()});
    }
    return pairs;
}

WriteResult writeLines(const QString& path, const QStringList& lines)
{
    QByteArray all;
    for (const QString& line : lines) {
        QString bad;
        const auto bytes = cp1250::tryEncode(line, &bad);
        if (!bytes)
            return unencodable(path, bad);
        all += *bytes;
        all += "\r\n";
    }
    return writeBytes(path, all);
}

} // namespace brelova::textfile
