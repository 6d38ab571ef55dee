/*
 * Runs the built users tool as a separate process and checks its exit code, its output and the
 * database it leaves behind. Passwords go in through standard input, and the result is read back
 * by opening the file anew after the tool has ended. One test carries a user created by the tool
 * on to the login window, to show that both treat the password alike. Others cover wrong command
 * lines, unusable files, two tools running at once and leftovers of an interrupted init.
 */
#include "AccessFixture.h"

#include "access/PasswordHash.h"
#include "access/RightsDatabase.h"
#include "access/frmPass.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace brelova {
namespace {

// A code of -1 means that no result was filled in and -2 that the tool crashed, so neither can be
// taken for the tool's own 0, 1 or 2.
struct ToolRun
{
    int code = -1;
    QString out, err;
};

// Runs the built tool on the folder with the given standard input (not a terminal).
ToolRun runTool(const QString& folder, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.setProgram(QStringLiteral(BRELOVA_USERS_TOOL));
    p.setArguments(QStringList{QStringLiteral("--folder"), folder} + args);
    p.start();
    EXPECT_TRUE(p.waitForStarted());
    // QProcess buffers the input and closes the channel only after it is written, so the tool gets
    // the whole text and then the end of input. Without the close, a tool waiting for another line
    // would hang.
    p.write(input);
    p.closeWriteChannel();
    // A guard against a hanging tool, not a measure of speed.
    EXPECT_TRUE(p.waitForFinished(120000));
    ToolRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The folder starts with a password table but no database. Each test makes one with the tool's
// init or with createRightsDatabase, or leaves it out on purpose.
class UsersTool : public ::testing::Test
{
protected:
    ToolRun tool(const QStringList& args, const QByteArray& input = {})
    {
        return runTool(f.path(), args, input);
    }
    // Opens the file anew on each call and closes it before returning, so the answer is what the
    // tool left on disk and no connection is open during the next run.
    std::vector<RightsDatabase::User> stored()
    {
        RightsDatabase db(f.dbPath(), store::Database::Mode::ForeignReadOnly);
        return db.users();
    }

    test::RightsFolder f;
};

TEST_F(UsersTool, InitCreatesAnEmptyRightsDatabaseOnce)
{
    ToolRun r = tool({QStringLiteral("init")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(stored().empty());
    // Kept as bytes, so that the second init is shown to leave the existing file exactly as it was
    // and not merely to fail.
    const QByteArray before = test::readBytes(f.dbPath());
    r = tool({QStringLiteral("init")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("už existuje"))) << r.err.toStdString();
    EXPECT_EQ(test::readBytes(f.dbPath()), before);
}

TEST_F(UsersTool, AddStoresAHashOfTheScrambledPasswordAndTheLoginAcceptsIt)
{
    ASSERT_EQ(tool({QStringLiteral("init")}).code, 0);
    // The password is given twice, one line each, as the tool asks for a repetition. Rights are
    // given by name in a comma-separated list.
    ToolRun r = tool({QStringLiteral("add"), QStringLiteral("Jana Nová"),
                      QStringLiteral("--rights"), QStringLiteral("vypozicky,statistika")},
                     "Kniha7ž\nKniha7ž\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Only the ASCII part is looked for, so the check does not depend on how the ž would be
    // printed.
    EXPECT_FALSE(r.out.contains(QStringLiteral("Kniha7")));
    EXPECT_FALSE(r.err.contains(QStringLiteral("Kniha7")));

    const auto users = stored();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, QStringLiteral("Jana Nová"));
    const QString heslo = users[0].heslo.toString();
    // The tool hashes with the program's full limits, unlike the records that the test folder adds
    // with the minimum ones.
    EXPECT_TRUE(heslo.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")))
        << heslo.toStdString();
    EXPECT_FALSE(heslo.contains(f.table().scramble(QStringLiteral("Kniha7ž"))));
    // vypozicky is the first right and statistika the third, hence true at positions 0 and 2.
    EXPECT_EQ(users[0].rights, (Rights{true, false, true, false, false, false}));

    // The login window takes the password in any letter case.
    test::ScriptedDialogs dialogs;
    std::vector<QString> opened;
    // The callback stands in for the program's main part: it notes who was let in and reports
    // success.
    frmPass w(f.path(), dialogs, [&](const QString& u, const Rights&) {
        opened.push_back(u);
        return true;
    });
    ASSERT_TRUE(w.start());
    // The only user is already selected, so the test just has to type the password.
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Jana Nová"));
    // The ASCII letters are typed as capitals, but ž as it was set, because accented letters keep
    // their case.
    test::typeText(w.TextPassword1, QStringLiteral("KNIHA7ž"));
    QTest::keyClick(w.TextPassword1, Qt::Key_Return);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("Jana Nová")});
}

TEST_F(UsersTool, RightsListRemoveAndPassword)
{
    ASSERT_EQ(tool({QStringLiteral("init")}).code, 0);
    // Eva is added first and Ivan second; the indexes 0 and 1 below rely on this stored order.
    ASSERT_EQ(tool({QStringLiteral("add"), QStringLiteral("Eva")}, "prva1\nprva1\n").code, 0);
    ASSERT_EQ(tool({QStringLiteral("add"), QStringLiteral("Ivan")}, "druhe2\ndruhe2\n").code, 0);
    // A user added without --rights has none.
    EXPECT_EQ(stored()[0].rights, Rights{});

    struct Case
    {
        QString list;
        Rights rights;
    };
    // Each list replaces the rights left by the case before, which "none" after "all" shows. A
    // blank after the comma and a capital letter are accepted. The last case leaves Ivan with
    // vypozicky alone, and the check of the list output further down counts on that.
    const Case cases[] = {
        {QStringLiteral("all"), {true, true, true, true, true, true}},
        {QStringLiteral("none"), {}},
        {QStringLiteral("export,administracia"), {false, true, false, false, false, true}},
        {QStringLiteral("konfiguracia, uzivatelia"), {false, false, false, true, true, false}},
        {QStringLiteral("Vypozicky"), {true, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool({QStringLiteral("rights"), QStringLiteral("Ivan"), c.list});
        EXPECT_EQ(r.code, 0) << c.list.toStdString() << r.err.toStdString();
        EXPECT_EQ(stored()[1].rights, c.rights) << c.list.toStdString();
        EXPECT_EQ(stored()[0].rights, Rights{}) << "the other user stays as he was";
    }

    // Stored order, rights by name, never a password or its hash.
    ToolRun r = tool({QStringLiteral("list")});
    ASSERT_EQ(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // One line for each user and nothing else, neither a heading nor a total.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Eva\tpráva: žiadne")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Ivan\tpráva: vypozicky")))
        << lines[1].toStdString();
    // The hash prefix is among the texts looked for, so a part of any hash starting with it would
    // be noticed, not only Eva's complete one.
    for (const QString& secret : {QStringLiteral("prva1"), QStringLiteral("druhe2"),
                                  QStringLiteral("$argon2id$"), stored()[0].heslo.toString()})
        EXPECT_FALSE(r.out.contains(secret) || r.err.contains(secret)) << secret.toStdString();

    const QString oldHash = stored()[0].heslo.toString();
    r = tool({QStringLiteral("password"), QStringLiteral("Eva")}, "nove3\nnove3\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString newHash = stored()[0].heslo.toString();
    EXPECT_NE(newHash, oldHash);
    const Hesla& t = f.table();
    // The new password must match and the old one must not; a changed hash alone would not prove
    // it, since a new salt changes the hash of the same password too.
    EXPECT_EQ(checkPassword(newHash, scrambledPassword(t, QStringLiteral("nove3"))),
              PasswordCheck::Match);
    EXPECT_EQ(checkPassword(newHash, scrambledPassword(t, QStringLiteral("prva1"))),
              PasswordCheck::Mismatch);

    r = tool({QStringLiteral("remove"), QStringLiteral("Eva")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // With Eva gone, Ivan moves up to index 0.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].name, QStringLiteral("Ivan"));
}

TEST_F(UsersTool, ListMarksLegacyPasswordsWithoutShowingThem)
{
    // The tool's add stores hashes only, so a scrambled password and a missing one have to be
    // written into the file directly.
    f.createRightsDatabase();
    const QString scrambled = f.table().scramble(QStringLiteral("tajomstvo"));
    f.addLegacyUser(QStringLiteral("Starý"), scrambled, {true});
    f.addRecord(QStringLiteral("Nikto"), QVariant(), test::rightsValues({}));
    const ToolRun r = tool({QStringLiteral("list")});
    ASSERT_EQ(r.code, 0);
    EXPECT_FALSE(r.out.contains(scrambled));
    // The fields are separated by tabs: name, rights, and then a remark on the password where
    // there is something to say about it. A null password is reported as missing, a scrambled one
    // as being in the old form.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Starý\tpráva: vypozicky\theslo: v starom")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Nikto\tpráva: žiadne\theslo: chýba")));
}

TEST_F(UsersTool, ErrorsAreSentencesOnStandardErrorWithNonZeroCodes)
{
    // code separates two kinds of failure: 2 for a command line that cannot be understood, 1 for a
    // proper command that was refused.
    struct Case
    {
        const char* what;
        QStringList args;
        QByteArray input;
        int code;
        QString errorPart;
    };
    ASSERT_EQ(tool({QStringLiteral("init")}).code, 0);
    ASSERT_EQ(tool({QStringLiteral("add"), QStringLiteral("Eva")}, "prva1\nprva1\n").code, 0);
    // Taken after Eva was added; each case must leave the file with exactly these bytes.
    const QByteArray before = test::readBytes(f.dbPath());
    // The input decides several cases: "a1\n" ends before the repetition, while "\n\n" gives two
    // empty passwords that agree and are refused for being empty. Removing "eva" fails although
    // "Eva" exists, because names keep their case. The option --rights is refused with a command
    // that has no use for it instead of being ignored.
    const Case cases[] = {
        {"no command", {}, {}, 2, QStringLiteral("Chýba príkaz")},
        {"unknown command", {QStringLiteral("drop")}, {}, 2, QStringLiteral("Neznámy príkaz")},
        {"missing name", {QStringLiteral("add")}, {}, 2, QStringLiteral("nesprávny počet")},
        {"unknown right",
         {QStringLiteral("rights"), QStringLiteral("Eva"), QStringLiteral("vsetko")},
         {},
         2,
         QStringLiteral("Neznáme právo „vsetko“")},
        {"rights option elsewhere",
         {QStringLiteral("remove"), QStringLiteral("Eva"), QStringLiteral("--rights"),
          QStringLiteral("all")},
         {},
         2,
         QStringLiteral("--rights")},
        {"passwords differ",
         {QStringLiteral("add"), QStringLiteral("Ivan")},
         "a1\na2\n",
         1,
         QStringLiteral("Heslá sa nezhodujú")},
        {"password missing",
         {QStringLiteral("add"), QStringLiteral("Ivan")},
         "a1\n",
         1,
         QStringLiteral("Chýba druhé zadanie hesla")},
        {"empty password",
         {QStringLiteral("add"), QStringLiteral("Ivan")},
         "\n\n",
         1,
         QStringLiteral("nesmie byť prázdne")},
        {"existing user",
         {QStringLiteral("add"), QStringLiteral("Eva")},
         "b1\nb1\n",
         1,
         QStringLiteral("už v databáze je")},
        {"blank around the name",
         {QStringLiteral("add"), QStringLiteral(" Eva")},
         "b1\nb1\n",
         1,
         QStringLiteral("medzerou")},
        {"unknown user",
         {QStringLiteral("remove"), QStringLiteral("eva")},
         {},
         1,
         QStringLiteral("Užívateľ „eva“ v databáze nie je")},
        {"unknown user password",
         {QStringLiteral("password"), QStringLiteral("Adam")},
         "c1\nc1\n",
         1,
         QStringLiteral("v databáze nie je")},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_TRUE(r.err.contains(c.errorPart)) << c.what << ": " << r.err.toStdString();
        // A message is either a full sentence or points to the help.
        EXPECT_TRUE(r.err.trimmed().endsWith(u'.') || r.err.contains(QStringLiteral("--help")))
            << c.what;
        EXPECT_EQ(test::readBytes(f.dbPath()), before) << c.what << " changed the file";
    }
}

TEST_F(UsersTool, RefusesFilesItCannotUse)
{
    // No database yet.
    ToolRun r = tool({QStringLiteral("list")});
    // A missing database is an error that tells how to create one; list does not create it by
    // itself.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("príkazom init")));
    // Not a database.
    test::writeBytes(f.dbPath(), QByteArray(1024, 'z'));
    r = tool({QStringLiteral("list")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("nie je databáza"))) << r.err.toStdString();
    // No password table: nothing can be scrambled, nothing is stored.
    QFile::remove(f.dbPath());
    // The unusable file was removed first, because init refuses to replace an existing one.
    ASSERT_EQ(tool({QStringLiteral("init")}).code, 0);
    // Removed only after init, so that the add below fails for lack of the table and not of the
    // database.
    QFile::remove(f.tablePath());
    r = tool({QStringLiteral("add"), QStringLiteral("Eva")}, "x1\nx1\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Hesla.inf"))) << r.err.toStdString();
    EXPECT_TRUE(stored().empty());
    // A folder that does not exist.
    r = runTool(f.path() + QStringLiteral("chyba"), {QStringLiteral("init")});
    // init creates a database but not the folder it is to lie in.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("neexistuje")));
}

TEST_F(UsersTool, HelpNamesEveryCommandAndRight)
{
    const ToolRun r = tool({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    // The help must name the commands, the options, the six rights and the two short forms for
    // giving them.
    for (const char* word : {"init", "add", "remove", "rights", "password", "list", "--rights",
                             "--folder", "vypozicky", "export", "statistika", "konfiguracia",
                             "uzivatelia", "administracia", "all", "none"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(word))) << word;
}

// Two tools adding one name at the same moment: both pass the first look while they wait for
// the password, the check in the write transaction lets only one in.
TEST_F(UsersTool, AddingOneNameFromTwoToolsAtOnceStoresOneUser)
{
    ASSERT_EQ(tool({QStringLiteral("init")}).code, 0);
    // Both tools are started before either gets a password, so neither can finish before the other
    // has begun.
    std::array<QProcess, 2> p;
    for (QProcess& q : p) {
        q.setProgram(QStringLiteral(BRELOVA_USERS_TOOL));
        q.setArguments(
            {QStringLiteral("--folder"), f.path(), QStringLiteral("add"), QStringLiteral("Eva")});
        q.start();
        ASSERT_TRUE(q.waitForStarted());
    }
    // Both are past the first look and wait for their passwords.
    QThread::msleep(700);
    // Only now can the tools go on, and they reach the write close together.
    for (QProcess& q : p) {
        q.write("heslo1\nheslo1\n");
        q.closeWriteChannel();
    }
    std::vector<int> codes;
    QString errors;
    for (QProcess& q : p) {
        ASSERT_TRUE(q.waitForFinished(120000));
        codes.push_back(q.exitCode());
        errors += QString::fromUtf8(q.readAllStandardError());
    }
    // Either tool may win, so the codes are sorted before comparing: one success and one refusal
    // in whichever order.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 1})) << errors.toStdString();
    // The loser must report that the name exists, not a locked file or some other database error.
    EXPECT_TRUE(errors.contains(QStringLiteral("už v databáze je"))) << errors.toStdString();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(UsersTool, InitRemovesTheTemporaryFilesOfAnInterruptedInit)
{
    // Leftovers carry the database's name followed by .tmp- and a suffix; SQLite adds -journal to
    // the name for its rollback journal.
    const QString stale = f.file(QStringLiteral("Brelova.mdb.tmp-0b1e5a1e"));
    const QString staleJournal = stale + QStringLiteral("-journal");
    const QString running = f.file(QStringLiteral("Brelova.mdb.tmp-5ee1a7e5"));
    for (const QString& path : {stale, staleJournal, running})
        test::writeBytes(path, "polovica");
    // All three files were written just now, so two are set back by an hour to look abandoned. The
    // age is what tells them from the third. A file has to be open for setFileTime to work.
    for (const QString& path : {stale, staleJournal}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    const ToolRun r = tool({QStringLiteral("init")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(staleJournal));
    // One just made may belong to an init still running.
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(stored().empty());
}

TEST_F(UsersTool, ListShowsControlCharactersOfANameEscaped)
{
    f.createRightsDatabase();
    // The name holds an escape sequence that clears a terminal, a carriage return that would
    // overwrite the line, and U+202E, which reverses the direction of the text after it.
    f.addRecord(QString(QStringLiteral("Eva\x1b[2J\rMara") + QChar(0x202E) + u'x'), QVariant(),
                test::rightsValues({}));
    const ToolRun r = tool({QStringLiteral("list")});
    ASSERT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Eva\\x1b[2J\\x0dMara\\u202ex\tpráva: žiadne")))
        << r.out.toStdString();
    // Checked separately over the whole output, so a raw control character after the compared
    // beginning would be noticed too.
    EXPECT_FALSE(r.out.contains(QChar(0x1b)));
    EXPECT_FALSE(r.out.contains(QChar(u'\r')));
}

} // namespace
} // namespace brelova
