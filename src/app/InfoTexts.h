#pragma once

#include <QString>
#include <QStringList>

namespace brelova {

// The family's texts in the about box: its full name, its six components and the address for
// remarks. They belong to the product family, not to this program, so a school can set them in
// the optional file Info.inf next to the program (Windows-1250 lines key=value):
//   Nazov=<full name, without the slashes>   Zlozka1= ... Zlozka6=<component>   Adresa=<address>
// Keys missing from the file, or left empty, keep the neutral defaults below.
struct InfoTexts
{
    QString familyName = QStringLiteral("Modulárny vzdelávací administratívny systém");
    QStringList components = {QStringLiteral("Žiaci"),    QStringLiteral("Učitelia"),
                              QStringLiteral("Rozvrh"),   QStringLiteral("Klasifikácia"),
                              QStringLiteral("Knižnica"), QStringLiteral("Správa")};
    QString address = QStringLiteral("kniznica@skola.sk");
    // The library's name from the administration page; when set, the about box opens with it.
    QString libraryName;
};

QString infoFile(const QString& programFolder);
InfoTexts readInfoTexts(const QString& programFolder);

} // namespace brelova
