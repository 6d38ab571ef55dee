#include "common/DeletionLog.h"
#include "common/CrLf.h"

#include "common/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brelova::deletionlog {

QString formatLine(const QStringList& columns)
{
    QStringList quoted;
    quoted.reserve(columns.size());
    for (QString value : columns) {
        value.replace(u'"', QStringLiteral("\"\""));
        // A line break inside a value would split the record into broken lines.
        value.replace(kCrLf, QStringLiteral(" "));
        value.replace(u'\r', u' ');
        value.replace(u'\n', u' ');
        quoted.append(u'"' + value + u'"');
    }
    return quoted.join(QStringLiteral(", "));
}

bool ensure(const QString& path, const QStringList& header)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile();
    return textfile::writeLines(path, {formatLine(header)}).ok;
}

textfile::WriteResult append(const QString& path, const QStringList& header,
                             const QStringList& columns)
{
    auto encode = [&](const QString& line, textfile::WriteResult& failure) {
        QString bad;
        auto bytes = cp1250::tryEncode(line, &bad);
        if (!bytes) {
            failure.badCharacter = bad;
            failure.error = QStringLiteral("Znak „%1“ sa nedá zapísať do súboru %2.")
                                .arg(bad, QDir::toNativeSeparators(path));
        }
        return bytes;
    };
    textfile::WriteResult failure;
    const auto entry = encode(formatLine(columns), failure);
    if (!entry)
        return failure;

    // The old lines are kept as bytes, so nothing in them can stop the log from growing.
    QList<QByteArray> lines;
    if (QFileInfo::exists(path)) {
        auto old = textfile::readRawLines(path);
        if (!old) {
            failure.error = QStringLiteral("Súbor %1 sa nepodarilo prečítať.")
                                .arg(QDir::toNativeSeparators(path));
            return failure;
        }
        lines = std::move(*old);
    }
    if (lines.isEmpty()) {
        const auto headerLine = encode(formatLine(header), failure);
        if (!headerLine)
            return failure;
        lines.append(*headerLine);
    }
    lines.append(*entry);

    QByteArray all;
    for (const QByteArray& line : lines)
        all += line + "\r\n";
    return textfile::writeBytes(path, all);
}

textfile::WriteResult appendThenRemove(const QString& path, const QStringList& header,
                                       const QStringList& columns,
                                       const std::function<void()>& remove)
{
    const std::optional<QByteArray> before = textfile::readBytes(path);
    textfile::WriteResult written = append(path, header, columns);
    if (!written)
        return written;
    try {
        remove();
    } catch (...) {
        if (before)
            textfile::writeBytes(path, *before);
        else
            QFile::remove(path);
        throw;
    }
    return written;
}

} // namespace brelova::deletionlog
