/*
 * Parses the command line of a user administration tool and carries out one command on the rights
 * database in the program folder. run() separates options from positional arguments, checks them
 * against a table of commands and calls the matching method, whose return value becomes the exit
 * code. Commands that need an existing database get it from openDatabase(), and changes to users
 * go through UserAdmin, whose Result carries the text to print on refusal. run() sets m_folder
 * before any command starts, because the database path is built from it. Errors go to standard
 * error and results to standard output.
 */
#include "tools/users/UsersTool.h"

#include "access/PasswordHash.h"
#include "access/RightsDatabase.h"
#include "access/UserAdmin.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "tools/users/PasswordPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace brelova::users {

namespace {

// The names of the rights on the command line, in button order.
const QStringList kRightNames{QStringLiteral("vypozicky"),  QStringLiteral("export"),
                              QStringLiteral("statistika"), QStringLiteral("konfiguracia"),
                              QStringLiteral("uzivatelia"), QStringLiteral("administracia")};

// Usage is for mistakes in the command line, including a bad rights list; Failed is for a correct
// command that could not be carried out.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

QString quote(const QString& s)
{
    return QStringLiteral("„") + s + QStringLiteral("“");
}

// Describes only the form of the stored value, never its text. Null is tested before the
// conversion to a string, because a null variant converts to an empty string too and the two
// states have different messages. Non-empty text that isArgon2idHash() does not recognise is
// reported as the old readable form.
QString passwordState(const QVariant& heslo)
{
    if (heslo.isNull())
        return QStringLiteral("heslo: chýba");
    const QString h = heslo.toString();
    if (h.isEmpty())
        return QStringLiteral("heslo: prázdne");
    if (isArgon2idHash(h))
        return QStringLiteral("heslo: chránené (Argon2id)");
    return QStringLiteral("heslo: v starom, čitateľnom tvare (nastav nové príkazom password)");
}

// A name written by another program may hold control characters that would move the
// terminal's cursor or hide the rest of the line: they are shown as \xNN or \uNNNN.
QString escaped(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        const auto cat = c.category();
        if (cat == QChar::Other_Control || cat == QChar::Other_Format ||
            cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph) {
            out += c.unicode() < 0x100
                       ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

void UsersTool::error(const QString& text)
{
    std::fputs((QStringLiteral("brelova-users: ") + text + u'\n').toUtf8().constData(), stderr);
}

void UsersTool::say(const QString& text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stdout);
}

QString UsersTool::helpText()
{
    return QStringLiteral(
        "Použitie: brelova-users [--folder PRIEČINOK] PRÍKAZ\n"
        "\n"
        "Spravuje užívateľov programu Brelova, ich heslá a prístupové práva v databáze\n"
        "Brelova.mdb. PRIEČINOK je priečinok programu (predvolený je priečinok tohto nástroja).\n"
        "\n"
        "Príkazy:\n"
        "  init                        vytvorí prázdnu databázu prístupových práv Brelova.mdb\n"
        "                              (existujúcu neprepíše)\n"
        "  add MENO [--rights ZOZNAM]  pridá užívateľa; heslo sa zadá dvakrát. Bez --rights\n"
        "                              nemá užívateľ žiadne práva, kým ich nedá príkaz rights.\n"
        "  remove MENO                 odstráni užívateľa\n"
        "  rights MENO ZOZNAM          nastaví práva užívateľa\n"
        "  password MENO               nastaví užívateľovi nové heslo (zadá sa dvakrát)\n"
        "  list                        vypíše užívateľov a ich práva v uloženom poradí\n"
        "                              (heslá nikdy, len to, v akom tvare sú uložené)\n"
        "\n"
        "ZOZNAM je all (všetky práva), none (žiadne) alebo názvy práv oddelené čiarkou:\n"
        "  vypozicky, export, statistika, konfiguracia, uzivatelia, administracia\n"
        "\n"
        "MENO sa porovnáva presne, vrátane veľkých a malých písmen.\n"
        "Heslá sa čítajú z terminálu bez zobrazenia, alebo po jednom riadku zo štandardného\n"
        "vstupu, keď ten nie je terminál. Na zakódovanie hesla treba tabuľku Hesla.inf\n"
        "z priečinka programu. Ukladá sa len odtlačok hesla (Argon2id), heslo samo nikdy.\n"
        "\n"
        "Návratový kód je 0 pri úspechu, 1 pri chybe a 2 pri nesprávnom použití.\n");
}

// Works on a trimmed, lower-case copy, so case and outer spaces do not matter. The words all and
// none count only as the whole list: "all,export" fails, because all is not among the names of
// single rights.
std::optional<Rights> UsersTool::parseRights(const QString& list, QString* error)
{
    Rights rights{};
    const QString l = list.trimmed().toLower();
    if (l == QLatin1String("all")) {
        rights.fill(true);
        return rights;
    }
    if (l == QLatin1String("none"))
        return rights;
    const QStringList parts = l.split(u',');
    for (const QString& raw : parts) {
        const QString p = raw.trimmed();
        // The position in kRightNames is the index in Rights, so the two orders must stay in step.
        // "export, statistika" sets elements 1 and 2, and a repeated name just sets the same
        // element again.
        const qsizetype i = kRightNames.indexOf(p);
        // Empty parts are kept by split() and match no name, so "export," and an empty list are
        // refused as a whole rather than partly applied.
        if (i < 0) {
            if (error)
                *error = QStringLiteral("Neznáme právo %1. Práva sú all, none alebo názvy "
                                        "oddelené čiarkou: %2.")
                             .arg(quote(p), kRightNames.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        rights[size_t(i)] = true;
    }
    return rights;
}

// Uses the same index pairing as parseRights(). The names are joined by a bare comma, so a
// non-empty result can be given back to parseRights(); the word for no rights cannot.
QString UsersTool::rightsText(const Rights& rights)
{
    QStringList names;
    for (size_t i = 0; i < rights.size(); ++i)
        if (rights[i])
            names << kRightNames[qsizetype(i)];
    return names.isEmpty() ? QStringLiteral("žiadne") : names.join(u',');
}

// Goes through all arguments before acting, so options may stand before or after the command. A
// repeated option keeps its last value.
int UsersTool::run(const QStringList& arguments, const QString& toolFolder)
{
    m_folder = toolFolder;
    QStringList positional;
    std::optional<QString> rightsOption;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Takes both spellings of an option: "--folder=X" yields the text after the equals sign,
        // possibly empty, and "--folder X" yields the next argument. The second form advances i,
        // otherwise the loop would also collect the value as a positional argument. The next
        // argument is taken as it is, even if it begins with two dashes.
        auto value = [&](const QString& option) -> std::optional<QString> {
            if (a.startsWith(option + u'='))
                return a.mid(option.size() + 1);
            if (i + 1 >= arguments.size()) {
                error(QStringLiteral("Za %1 chýba hodnota.").arg(option));
                return std::nullopt;
            }
            return arguments[++i];
        };
        // Help ends the scan at once, before the folder or the command is checked, so it works
        // without a valid program folder.
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            std::fputs(helpText().toUtf8().constData(), stdout);
            return Ok;
        } else if (a == QLatin1String("--folder") || a.startsWith(QLatin1String("--folder="))) {
            const auto v = value(QStringLiteral("--folder"));
            if (!v)
                return Usage;
            m_folder = *v;
        } else if (a == QLatin1String("--rights") || a.startsWith(QLatin1String("--rights="))) {
            rightsOption = value(QStringLiteral("--rights"));
            if (!rightsOption)
                return Usage;
        } else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--")) {
            error(QStringLiteral("Neznáma voľba %1. Pomoc: brelova-users --help").arg(quote(a)));
            return Usage;
        } else {
            positional << a;
        }
    }
    if (positional.isEmpty()) {
        error(QStringLiteral("Chýba príkaz. Pomoc: brelova-users --help"));
        return Usage;
    }
    // Comes before the check of the command name, so a missing folder gives Failed even if the
    // command is unknown as well.
    if (!QFileInfo(m_folder).isDir()) {
        error(QStringLiteral("Priečinok programu %1 neexistuje.").arg(quote(m_folder)));
        return Failed;
    }
    // Taking the command off leaves only its own arguments, which is what the counts in the table
    // refer to: "rights Eva export" leaves two.
    const QString command = positional.takeFirst();
    struct Shape
    {
        const char* name;
        int arguments;
    };
    // A new command needs a row here as well as a branch in the dispatch below; without a branch
    // it would fall through to list().
    static const Shape shapes[] = {{"init", 0},   {"add", 1},      {"remove", 1},
                                   {"rights", 2}, {"password", 1}, {"list", 0}};
    const Shape* shape = nullptr;
    for (const Shape& s : shapes)
        if (command == QLatin1String(s.name))
            shape = &s;
    if (!shape) {
        error(QStringLiteral("Neznámy príkaz %1. Pomoc: brelova-users --help").arg(quote(command)));
        return Usage;
    }
    if (positional.size() != shape->arguments) {
        error(QStringLiteral("Príkaz %1 má nesprávny počet údajov. Pomoc: brelova-users --help")
                  .arg(command));
        return Usage;
    }
    // Refused rather than ignored, so nobody believes that the option had an effect on another
    // command.
    if (rightsOption && command != QLatin1String("add")) {
        error(QStringLiteral("Voľbu --rights má len príkaz add."));
        return Usage;
    }
    // Store errors that leave a command method end here and become a message with exit code 1. A
    // lock held by another program is told apart because trying again later can help.
    try {
        if (command == QLatin1String("init"))
            return init();
        if (command == QLatin1String("add"))
            return add(positional[0], rightsOption);
        if (command == QLatin1String("remove"))
            return remove(positional[0]);
        if (command == QLatin1String("rights"))
            return setRights(positional[0], positional[1]);
        if (command == QLatin1String("password"))
            return password(positional[0]);
        // Only list can be left here, since the table lookup has already turned unknown names
        // away.
        return list();
    } catch (const store::StoreError& e) {
        if (e.isBusy())
            error(QStringLiteral("Databázu %1 má práve zamknutú iný program; nič sa nezmenilo. "
                                 "Skús to znova o chvíľu.")
                      .arg(quote(e.file())));
        else
            error(QStringLiteral("Práca s databázou %1 zlyhala; nič sa nezmenilo (%2).")
                      .arg(quote(e.file()), e.message()));
        return Failed;
    }
}

// The caller owns the returned database. Open errors are reported here, so callers only test for
// null and return Failed without a second message.
std::unique_ptr<RightsDatabase> UsersTool::openDatabase()
{
    const QString path = QDir(m_folder).filePath(RightsDatabase::fileName());
    // Tested before opening so that a missing file gets its own message, which points to the init
    // command.
    if (!QFileInfo(path).isFile()) {
        error(QStringLiteral("Databáza prístupových práv %1 neexistuje. Vytvor ju príkazom init.")
                  .arg(quote(path)));
        return nullptr;
    }
    try {
        return std::make_unique<RightsDatabase>(path, store::Database::Mode::ForeignWritable);
    } catch (const store::OpenError& e) {
        switch (e.reason()) {
        case store::OpenError::Reason::NotADatabase:
        case store::OpenError::Reason::Damaged:
            error(QStringLiteral("Súbor %1 nie je databáza prístupových práv alebo je poškodený.")
                      .arg(quote(path)));
            break;
        case store::OpenError::Reason::WrongSchema:
            error(QStringLiteral("V súbore %1 chýba tabuľka User alebo niektoré jej polia.")
                      .arg(quote(path)));
            break;
        case store::OpenError::Reason::Locked:
            error(QStringLiteral("Súbor %1 má zamknutý iný program. Skús to znova o chvíľu.")
                      .arg(quote(path)));
            break;
        // A database in Access format is not edited by this tool; the message sends the user to
        // the administration program that manages it.
        case store::OpenError::Reason::JetFile:
            error(QStringLiteral("Súbor %1 je databáza Access, ktorú spravuje administrácia "
                                 "MOVA; brelova-users do nej nezapisuje a nič sa nezmenilo. "
                                 "Užívateľov a ich práva v nej mení program administrácie.")
                      .arg(quote(path)));
            break;
        default:
            error(QStringLiteral("Súbor %1 sa nedá otvoriť na zápis.").arg(quote(path)));
            break;
        }
        return nullptr;
    }
}

int UsersTool::init()
{
    const QString path = QDir(m_folder).filePath(RightsDatabase::fileName());
    // exists() rather than isFile(), so a directory with that name stops the creation too.
    // Leftover temporaries are removed only after this test, when a new file is really about to be
    // created.
    if (QFileInfo::exists(path)) {
        error(QStringLiteral("Databáza prístupových práv %1 už existuje; nový súbor sa "
                             "nevytvoril.")
                  .arg(quote(path)));
        return Failed;
    }
    store::removeStaleTemporaries(path);
    store::createDatabaseFile(store::DbKind::Rights, path);
    say(QStringLiteral("Vytvorená databáza prístupových práv %1. Užívateľov pridá príkaz add.")
            .arg(quote(path)));
    return Ok;
}

std::optional<std::pair<QString, QString>> UsersTool::typedPassword(UserAdmin& admin,
                                                                    const QString& name)
{
    // Checked before the first prompt, so the user does not type a password twice only to learn
    // that it cannot be encoded.
    if (UserAdmin::Result r = admin.checkPasswordTable(); !r) {
        error(r.text);
        return std::nullopt;
    }
    const std::optional<QString> first =
        readPassword(QStringLiteral("Heslo pre užívateľa %1: ").arg(quote(name)));
    if (!first) {
        error(QStringLiteral("Chýba heslo (vstup sa skončil); nič sa nezmenilo."));
        return std::nullopt;
    }
    // When standard input is not a terminal, each call takes one line, so a script must supply the
    // password on two consecutive lines.
    const std::optional<QString> second = readPassword(QStringLiteral("Heslo ešte raz: "));
    if (!second) {
        error(QStringLiteral("Chýba druhé zadanie hesla (vstup sa skončil); nič sa nezmenilo."));
        return std::nullopt;
    }
    // The two entries are not compared here; both go on to UserAdmin through the calling command.
    return std::make_pair(*first, *second);
}

// The checks run from cheap to costly: the name and the rights list need no database, the test for
// a new name needs it open, and the password is asked for last. A refusal on any of these checks
// therefore comes before the user has typed anything.
int UsersTool::add(const QString& name, const std::optional<QString>& rightsList)
{
    if (UserAdmin::Result r = UserAdmin::checkName(name); !r) {
        error(r.text);
        return Failed;
    }
    // All rights start as false, which is what a user added without --rights gets.
    Rights rights{};
    if (rightsList) {
        QString why;
        const auto parsed = parseRights(*rightsList, &why);
        if (!parsed) {
            error(why);
            return Usage;
        }
        rights = *parsed;
    }
    auto db = openDatabase();
    if (!db)
        return Failed;
    // Built on the open database; db is declared first and so is destroyed after admin.
    UserAdmin admin(*db, m_folder);
    if (UserAdmin::Result r = admin.checkNewName(name); !r) {
        error(r.text);
        return Failed;
    }
    const auto typed = typedPassword(admin, name);
    if (!typed)
        return Failed;
    if (UserAdmin::Result r = admin.add(name, typed->first, typed->second, rights); !r) {
        error(r.text);
        return Failed;
    }
    say(QStringLiteral("Užívateľ %1 pridaný, práva: %2.").arg(quote(name), rightsText(rights)));
    return Ok;
}

int UsersTool::remove(const QString& name)
{
    auto db = openDatabase();
    if (!db)
        return Failed;
    if (UserAdmin::Result r = UserAdmin(*db, m_folder).remove(name); !r) {
        error(r.text);
        return Failed;
    }
    say(QStringLiteral("Užívateľ %1 odstránený.").arg(quote(name)));
    return Ok;
}

// The list is the complete new set, not an addition: parseRights() starts from all false, so
// "export" alone passes every other right as false. It is parsed before the database is opened, so
// a bad list gives Usage whatever state the file is in.
int UsersTool::setRights(const QString& name, const QString& rightsList)
{
    QString why;
    const auto rights = parseRights(rightsList, &why);
    if (!rights) {
        error(why);
        return Usage;
    }
    auto db = openDatabase();
    if (!db)
        return Failed;
    if (UserAdmin::Result r = UserAdmin(*db, m_folder).setRights(name, *rights); !r) {
        error(r.text);
        return Failed;
    }
    say(QStringLiteral("Užívateľ %1 má práva: %2.").arg(quote(name), rightsText(*rights)));
    return Ok;
}

int UsersTool::password(const QString& name)
{
    auto db = openDatabase();
    if (!db)
        return Failed;
    UserAdmin admin(*db, m_folder);
    // An unknown user is reported before the password prompts appear.
    if (UserAdmin::Result r = admin.checkExisting(name); !r) {
        error(r.text);
        return Failed;
    }
    const auto typed = typedPassword(admin, name);
    if (!typed)
        return Failed;
    if (UserAdmin::Result r = admin.setPassword(name, typed->first, typed->second); !r) {
        error(r.text);
        return Failed;
    }
    say(QStringLiteral("Užívateľ %1 má nové heslo.").arg(quote(name)));
    return Ok;
}

int UsersTool::list()
{
    auto db = openDatabase();
    if (!db)
        return Failed;
    const auto all = db->users();
    // Having no users is a normal result with exit code 0, not an error.
    if (all.empty()) {
        say(QStringLiteral("V databáze nie je žiadny užívateľ."));
        return Ok;
    }
    // One line per user with three fields separated by tabs. Escaping the name keeps a tab or line
    // break inside it from breaking this layout.
    for (const auto& u : all)
        say(escaped(u.name) + QStringLiteral("\tpráva: ") + rightsText(u.rights) + u'\t' +
            passwordState(u.heslo));
    return Ok;
}

} // namespace brelova::users
