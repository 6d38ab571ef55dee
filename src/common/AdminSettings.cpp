/*
 * Keeps the administration settings as key=value lines. Reading starts from the defaults and
 * replaces only what the file supplies, while writing puts out all three keys in place of the old
 * content, so lines with other keys do not survive a save. The free function loanDays() reads the
 * file anew on every call.
 */
#include "common/AdminSettings.h"

namespace brelova {

namespace {

const QString kLoanDays = QStringLiteral("PocetDni");
const QString kLibraryName = QStringLiteral("NazovKniznice");
const QString kBackupFolder = QStringLiteral("PriecinokZalohy");

} // namespace

std::optional<int> AdminSettings::parseLoanDays(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    // Digits only: "+5", "1e2" or "0x10" are not what a librarian means by a number of days.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // An empty text passes the digit loop, and so does a number too long for int; toInt() reports
    // both through ok.
    const int n = t.toInt(&ok);
    if (!ok || n < kMinLoanDays || n > kMaxLoanDays)
        return std::nullopt;
    return n;
}

AdminSettings AdminSettings::read(store::DataFiles& files)
{
    AdminSettings s;
    for (const auto& [key, value] : textfile::readKeyValues(files, fileName())) {
        if (key.compare(kLoanDays, Qt::CaseInsensitive) == 0) {
            // A period that does not parse leaves loanDays as it was: PocetDni=400 alone gives 10.
            if (const auto days = parseLoanDays(value))
                s.loanDays = *days;
        } else if (key.compare(kLibraryName, Qt::CaseInsensitive) == 0) {
            s.libraryName = value;
        } else if (key.compare(kBackupFolder, Qt::CaseInsensitive) == 0) {
            s.backupFolder = value;
        }
    }
    return s;
}

textfile::WriteResult AdminSettings::write(store::DataFiles& files) const
{
    return textfile::writeLines(files, fileName(),
                                {kLoanDays + u'=' + QString::number(loanDays),
                                 kLibraryName + u'=' + libraryName,
                                 kBackupFolder + u'=' + backupFolder});
}

int loanDays(store::DataFiles& files)
{
    return AdminSettings::read(files).loanDays;
}

} // namespace brelova
