#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class S;

// The step keys the initial-sync screen can translate, in the table's order.
const QStringList& syncStepMessageKeys();

// The text shown for a progress key: `fallback` when there is no key, the
// translation of one of syncStepMessageKeys(), else the key itself.
QString syncStepMessage(const S& s, const std::optional<QString>& key, const QString& fallback);
