/*
 * Counts the records of the title and borrower tables before a page that needs both, and tells the
 * user through the state's dialogs what stands in the way.
 */
#include "common/FilledTables.h"

#include "common/CrLf.h"
#include "common/Dialogs.h"
#include "common/MainWindowState.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

namespace brelova {

void reportUnreadableDatabase(MainWindowState& state, const store::StoreError& e)
{
    state.dialogs().message(store::storeErrorText(e), Dialogs::Icon::Warning);
}

bool titlesAndBorrowersFilled(MainWindowState& state)
{
    bool noTitles = false;
    bool noBorrowers = false;
    try {
        // Both counts share one try, so a table that cannot be read ends the check with the
        // store's sentence and is not reported as empty.
        noTitles = state.Data1().recordCount() == 0;
        noBorrowers = state.Data4().recordCount() == 0;
    } catch (const store::StoreError& e) {
        reportUnreadableDatabase(state, e);
        return false;
    }
    if (!noTitles && !noBorrowers)
        return true;
    QString text = QStringLiteral("Nemáš ešte naplnené tieto databázy:") + kCrLf + kCrLf;
    if (noTitles)
        text += QStringLiteral("- konfigurácia titulov") + kCrLf;
    if (noBorrowers)
        text += QStringLiteral("- definovanie užívateľov") + kCrLf;
    state.dialogs().message(text);
    return false;
}

} // namespace brelova
