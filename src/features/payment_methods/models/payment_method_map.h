#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Payment-method key to display label, in the server's order.
using PaymentMethodMap = QList<std::pair<QString, QString>>;

namespace payment_methods {

// The keys of a JSON object in the order the text gives them; with `member`,
// those of the object under that top-level key. Nothing for text that is no
// such object.
std::optional<QStringList> objectKeyOrder(const QByteArray& json, const QString& member = {});

// The object's entries, every value as text, in `order` (keys missing from it
// follow in the object's own order).
PaymentMethodMap fromObject(const QJsonObject& object, const QStringList& order = {});

// The map as the text of one JSON object, in its order.
QByteArray toJsonText(const PaymentMethodMap& map);

// The map decoded from such a text; throws AppException when it is no object.
PaymentMethodMap fromJsonText(const QByteArray& text);

} // namespace payment_methods
