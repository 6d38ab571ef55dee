/*
 * Writes titles, borrowers and loans straight into the library's databases with SQL, so that a
 * test fixes the records before a page reads them. IDs link the steps: the one from addTitle goes
 * into addLoan, and the one from addLoan into loanField, which reads a single column back. The
 * defaults describe an ordinary record, so a call names just what matters to its case.
 */
#pragma once

#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/FakeMainWindow.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace brelova::test {

// Records of the three library files for the loan tests.
struct LoansData
{
    // Held by reference, so the window must outlive this object.
    FakeMainWindow& w;

    // A title of type `typ` with the codes given; returns its ID.
    qint64 addTitle(int typ, const QString& titul, const QVariant& kod = {},
                    const QVariant& kodCD = {}, const QVariant& kodCas = {},
                    const QVariant& autor = QStringLiteral(""), const QVariant& datumVyrad = {},
                    const QVariant& zaner = QStringLiteral("román"),
                    const QVariant& datum = QStringLiteral("1.9.2001"))
    {
        w.titlesDb().exec(
            QStringLiteral("INSERT INTO Knihy (Typ, Titul, Autor, Kod, KodCD, KodCas, "
                           "DatumNadob, Zaner, DatumVyrad) VALUES (?, ?, ?, ?, ?, ?, "
                           "?, ?, ?)"),
            {typ, titul, autor, kod, kodCD, kodCas, datum, zaner, datumVyrad});
        // The ID is read back as the highest in the table, which is the new row's as long as IDs
        // grow and nothing else inserts in between.
        return w.titlesDb().scalar(QStringLiteral("SELECT max(ID) FROM Knihy")).toLongLong();
    }

    // A blank datVyrad keeps the borrower on the loans page; a date there takes the person off it.
    void addBorrower(const QString& rc, const QString& meno, const QString& priezvisko,
                     const QString& datVyrad = QStringLiteral(" "),
                     const QString& uzi = QStringLiteral("Z"))
    {
        w.borrowersDb().exec(QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, Skola, "
                                            "Trieda, \"U-Z-I\", Popis, DatPrihlas, DatVyrad) "
                                            "VALUES (?, ?, ?, ' ', ' ', ?, ' ', '1.9.2002', ?)"),
                             {rc, meno, priezvisko, uzi, datVyrad});
    }

    // A loan record as lending writes it; returns its ID.
    qint64 addLoan(qint64 titleId, const QString& rc, int typ, const QVariant& kod1,
                   const QVariant& kod2 = {}, const QString& vratene = QStringLiteral("0"),
                   const QString& pozicane = QStringLiteral("1.10.2003"),
                   const QString& titul = QStringLiteral("T"),
                   const QString& kto = QStringLiteral("knihovnik"))
    {
        // One code stands alone, as "K-1"; two are joined, as "C-2, CD-2", the form that lending
        // stores in TitulKod.
        const QString kod =
            kod2.isNull() ? kod1.toString() : kod1.toString() + u", " + kod2.toString();
        w.loansDb().exec(
            QStringLiteral("INSERT INTO Vypozicky (Titul, TitulID, TitulKod, Typ, Kod1, "
                           "Kod2, RC, Pozicane, Vratene, KtoPozical) VALUES (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?)"),
            {titul, titleId, kod, typ, kod1, kod2, rc, pozicane, vratene, kto});
        return w.loansDb().scalar(QStringLiteral("SELECT max(ID) FROM Vypozicky")).toLongLong();
    }

    QVariant loanField(qint64 id, const QString& field)
    {
        // A column name cannot be a bound parameter, so it goes into the text, in quotes.
        return w.loansDb().scalar(QStringLiteral("SELECT \"") + field +
                                      QStringLiteral("\" FROM Vypozicky WHERE ID = ?"),
                                  {id});
    }
    int loanCount()
    {
        // Returned loans count too, as they stay in the table.
        return w.loansDb().scalar(QStringLiteral("SELECT count(*) FROM Vypozicky")).toInt();
    }
};

} // namespace brelova::test
