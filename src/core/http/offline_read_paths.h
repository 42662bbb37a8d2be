#pragma once

#include <QStringList>

// The read paths of the features that answer from the offline read cache,
// beside the ones the HTTP layer lists itself. A feature registers its own at
// process start (FeatureRegistry::addOfflineReads), so that its paths live in
// its folder.
namespace offline_read_paths {
// How a copy answers a request of its path: the closest copy when there is
// none of the very request (marked approximate), or only that very copy (a
// query that decides the figures, such as a range of dates).
enum class Match { closest, exact };
// `cached`: patterns of the path behind "/desktopapi/api/" (regular
// expressions matched at its start).
void add(const QStringList& cached, Match match = Match::closest);
QStringList cached();
// The patterns of `cached` registered as Match::exact.
QStringList exact();
// The rights of which the user must hold one for the warm-up to fetch one
// of its lists (what its screen asks); none registered: anyone's.
void requireRights(const QString& warmupPath, const QStringList& anyOf);
QStringList rightsFor(const QString& warmupPath);
// Changes with each add (the read cache builds its patterns again).
int generation();
} // namespace offline_read_paths
