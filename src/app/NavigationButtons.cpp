#include "app/NavigationButtons.h"

#include "common/CrLf.h"
#include "common/Dialogs.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "store/StoreMessage.h"

#include <QDir>

namespace brelova {

const std::array<NavigationButton, 7>& navigationButtons()
{
    static const std::array<NavigationButton, 7> b = {{
        {QStringLiteral("&Výpožičky"), QStringLiteral("Výpožičky kníh, ...")},
        {QStringLiteral("Export &HTML"), QStringLiteral("Export do HTML")},
        {QStringLiteral("Š&tatistika"), QStringLiteral("Štatistika")},
        {QStringLiteral("Ko&nfig."), QStringLiteral("Konfigurácia kníh, ...")},
        {QStringLiteral("&Uživatelia"), QStringLiteral("Definovanie užívateľov")},
        {QStringLiteral("&Administrácia"), QStringLiteral("Administrácia")},
        {QStringLiteral("K&ONIEC"), QString()},
    }};
    return b;
}

bool navigation::databasesFilled(store::RecordSet& titles, store::RecordSet& borrowers,
                                 Dialogs& dialogs)
{
    bool noTitles = false;
    bool noBorrowers = false;
    try {
        noTitles = titles.recordCount() == 0;
        noBorrowers = borrowers.recordCount() == 0;
    } catch (const store::StoreError& e) {
        dialogs.message(store::storeErrorText(e), Dialogs::Icon::Warning);
        return false;
    }
    if (!noTitles && !noBorrowers)
        return true;
    QString text = QStringLiteral("Nemáš ešte naplnené tieto databázy:") + kCrLf + kCrLf;
    if (noTitles)
        text += QStringLiteral("- konfigurácia titulov") + kCrLf;
    if (noBorrowers)
        text += QStringLiteral("- definovanie užívateľov") + kCrLf;
    dialogs.message(text);
    return false;
}

} // namespace brelova
