/*
 * Creates files and folders for their owner alone and narrows those that are open wider. One mask
 * holds the permission bits that must be absent, and two modes say what the owner keeps, folders
 * adding the execute bit needed to enter them.
 */
#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace private_files {
namespace {
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolderMode = kFileMode | QFileDevice::ExeOwner;
} // namespace

bool isWiderThanOwner(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && (info.permissions() & kOthers);
}

bool makeDirectory(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(absolute).isDir())
        return true;
    // The missing levels, outermost first, each made for this user alone.
    QStringList missing;
    QString level = absolute;
    // Climbs to the nearest level that exists. A root is its own parent, so the check inside ends
    // the loop even when the root itself is missing.
    while (!QFileInfo::exists(level)) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString& dir : missing) {
        // mkdir() also fails when another process made the folder in the meantime; that counts as
        // success.
        if (!QDir().mkdir(dir, kFolderMode) && !QFileInfo(dir).isDir())
            return false;
    }
    return QFileInfo(absolute).isDir();
}

void tighten(const QString& path)
{
    const QFileInfo info(path);
    // Links are left alone, since setting permissions on one would change its target.
    if (!info.exists() || info.isSymLink() || !(info.permissions() & kOthers))
        return;
    QFile::setPermissions(path, info.isDir() ? kFolderMode : kFileMode);
}

bool prepareFile(const QString& path)
{
    if (QFileInfo::exists(path)) {
        tighten(path);
        return true;
    }
    QFile file(path);
    // Made with the narrow mode from the start: never readable by others, even for a moment.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kFileMode))
        return QFileInfo::exists(path);
    file.close();
    return true;
}

} // namespace private_files
