#pragma once

#include "access/Rights.h"
#include "access/RightsDatabase.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace brelova {
class UserAdmin;
}

namespace brelova::users {

// brelova-users: creates the rights database Brelova.mdb and manages its users, their rights
// and passwords. Passwords are stored as Argon2id hashes of the scrambled text and never shown.
class UsersTool
{
public:
    // `toolFolder` is the default program folder. Returns the exit code.
    int run(const QStringList& arguments, const QString& toolFolder);

    static QString helpText();
    // "all", "none" or comma-separated right names; nullopt (and *error) for anything else.
    static std::optional<Rights> parseRights(const QString& list, QString* error);
    static QString rightsText(const Rights& rights);

private:
    int init();
    int add(const QString& name, const std::optional<QString>& rightsList);
    int remove(const QString& name);
    int setRights(const QString& name, const QString& rightsList);
    int password(const QString& name);
    int list();

    // nullptr after an error message.
    std::unique_ptr<RightsDatabase> openDatabase();
    // The password typed twice; nullopt after an error message.
    std::optional<std::pair<QString, QString>> typedPassword(UserAdmin& admin, const QString& name);

    void error(const QString& text);
    void say(const QString& text);

    QString m_folder;
};

} // namespace brelova::users
