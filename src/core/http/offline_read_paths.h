#pragma once

#include <QStringList>

// The read paths of the features that answer from the offline read cache and
// those the warm-up fetches, beside the ones the HTTP layer lists itself. A
// feature registers its own at process start (FeatureRegistry::addOfflineReads),
// so that its paths live in its folder.
namespace offline_read_paths {
// `cached`: patterns of the path behind "/desktopapi/api/" (regular
// expressions matched at its start); `warmup`: lists whose first page the
// warm-up fetches.
void add(const QStringList& cached, const QStringList& warmup);
QStringList cached();
QStringList warmup();
// The rights of which the user must hold one for the warm-up to fetch a
// list of `warmup` (what its screen asks); none registered: anyone's.
void requireRights(const QString& warmupPath, const QStringList& anyOf);
QStringList rightsFor(const QString& warmupPath);
// Changes with each add (the read cache builds its patterns again).
int generation();
} // namespace offline_read_paths
