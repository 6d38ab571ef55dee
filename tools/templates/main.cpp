// brelova-templates FOLDER: writes Sablona_Knihy.mdb, Sablona_KnUziv.mdb and
// Sablona_KnVyp.mdb, the empty library databases the program copies on first start, into
// FOLDER. Each file is made under a temporary name, checked and renamed over the old one, so
// the folder never holds half a template.

#include "store/Schema.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

using namespace brelova::store;

int main(int argc, char** argv)
{
    if (argc != 2 || QByteArray(argv[1]).startsWith('-')) {
        std::fprintf(stderr, "usage: brelova-templates FOLDER\n"
                             "Writes the empty database templates Sablona_*.mdb into FOLDER.\n");
        return 2;
    }
    const QString folder = QDir::cleanPath(QFile::decodeName(argv[1]));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "brelova-templates: cannot create %s\n", argv[1]);
        return 1;
    }
    QDir dir(folder);
    for (DbKind kind : {DbKind::Titles, DbKind::Borrowers, DbKind::Loans}) {
        const QString name = databaseDef(kind).templateFileName;
        // Temporary files of an interrupted earlier run.
        for (const QString& stale :
             dir.entryList({name + QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden))
            dir.remove(stale);
        try {
            createDatabaseFile(kind, dir.filePath(name), true);
        } catch (const StoreError& e) {
            std::fprintf(stderr, "brelova-templates: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
