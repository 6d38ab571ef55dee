// brelova-export gives the pages the export page gives, and says why when it cannot.

#include "ExportFixture.h"
#include "common/AdminSettings.h"
#include "common/Cp1250.h"
#include "store/DataFiles.h"

#include <QProcess>
#include <QRegularExpression>

namespace brelova::test {

using namespace exporting;

namespace {

struct ToolRun
{
    // Stays -1 unless the tool ends normally, so a crash differs from the tool's own codes 0, 1
    // and 2.
    int exitCode = -1;
    QString err;
};

// When the fixture's records are on the test server, Databaza.inf points the tool there, as it
// would the program.
void pointToolAtRecords(FakeMainWindow& mw)
{
    // Writes a file into the program folder, so it has to run before a test takes its snapshot.
    if (mw.onServer())
        writeBytes(mw.folder().file(QStringLiteral("Databaza.inf")),
                   "engine=postgresql\r\nconnection=" + mw.serverConnection().toUtf8() + "\r\n");
}

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BRELOVA_EXPORT_TOOL), args);
    // An EXPECT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The tool stamps the pages with the real time, so the time is masked before comparing: "5.3.2003,
// 10:00:00" becomes "5.3.2003, T". The date stays and is still compared.
QString withoutTime(const QByteArray& page)
{
    static const QRegularExpression time(QStringLiteral("(Aktualizované: [0-9.]+, )[0-9:]+"));
    return cp1250::decode(page).replace(time, QStringLiteral("\\1T"));
}

} // namespace

TEST_F(ExportFixture, TheToolWritesThePagesOfThePagesOwnExport)
{
    pointToolAtRecords(mw);
    // Holds characters with a meaning in HTML, and a title below has some that code page 1250
    // lacks; both ways of exporting must treat them alike.
    const qint64 id = addTitle(0, QStringLiteral("Ďuro & spol."), {{"Popis", "<b>"}});
    addTitle(3, QStringLiteral("Zornička"));
    addTitle(1, QStringLiteral("Čaj 日本"));
    addLoan(id, QStringLiteral("Ďuro & spol."), QStringLiteral("1.3.2003"));
    // The tool reads its settings from this file, whereas run() is handed the same ones directly.
    ASSERT_EQ(saveSettings(mw.folder().path(), settings()), QString());
    ASSERT_TRUE(run());
    std::array<QByteArray, kPageCount> own;
    // Kept in memory, because the tool writes over the same three files.
    for (int p = 0; p < kPageCount; ++p)
        own[size_t(p)] = readBytes(pagePath(p));

    // The date matches the fixture's work date; without it the stamps would differ in more than
    // the time.
    const ToolRun r = runTool({QStringLiteral("--folder"), mw.folder().path(),
                               QStringLiteral("--date"), QStringLiteral("5.3.2003")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    for (int p = 0; p < kPageCount; ++p)
        EXPECT_EQ(withoutTime(readBytes(pagePath(p))), withoutTime(own[size_t(p)])) << p;
    // Equal pages could both lack the stamp, so its presence is checked separately.
    EXPECT_TRUE(cp1250::decode(readBytes(pagePath(MainPage)))
                    .contains(QStringLiteral("Aktualizované: 5.3.2003, ")));
}

TEST_F(ExportFixture, TheToolTakesTheAdministrationsLoanPeriod)
{
    pointToolAtRecords(mw);
    const qint64 id = addTitle(0, QStringLiteral("Kniha"));
    addLoan(id, QStringLiteral("Kniha"), QStringLiteral("1.3.2003"));
    ASSERT_EQ(saveSettings(mw.folder().path(), settings()), QString());
    AdminSettings admin;
    admin.loanDays = 21;
    if (mw.onServer()) {
        // Where a workstation of a server library keeps the settings: on the server.
        store::TableFiles onServer(mw.titlesDb(), store::TableFiles::RowLock::ForUpdate);
        ASSERT_TRUE(admin.write(onServer));
    } else {
        ASSERT_TRUE(admin.write(mw.files()));
    }
    const ToolRun r = runTool({QStringLiteral("--folder"), mw.folder().path(),
                               QStringLiteral("--date"), QStringLiteral("5.3.2003")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray main = readBytes(pagePath(MainPage));
    // 1.3.2003 plus the 21 days set above; the default ten days would show as 11.3.2003.
    EXPECT_TRUE(main.contains("22.3.2003"));
    EXPECT_FALSE(main.contains("11.3.2003"));
}

TEST_F(ExportFixture, TheToolReportsOnStandardErrorAndFails)
{
    pointToolAtRecords(mw);
    addTitle(0, QStringLiteral("Kniha"));
    // No settings file: the defaults name no template.
    const QMap<QString, QByteArray> before = allFiles();
    ToolRun r = runTool({QStringLiteral("--folder"), mw.folder().path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu.")))
        << r.err.toStdString();
    // The tool also leaves the settings file missing, unlike the export page, which writes the
    // defaults on first use.
    EXPECT_EQ(allFiles(), before);

    r = runTool({QStringLiteral("--folder"), mw.folder().path(), QStringLiteral("--date"),
                 QStringLiteral("31.2.2003")});
    // February has no 31st: an argument that cannot be used gives 2, while an export that cannot
    // be done gives 1.
    EXPECT_EQ(r.exitCode, 2);
    // The added letters name a folder that does not exist.
    r = runTool({QStringLiteral("--folder"), mw.folder().path() + QStringLiteral("nie")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

} // namespace brelova::test
