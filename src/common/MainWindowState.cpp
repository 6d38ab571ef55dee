#include "common/MainWindowState.h"

#include "common/AdminSettings.h"

namespace brelova {

int MainWindowState::loanDays() const
{
    return AdminSettings::read(LabDataPath()).loanDays;
}

QString MainWindowState::libraryName() const
{
    return AdminSettings::read(LabDataPath()).libraryName;
}

} // namespace brelova
