/*
 * Builds one fixed settings record and lets a test vary it a key at a time. settingsJson() returns
 * a new object on each call, so tests share no state and may change what they get. with() takes an
 * object by value and hands back the changed copy, which lets calls be nested, as in
 * with(with(settingsJson(), "timeFormat", 12), "logo", "a.png"). Both functions are inline, so
 * several test sources can include the header without clashing at link time.
 */
#pragma once

// A complete settings record as the settings endpoint sends it, for the
// model, notifier and screen tests.

#include <QJsonArray>
#include <QJsonObject>

// Keys without a value are present as null instead of being left out, so a reader meets null here
// and a missing key only after with() has removed one. Value types are mixed on purpose to be read
// as they stand: inside posSettings one switch is the text "1" while its neighbours are the number
// 0.
inline QJsonObject settingsJson()
{
    return QJsonObject{
        {"id", 1}, {"name", "Morning Harbour Store"}, {"currencyId", 1}, {"startDate", "2024-01-01T00:00:00.000"},
        {"taxNumber1", "DE123"}, {"taxLabel1", "VAT"}, {"taxNumber2", QJsonValue::Null}, {"taxLabel2", QJsonValue::Null},
        {"codeLabel1", QJsonValue::Null}, {"code1", QJsonValue::Null}, {"codeLabel2", QJsonValue::Null}, {"code2", QJsonValue::Null},
        {"defaultSalesTax", 1}, {"defaultProfitPercent", 25}, {"ownerId", 1}, {"timeZone", "Europe/Berlin"}, {"fyStartMonth", 1},
        {"accountingMethod", "fifo"}, {"sellPriceTax", "includes"}, {"logo", QJsonValue::Null}, {"skuPrefix", "MH"},
        {"enableProductExpiry", false}, {"expiryType", "add_expiry"}, {"onProductExpiry", "keep_selling"},
        {"stopSellingBefore", 0}, {"enableTooltip", true}, {"purchaseInDiffCurrency", false},
        {"purchaseCurrencyId", QJsonValue::Null}, {"pExchangeRate", 1}, {"transactionEditDays", 30},
        {"stockExpiryAlertDays", 30}, {"keyboardShortcuts", QJsonObject{{"pos", QJsonObject{{"draft", "shift+d"}}}}},
        {"posSettings", QJsonObject{{"disable_discount", "1"}, {"disable_suspend", 0}, {"cash_denominations", "5,10"},
                                    {"allow_overselling", 0}}},
        {"essentialsSettings", QJsonValue::Null}, {"weighingScaleSetting", QJsonObject()}, {"refNoPrefixes", QJsonObject()},
        {"crmSettings", QJsonObject()},
        {"emailSettings", QJsonObject{{"mail_host", "smtp.example.com"}, {"mail_port", 587}, {"mail_password", "s3cret"},
                                      {"mail_from_address", "shop@example.com"}}},
        {"smsSettings", QJsonObject{{"twilio_sid", "AC1"}, {"twilio_token", "tok"}}}, {"customLabels", QJsonObject()},
        {"commonSettings", QJsonObject()}, {"enabledModules", QJsonArray{"pos_sale", "expenses"}}, {"enableBrand", true},
        {"enableCategory", true}, {"enableSubCategory", false}, {"enablePriceTax", true}, {"enablePurchaseStatus", true},
        {"enableLotNumber", false}, {"defaultUnit", 1}, {"enableSubUnits", false}, {"enableRacks", false}, {"enableRow", false},
        {"enablePosition", false}, {"enableEditingProductFromPurchase", true}, {"salesCmsnAgnt", QJsonValue::Null},
        {"itemAdditionMethod", true}, {"enableInlineTax", false}, {"currencySymbolPlacement", "before"}, {"dateFormat", "d-m-Y"},
        {"timeFormat", 24}, {"currencyPrecision", 2}, {"quantityPrecision", 2}, {"themeColor", "blue"}, {"createdBy", 1},
        {"enableRp", true}, {"rpName", "Points"}, {"amountForUnitRp", 1}, {"minOrderTotalForRp", 10}, {"maxRpPerOrder", 100},
        {"redeemAmountPerUnitRp", 0.05}, {"minOrderTotalForRedeem", 5}, {"minRedeemPoint", QJsonValue::Null},
        {"maxRedeemPoint", 500}, {"rpExpiryPeriod", 12}, {"rpExpiryType", "month"}, {"isActive", true},
        {"createdAt", "2024-01-01T08:00:00Z"}, {"updatedAt", QJsonValue::Null},
        {"currency", QJsonObject{{"id", 1}, {"country", "Eurozone"}, {"currency", "Euro"}, {"code", "EUR"}, {"symbol", "€"},
                                 {"thousandSeparator", "."}, {"decimalSeparator", ","}}},
        {"taxRates", QJsonArray{QJsonObject{{"id", 1}, {"name", "VAT 19%"}, {"amount", 19}}}},
        {"units", QJsonArray{QJsonObject{{"id", 1}, {"businessId", 1}, {"actualName", "Pieces"}, {"shortName", "Pc"},
                                         {"allowDecimal", false}, {"baseUnitId", QJsonValue::Null}, {"baseUnitMultiplier", 12},
                                         {"createdBy", 1}, {"deletedAt", QJsonValue::Null}, {"createdAt", QJsonValue::Null},
                                         {"updatedAt", QJsonValue::Null}}}}};
}

// Covers three states of a key: a normal value replaces or adds it, QJsonValue::Null keeps the key
// with null, and QJsonValue::Undefined takes it out.
inline QJsonObject with(QJsonObject o, const QString& key, const QJsonValue& value)
{
    // Null is not undefined, so with(o, "logo", QJsonValue::Null) goes to insert and the key
    // stays.
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    // Only top-level keys can be reached. To change one entry of posSettings, build the whole
    // nested object and pass that as the value, since insert replaces the old one entirely.
    return o;
}
