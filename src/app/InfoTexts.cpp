/*
 * Starts from the built-in texts and overwrites those for which the file gives a non-empty value,
 * comparing keys without regard to case. The library's name is not read here.
 */
#include "app/InfoTexts.h"

#include "common/TextFile.h"

namespace brelova {

QString infoFile(const QString& programFolder)
{
    return programFolder + QStringLiteral("Info.inf");
}

InfoTexts readInfoTexts(const QString& programFolder)
{
    InfoTexts t;
    for (const auto& [key, value] : textfile::readKeyValues(infoFile(programFolder))) {
        if (value.isEmpty())
            continue;
        if (key.compare(QLatin1String("Nazov"), Qt::CaseInsensitive) == 0) {
            t.familyName = value;
        } else if (key.compare(QLatin1String("Adresa"), Qt::CaseInsensitive) == 0) {
            t.address = value;
        } else if (key.startsWith(QLatin1String("Zlozka"), Qt::CaseInsensitive)) {
            bool ok = false;
            // Zlozka3 sets index 2; Zlozka7 is out of range for six components and Zlozkax is no
            // number, so both are ignored.
            const int n = key.mid(6).toInt(&ok);
            if (ok && n >= 1 && n <= t.components.size())
                t.components[n - 1] = value;
        }
    }
    return t;
}

} // namespace brelova
