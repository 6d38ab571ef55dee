#pragma once

#include "store/JetFile.h"

#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace brelova::test {

// Path of a public sample Access file (nwind.mdb: Jet 3, DateTestDatabase.mdb: Jet 4), empty
// when the sample folder is not on this machine.
inline QString jetSample(const QString& name)
{
    const QString path = QStringLiteral(BRELOVA_JET_SAMPLES) + u'/' + name;
    return QFileInfo(path).isFile() ? path : QString();
}

// A table named `name` made of some fields of a sample table, renamed: {sample field, new name}
// in the new order. The sample's rows stand in for rows of a table the samples do not have.
inline store::JetFile::Table pickFields(const store::JetFile::Table& from, const QString& name,
                                        const std::vector<std::pair<QString, QString>>& fields)
{
    store::JetFile::Table t;
    t.name = name;
    std::vector<int> at;
    for (const auto& [old, renamed] : fields) {
        const int i = from.columnIndex(old);
        EXPECT_GE(i, 0) << old.toStdString();
        at.push_back(i);
        t.columns.push_back(
            {renamed, i < 0 ? store::JetFile::Type::Text : from.columns[size_t(i)].type});
    }
    for (const QVariantList& row : from.rows) {
        QVariantList r;
        for (int i : at)
            r << (i < 0 ? QVariant() : row.at(i));
        t.rows.push_back(r);
    }
    return t;
}

} // namespace brelova::test

// Skips the test when the sample is missing; otherwise declares `var` with its path.
#define BRELOVA_JET_SAMPLE(var, name)                                                              \
    const QString var = ::brelova::test::jetSample(QStringLiteral(name));                          \
    if (var.isEmpty())                                                                             \
    GTEST_SKIP() << "no sample file " name " in " BRELOVA_JET_SAMPLES
