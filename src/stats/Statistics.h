#pragma once

#include "stats/Figures.h"

namespace brelova::store {
class Database;
}

namespace brelova::stats {

// The figures of the panels "Tituly", "Užívatelia" and "Výpožičky".
struct Figures
{
    TitleFigures titles;
    BorrowerFigures borrowers;
    LoanFigures loans;
};

// Reads the figures of the three panels: one streamed query over each table, counted in one
// pass (the page's title walk and the borrower and loan counts it leaves to us give the same
// result); a large table of titles or loans is read in parts of at least rowsPerPart rows on
// several threads. Throws store::StoreError.
Figures readFigures(store::Database& titles, store::Database& borrowers, store::Database& loans,
                    const Period& period, qint64 rowsPerPart = 20000);

// The panel " Jednotlivé výpožičky ": one pass over the loans, the borrowers' classes, and the
// most lent titles read by their ids. Throws store::StoreError.
LoanDetail readLoanDetail(store::Database& titles, store::Database& borrowers,
                          store::Database& loans, const Period& period);

// The titles acquired or discarded in the school year, in date order. Throws store::StoreError.
QVector<TitleLine> readTitleLines(store::Database& titles, const Period& period, TitleList which);

} // namespace brelova::stats
