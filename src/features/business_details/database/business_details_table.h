#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The last business profile received from the server, one row per business
// id, so that the program can start and sell without a connection. Map and
// list fields hold compact JSON text; date-times are whole seconds.
struct BusinessDetailsDbEntity {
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
    std::optional<QString> keyboardShortcuts;
    std::optional<QString> posSettings;
    std::optional<QString> weighingScaleSetting;
    std::optional<QString> manufacturingSettings;
    std::optional<QString> essentialsSettings;
    std::optional<QString> ecomSettings;
    std::optional<QString> refNoPrefixes;
    std::optional<QString> repairSettings;
    std::optional<QString> emailSettings;
    std::optional<QString> smsSettings;
    std::optional<QString> customLabels;
    std::optional<QString> commonSettings;
    std::optional<QString> enabledModules;
    std::optional<QString> currency;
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
    int currencyPrecision = 0;
    int quantityPrecision = 0;
    std::optional<QDateTime> lastRefreshed;

    bool operator==(const BusinessDetailsDbEntity&) const = default;
};

// A partial row: only the present values are written.
struct BusinessDetailsTableCompanion {
    Value<int> id;
    Value<QString> name;
    Value<int> currencyId;
    Value<std::optional<QDateTime>> startDate;
    Value<std::optional<QString>> taxNumber1;
    Value<std::optional<QString>> taxLabel1;
    Value<std::optional<QString>> taxNumber2;
    Value<std::optional<QString>> taxLabel2;
    Value<std::optional<int>> defaultSalesTax;
    Value<double> defaultProfitPercent;
    Value<int> ownerId;
    Value<QString> timeZone;
    Value<int> fyStartMonth;
    Value<QString> accountingMethod;
    Value<QString> sellPriceTax;
    Value<std::optional<QString>> logo;
    Value<std::optional<QString>> skuPrefix;
    Value<bool> enableProductExpiry;
    Value<std::optional<QString>> expiryType;
    Value<std::optional<QString>> onProductExpiry;
    Value<int> stopSellingBefore;
    Value<bool> enableTooltip;
    Value<bool> purchaseInDiffCurrency;
    Value<std::optional<int>> purchaseCurrencyId;
    Value<double> pExchangeRate;
    Value<int> transactionEditDays;
    Value<int> stockExpiryAlertDays;
    Value<std::optional<QString>> keyboardShortcuts;
    Value<std::optional<QString>> posSettings;
    Value<std::optional<QString>> weighingScaleSetting;
    Value<std::optional<QString>> manufacturingSettings;
    Value<std::optional<QString>> essentialsSettings;
    Value<std::optional<QString>> ecomSettings;
    Value<std::optional<QString>> refNoPrefixes;
    Value<std::optional<QString>> repairSettings;
    Value<std::optional<QString>> emailSettings;
    Value<std::optional<QString>> smsSettings;
    Value<std::optional<QString>> customLabels;
    Value<std::optional<QString>> commonSettings;
    Value<std::optional<QString>> enabledModules;
    Value<std::optional<QString>> currency;
    Value<std::optional<QString>> woocommerceWhOcSecret;
    Value<std::optional<QString>> woocommerceWhOuSecret;
    Value<std::optional<QString>> woocommerceWhOdSecret;
    Value<std::optional<QString>> woocommerceWhOrSecret;
    Value<bool> enableBrand;
    Value<bool> enableCategory;
    Value<bool> enableSubCategory;
    Value<bool> enablePriceTax;
    Value<bool> enablePurchaseStatus;
    Value<bool> enableLotNumber;
    Value<std::optional<int>> defaultUnit;
    Value<bool> enableSubUnits;
    Value<bool> enableRacks;
    Value<bool> enableRow;
    Value<bool> enablePosition;
    Value<bool> enableEditingProductFromPurchase;
    Value<std::optional<QString>> salesCmsnAgnt;
    Value<bool> itemAdditionMethod;
    Value<bool> enableInlineTax;
    Value<QString> currencySymbolPlacement;
    Value<QString> dateFormat;
    Value<int> timeFormat;
    Value<std::optional<QString>> themeColor;
    Value<std::optional<int>> createdBy;
    Value<bool> enableRp;
    Value<std::optional<QString>> rpName;
    Value<double> amountForUnitRp;
    Value<double> minOrderTotalForRp;
    Value<std::optional<int>> maxRpPerOrder;
    Value<double> redeemAmountPerUnitRp;
    Value<double> minOrderTotalForRedeem;
    Value<std::optional<int>> minRedeemPoint;
    Value<std::optional<int>> maxRedeemPoint;
    Value<std::optional<int>> rpExpiryPeriod;
    Value<std::optional<QString>> rpExpiryType;
    Value<bool> isActive;
    Value<std::optional<QDateTime>> createdAt;
    Value<std::optional<QDateTime>> updatedAt;
    Value<int> currencyPrecision;
    Value<int> quantityPrecision;
    Value<std::optional<QDateTime>> lastRefreshed;

    bool operator==(const BusinessDetailsTableCompanion&) const = default;
};

extern const Table<BusinessDetailsDbEntity, BusinessDetailsTableCompanion> businessDetailsTable;
