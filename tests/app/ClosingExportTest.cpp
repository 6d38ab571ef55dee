// Closing the main window exports the catalogue through a freshly opened export page.

#include "AppFixture.h"

#include <QPushButton>

namespace brelova::test {

namespace {

const QByteArray kMarker = "<!-- Export MOVA HTML -->";

} // namespace

TEST_F(AppTest, ClosingExportsAtTheExportPagesLoadingAndActivation)
{
    auto main = startedMain();
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("9203031234"), QStringLiteral("Horváth"));
    dialogs.clear();
    // No settings file yet: the page makes it with the defaults, which name no template, so
    // each of the two exports says so.
    main->cmd(6)->click();
    EXPECT_EQ(dialogs.messages(),
              QStringList(2, QStringLiteral("Nemáš definovanú šablónu, resp. cieľovú cestu.")));
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("ExportHTML.inf"))),
              QByteArray("zadaj cestu\r\nzadaj cestu\r\n#FFFFFF\r\n#CCCCCC\r\n#000000\r\n"
                         "#000000\r\n2\r\n1\r\n1\r\n\r\n"));
}

TEST_F(AppTest, ClosingWritesThePagesWithTheStoredSettings)
{
    auto main = startedMain();
    addTitle(main->Data1(), QStringLiteral("Kukučín: Dom v stráni"));
    addBorrower(main->Data4(), QStringLiteral("9203031234"), QStringLiteral("Horváth"));
    const QString web = folder.rootPath() + QStringLiteral("web/");
    QDir().mkpath(web);
    writeBytes(web + QStringLiteral("sablona.htm"), kMarker + "\r\n");
    writeBytes(web + QStringLiteral("index.htm"), "\r\n");
    const QByteArray settings = (web + QStringLiteral("sablona.htm\r\n") + web +
                                 QStringLiteral("index.htm\r\n#FFFFFF\r\n#CCCCCC\r\n#000000\r\n"
                                                "#000000\r\n2\r\n1\r\n1\r\n\r\n"))
                                    .toUtf8();
    writeBytes(folder.file(QStringLiteral("ExportHTML.inf")), settings);
    dialogs.clear();
    main->close();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(readBytes(web + QStringLiteral("index.htm")).contains("Dom v str"));
    EXPECT_TRUE(readBytes(web + QStringLiteral("movapopis.htm")).contains("Dom v str"));
    EXPECT_TRUE(readBytes(web + QStringLiteral("movaper.htm")).contains("<Tbody>"));
    // The page's unload kept the settings as they were.
    EXPECT_EQ(readBytes(folder.file(QStringLiteral("ExportHTML.inf"))), settings);
}

} // namespace brelova::test
