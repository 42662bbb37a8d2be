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

inline const Table<BusinessDetailsDbEntity, BusinessDetailsTableCompanion> businessDetailsTable{
    QStringLiteral("business_details"),
    {
        column("id", "id", &BusinessDetailsDbEntity::id, &BusinessDetailsTableCompanion::id, kPrimaryKey | kUnique),
        column("name", "name", &BusinessDetailsDbEntity::name, &BusinessDetailsTableCompanion::name),
        column("currency_id", "currencyId", &BusinessDetailsDbEntity::currencyId, &BusinessDetailsTableCompanion::currencyId),
        column("start_date", "startDate", &BusinessDetailsDbEntity::startDate, &BusinessDetailsTableCompanion::startDate),
        column("tax_number1", "taxNumber1", &BusinessDetailsDbEntity::taxNumber1, &BusinessDetailsTableCompanion::taxNumber1),
        column("tax_label1", "taxLabel1", &BusinessDetailsDbEntity::taxLabel1, &BusinessDetailsTableCompanion::taxLabel1),
        column("tax_number2", "taxNumber2", &BusinessDetailsDbEntity::taxNumber2, &BusinessDetailsTableCompanion::taxNumber2),
        column("tax_label2", "taxLabel2", &BusinessDetailsDbEntity::taxLabel2, &BusinessDetailsTableCompanion::taxLabel2),
        column("default_sales_tax", "defaultSalesTax", &BusinessDetailsDbEntity::defaultSalesTax,
               &BusinessDetailsTableCompanion::defaultSalesTax),
        column("default_profit_percent", "defaultProfitPercent", &BusinessDetailsDbEntity::defaultProfitPercent,
               &BusinessDetailsTableCompanion::defaultProfitPercent),
        column("owner_id", "ownerId", &BusinessDetailsDbEntity::ownerId, &BusinessDetailsTableCompanion::ownerId),
        column("time_zone", "timeZone", &BusinessDetailsDbEntity::timeZone, &BusinessDetailsTableCompanion::timeZone),
        column("fy_start_month", "fyStartMonth", &BusinessDetailsDbEntity::fyStartMonth, &BusinessDetailsTableCompanion::fyStartMonth),
        column("accounting_method", "accountingMethod", &BusinessDetailsDbEntity::accountingMethod,
               &BusinessDetailsTableCompanion::accountingMethod),
        column("sell_price_tax", "sellPriceTax", &BusinessDetailsDbEntity::sellPriceTax, &BusinessDetailsTableCompanion::sellPriceTax),
        column("logo", "logo", &BusinessDetailsDbEntity::logo, &BusinessDetailsTableCompanion::logo),
        column("sku_prefix", "skuPrefix", &BusinessDetailsDbEntity::skuPrefix, &BusinessDetailsTableCompanion::skuPrefix),
        column("enable_product_expiry", "enableProductExpiry", &BusinessDetailsDbEntity::enableProductExpiry,
               &BusinessDetailsTableCompanion::enableProductExpiry),
        column("expiry_type", "expiryType", &BusinessDetailsDbEntity::expiryType, &BusinessDetailsTableCompanion::expiryType),
        column("on_product_expiry", "onProductExpiry", &BusinessDetailsDbEntity::onProductExpiry,
               &BusinessDetailsTableCompanion::onProductExpiry),
        column("stop_selling_before", "stopSellingBefore", &BusinessDetailsDbEntity::stopSellingBefore,
               &BusinessDetailsTableCompanion::stopSellingBefore),
        column("enable_tooltip", "enableTooltip", &BusinessDetailsDbEntity::enableTooltip,
               &BusinessDetailsTableCompanion::enableTooltip),
        column("purchase_in_diff_currency", "purchaseInDiffCurrency", &BusinessDetailsDbEntity::purchaseInDiffCurrency,
               &BusinessDetailsTableCompanion::purchaseInDiffCurrency),
        column("purchase_currency_id", "purchaseCurrencyId", &BusinessDetailsDbEntity::purchaseCurrencyId,
               &BusinessDetailsTableCompanion::purchaseCurrencyId),
        column("p_exchange_rate", "pExchangeRate", &BusinessDetailsDbEntity::pExchangeRate,
               &BusinessDetailsTableCompanion::pExchangeRate),
        column("transaction_edit_days", "transactionEditDays", &BusinessDetailsDbEntity::transactionEditDays,
               &BusinessDetailsTableCompanion::transactionEditDays),
        column("stock_expiry_alert_days", "stockExpiryAlertDays", &BusinessDetailsDbEntity::stockExpiryAlertDays,
               &BusinessDetailsTableCompanion::stockExpiryAlertDays),
        column("keyboard_shortcuts", "keyboardShortcuts", &BusinessDetailsDbEntity::keyboardShortcuts,
               &BusinessDetailsTableCompanion::keyboardShortcuts),
        column("pos_settings", "posSettings", &BusinessDetailsDbEntity::posSettings, &BusinessDetailsTableCompanion::posSettings),
        column("weighing_scale_setting", "weighingScaleSetting", &BusinessDetailsDbEntity::weighingScaleSetting,
               &BusinessDetailsTableCompanion::weighingScaleSetting),
        column("manufacturing_settings", "manufacturingSettings", &BusinessDetailsDbEntity::manufacturingSettings,
               &BusinessDetailsTableCompanion::manufacturingSettings),
        column("essentials_settings", "essentialsSettings", &BusinessDetailsDbEntity::essentialsSettings,
               &BusinessDetailsTableCompanion::essentialsSettings),
        column("ecom_settings", "ecomSettings", &BusinessDetailsDbEntity::ecomSettings, &BusinessDetailsTableCompanion::ecomSettings),
        column("ref_no_prefixes", "refNoPrefixes", &BusinessDetailsDbEntity::refNoPrefixes,
               &BusinessDetailsTableCompanion::refNoPrefixes),
        column("repair_settings", "repairSettings", &BusinessDetailsDbEntity::repairSettings,
               &BusinessDetailsTableCompanion::repairSettings),
        column("email_settings", "emailSettings", &BusinessDetailsDbEntity::emailSettings,
               &BusinessDetailsTableCompanion::emailSettings),
        column("sms_settings", "smsSettings", &BusinessDetailsDbEntity::smsSettings, &BusinessDetailsTableCompanion::smsSettings),
        column("custom_labels", "customLabels", &BusinessDetailsDbEntity::customLabels, &BusinessDetailsTableCompanion::customLabels),
        column("common_settings", "commonSettings", &BusinessDetailsDbEntity::commonSettings,
               &BusinessDetailsTableCompanion::commonSettings),
        column("enabled_modules", "enabledModules", &BusinessDetailsDbEntity::enabledModules,
               &BusinessDetailsTableCompanion::enabledModules),
        column("currency", "currency", &BusinessDetailsDbEntity::currency, &BusinessDetailsTableCompanion::currency),
        column("woocommerce_wh_oc_secret", "woocommerceWhOcSecret", &BusinessDetailsDbEntity::woocommerceWhOcSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOcSecret),
        column("woocommerce_wh_ou_secret", "woocommerceWhOuSecret", &BusinessDetailsDbEntity::woocommerceWhOuSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOuSecret),
        column("woocommerce_wh_od_secret", "woocommerceWhOdSecret", &BusinessDetailsDbEntity::woocommerceWhOdSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOdSecret),
        column("woocommerce_wh_or_secret", "woocommerceWhOrSecret", &BusinessDetailsDbEntity::woocommerceWhOrSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOrSecret),
        column("enable_brand", "enableBrand", &BusinessDetailsDbEntity::enableBrand, &BusinessDetailsTableCompanion::enableBrand),
        column("enable_category", "enableCategory", &BusinessDetailsDbEntity::enableCategory,
               &BusinessDetailsTableCompanion::enableCategory),
        column("enable_sub_category", "enableSubCategory", &BusinessDetailsDbEntity::enableSubCategory,
               &BusinessDetailsTableCompanion::enableSubCategory),
        column("enable_price_tax", "enablePriceTax", &BusinessDetailsDbEntity::enablePriceTax,
               &BusinessDetailsTableCompanion::enablePriceTax),
        column("enable_purchase_status", "enablePurchaseStatus", &BusinessDetailsDbEntity::enablePurchaseStatus,
               &BusinessDetailsTableCompanion::enablePurchaseStatus),
        column("enable_lot_number", "enableLotNumber", &BusinessDetailsDbEntity::enableLotNumber,
               &BusinessDetailsTableCompanion::enableLotNumber),
        column("default_unit", "defaultUnit", &BusinessDetailsDbEntity::defaultUnit, &BusinessDetailsTableCompanion::defaultUnit),
        column("enable_sub_units", "enableSubUnits", &BusinessDetailsDbEntity::enableSubUnits,
               &BusinessDetailsTableCompanion::enableSubUnits),
        column("enable_racks", "enableRacks", &BusinessDetailsDbEntity::enableRacks, &BusinessDetailsTableCompanion::enableRacks),
        column("enable_row", "enableRow", &BusinessDetailsDbEntity::enableRow, &BusinessDetailsTableCompanion::enableRow),
        column("enable_position", "enablePosition", &BusinessDetailsDbEntity::enablePosition,
               &BusinessDetailsTableCompanion::enablePosition),
        column("enable_editing_product_from_purchase", "enableEditingProductFromPurchase", &BusinessDetailsDbEntity::enableEditingProductFromPurchase,
               &BusinessDetailsTableCompanion::enableEditingProductFromPurchase),
        column("sales_cmsn_agnt", "salesCmsnAgnt", &BusinessDetailsDbEntity::salesCmsnAgnt,
               &BusinessDetailsTableCompanion::salesCmsnAgnt),
        column("item_addition_method", "itemAdditionMethod", &BusinessDetailsDbEntity::itemAdditionMethod,
               &BusinessDetailsTableCompanion::itemAdditionMethod),
        column("enable_inline_tax", "enableInlineTax", &BusinessDetailsDbEntity::enableInlineTax,
               &BusinessDetailsTableCompanion::enableInlineTax),
        column("currency_symbol_placement", "currencySymbolPlacement", &BusinessDetailsDbEntity::currencySymbolPlacement,
               &BusinessDetailsTableCompanion::currencySymbolPlacement),
        column("date_format", "dateFormat", &BusinessDetailsDbEntity::dateFormat, &BusinessDetailsTableCompanion::dateFormat),
        column("time_format", "timeFormat", &BusinessDetailsDbEntity::timeFormat, &BusinessDetailsTableCompanion::timeFormat),
        column("theme_color", "themeColor", &BusinessDetailsDbEntity::themeColor, &BusinessDetailsTableCompanion::themeColor),
        column("created_by", "createdBy", &BusinessDetailsDbEntity::createdBy, &BusinessDetailsTableCompanion::createdBy),
        column("enable_rp", "enableRp", &BusinessDetailsDbEntity::enableRp, &BusinessDetailsTableCompanion::enableRp),
        column("rp_name", "rpName", &BusinessDetailsDbEntity::rpName, &BusinessDetailsTableCompanion::rpName),
        column("amount_for_unit_rp", "amountForUnitRp", &BusinessDetailsDbEntity::amountForUnitRp,
               &BusinessDetailsTableCompanion::amountForUnitRp),
        column("min_order_total_for_rp", "minOrderTotalForRp", &BusinessDetailsDbEntity::minOrderTotalForRp,
               &BusinessDetailsTableCompanion::minOrderTotalForRp),
        column("max_rp_per_order", "maxRpPerOrder", &BusinessDetailsDbEntity::maxRpPerOrder,
               &BusinessDetailsTableCompanion::maxRpPerOrder),
        column("redeem_amount_per_unit_rp", "redeemAmountPerUnitRp", &BusinessDetailsDbEntity::redeemAmountPerUnitRp,
               &BusinessDetailsTableCompanion::redeemAmountPerUnitRp),
        column("min_order_total_for_redeem", "minOrderTotalForRedeem", &BusinessDetailsDbEntity::minOrderTotalForRedeem,
               &BusinessDetailsTableCompanion::minOrderTotalForRedeem),
        column("min_redeem_point", "minRedeemPoint", &BusinessDetailsDbEntity::minRedeemPoint,
               &BusinessDetailsTableCompanion::minRedeemPoint),
        column("max_redeem_point", "maxRedeemPoint", &BusinessDetailsDbEntity::maxRedeemPoint,
               &BusinessDetailsTableCompanion::maxRedeemPoint),
        column("rp_expiry_period", "rpExpiryPeriod", &BusinessDetailsDbEntity::rpExpiryPeriod,
               &BusinessDetailsTableCompanion::rpExpiryPeriod),
        column("rp_expiry_type", "rpExpiryType", &BusinessDetailsDbEntity::rpExpiryType, &BusinessDetailsTableCompanion::rpExpiryType),
        column("is_active", "isActive", &BusinessDetailsDbEntity::isActive, &BusinessDetailsTableCompanion::isActive),
        column("created_at", "createdAt", &BusinessDetailsDbEntity::createdAt, &BusinessDetailsTableCompanion::createdAt),
        column("updated_at", "updatedAt", &BusinessDetailsDbEntity::updatedAt, &BusinessDetailsTableCompanion::updatedAt),
        column("currency_precision", "currencyPrecision", &BusinessDetailsDbEntity::currencyPrecision,
               &BusinessDetailsTableCompanion::currencyPrecision),
        column("quantity_precision", "quantityPrecision", &BusinessDetailsDbEntity::quantityPrecision,
               &BusinessDetailsTableCompanion::quantityPrecision),
        column("last_refreshed", "lastRefreshed", &BusinessDetailsDbEntity::lastRefreshed,
               &BusinessDetailsTableCompanion::lastRefreshed),
    }};
