#pragma once

// Texts pinned in golden files checked in beside their tests: a change of
// what the program makes shows in the test first, line by line.

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

// Compares `text` with the golden file at `path`, naming the first line that
// differs; with MORQUENT_UPDATE_GOLDEN set it writes the file instead, after
// a change that is meant.
inline void expectGoldenFile(const QString& path, const QString& text)
{
    QFile file(path);
    const std::string name = QFileInfo(path).fileName().toStdString();
    if (qEnvironmentVariableIsSet("MORQUENT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name;
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden file " << path.toStdString();
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == text)
        return;
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QStringList got = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = want.value(i, QStringLiteral("<end>"));
        const QString g = got.value(i, QStringLiteral("<end>"));
        if (w != g) {
            ADD_FAILURE() << name << " line " << (i + 1) << "\n  golden: " << w.toStdString()
                          << "\n  now:    " << g.toStdString();
            return;
        }
    }
}
