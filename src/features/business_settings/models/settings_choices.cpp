#include "features/business_settings/models/settings_choices.h"

#include "features/business_details/models/business_details.h"
#include "features/business_settings/models/settings_json.h"

using namespace settings_json;

CurrencyDetail CurrencyDetail::fromJson(const QJsonObject& j)
{
    CurrencyDetail c;
    c.id = requireInt(j, QStringLiteral("id"));
    c.country = requireString(j, QStringLiteral("country"));
    c.currency = requireString(j, QStringLiteral("currency"));
    c.code = requireString(j, QStringLiteral("code"));
    c.symbol = requireString(j, QStringLiteral("symbol"));
    c.thousandSeparator = requireString(j, QStringLiteral("thousandSeparator"));
    c.decimalSeparator = requireString(j, QStringLiteral("decimalSeparator"));
    return c;
}

QJsonObject CurrencyDetail::toJson() const
{
    return currencyKeysJson(*this);
}

QString CurrencyDetail::toString() const
{
    const QJsonObject j = toJson();
    JsonMembers m;
    for (const char* k : {"id", "country", "currency", "code", "symbol", "thousandSeparator", "decimalSeparator"})
        m.append({QLatin1String(k), j.value(QLatin1String(k))});
    return textForm(QStringLiteral("CurrencyDetail"), m);
}

TaxRateOption TaxRateOption::fromJson(const QJsonObject& j)
{
    TaxRateOption t;
    t.id = requireInt(j, QStringLiteral("id"));
    t.name = requireString(j, QStringLiteral("name"));
    t.amount = requireDouble(j, QStringLiteral("amount"));
    return t;
}

QJsonObject TaxRateOption::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("amount"), amount}};
}

QString TaxRateOption::toString() const
{
    return textForm(QStringLiteral("TaxRateOption"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("amount"), amount}});
}

UnitOption UnitOption::fromJson(const QJsonObject& j)
{
    UnitOption u;
    u.id = requireInt(j, QStringLiteral("id"));
    u.businessId = requireInt(j, QStringLiteral("businessId"));
    u.actualName = requireString(j, QStringLiteral("actualName"));
    u.shortName = requireString(j, QStringLiteral("shortName"));
    u.allowDecimal = requireBool(j, QStringLiteral("allowDecimal"));
    u.baseUnitId = optionalInt(j, QStringLiteral("baseUnitId"));
    u.baseUnitMultiplier = optionalDouble(j, QStringLiteral("baseUnitMultiplier"));
    u.createdBy = requireInt(j, QStringLiteral("createdBy"));
    u.deletedAt = optionalString(j, QStringLiteral("deletedAt"));
    u.createdAt = optionalString(j, QStringLiteral("createdAt"));
    u.updatedAt = optionalString(j, QStringLiteral("updatedAt"));
    return u;
}

QJsonObject UnitOption::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("businessId"), businessId},
            {QStringLiteral("actualName"), actualName},
            {QStringLiteral("shortName"), shortName},
            {QStringLiteral("allowDecimal"), allowDecimal},
            {QStringLiteral("baseUnitId"), optionalValue(baseUnitId)},
            {QStringLiteral("baseUnitMultiplier"), optionalValue(baseUnitMultiplier)},
            {QStringLiteral("createdBy"), createdBy},
            {QStringLiteral("deletedAt"), optionalValue(deletedAt)},
            {QStringLiteral("createdAt"), optionalValue(createdAt)},
            {QStringLiteral("updatedAt"), optionalValue(updatedAt)}};
}

QString UnitOption::toString() const
{
    const QJsonObject j = toJson();
    JsonMembers m;
    for (const char* k : {"id", "businessId", "actualName", "shortName", "allowDecimal", "baseUnitId", "baseUnitMultiplier",
                          "createdBy", "deletedAt", "createdAt", "updatedAt"})
        m.append({QLatin1String(k), j.value(QLatin1String(k))});
    return textForm(QStringLiteral("UnitOption"), m);
}
