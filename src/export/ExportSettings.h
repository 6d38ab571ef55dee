#pragma once

#include <QString>
#include <array>

namespace brelova::exporting {

// The nine settings of the catalogue export, in the order of the settings file's lines.
enum Setting {
    TemplatePath = 0,
    TargetPath = 1,
    FreeBackground = 2,
    LentBackground = 3,
    FreeText = 4,
    LentText = 5,
    TableBorder = 6,
    CellSpacing = 7,
    CellPadding = 8,
};
constexpr int kSettingCount = 9;

using Settings = std::array<QString, kSettingCount>;

// What a new settings file holds.
Settings defaultSettings();

// The settings file ExportHTML.inf of a program folder (ending in '/').
QString settingsPath(const QString& programFolder);

struct LoadedSettings
{
    Settings values;
    bool existed = false; // false: the file was missing and values are the defaults
};

// Reads the first nine lines (empty ones count: a box may be empty); lines the file lacks keep
// their defaults.
LoadedSettings loadSettings(const QString& programFolder);

// Writes the nine lines and one empty line, replacing the file; an empty text on success,
// otherwise why not (naming the file).
QString saveSettings(const QString& programFolder, const Settings& values);

} // namespace brelova::exporting
