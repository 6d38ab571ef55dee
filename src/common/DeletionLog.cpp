/*
 * Builds quoted log lines, encodes them as Windows-1250 and stores them through DataFiles by
 * rewriting the whole file. Both ways of adding a line go through appendEntry, which also hands
 * back the exact bytes it composed. When the deletion throws, those bytes are compared with the
 * file to decide how the line is taken out again.
 */
#include "common/DeletionLog.h"
#include "common/CrLf.h"

#include "common/Cp1250.h"
#include "store/DataFiles.h"

namespace brelova::deletionlog {

namespace {

// The bytes of one line of the log, or nullopt with the failure naming the character.
std::optional<QByteArray> encoded(const QString& line, const QString& shown,
                                  textfile::WriteResult& failure)
{
    QString bad;
    auto bytes = cp1250::tryEncode(line, &bad);
    if (!bytes) {
        failure.badCharacter = bad;
        failure.error = QStringLiteral("Znak „%1“ sa nedá zapísať do súboru %2.").arg(bad, shown);
    }
    return bytes;
}

// The log's bytes with `entry` added, as append() writes them.
QByteArray withEntry(const std::optional<QByteArray>& current, const QByteArray& headerLine,
                     const QByteArray& entry)
{
    // The old lines are kept as bytes, so nothing in them can stop the log from growing.
    QList<QByteArray> lines;
    if (current)
        lines = textfile::splitLines(*current);
    // A file without lines is treated like a missing one, so an entry never becomes the first
    // line.
    if (lines.isEmpty())
        lines.append(headerLine);
    lines.append(entry);
    QByteArray all;
    for (const QByteArray& line : lines)
        all += line + "\r\n";
    return all;
}

// `log` without its last line equal to `entry`; nullopt when it holds none.
std::optional<QByteArray> withoutEntry(const QByteArray& log, const QByteArray& entry)
{
    // The match includes the line end and must start at the file's start or after a line feed.
    // Otherwise the entry "b" would also match the tail of the line "a", "b", where a blank stands
    // before it. The search runs backwards, so of two equal lines the later one goes.
    const QByteArray line = entry + "\r\n";
    for (qsizetype at = log.lastIndexOf(line); at >= 0;
         at = at == 0 ? -1 : log.lastIndexOf(line, at - 1))
        if (at == 0 || log.at(at - 1) == '\n')
            return QByteArray(log).remove(at, line.size());
    return std::nullopt;
}

textfile::WriteResult appendEntry(store::DataFiles& files, const QString& name,
                                  const QStringList& header, const QStringList& columns,
                                  QByteArray* after)
{
    const QString shown = files.shownName(name);
    textfile::WriteResult failure;
    const auto entry = encoded(formatLine(columns), shown, failure);
    if (!entry)
        return failure;
    // Encoded even when the log already has a header, because only the update below sees whether
    // the file is empty.
    const auto headerLine = encoded(formatLine(header), shown, failure);
    if (!headerLine)
        return failure;
    // Tells two failures apart: if the callback ran, the file had been read and the store's result
    // is about writing; if it never ran, the reading failed.
    bool read = false;
    const store::FileResult stored =
        files.update(name, [&](const std::optional<QByteArray>& current) {
            read = true;
            *after = withEntry(current, *headerLine, *entry);
            return std::optional<QByteArray>(*after);
        });
    if (stored || read)
        return textfile::fromStore(stored.ok, stored.error, shown);
    failure.error =
        QStringLiteral("Súbor %1 sa nepodarilo prečítať.").arg(shown) + kCrLf + stored.error;
    return failure;
}

} // namespace

QString formatLine(const QStringList& columns)
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (QString value : columns) {
        // Doubled before the outer quotes are added: a "b" c becomes "a ""b"" c".
        value.replace(u'"', QStringLiteral("\"\""));
        // A line break inside a value would split the record into broken lines.
        value.replace(kCrLf, QStringLiteral(" "));
        // Only single breaks are left by now; the pair was replaced first so that it gives one
        // blank, not two.
        value.replace(u'\r', u' ');
        value.replace(u'\n', u' ');
        quoted.append(u'"' + value + u'"');
    }
    return quoted.join(QStringLiteral(", "));
}

bool ensure(store::DataFiles& files, const QString& name, const QStringList& header)
{
    textfile::WriteResult failure;
    const auto headerLine = encoded(formatLine(header), files.shownName(name), failure);
    return headerLine && files.ensure(name, *headerLine + "\r\n").ok;
}

textfile::WriteResult append(store::DataFiles& files, const QString& name,
                             const QStringList& header, const QStringList& columns)
{
    QByteArray after;
    return appendEntry(files, name, header, columns, &after);
}

textfile::WriteResult appendThenRemove(store::DataFiles& files, const QString& name,
                                       const QStringList& header, const QStringList& columns,
                                       const std::function<void()>& remove)
{
    const store::FileContent before = files.read(name);
    QByteArray after;
    textfile::WriteResult written = appendEntry(files, name, header, columns, &after);
    if (!written)
        return written;
    try {
        remove();
    } catch (...) {
        textfile::WriteResult failure;
        const auto entry = encoded(formatLine(columns), files.shownName(name), failure);
        const store::FileContent now = files.read(name);
        // The log was not there at the first read and still holds exactly what was composed here,
        // so the whole file goes, header included.
        if (!before.exists && now.exists && now.bytes == after) {
            files.remove(name);
        } else if (entry) {
            files.update(name, [&](const std::optional<QByteArray>& current) {
                if (!current)
                    return std::optional<QByteArray>();
                // Putting the earlier bytes back, rather than cutting out the line, also restores
                // line ends and empty lines that withEntry rewrote.
                if (*current == after)
                    return std::optional<QByteArray>(before.bytes);
                // The content has changed since the append, so only the line itself is looked for.
                return withoutEntry(*current, *entry);
            });
        }
        throw;
    }
    return written;
}

} // namespace brelova::deletionlog
