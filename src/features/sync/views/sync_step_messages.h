#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class S;

// The text shown for a progress key: `fallback` when there is no key, the
// translation of one of `known` (the keys of the initial sync's steps and of
// the engine, SyncRegistry::messageKeys()), else the key itself.
QString syncStepMessage(const S& s, const QStringList& known, const std::optional<QString>& key, const QString& fallback);
