/*
 * Answers each request for loan days or library name through AdminSettings::read(), keeping no
 * copy here.
 */
#include "common/MainWindowState.h"

#include "common/AdminSettings.h"

namespace brelova {

int MainWindowState::loanDays() const
{
    return AdminSettings::read(files()).loanDays;
}

QString MainWindowState::libraryName() const
{
    return AdminSettings::read(files()).libraryName;
}

} // namespace brelova
