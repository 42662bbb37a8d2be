/*
 * Checks how a business profile is read from JSON, written back, compared, printed and stripped of
 * its secrets, without a database or a server. The tests start from the shared full profile,
 * either whole, cut down to its required keys, or with single values removed or replaced; the last
 * one calls the reader of a single setting directly. Nothing is shared between tests, since the
 * profile text is parsed anew on every call. Reading is strict: a missing required key or a value
 * of the wrong kind fails the whole profile, while an absent optional key becomes an empty value
 * or an empty list.
 */
#include "business_profile_json.h"
#include "core/json/json_readers.h"
#include "features/business_details/models/business_details.h"
#include "features/business_locations/business_test_support.h"

#include <QJsonArray>

using namespace businesstest;

namespace {

// Returns a new object on each call, so a test may change its copy without affecting another.
QJsonObject fullJson() { return QJsonDocument::fromJson(kFullProfileJson).object(); }

// Only the required keys.
QJsonObject minimalJson()
{
    QJsonObject j = fullJson();
    // keys() makes a separate list before the loop starts, so removing entries from the object
    // does not disturb the iteration.
    for (const QString& key : j.keys()) {
        // Must follow the model: an optional key missing from this list stays in the minimal
        // profile, and its absence is then no longer tested. A required key listed here would make
        // every read of the minimal profile throw.
        static const QStringList optional{
            "startDate", "taxNumber1", "taxLabel1", "taxNumber2", "taxLabel2", "defaultSalesTax", "logo", "skuPrefix",
            "expiryType", "onProductExpiry", "purchaseCurrencyId", "keyboardShortcuts", "posSettings",
            "weighingScaleSetting", "manufacturingSettings", "essentialsSettings", "ecomSettings", "refNoPrefixes",
            "repairSettings", "emailSettings", "smsSettings", "customLabels", "commonSettings", "woocommerceWhOcSecret",
            "woocommerceWhOuSecret", "woocommerceWhOdSecret", "woocommerceWhOrSecret", "defaultUnit", "salesCmsnAgnt",
            "enabledModules", "themeColor", "createdBy", "rpName", "maxRpPerOrder", "minRedeemPoint", "maxRedeemPoint",
            "rpExpiryPeriod", "rpExpiryType", "createdAt", "updatedAt", "locations", "currency", "printers", "taxRates"};
        if (optional.contains(key))
            j.remove(key);
    }
    return j;
}

} // namespace

TEST(BusinessDetailsModel, WrittenAndReadBackAProfileEqualsItself)
{
    // The full profile shows that no filled field is lost on the way, and the minimal one that
    // absent fields are not turned into something else.
    for (const QJsonObject& json : {fullJson(), minimalJson()}) {
        const BusinessDetails b = BusinessDetails::fromJson(json);
        const BusinessDetails back = BusinessDetails::fromJson(b.toJson());
        EXPECT_EQ(back, b);
        EXPECT_EQ(qHash(back), qHash(b));
    }
    // A field ignored by both the reader and the writer would still pass the round trip, so a few
    // values are checked against the text itself.
    const BusinessDetails b = BusinessDetails::fromJson(fullJson());
    EXPECT_EQ(b.locations.size(), 2);
    EXPECT_FALSE(b.locations[1].isActive);
    EXPECT_EQ(b.currency->symbol, QStringLiteral("€"));
    EXPECT_EQ(b.weighingScaleSetting->value("qty_length").toInt(), 5);
    EXPECT_EQ(b.taxRates.size(), 1);
    EXPECT_EQ(b.printers.size(), 1);
    EXPECT_EQ(b.startDate->toUTC(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(BusinessDetailsModel, AbsentListsAreEmptyButAbsentModulesAreNone)
{
    const BusinessDetails b = BusinessDetails::fromJson(minimalJson());
    EXPECT_TRUE(b.locations.isEmpty());
    EXPECT_TRUE(b.printers.isEmpty());
    EXPECT_TRUE(b.taxRates.isEmpty());
    EXPECT_FALSE(b.enabledModules.has_value());
    EXPECT_FALSE(b.currency.has_value());

    // An optional field without a value is left out of the JSON, while the lists are written even
    // when empty. Reading the output again therefore gives the same profile.
    const QJsonObject out = b.toJson();
    EXPECT_FALSE(out.contains("logo"));
    EXPECT_FALSE(out.contains("currency"));
    EXPECT_FALSE(out.contains("enabledModules"));
    EXPECT_TRUE(out.value("locations").isArray());
    EXPECT_TRUE(out.value("taxRates").isArray());
}

TEST(BusinessDetailsModel, MissingRequiredKeysAndWrongKindsFailTheRead)
{
    const char* required[] = {"id", "name", "currencyId", "timeFormat", "isActive", "currencyPrecision",
                              "quantityPrecision", "currencySymbolPlacement", "defaultProfitPercent"};
    // One key is removed at a time from a complete profile, so the failure can only be due to that
    // key.
    for (const char* key : required) {
        QJsonObject j = fullJson();
        j.remove(QString::fromLatin1(key));
        EXPECT_THROW(BusinessDetails::fromJson(j), JsonReadError) << key;
    }
    struct Wrong {
        const char* key;
        QJsonValue value;
    };
    // Nothing is converted: a number in quotes is not an id, 1 is not a boolean, and text is not a
    // settings map. One bad element fails a whole list, and a currency holding just an id fails
    // the profile around it.
    for (const Wrong& w : {Wrong{"id", "12"}, Wrong{"name", 5}, Wrong{"enableBrand", 1}, Wrong{"posSettings", "{}"},
                           Wrong{"enabledModules", QJsonArray{"a", 1}}, Wrong{"locations", QJsonArray{1}},
                           Wrong{"startDate", "yesterday"}, Wrong{"currency", QJsonObject{{"id", 1}}}}) {
        QJsonObject j = fullJson();
        j.insert(QString::fromLatin1(w.key), w.value);
        EXPECT_THROW(BusinessDetails::fromJson(j), JsonReadError) << w.key;
    }
    QJsonObject j = fullJson();
    // JSON has one kind of number, so a whole value held as a double is still a valid id.
    j.insert("id", 12.0);
    EXPECT_EQ(BusinessDetails::fromJson(j).id, 12);
}

TEST(BusinessDetailsModel, CurrencyKeysAreAlwaysWritten)
{
    const BusinessDetails b = BusinessDetails::fromJson(fullJson());
    const QJsonObject currency = b.currency->toJson();
    // Nine keys, the two null dates among them: a null that was read is written again, not
    // dropped.
    EXPECT_EQ(currency.size(), 9);
    EXPECT_TRUE(currency.contains("createdAt"));
    EXPECT_TRUE(currency.value("createdAt").isNull());

    // A shorter currency, without an id or separators, is also readable. Three keys are read and
    // five written, with id as null, so the number of keys depends on what was read.
    const Currency dashboard = Currency::fromJson(parseObject(R"({"currency": "Euro", "code": "EUR", "symbol": "€"})"));
    EXPECT_EQ(dashboard.toJson().size(), 5);
    EXPECT_TRUE(dashboard.toJson().value("id").isNull());
    // The symbol is required even in the short form.
    EXPECT_THROW(Currency::fromJson(parseObject(R"({"currency": "Euro", "code": "EUR"})")), JsonReadError);
}

TEST(BusinessDetailsModel, MapsCompareByContentListsByOrder)
{
    const BusinessDetails a = BusinessDetails::fromJson(fullJson());

    // The same three settings as in the profile, inserted in another order. QJsonObject keeps its
    // keys sorted, so the order of insertion leaves no trace in equality or hash.
    BusinessDetails reordered = a;
    QJsonObject settings;
    settings.insert("stripe_secret_key", "sk_live_x");
    settings.insert("cash_denominations", "5,10,20");
    settings.insert("allow_overselling", 0);
    reordered.posSettings = settings;
    EXPECT_EQ(reordered, a);
    EXPECT_EQ(qHash(reordered), qHash(a));

    // The list purchases, pos_sale, tables now starts with tables, and a list in another order is
    // another profile.
    BusinessDetails modules = a;
    std::reverse(modules.enabledModules->begin(), modules.enabledModules->end());
    EXPECT_NE(modules, a);

    // An empty map and no map at all are two different states and must not compare equal.
    BusinessDetails labels = a;
    labels.customLabels = QJsonObject();
    BusinessDetails noLabels = a;
    noLabels.customLabels = std::nullopt;
    EXPECT_NE(labels, noLabels);

    BusinessDetails printer = a;
    // Changes one field deep inside a location, to show that equality reaches into the nested
    // records.
    printer.locations[0].printerId = 9;
    EXPECT_NE(printer, a);
}

TEST(BusinessDetailsModel, SecretsNeverShowAndAreDroppedForKeeping)
{
    const BusinessDetails b = BusinessDetails::fromJson(fullJson());
    const QString text = b.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("BusinessDetails(id: 1, name: Morning Harbour Store")));
    // Three of the four webhook secrets are set and print as asterisks. The fourth is null and
    // prints as null, so a log still tells whether a secret exists.
    EXPECT_EQ(text.count(QStringLiteral("Secret: ***")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("woocommerceWhOdSecret: null")));
    // The values come from the profile's own fields and also from inside its email and SMS maps.
    for (const char* secret : {"wh-oc", "wh-ou", "wh-or", "hunter2", "nx-key", "nx-secret", "tw-token", "pv-1"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;

    // Gives a stripped copy and leaves the original as it was, so the two can be compared below.
    const BusinessDetails kept = b.withoutSecrets();
    EXPECT_FALSE(kept.woocommerceWhOcSecret.has_value());
    // keys() is sorted, so the expected names are alphabetical. Only the password is missing.
    EXPECT_EQ(kept.emailSettings->keys(), (QStringList{"mail_driver", "mail_from_name", "mail_host", "mail_username"}));
    // Of six keys two remain. The name of a custom parameter, param_1, is kept, while its value,
    // param_val_1, is dropped.
    EXPECT_EQ(kept.smsSettings->keys(), (QStringList{"param_1", "sms_service"}));
    EXPECT_EQ(kept.posSettings->keys(), (QStringList{"allow_overselling", "cash_denominations"}));
    // Maps that hold no secret come through unchanged.
    EXPECT_EQ(kept.keyboardShortcuts, b.keyboardShortcuts);
    EXPECT_EQ(kept.customLabels, b.customLabels);
}

TEST(BusinessDetailsModel, WeighingScaleSettingTakesAMapOrItsJsonText)
{
    struct Case {
        QJsonValue value;
        bool present;
    };
    // A map is taken as it is, and text only if it decodes to a map. An array, a number, null or
    // broken text gives no setting instead of an exception, unlike the other settings maps.
    for (const Case& c : {Case{QJsonObject{{"label_prefix", "27"}}, true},
                          Case{R"({"label_prefix":"27","qty_length":5})", true}, Case{"", false}, Case{"not json", false},
                          Case{"[1,2]", false}, Case{7, false}, Case{QJsonValue::Null, false}})
        EXPECT_EQ(weighingScaleSettingFromJson(c.value).has_value(), c.present) << c.value.toVariant().toString().toStdString();
}
