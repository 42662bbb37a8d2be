#pragma once

// QJsonObject keeps its keys sorted. Where the order of a server's answer or
// of a stored record means something, these read and write JSON text in
// document order instead.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

using JsonMember = std::pair<QString, QJsonValue>;
using JsonMembers = QList<JsonMember>;

// The members of the object that `path` names inside the JSON text
// `document` (the top-level object for an empty path), in the order the text
// has them. Nothing when the text is not JSON or the path names no object.
std::optional<JsonMembers> jsonMembersInOrder(const QByteArray& document, const QStringList& path = {});

// Compact JSON text of `value`. Every object in it, at any depth, writes the
// keys of `keyOrder` that it has first, in that order, then its other keys
// sorted; values are written as QJsonDocument writes them.
QByteArray compactJsonInKeyOrder(const QJsonValue& value, const QStringList& keyOrder);
