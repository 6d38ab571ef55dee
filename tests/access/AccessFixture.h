#pragma once

#include "access/Hesla.h"
#include "access/Rights.h"
#include "support/TempProgramFolder.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class QWidget;

namespace brelova::test {

// A program folder with the default password table and, on request, a rights database.
class RightsFolder
{
public:
    explicit RightsFolder(bool withTable = true);

    QString path() const { return m_folder.path(); }
    QString file(const QString& name) const { return m_folder.file(name); }
    QString dbPath() const { return m_folder.file(QStringLiteral("Brelova.mdb")); }
    QString tablePath() const { return m_folder.file(QStringLiteral("Hesla.inf")); }

    void installDefaultTable();
    void createRightsDatabase();
    // Adds a record the way the family's administration program may have written it: `heslo`
    // as given (null, a scrambled text or a hash), the six rights as given (null, 0, -1, 1).
    void addRecord(const QVariant& name, const QVariant& heslo, const QVariantList& rights);
    // The same with an Argon2id hash (minimum limits) of the password as the tool stores it.
    void addHashedUser(const QString& name, const QString& password, const Rights& rights);
    // A legacy record: the scrambled text itself.
    void addLegacyUser(const QString& name, const QString& scrambled, const Rights& rights);

    const Hesla& table() const;

private:
    TempProgramFolder m_folder{false};
};

// The default table shipped in the program folder.
QString defaultTablePath();

// Types text into a widget as key events carrying the characters (Slovak letters too).
void typeText(QWidget* w, const QString& text);

QVariantList rightsValues(const Rights& rights);

} // namespace brelova::test
