#pragma once

#include "common/TextFile.h"

#include <QString>
#include <optional>

namespace brelova::store {
class DataFiles;
}

namespace brelova {

// The settings of the administration page, kept in Admin.inf of the data files (Windows-1250
// lines key=value): the loan period, the library's name and the folder backups go to. A missing
// file, a missing key or a value that does not fit gives the default, so a data folder from
// before the page existed works as it always did.
struct AdminSettings
{
    static constexpr int kDefaultLoanDays = 10;
    static constexpr int kMinLoanDays = 1;
    static constexpr int kMaxLoanDays = 365;

    int loanDays = kDefaultLoanDays;
    QString libraryName;
    // Where backups go; empty means the folder Zaloha next to the data folder.
    QString backupFolder;

    static QString fileName() { return QStringLiteral("Admin.inf"); }
    // The file in a data folder (ending in '/') that keeps its text files itself.
    static QString path(const QString& dataPath) { return dataPath + fileName(); }

    static AdminSettings read(store::DataFiles& files);
    // Replaces the file whole through the safe-save path; the old file stays as it was when
    // anything fails.
    textfile::WriteResult write(store::DataFiles& files) const;

    // A loan period as typed: a whole number from 1 to 365, blanks around it allowed.
    static std::optional<int> parseLoanDays(const QString& text);
};

// The number of days from lending to the due date (10 unless the administration page set
// another): every due date is Pozicane plus this.
int loanDays(store::DataFiles& files);

} // namespace brelova
