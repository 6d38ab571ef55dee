/*
 * Keeps a working date that can differ from the clock's date, and carries it from one run to the
 * next in a one-line text file. askChange takes a new date from the user and, when a change of
 * school year ends the run, has store write it. settle reads it back in a later run and decides
 * whether the file stays for the run after that.
 */
#include "app/WorkingDate.h"

#include "common/Clock.h"
#include "common/CrLf.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brelova::workdate {

// The name is joined on as it stands, so programFolder must already end in '/': "/school/Lib01/"
// gives "/school/Lib01/changedate.inf".
QString changeDateFile(const QString& programFolder)
{
    return programFolder + QStringLiteral("changedate.inf");
}

QDate settle(const QString& programFolder, const Clock& clock, Dialogs& dialogs)
{
    const QString path = changeDateFile(programFolder);
    const QDate today = clock.today();
    // Without a stored date the run simply takes the clock's date, with no message.
    if (!QFileInfo(path).isFile())
        return today;

    const textfile::ReadResult file = textfile::read(path, /*keepEmpty=*/true);
    // dates::parse takes d.M.yyyy as the program writes it, also with '/' or '-' between the
    // parts, two-digit years and the ISO form yyyy-mm-dd.
    const std::optional<QDate> stored =
        file.ok && !file.lines.isEmpty() ? dates::parse(file.lines.first()) : std::nullopt;
    // An unreadable file, one with no lines and a first line that is no date all end here.
    if (!stored) {
        dialogs.message(QStringLiteral("V súbore ") + QDir::toNativeSeparators(path) +
                            QStringLiteral(" nie je platný dátum.") + kCrLf +
                            QStringLiteral("Súbor sa zmaže a program použije dnešný dátum."),
                        Dialogs::Icon::Warning);
        QFile::remove(path);
        return today;
    }
    // Both branches decide about the next run alone; the stored date is returned for this one even
    // when its file has just been removed.
    if (dates::schoolYear(today) == dates::schoolYear(*stored)) {
        QFile::remove(path);
    } else if (!dialogs.ask(QStringLiteral("Naposledy bol zmenený školský rok.") + kCrLf +
                            QStringLiteral("Mám používať dátum ") + dates::text(*stored) +
                            QStringLiteral(" aj nabudúce?"))) {
        QFile::remove(path);
    }
    return *stored;
}

bool store(const QString& programFolder, const QString& dateText)
{
    return textfile::writeLines(changeDateFile(programFolder), {dateText}).ok;
}

namespace {

QString badDateText()
{
    return QStringLiteral("Chybný vstupný údaj.") + kCrLf + QStringLiteral("Dátum nebude zmenený.");
}

} // namespace

bool askChange(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QDate current,
               const QString& currentSchoolYear,
               const std::function<void(QDate date, const QString& schoolYear)>& show)
{
    QString shownYear = currentSchoolYear;
    for (;;) {
        const QString today = dates::text(clock.today());
        const std::optional<QString> answer = dialogs.input(
            QStringLiteral("Zadaj aktuálny dátum v tvare: (deň.mesiac.rok)") + kCrLf + today,
            today);
        // dates::parse takes d.M.yyyy, also with '/' or '-' between the parts and blanks around
        // them, two-digit years (00-29 as 2000-2029, 30-99 as 1930-1999) and yyyy-mm-dd.
        const std::optional<QDate> date = answer ? dates::parse(*answer) : std::nullopt;
        // A cancelled input has no date either, so it ends here just like a mistyped one.
        if (!date) {
            dialogs.message(badDateText());
            return false;
        }
        const QString remembered = shownYear;
        show(*date, dates::schoolYear(*date));
        if (dates::schoolYear(*date) == remembered)
            return false;
        if (dialogs.ask(QStringLiteral("Zmenil sa školský rok. ") + kCrLf +
                        QStringLiteral("Parcovať na touto databázou budeš môcť až po "
                                       "znovuspustení programu.") +
                        kCrLf + QStringLiteral("Chceš program teraz ukončiť?"))) {
            if (!store(programFolder, dates::text(*date))) {
                // As the message says: the date stays what it was before the double click.
                dialogs.message(badDateText());
                // Earlier rounds of the loop may have put other dates on the labels, so the values
                // passed in by the caller are restored, not those of the last round.
                show(current, currentSchoolYear);
                return false;
            }
            return true;
        }
        // After a No the labels show the new date beside the old school year, and the loop asks
        // again.
        show(*date, remembered);
        shownYear = remembered;
    }
}

} // namespace brelova::workdate
