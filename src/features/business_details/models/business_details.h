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

    int id = 0;
    QString name;
    int currencyId = 0;
    std::optional<QDateTime> startDate;
    std::optional<QString> taxNumber1;
    std::optional<QString> taxLabel1;
    std::optional<QString> taxNumber2;
    std::optional<QString> taxLabel2;
    std::optional<int> defaultSalesTax;
    double defaultProfitPercent = 0;
    int ownerId = 0;
    QString timeZone;
    int fyStartMonth = 0;
    QString accountingMethod;
    QString sellPriceTax;
    std::optional<QString> logo;
    std::optional<QString> skuPrefix;
    bool enableProductExpiry = false;
    std::optional<QString> expiryType;
    std::optional<QString> onProductExpiry;
    int stopSellingBefore = 0;
    bool enableTooltip = false;
    bool purchaseInDiffCurrency = false;
    std::optional<int> purchaseCurrencyId;
    double pExchangeRate = 0;
    int transactionEditDays = 0;
    int stockExpiryAlertDays = 0;
    std::optional<QJsonObject> keyboardShortcuts;
    std::optional<QJsonObject> posSettings;
    std::optional<QJsonObject> weighingScaleSetting;
    std::optional<QJsonObject> manufacturingSettings;
    std::optional<QJsonObject> essentialsSettings;
    std::optional<QJsonObject> ecomSettings;
    std::optional<QJsonObject> refNoPrefixes;
    std::optional<QJsonObject> repairSettings;
    std::optional<QJsonObject> emailSettings;
    std::optional<QJsonObject> smsSettings;
    std::optional<QJsonObject> customLabels;
    std::optional<QJsonObject> commonSettings;
    std::optional<QString> woocommerceWhOcSecret;
    std::optional<QString> woocommerceWhOuSecret;
    std::optional<QString> woocommerceWhOdSecret;
    std::optional<QString> woocommerceWhOrSecret;
    bool enableBrand = false;
    bool enableCategory = false;
    bool enableSubCategory = false;
    bool enablePriceTax = false;
    bool enablePurchaseStatus = false;
    bool enableLotNumber = false;
    std::optional<int> defaultUnit;
    bool enableSubUnits = false;
    bool enableRacks = false;
    bool enableRow = false;
    bool enablePosition = false;
    bool enableEditingProductFromPurchase = false;
    std::optional<QString> salesCmsnAgnt;
    bool itemAdditionMethod = false;
    bool enableInlineTax = false;
    QString currencySymbolPlacement;
    std::optional<QStringList> enabledModules;
    QString dateFormat;
    int timeFormat = 0;
    std::optional<QString> themeColor;
    std::optional<int> createdBy;
    bool enableRp = false;
    std::optional<QString> rpName;
    double amountForUnitRp = 0;
    double minOrderTotalForRp = 0;
    std::optional<int> maxRpPerOrder;
    double redeemAmountPerUnitRp = 0;
    double minOrderTotalForRedeem = 0;
    std::optional<int> minRedeemPoint;
    std::optional<int> maxRedeemPoint;
    std::optional<int> rpExpiryPeriod;
    std::optional<QString> rpExpiryType;
    bool isActive = false;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QList<BusinessLocation> locations;
    std::optional<BusinessDetailsCurrency> currency;
    QJsonArray printers;
    int currencyPrecision = 0;
    int quantityPrecision = 0;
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
