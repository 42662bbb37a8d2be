/*
 * Reads the JSON answers of the settings calls into value types and writes them back as JSON or
 * text. Reading works from the outside in: the envelope takes its success flag, passes the "data"
 * object to the response data, and that has the settings and the option lists read in turn. Each
 * type uses the same keys for reading and writing, so a key changed on one side must be changed on
 * the other too. The shared readers and text helpers come from the settings_json namespace.
 */
#include "features/business_settings/models/settings_replies.h"

#include "features/business_settings/models/settings_json.h"

#include <QJsonArray>

using namespace settings_json;

BusinessSettingsOptions BusinessSettingsOptions::fromJson(const QJsonObject& j)
{
    BusinessSettingsOptions o;
    o.currencies = stringList(j, QStringLiteral("currencies"));
    o.timezones = stringList(j, QStringLiteral("timezones"));
    o.taxRates = stringList(j, QStringLiteral("taxRates"));
    o.months = stringList(j, QStringLiteral("months"));
    o.accountingMethods = stringMap(j, QStringLiteral("accountingMethods"));
    o.commissionAgentOptions = stringMap(j, QStringLiteral("commissionAgentOptions"));
    o.units = stringList(j, QStringLiteral("units"));
    o.dateFormats = stringMap(j, QStringLiteral("dateFormats"));
    o.themeColors = stringMap(j, QStringLiteral("themeColors"));
    o.mailDrivers = stringMap(j, QStringLiteral("mailDrivers"));
    o.paymentTypes = stringMap(j, QStringLiteral("paymentTypes"));
    // Kept as a raw JSON object, with nothing inside it interpreted here, so entries with unknown
    // keys are carried along as they came.
    o.modules = mapOrEmpty(j, QStringLiteral("modules"));
    o.allowSuperadminEmailSettings = requireBool(j, QStringLiteral("allowSuperadminEmailSettings"));
    return o;
}

QJsonObject BusinessSettingsOptions::toJson() const
{
    return {{QStringLiteral("currencies"), QJsonArray::fromStringList(currencies)},
            {QStringLiteral("timezones"), QJsonArray::fromStringList(timezones)},
            {QStringLiteral("taxRates"), QJsonArray::fromStringList(taxRates)},
            {QStringLiteral("months"), QJsonArray::fromStringList(months)},
            {QStringLiteral("accountingMethods"), stringMapJson(accountingMethods)},
            {QStringLiteral("commissionAgentOptions"), stringMapJson(commissionAgentOptions)},
            {QStringLiteral("units"), QJsonArray::fromStringList(units)},
            {QStringLiteral("dateFormats"), stringMapJson(dateFormats)},
            {QStringLiteral("themeColors"), stringMapJson(themeColors)},
            {QStringLiteral("mailDrivers"), stringMapJson(mailDrivers)},
            {QStringLiteral("paymentTypes"), stringMapJson(paymentTypes)},
            {QStringLiteral("modules"), modules},
            {QStringLiteral("allowSuperadminEmailSettings"), allowSuperadminEmailSettings}};
}

// The keys are listed by hand because a QJsonObject keeps its keys sorted: walking it would put
// accountingMethods before currencies. A field added to toJson shows up in this text only once its
// key is in the list as well.
QString BusinessSettingsOptions::toString() const
{
    const QJsonObject j = toJson();
    JsonMembers m;
    for (const char* k : {"currencies", "timezones", "taxRates", "months", "accountingMethods", "commissionAgentOptions", "units",
                          "dateFormats", "themeColors", "mailDrivers", "paymentTypes", "modules", "allowSuperadminEmailSettings"})
        m.append({QLatin1String(k), j.value(QLatin1String(k))});
    return textForm(QStringLiteral("BusinessSettingsOptions"), m);
}

// Compares member by member because modules goes through deepEqual. A new field has to be added
// here by hand, otherwise two values that differ only in it count as equal, and so do the response
// types whose defaulted comparison ends up here.
bool BusinessSettingsOptions::operator==(const BusinessSettingsOptions& o) const
{
    return currencies == o.currencies && timezones == o.timezones && taxRates == o.taxRates && months == o.months
           && accountingMethods == o.accountingMethods && commissionAgentOptions == o.commissionAgentOptions && units == o.units
           && dateFormats == o.dateFormats && themeColors == o.themeColors && mailDrivers == o.mailDrivers
           && paymentTypes == o.paymentTypes && deepEqual(modules, o.modules)
           && allowSuperadminEmailSettings == o.allowSuperadminEmailSettings;
}

BusinessSettingsResponseData BusinessSettingsResponseData::fromJson(const QJsonObject& j)
{
    BusinessSettingsResponseData d;
    d.settings = record<BusinessSettings>(j, QStringLiteral("settings"));
    d.options = record<BusinessSettingsOptions>(j, QStringLiteral("options"));
    return d;
}

QJsonObject BusinessSettingsResponseData::toJson() const
{
    return {{QStringLiteral("settings"), settings.toJson()}, {QStringLiteral("options"), options.toJson()}};
}

QString BusinessSettingsResponseData::toString() const
{
    // Both texts go into one arg call, which fills the places in a single pass, so a "%2" inside
    // the settings text is left as it is.
    return QStringLiteral("BusinessSettingsResponseData(settings: %1, options: %2)").arg(settings.toString(), options.toString());
}

BusinessSettingsApiResponse BusinessSettingsApiResponse::fromJson(const QJsonObject& j)
{
    BusinessSettingsApiResponse r;
    r.success = requireBool(j, QStringLiteral("success"));
    const QJsonValue data = j.value(QStringLiteral("data"));
    // A missing key and an explicit null both leave the optional empty. A value of another kind
    // still goes to requireObject instead of passing for absent data.
    if (!data.isUndefined() && !data.isNull())
        r.data = BusinessSettingsResponseData::fromJson(requireObject(j, QStringLiteral("data")));
    const QJsonValue updated = j.value(QStringLiteral("updated_settings"));
    // The JSON key is in snake case while the member and the text form say updatedSettings. This
    // part is read independently of "data", so a reply may hold either, both or neither.
    if (!updated.isUndefined() && !updated.isNull())
        r.updatedSettings = BusinessSettings::fromJson(requireObject(j, QStringLiteral("updated_settings")));
    r.message = optionalString(j, QStringLiteral("message"));
    return r;
}

QJsonObject BusinessSettingsApiResponse::toJson() const
{
    // Absent parts are written as null, not left out, and fromJson treats null like a missing key.
    // Both branches of each choice are wrapped in QJsonValue because the two need a common type.
    return {{QStringLiteral("success"), success},
            {QStringLiteral("data"), data ? QJsonValue(data->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("updated_settings"), updatedSettings ? QJsonValue(updatedSettings->toJson()) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("message"), optionalValue(message)}};
}

QString BusinessSettingsApiResponse::toString() const
{
    return QStringLiteral("BusinessSettingsApiResponse(success: %1, data: %2, updatedSettings: %3, message: %4)")
        .arg(success ? QStringLiteral("true") : QStringLiteral("false"),
             data ? data->toString() : QStringLiteral("null"),
             updatedSettings ? updatedSettings->toString() : QStringLiteral("null"),
             message.value_or(QStringLiteral("null")));
}

TestApiResponse TestApiResponse::fromJson(const QJsonObject& j)
{
    // The braces fill the members in the order they are declared, so success must stay before
    // message in the struct. Here the message is read as required, while the settings reply may
    // come without one.
    return {requireBool(j, QStringLiteral("success")), requireString(j, QStringLiteral("message"))};
}

QJsonObject TestApiResponse::toJson() const { return {{QStringLiteral("success"), success}, {QStringLiteral("message"), message}}; }

QString TestApiResponse::toString() const
{
    return textForm(QStringLiteral("TestApiResponse"), {{QStringLiteral("success"), success}, {QStringLiteral("message"), message}});
}
