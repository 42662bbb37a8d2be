/*
 * Converts a held cart to and from JSON under the same seven keys, so what toJson writes fromJson
 * reads back. Reading is lenient for the descriptive fields and strict for the cart alone, which
 * passes through as an object without its contents being looked at.
 */
#include "features/pos/models/held_order.h"

#include "core/json/json_readers.h"

HeldOrder HeldOrder::fromJson(const QJsonObject& json)
{
    HeldOrder o;
    const QJsonValue id = json.value(QStringLiteral("id"));
    // Text is kept as it is and a number becomes whole digits, so 1700.0 gives "1700".
    o.id = id.isString() ? id.toString() : (id.isDouble() ? QString::number(qint64(id.toDouble())) : jsonValueText(id));
    o.label = json.value(QStringLiteral("label")).toString();
    o.heldAt = QDateTime::fromString(json.value(QStringLiteral("held_at")).toString(), Qt::ISODateWithMs);
    if (!o.heldAt.isValid())
        o.heldAt = QDateTime::currentDateTime();
    o.customer = json.value(QStringLiteral("customer")).toString();
    o.items = int(json.value(QStringLiteral("items")).toDouble(0));
    o.total = json.value(QStringLiteral("total")).toDouble(0);
    const QJsonValue cart = json.value(QStringLiteral("cart"));
    // A missing key fails here too, as it reads as undefined.
    if (!cart.isObject())
        throw JsonReadError(QStringLiteral("cart"), QStringLiteral("expected a map"));
    o.cart = cart.toObject();
    return o;
}

QJsonObject HeldOrder::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("label"), label},
            {QStringLiteral("held_at"), heldAt.toString(Qt::ISODateWithMs)},
            {QStringLiteral("customer"), customer},
            {QStringLiteral("items"), items},
            {QStringLiteral("total"), total},
            {QStringLiteral("cart"), cart}};
}
