#pragma once

#include "features/business_locations/models/business_location.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The business currency nested in the profile.
struct BusinessDetailsCurrency {
    int id = 0;
    QString country;
    QString currency;
    QString code;
    QString symbol;
    QString thousandSeparator;
    QString decimalSeparator;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static BusinessDetailsCurrency fromJson(const QJsonObject& json);
    // All nine keys; the two dates as ISO-8601 texts or null.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const BusinessDetailsCurrency&) const = default;
};

// The seven keys a currency record of the server always holds (the
// business's currency, the settings' currency), from any record with members
// of those names.
template <class C>
QJsonObject currencyKeysJson(const C& c)
{
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("country"), c.country},
            {QStringLiteral("currency"), c.currency},
            {QStringLiteral("code"), c.code},
            {QStringLiteral("symbol"), c.symbol},
            {QStringLiteral("thousandSeparator"), c.thousandSeparator},
            {QStringLiteral("decimalSeparator"), c.decimalSeparator}};
}

// The currency record of the dashboard data.
struct Currency {
    std::optional<int> id;
    std::optional<QString> country;
    QString currency;
    QString code;
    QString symbol;

    static Currency fromJson(const QJsonObject& json);
    // All five keys, nulls included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Currency&) const = default;
};

// The business profile's fields, in the order of the stored row's columns:
// the model, the row and its table, both JSON forms, the text form and the
// copies between row and model all follow from this list.
//
//   KEY(member, sql_name, Type)                 the row's primary key, a member of the model
//   BOTH(member, sql_name, RowType, ModelType, kind)
//                                               a column of the row and a member of the model
//   ROW(member, sql_name, RowType)              a column only
//
// The member name is also the JSON key. The kind says how a value is read,
// written, shown and stored (business_fields):
//   plain     read as its type says (a plain value required, an optional one
//             optional), stored as it is (dates in whole seconds);
//   settings  a settings map, stored as JSON text without its secret keys
//             (isSecretSettingKey), shown without them;
//   scale     the weighing-scale setting: a map or a JSON text holding one,
//             stored as JSON text;
//   secret    a webhook secret: shown as "***", never stored, dropped by withoutSecrets;
//   list      a list of texts, stored as JSON text;
//   record    the nested currency, stored as its JSON text (one that no
//             longer reads is left out).
#define BUSINESS_DETAILS_FIELDS(KEY, BOTH, ROW)                                                                        \
    KEY(id, "id", int)                                                                                                 \
    BOTH(name, "name", QString, QString, plain)                                                                        \
    BOTH(currencyId, "currency_id", int, int, plain)                                                                   \
    BOTH(startDate, "start_date", std::optional<QDateTime>, std::optional<QDateTime>, plain)                           \
    BOTH(taxNumber1, "tax_number1", std::optional<QString>, std::optional<QString>, plain)                             \
    BOTH(taxLabel1, "tax_label1", std::optional<QString>, std::optional<QString>, plain)                               \
    BOTH(taxNumber2, "tax_number2", std::optional<QString>, std::optional<QString>, plain)                             \
    BOTH(taxLabel2, "tax_label2", std::optional<QString>, std::optional<QString>, plain)                               \
    BOTH(defaultSalesTax, "default_sales_tax", std::optional<int>, std::optional<int>, plain)                          \
    BOTH(defaultProfitPercent, "default_profit_percent", double, double, plain)                                        \
    BOTH(ownerId, "owner_id", int, int, plain)                                                                         \
    BOTH(timeZone, "time_zone", QString, QString, plain)                                                               \
    BOTH(fyStartMonth, "fy_start_month", int, int, plain)                                                              \
    BOTH(accountingMethod, "accounting_method", QString, QString, plain)                                               \
    BOTH(sellPriceTax, "sell_price_tax", QString, QString, plain)                                                      \
    BOTH(logo, "logo", std::optional<QString>, std::optional<QString>, plain)                                          \
    BOTH(skuPrefix, "sku_prefix", std::optional<QString>, std::optional<QString>, plain)                               \
    BOTH(enableProductExpiry, "enable_product_expiry", bool, bool, plain)                                              \
    BOTH(expiryType, "expiry_type", std::optional<QString>, std::optional<QString>, plain)                             \
    BOTH(onProductExpiry, "on_product_expiry", std::optional<QString>, std::optional<QString>, plain)                  \
    BOTH(stopSellingBefore, "stop_selling_before", int, int, plain)                                                    \
    BOTH(enableTooltip, "enable_tooltip", bool, bool, plain)                                                           \
    BOTH(purchaseInDiffCurrency, "purchase_in_diff_currency", bool, bool, plain)                                       \
    BOTH(purchaseCurrencyId, "purchase_currency_id", std::optional<int>, std::optional<int>, plain)                    \
    BOTH(pExchangeRate, "p_exchange_rate", double, double, plain)                                                      \
    BOTH(transactionEditDays, "transaction_edit_days", int, int, plain)                                                \
    BOTH(stockExpiryAlertDays, "stock_expiry_alert_days", int, int, plain)                                             \
    BOTH(keyboardShortcuts, "keyboard_shortcuts", std::optional<QString>, std::optional<QJsonObject>, settings)        \
    BOTH(posSettings, "pos_settings", std::optional<QString>, std::optional<QJsonObject>, settings)                    \
    BOTH(weighingScaleSetting, "weighing_scale_setting", std::optional<QString>, std::optional<QJsonObject>, scale)    \
    BOTH(manufacturingSettings, "manufacturing_settings", std::optional<QString>, std::optional<QJsonObject>, settings) \
    BOTH(essentialsSettings, "essentials_settings", std::optional<QString>, std::optional<QJsonObject>, settings)      \
    BOTH(ecomSettings, "ecom_settings", std::optional<QString>, std::optional<QJsonObject>, settings)                  \
    BOTH(refNoPrefixes, "ref_no_prefixes", std::optional<QString>, std::optional<QJsonObject>, settings)               \
    BOTH(repairSettings, "repair_settings", std::optional<QString>, std::optional<QJsonObject>, settings)              \
    BOTH(emailSettings, "email_settings", std::optional<QString>, std::optional<QJsonObject>, settings)                \
    BOTH(smsSettings, "sms_settings", std::optional<QString>, std::optional<QJsonObject>, settings)                    \
    BOTH(customLabels, "custom_labels", std::optional<QString>, std::optional<QJsonObject>, settings)                  \
    BOTH(commonSettings, "common_settings", std::optional<QString>, std::optional<QJsonObject>, settings)              \
    BOTH(enabledModules, "enabled_modules", std::optional<QString>, std::optional<QStringList>, list)                  \
    BOTH(currency, "currency", std::optional<QString>, std::optional<BusinessDetailsCurrency>, record)                 \
    BOTH(woocommerceWhOcSecret, "woocommerce_wh_oc_secret", std::optional<QString>, std::optional<QString>, secret)    \
    BOTH(woocommerceWhOuSecret, "woocommerce_wh_ou_secret", std::optional<QString>, std::optional<QString>, secret)    \
    BOTH(woocommerceWhOdSecret, "woocommerce_wh_od_secret", std::optional<QString>, std::optional<QString>, secret)    \
    BOTH(woocommerceWhOrSecret, "woocommerce_wh_or_secret", std::optional<QString>, std::optional<QString>, secret)    \
    BOTH(enableBrand, "enable_brand", bool, bool, plain)                                                               \
    BOTH(enableCategory, "enable_category", bool, bool, plain)                                                         \
    BOTH(enableSubCategory, "enable_sub_category", bool, bool, plain)                                                  \
    BOTH(enablePriceTax, "enable_price_tax", bool, bool, plain)                                                        \
    BOTH(enablePurchaseStatus, "enable_purchase_status", bool, bool, plain)                                            \
    BOTH(enableLotNumber, "enable_lot_number", bool, bool, plain)                                                      \
    BOTH(defaultUnit, "default_unit", std::optional<int>, std::optional<int>, plain)                                   \
    BOTH(enableSubUnits, "enable_sub_units", bool, bool, plain)                                                        \
    BOTH(enableRacks, "enable_racks", bool, bool, plain)                                                               \
    BOTH(enableRow, "enable_row", bool, bool, plain)                                                                   \
    BOTH(enablePosition, "enable_position", bool, bool, plain)                                                         \
    BOTH(enableEditingProductFromPurchase, "enable_editing_product_from_purchase", bool, bool, plain)                  \
    BOTH(salesCmsnAgnt, "sales_cmsn_agnt", std::optional<QString>, std::optional<QString>, plain)                      \
    BOTH(itemAdditionMethod, "item_addition_method", bool, bool, plain)                                                \
    BOTH(enableInlineTax, "enable_inline_tax", bool, bool, plain)                                                      \
    BOTH(currencySymbolPlacement, "currency_symbol_placement", QString, QString, plain)                                \
    BOTH(dateFormat, "date_format", QString, QString, plain)                                                           \
    BOTH(timeFormat, "time_format", int, int, plain)                                                                   \
    BOTH(themeColor, "theme_color", std::optional<QString>, std::optional<QString>, plain)                             \
    BOTH(createdBy, "created_by", std::optional<int>, std::optional<int>, plain)                                       \
    BOTH(enableRp, "enable_rp", bool, bool, plain)                                                                     \
    BOTH(rpName, "rp_name", std::optional<QString>, std::optional<QString>, plain)                                     \
    BOTH(amountForUnitRp, "amount_for_unit_rp", double, double, plain)                                                 \
    BOTH(minOrderTotalForRp, "min_order_total_for_rp", double, double, plain)                                          \
    BOTH(maxRpPerOrder, "max_rp_per_order", std::optional<int>, std::optional<int>, plain)                             \
    BOTH(redeemAmountPerUnitRp, "redeem_amount_per_unit_rp", double, double, plain)                                    \
    BOTH(minOrderTotalForRedeem, "min_order_total_for_redeem", double, double, plain)                                  \
    BOTH(minRedeemPoint, "min_redeem_point", std::optional<int>, std::optional<int>, plain)                            \
    BOTH(maxRedeemPoint, "max_redeem_point", std::optional<int>, std::optional<int>, plain)                            \
    BOTH(rpExpiryPeriod, "rp_expiry_period", std::optional<int>, std::optional<int>, plain)                            \
    BOTH(rpExpiryType, "rp_expiry_type", std::optional<QString>, std::optional<QString>, plain)                        \
    BOTH(isActive, "is_active", bool, bool, plain)                                                                     \
    BOTH(createdAt, "created_at", std::optional<QDateTime>, std::optional<QDateTime>, plain)                           \
    BOTH(updatedAt, "updated_at", std::optional<QDateTime>, std::optional<QDateTime>, plain)                           \
    BOTH(currencyPrecision, "currency_precision", int, int, plain)                                                     \
    BOTH(quantityPrecision, "quantity_precision", int, int, plain)                                                     \
    ROW(lastRefreshed, "last_refreshed", std::optional<QDateTime>)

// The kinds of the field list's entries.
namespace business_fields {
struct plain {};
struct settings {};
struct scale {};
struct secret {};
struct list {};
struct record {};
} // namespace business_fields

#define BUSINESS_DETAILS_IGNORE(...)
#define BUSINESS_DETAILS_MODEL_KEY(member, sql, T) T member{};
#define BUSINESS_DETAILS_MODEL_MEMBER(member, sql, RowT, ModelT, kind) ModelT member{};

// The business profile of the signed-in user's business. Its JSON form (camelCase
// keys) is also how the point of sale hands it to the customer display, so
// toJson and fromJson agree: a profile written and read back equals itself.
//
// The settings maps hold whatever the server sends. The weighing-scale setting
// is kept as its four-key map ("label_prefix", "product_sku_length",
// "qty_length", "qty_length_decimal") and the tax rates as the server's
// objects; the point of sale and the tax-rate feature read them into their
// own records.
struct BusinessDetails {
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    BusinessDetails();
    BusinessDetails(const BusinessDetails&);
    BusinessDetails(BusinessDetails&&) noexcept;
    BusinessDetails& operator=(const BusinessDetails&);
    BusinessDetails& operator=(BusinessDetails&&) noexcept;
    ~BusinessDetails();

    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_MODEL_KEY, BUSINESS_DETAILS_MODEL_MEMBER, BUSINESS_DETAILS_IGNORE)
    // Read and written with the profile, never stored with it (the locations
    // have a table of their own).
    QList<BusinessLocation> locations;
    QJsonArray printers;
    QList<QJsonObject> taxRates;

    // Throws JsonReadError on a missing required key or a value of the wrong kind.
    static BusinessDetails fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    // The profile without what must not be kept on disk: the four webhook
    // secrets, and every password, secret, token or key in the settings maps.
    BusinessDetails withoutSecrets() const;

    // "BusinessDetails(id: 1, name: ..., ...)"; webhook secrets read "***".
    QString toString() const;

    bool operator==(const BusinessDetails&) const = default;
};

// The weighing-scale setting as stored: a map, or a JSON text holding one;
// anything else (a text that does not decode, an empty text) gives nothing.
std::optional<QJsonObject> weighingScaleSettingFromJson(const QJsonValue& value);

// Whether a settings key names a secret (passwords, secrets, tokens, API keys).
bool isSecretSettingKey(const QString& key);
// The map with every secret key removed, at any depth.
QJsonObject withoutSecretKeys(const QJsonObject& map);

size_t qHash(const BusinessDetails& details, size_t seed = 0);
size_t qHash(const BusinessDetailsCurrency& currency, size_t seed = 0);
size_t qHash(const Currency& currency, size_t seed = 0);
