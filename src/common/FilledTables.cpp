#include "common/FilledTables.h"

#include "common/Dialogs.h"
#include "common/MainWindowState.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QDir>

namespace brelova {

void reportUnreadableDatabase(MainWindowState& state, const QString& file)
{
    state.dialogs().message(QStringLiteral("Databázu ") + QDir::toNativeSeparators(file) +
                                QStringLiteral(" sa nepodarilo prečítať."),
                            Dialogs::Icon::Warning);
}

bool titlesAndBorrowersFilled(MainWindowState& state)
{
    const QString crLf = QStringLiteral("\r\n");
    bool noTitles = false;
    bool noBorrowers = false;
    try {
        noTitles = state.Data1().recordCount() == 0;
        noBorrowers = state.Data4().recordCount() == 0;
    } catch (const store::StoreError& e) {
        reportUnreadableDatabase(state, e.file());
        return false;
    }
    if (!noTitles && !noBorrowers)
        return true;
    QString text = QStringLiteral("Nemáš ešte naplnené tieto databázy:") + crLf + crLf;
    if (noTitles)
        text += QStringLiteral("- konfigurácia titulov") + crLf;
    if (noBorrowers)
        text += QStringLiteral("- definovanie užívateľov") + crLf;
    state.dialogs().message(text);
    return false;
}

} // namespace brelova
