/*
 * Gives a statistics test its own fake main window, dated 15.3.2003, and on request a small
 * hand-made library. The add helpers write single rows straight into the title, borrower and loan
 * tables, and fillLibrary() calls them to build one data set in which many rows sit on an edge: a
 * date just outside a period, an unreadable date, a blank, a title or borrower that does not
 * exist. The expected figures depend on the whole set, so one changed row can shift several of
 * them. Dates are kept as text in day.month.year form.
 */
#pragma once

#include "store/Database.h"
#include "support/FakeMainWindow.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace brelova::test {

// A small library whose figures for the school year 2002-2003 are worked out by hand in the
// tests. Null dates are written as a null QVariant.
class StatsFixture : public ::testing::Test
{
protected:
    FakeMainWindow w{QDate(2003, 3, 15)};

    void SetUp() override { w.setWorkDate(QDate(2003, 3, 15)); }

    // The bound values follow the column list, not the parameter order, so a new column needs its
    // place in both. The dates go in as given, which lets the tests store text that is no date.
    void addTitle(qint64 id, int typ, const QString& titul, const QString& autor,
                  const QString& kod, const QVariant& nadob, const QVariant& vyrad,
                  const QString& kodCD = {}, const QString& cislo = {})
    {
        w.titlesDb().exec(
            QStringLiteral("INSERT INTO Knihy (ID, Typ, Titul, TitulCislo, Autor, Kod, KodCD, "
                           "DatumNadob, DatumVyrad) VALUES (?,?,?,?,?,?,?,?,?)"),
            {qlonglong(id), typ, titul, cislo, autor, kod, kodCD, nadob, vyrad});
    }
    // The column name U-Z-I needs its quotes, as SQL would otherwise read the hyphens as minus
    // signs.
    void addBorrower(const QString& rc, const QString& uzi, const QString& trieda,
                     const QString& prihlas, const QString& vyrad)
    {
        w.borrowersDb().exec(
            QStringLiteral("INSERT INTO Uzivatelia (RC, Meno, Priezvisko, Skola, Trieda, "
                           "\"U-Z-I\", Popis, DatPrihlas, DatVyrad) VALUES (?,?,?,?,?,?,?,?,?)"),
            {rc, QStringLiteral("Meno"), QString(QStringLiteral("Priezvisko ") + rc),
             QStringLiteral("ZSŠ"), trieda, uzi, QStringLiteral(" "), prihlas, vyrad});
    }
    // Returned "0" marks a loan still out. The title id is not checked against Knihy. The default
    // title text differs from every title there, so a list that shows the real name must have
    // looked it up by id.
    void addLoan(const QString& rc, const QString& pozicane, const QString& vratene, qint64 titulId,
                 const QString& titul = QStringLiteral("kópia titulu"))
    {
        w.loansDb().exec(QStringLiteral("INSERT INTO Vypozicky (Titul, TitulID, TitulKod, Typ, "
                                        "Kod1, RC, Pozicane, Vratene, KtoPozical) "
                                        "VALUES (?, ?, '0-1', 0, '0-1', ?, ?, ?, 'x')"),
                         {titul, qlonglong(titulId), rc, pozicane, vratene});
    }

    // The school year 2002-2003: the first year 2002, the second 2003, the school year from
    // 1.9.2002 to 30.6.2003.
    void fillLibrary()
    {
        const QVariant none;
        // id, type, title, author, code, acquired, discarded
        addTitle(1, 0, QStringLiteral("Dom v stráni"), QStringLiteral("Kukučín, Martin"),
                 QStringLiteral("0-1"), QStringLiteral("15.1.2003"), none); // January, 2nd year
        addTitle(2, 0, QStringLiteral("Maco Mlieč"), QStringLiteral("Ondrejov, Ľudo"),
                 QStringLiteral("0-2"), QStringLiteral("10.12.2002"), none); // December, 1st
        addTitle(3, 1, QStringLiteral("Angličtina hrou"), QStringLiteral("Nová, Jana"),
                 QStringLiteral("0-3"), QStringLiteral("20.3.2002"), none,
                 QStringLiteral("CD-3")); // March of the first year: last school year
        addTitle(4, 2, QStringLiteral("Zvuky lesa"), QString(), QString(), QString(), none);
        addTitle(5, 3, QStringLiteral("Zmena"), QString(), QString(), none, none);
        // Acquired and discarded within the school year, so it counts on both sides but is not in
        // use.
        addTitle(6, 0, QStringLiteral("Jánošík"), QStringLiteral("Hečko, F."),
                 QStringLiteral("0-6"), QStringLiteral("5.9.2002"), QStringLiteral("20.2.2003"));
        addTitle(7, 4, QStringLiteral("Rebelka"), QString(), QString(), QStringLiteral("1.7.2003"),
                 none); // July: a calendar year, no school year
        addTitle(8, 0, QStringLiteral("Bez dátumu"), QString(), QStringLiteral("0-8"),
                 QStringLiteral("nevie sa"), none);
        // There is no 31.2., so the title counts as discarded but falls in no year, and its date
        // is unreadable.
        addTitle(9, 1, QStringLiteral("Staré CD"), QString(), QStringLiteral("0-9"),
                 QStringLiteral("1.1.2000"), QStringLiteral("31.2.2003"));
        addTitle(10, 3, QStringLiteral("Starý časopis"), QString(), QString(),
                 QStringLiteral("3.3.2001"), QStringLiteral("30.6.2002"));
        // Two unreadable dates on one title add one to the unreadable count, not two: titles 8, 9
        // and 11 give 3.
        addTitle(11, 0, QStringLiteral("Poškodený"), QString(), QString(), QStringLiteral("xx"),
                 QStringLiteral("yy"));

        // rc, U-Z-I, class, joined, discarded
        addBorrower(QStringLiteral("B1"), QStringLiteral("Z"), QStringLiteral("1.A"),
                    QStringLiteral("1.9.2001"), QStringLiteral(" "));
        addBorrower(QStringLiteral("B2"), QStringLiteral("Z"), QStringLiteral("2.B"),
                    QStringLiteral("3.9.2002"), QStringLiteral(" "));
        addBorrower(QStringLiteral("B3"), QStringLiteral("U"), QStringLiteral(" "),
                    QStringLiteral("1.9.1999"), QStringLiteral("15.1.2002"));
        addBorrower(QStringLiteral("B4"), QStringLiteral("I"), QStringLiteral(" "),
                    QStringLiteral("10.2.2003"), QStringLiteral("20.5.2003"));
        addBorrower(QStringLiteral("B5"), QStringLiteral("Z"), QStringLiteral("1.A"),
                    QStringLiteral("2.9.2003"), QStringLiteral(" "));
        addBorrower(QStringLiteral("B6"), QStringLiteral("Z"), QStringLiteral("1.A"),
                    QStringLiteral("kedysi"), QStringLiteral(" "));
        // Padded and in lower case, yet counted as a teacher; the blank dates do not count as
        // unreadable.
        addBorrower(QStringLiteral("B7"), QStringLiteral(" u "), QStringLiteral(" "),
                    QStringLiteral(" "), QStringLiteral(" "));

        // rc, lent, returned, title id
        addLoan(QStringLiteral("B1"), QStringLiteral("10.9.2002"), QStringLiteral("0"), 1);
        addLoan(QStringLiteral("B1"), QStringLiteral("15.1.2003"), QStringLiteral("20.1.2003"), 1);
        addLoan(QStringLiteral("B2"), QStringLiteral("1.10.2002"), QStringLiteral("0"), 2);
        addLoan(QStringLiteral("B3"), QStringLiteral("5.5.2002"), QStringLiteral("10.5.2002"), 3);
        addLoan(QStringLiteral("B7"), QStringLiteral("3.3.2003"), QStringLiteral("0"), 1);
        // One day after the school year ends, so only the calendar year 2003 counts it.
        addLoan(QStringLiteral("B4"), QStringLiteral("1.7.2003"), QStringLiteral("2.7.2003"), 2);
        addLoan(QStringLiteral("999999/9999"), QStringLiteral("2.6.2003"), QStringLiteral("0"), 99,
                QStringLiteral("Stratený titul"));
        addLoan(QStringLiteral("B2"), QStringLiteral("zlý dátum"), QStringLiteral("0"), 1);
        // The trailing space keeps this loan out of the open ones, which number 5 and not 6, while
        // its lending date still counts.
        addLoan(QStringLiteral("B6"), QStringLiteral("16.1.2003"), QStringLiteral("0 "), 1);
    }
};

} // namespace brelova::test
