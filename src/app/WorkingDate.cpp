#include "app/WorkingDate.h"

#include "common/Clock.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brelova::workdate {

QString changeDateFile(const QString& programFolder)
{
    return programFolder + QStringLiteral("changedate.inf");
}

QDate settle(const QString& programFolder, const Clock& clock, Dialogs& dialogs)
{
    const QString path = changeDateFile(programFolder);
    const QDate today = clock.today();
    if (!QFileInfo(path).isFile())
        return today;

    const textfile::ReadResult file = textfile::read(path, /*keepEmpty=*/true);
    // dates::parse takes d.M.yyyy as the program writes it, also with '/' or '-' between the
    // parts, two-digit years and the ISO form yyyy-mm-dd.
    const std::optional<QDate> stored =
        file.ok && !file.lines.isEmpty() ? dates::parse(file.lines.first()) : std::nullopt;
    if (!stored) {
        dialogs.message(QStringLiteral("V súbore ") + QDir::toNativeSeparators(path) +
                            QStringLiteral(" nie je platný dátum.") + QStringLiteral("\r\n") +
                            QStringLiteral("Súbor sa zmaže a program použije dnešný dátum."),
                        Dialogs::Icon::Warning);
        QFile::remove(path);
        return today;
    }
    if (dates::schoolYear(today) == dates::schoolYear(*stored)) {
        QFile::remove(path);
    } else if (!dialogs.ask(QStringLiteral("Naposledy bol zmenený školský rok.") +
                            QStringLiteral("\r\n") + QStringLiteral("Mám používať dátum ") +
                            dates::text(*stored) + QStringLiteral(" aj nabudúce?"))) {
        QFile::remove(path);
    }
    return *stored;
}

bool store(const QString& programFolder, const QString& dateText)
{
    return textfile::writeLines(changeDateFile(programFolder), {dateText}).ok;
}

} // namespace brelova::workdate
