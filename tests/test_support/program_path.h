#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

// The program itself, built beside the tests ($MORQUENT_POS_PROGRAM when
// set); empty when there is none.
inline QString programPath()
{
    const QString set = qEnvironmentVariable("MORQUENT_POS_PROGRAM");
    if (!set.isEmpty())
        return set;
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        const QString candidate = dir.filePath(QStringLiteral("src/morquent_pos"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    } while (dir.cdUp());
    return QString();
}
