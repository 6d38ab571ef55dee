/*
 * Keeps the Qt dialog headers out of the program's sources except for one file. The test walks the
 * source tree, takes the names from the include lines of each source and collects the files that
 * name a dialog header. The one file allowed to include them is then read through the same
 * function, which shows that the search can find something.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The Qt dialog headers included by a source, in the forms a developer would write them.
QStringList dialogIncludes(const QString& path)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])"),
                                            QRegularExpression::MultilineOption);
    // The name must be whole but may follow a slash: QtWidgets/QMessageBox matches,
    // QMessageBoxButton does not.
    static const QRegularExpression dialog(
        QStringLiteral(R"((^|/)(QMessageBox|QInputDialog|QFileDialog|QtWidgets|qmessagebox\.h|)"
                       R"(qinputdialog\.h|qfiledialog\.h)$)"));
    QFile f(path);
    // An unreadable file counts as a find, so it fails the test instead of passing as free of
    // dialogs.
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    const QString text = QString::fromUtf8(f.readAll());
    QStringList found;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1).trimmed();
        if (dialog.match(name).hasMatch())
            found << name;
    }
    return found;
}

TEST(DialogsInclude, OnlyQtDialogsUsesQtDialogHeaders)
{
    const QString src = QStringLiteral(BRELOVA_SOURCE_DIR "/src");
    const QString allowed = QDir(src).filePath(QStringLiteral("common/QtDialogs.cpp"));
    int scanned = 0;
    QStringList offenders;
    for (QDirIterator it(src, {"*.cpp", "*.h", "*.hpp", "*.cc", "*.cxx"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        ++scanned;
        if (QDir::cleanPath(path) == QDir::cleanPath(allowed))
            continue;
        const QStringList found = dialogIncludes(path);
        if (!found.isEmpty())
            offenders << path + QStringLiteral(": ") + found.join(QStringLiteral(", "));
    }
    // A wrong source path would yield no files and so no offenders; this count makes that fail.
    EXPECT_GT(scanned, 10);
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
    // The scan does see an include where there is one.
    EXPECT_EQ(dialogIncludes(allowed), (QStringList{"QFileDialog", "QInputDialog", "QMessageBox"}));
}

} // namespace
