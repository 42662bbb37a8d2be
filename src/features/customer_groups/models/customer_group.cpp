#include "features/customer_groups/models/customer_group.h"

#include <QJsonValue>

#include <cmath>

namespace {

bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

[[noreturn]] void typeError(const QString& key, const char* wanted)
{
    throw CustomerGroupFormatError(QStringLiteral("type error: \"%1\" must be %2").arg(key, QString::fromLatin1(wanted)));
}

std::optional<qint64> optInt(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        typeError(key, "a number");
    return qint64(std::trunc(v.toDouble()));
}

std::optional<double> optReal(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble())
        typeError(key, "a number");
    return v.toDouble();
}

std::optional<QString> optText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    if (!v.isString())
        typeError(key, "a text");
    return v.toString();
}

template <class T>
void put(QJsonObject& o, const QString& key, const std::optional<T>& v)
{
    if (!v)
        return;
    if constexpr (std::is_same_v<T, qint64>)
        o.insert(key, double(*v));
    else
        o.insert(key, *v);
}

std::optional<QDateTime> optDate(const QJsonObject& o, const QString& key)
{
    const auto text = optText(o, key);
    if (!text)
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(*text, Qt::ISODate);
    if (!parsed.isValid())
        throw CustomerGroupFormatError(QStringLiteral("format error: \"%1\" is not a date-time: %2").arg(key, *text));
    return parsed;
}

} // namespace

CustomerGroup CustomerGroup::fromJson(const QJsonObject& j)
{
    CustomerGroup g;
    g.id = optInt(j, QStringLiteral("id"));
    const auto name = optText(j, QStringLiteral("name"));
    if (!name)
        typeError(QStringLiteral("name"), "a text");
    g.name = *name;
    g.priceCalculationType = optText(j, QStringLiteral("priceCalculationType"));
    g.amount = optReal(j, QStringLiteral("amount"));
    g.sellingPriceGroupId = optInt(j, QStringLiteral("sellingPriceGroupId"));
    g.sellingPriceGroupName = optText(j, QStringLiteral("sellingPriceGroupName"));
    g.businessId = optInt(j, QStringLiteral("businessId"));
    g.createdAt = optDate(j, QStringLiteral("createdAt"));
    g.updatedAt = optDate(j, QStringLiteral("updatedAt"));
    return g;
}

QJsonObject CustomerGroup::toJson() const
{
    QJsonObject o;
    put(o, QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    put(o, QStringLiteral("priceCalculationType"), priceCalculationType);
    put(o, QStringLiteral("amount"), amount);
    put(o, QStringLiteral("sellingPriceGroupId"), sellingPriceGroupId);
    put(o, QStringLiteral("sellingPriceGroupName"), sellingPriceGroupName);
    put(o, QStringLiteral("businessId"), businessId);
    if (createdAt)
        o.insert(QStringLiteral("createdAt"), createdAt->toString(Qt::ISODateWithMs));
    if (updatedAt)
        o.insert(QStringLiteral("updatedAt"), updatedAt->toString(Qt::ISODateWithMs));
    return o;
}
