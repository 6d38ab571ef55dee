/*
 * Keeps the nine export settings as plain text, where a value's line number is its only label, so
 * the order of enum Setting is the file format. Loading lays the file's lines over the defaults;
 * saving writes the array back in the same order.
 */
#include "export/ExportSettings.h"

#include "common/TextFile.h"

namespace brelova::exporting {

Settings defaultSettings()
{
    return {QStringLiteral("zadaj cestu"), QStringLiteral("zadaj cestu"), QStringLiteral("#FFFFFF"),
            QStringLiteral("#CCCCCC"),     QStringLiteral("#000000"),     QStringLiteral("#000000"),
            QStringLiteral("2"),           QStringLiteral("1"),           QStringLiteral("1")};
}

QString settingsPath(const QString& programFolder)
{
    return programFolder + QStringLiteral("ExportHTML.inf");
}

LoadedSettings loadSettings(const QString& programFolder)
{
    LoadedSettings loaded;
    loaded.values = defaultSettings();
    const textfile::ReadResult r = textfile::read(settingsPath(programFolder), true);
    loaded.existed = r.ok;
    // A file of six lines sets TemplatePath to LentText and leaves TableBorder, CellSpacing and
    // CellPadding at "2", "1" and "1".
    for (int i = 0; i < kSettingCount && i < r.lines.size(); ++i)
        loaded.values[size_t(i)] = r.lines.at(i);
    return loaded;
}

QString saveSettings(const QString& programFolder, const Settings& values)
{
    QStringList lines(values.begin(), values.end());
    lines.append(QString()); // the file ends in an empty line
    const textfile::WriteResult r = textfile::writeLines(settingsPath(programFolder), lines);
    return r.ok ? QString() : r.error;
}

} // namespace brelova::exporting
