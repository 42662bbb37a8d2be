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
        column("id", &BusinessDetailsDbEntity::id, &BusinessDetailsTableCompanion::id, kPrimaryKey | kUnique),
        column("name", &BusinessDetailsDbEntity::name, &BusinessDetailsTableCompanion::name),
        column("currency_id", &BusinessDetailsDbEntity::currencyId, &BusinessDetailsTableCompanion::currencyId),
        column("start_date", &BusinessDetailsDbEntity::startDate, &BusinessDetailsTableCompanion::startDate),
        column("tax_number1", &BusinessDetailsDbEntity::taxNumber1, &BusinessDetailsTableCompanion::taxNumber1),
        column("tax_label1", &BusinessDetailsDbEntity::taxLabel1, &BusinessDetailsTableCompanion::taxLabel1),
        column("tax_number2", &BusinessDetailsDbEntity::taxNumber2, &BusinessDetailsTableCompanion::taxNumber2),
        column("tax_label2", &BusinessDetailsDbEntity::taxLabel2, &BusinessDetailsTableCompanion::taxLabel2),
        column("default_sales_tax", &BusinessDetailsDbEntity::defaultSalesTax,
               &BusinessDetailsTableCompanion::defaultSalesTax),
        column("default_profit_percent", &BusinessDetailsDbEntity::defaultProfitPercent,
               &BusinessDetailsTableCompanion::defaultProfitPercent),
        column("owner_id", &BusinessDetailsDbEntity::ownerId, &BusinessDetailsTableCompanion::ownerId),
        column("time_zone", &BusinessDetailsDbEntity::timeZone, &BusinessDetailsTableCompanion::timeZone),
        column("fy_start_month", &BusinessDetailsDbEntity::fyStartMonth, &BusinessDetailsTableCompanion::fyStartMonth),
        column("accounting_method", &BusinessDetailsDbEntity::accountingMethod,
               &BusinessDetailsTableCompanion::accountingMethod),
        column("sell_price_tax", &BusinessDetailsDbEntity::sellPriceTax, &BusinessDetailsTableCompanion::sellPriceTax),
        column("logo", &BusinessDetailsDbEntity::logo, &BusinessDetailsTableCompanion::logo),
        column("sku_prefix", &BusinessDetailsDbEntity::skuPrefix, &BusinessDetailsTableCompanion::skuPrefix),
        column("enable_product_expiry", &BusinessDetailsDbEntity::enableProductExpiry,
               &BusinessDetailsTableCompanion::enableProductExpiry),
        column("expiry_type", &BusinessDetailsDbEntity::expiryType, &BusinessDetailsTableCompanion::expiryType),
        column("on_product_expiry", &BusinessDetailsDbEntity::onProductExpiry,
               &BusinessDetailsTableCompanion::onProductExpiry),
        column("stop_selling_before", &BusinessDetailsDbEntity::stopSellingBefore,
               &BusinessDetailsTableCompanion::stopSellingBefore),
        column("enable_tooltip", &BusinessDetailsDbEntity::enableTooltip,
               &BusinessDetailsTableCompanion::enableTooltip),
        column("purchase_in_diff_currency", &BusinessDetailsDbEntity::purchaseInDiffCurrency,
               &BusinessDetailsTableCompanion::purchaseInDiffCurrency),
        column("purchase_currency_id", &BusinessDetailsDbEntity::purchaseCurrencyId,
               &BusinessDetailsTableCompanion::purchaseCurrencyId),
        column("p_exchange_rate", &BusinessDetailsDbEntity::pExchangeRate,
               &BusinessDetailsTableCompanion::pExchangeRate),
        column("transaction_edit_days", &BusinessDetailsDbEntity::transactionEditDays,
               &BusinessDetailsTableCompanion::transactionEditDays),
        column("stock_expiry_alert_days", &BusinessDetailsDbEntity::stockExpiryAlertDays,
               &BusinessDetailsTableCompanion::stockExpiryAlertDays),
        column("keyboard_shortcuts", &BusinessDetailsDbEntity::keyboardShortcuts,
               &BusinessDetailsTableCompanion::keyboardShortcuts),
        column("pos_settings", &BusinessDetailsDbEntity::posSettings, &BusinessDetailsTableCompanion::posSettings),
        column("weighing_scale_setting", &BusinessDetailsDbEntity::weighingScaleSetting,
               &BusinessDetailsTableCompanion::weighingScaleSetting),
        column("manufacturing_settings", &BusinessDetailsDbEntity::manufacturingSettings,
               &BusinessDetailsTableCompanion::manufacturingSettings),
        column("essentials_settings", &BusinessDetailsDbEntity::essentialsSettings,
               &BusinessDetailsTableCompanion::essentialsSettings),
        column("ecom_settings", &BusinessDetailsDbEntity::ecomSettings, &BusinessDetailsTableCompanion::ecomSettings),
        column("ref_no_prefixes", &BusinessDetailsDbEntity::refNoPrefixes,
               &BusinessDetailsTableCompanion::refNoPrefixes),
        column("repair_settings", &BusinessDetailsDbEntity::repairSettings,
               &BusinessDetailsTableCompanion::repairSettings),
        column("email_settings", &BusinessDetailsDbEntity::emailSettings,
               &BusinessDetailsTableCompanion::emailSettings),
        column("sms_settings", &BusinessDetailsDbEntity::smsSettings, &BusinessDetailsTableCompanion::smsSettings),
        column("custom_labels", &BusinessDetailsDbEntity::customLabels, &BusinessDetailsTableCompanion::customLabels),
        column("common_settings", &BusinessDetailsDbEntity::commonSettings,
               &BusinessDetailsTableCompanion::commonSettings),
        column("enabled_modules", &BusinessDetailsDbEntity::enabledModules,
               &BusinessDetailsTableCompanion::enabledModules),
        column("currency", &BusinessDetailsDbEntity::currency, &BusinessDetailsTableCompanion::currency),
        column("woocommerce_wh_oc_secret", &BusinessDetailsDbEntity::woocommerceWhOcSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOcSecret),
        column("woocommerce_wh_ou_secret", &BusinessDetailsDbEntity::woocommerceWhOuSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOuSecret),
        column("woocommerce_wh_od_secret", &BusinessDetailsDbEntity::woocommerceWhOdSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOdSecret),
        column("woocommerce_wh_or_secret", &BusinessDetailsDbEntity::woocommerceWhOrSecret,
               &BusinessDetailsTableCompanion::woocommerceWhOrSecret),
        column("enable_brand", &BusinessDetailsDbEntity::enableBrand, &BusinessDetailsTableCompanion::enableBrand),
        column("enable_category", &BusinessDetailsDbEntity::enableCategory,
               &BusinessDetailsTableCompanion::enableCategory),
        column("enable_sub_category", &BusinessDetailsDbEntity::enableSubCategory,
               &BusinessDetailsTableCompanion::enableSubCategory),
        column("enable_price_tax", &BusinessDetailsDbEntity::enablePriceTax,
               &BusinessDetailsTableCompanion::enablePriceTax),
        column("enable_purchase_status", &BusinessDetailsDbEntity::enablePurchaseStatus,
               &BusinessDetailsTableCompanion::enablePurchaseStatus),
        column("enable_lot_number", &BusinessDetailsDbEntity::enableLotNumber,
               &BusinessDetailsTableCompanion::enableLotNumber),
        column("default_unit", &BusinessDetailsDbEntity::defaultUnit, &BusinessDetailsTableCompanion::defaultUnit),
        column("enable_sub_units", &BusinessDetailsDbEntity::enableSubUnits,
               &BusinessDetailsTableCompanion::enableSubUnits),
        column("enable_racks", &BusinessDetailsDbEntity::enableRacks, &BusinessDetailsTableCompanion::enableRacks),
        column("enable_row", &BusinessDetailsDbEntity::enableRow, &BusinessDetailsTableCompanion::enableRow),
        column("enable_position", &BusinessDetailsDbEntity::enablePosition,
               &BusinessDetailsTableCompanion::enablePosition),
        column("enable_editing_product_from_purchase", &BusinessDetailsDbEntity::enableEditingProductFromPurchase,
               &BusinessDetailsTableCompanion::enableEditingProductFromPurchase),
        column("sales_cmsn_agnt", &BusinessDetailsDbEntity::salesCmsnAgnt,
               &BusinessDetailsTableCompanion::salesCmsnAgnt),
        column("item_addition_method", &BusinessDetailsDbEntity::itemAdditionMethod,
               &BusinessDetailsTableCompanion::itemAdditionMethod),
        column("enable_inline_tax", &BusinessDetailsDbEntity::enableInlineTax,
               &BusinessDetailsTableCompanion::enableInlineTax),
        column("currency_symbol_placement", &BusinessDetailsDbEntity::currencySymbolPlacement,
               &BusinessDetailsTableCompanion::currencySymbolPlacement),
        column("date_format", &BusinessDetailsDbEntity::dateFormat, &BusinessDetailsTableCompanion::dateFormat),
        column("time_format", &BusinessDetailsDbEntity::timeFormat, &BusinessDetailsTableCompanion::timeFormat),
        column("theme_color", &BusinessDetailsDbEntity::themeColor, &BusinessDetailsTableCompanion::themeColor),
        column("created_by", &BusinessDetailsDbEntity::createdBy, &BusinessDetailsTableCompanion::createdBy),
        column("enable_rp", &BusinessDetailsDbEntity::enableRp, &BusinessDetailsTableCompanion::enableRp),
        column("rp_name", &BusinessDetailsDbEntity::rpName, &BusinessDetailsTableCompanion::rpName),
        column("amount_for_unit_rp", &BusinessDetailsDbEntity::amountForUnitRp,
               &BusinessDetailsTableCompanion::amountForUnitRp),
        column("min_order_total_for_rp", &BusinessDetailsDbEntity::minOrderTotalForRp,
               &BusinessDetailsTableCompanion::minOrderTotalForRp),
        column("max_rp_per_order", &BusinessDetailsDbEntity::maxRpPerOrder,
               &BusinessDetailsTableCompanion::maxRpPerOrder),
        column("redeem_amount_per_unit_rp", &BusinessDetailsDbEntity::redeemAmountPerUnitRp,
               &BusinessDetailsTableCompanion::redeemAmountPerUnitRp),
        column("min_order_total_for_redeem", &BusinessDetailsDbEntity::minOrderTotalForRedeem,
               &BusinessDetailsTableCompanion::minOrderTotalForRedeem),
        column("min_redeem_point", &BusinessDetailsDbEntity::minRedeemPoint,
               &BusinessDetailsTableCompanion::minRedeemPoint),
        column("max_redeem_point", &BusinessDetailsDbEntity::maxRedeemPoint,
               &BusinessDetailsTableCompanion::maxRedeemPoint),
        column("rp_expiry_period", &BusinessDetailsDbEntity::rpExpiryPeriod,
               &BusinessDetailsTableCompanion::rpExpiryPeriod),
        column("rp_expiry_type", &BusinessDetailsDbEntity::rpExpiryType, &BusinessDetailsTableCompanion::rpExpiryType),
        column("is_active", &BusinessDetailsDbEntity::isActive, &BusinessDetailsTableCompanion::isActive),
        column("created_at", &BusinessDetailsDbEntity::createdAt, &BusinessDetailsTableCompanion::createdAt),
        column("updated_at", &BusinessDetailsDbEntity::updatedAt, &BusinessDetailsTableCompanion::updatedAt),
        column("currency_precision", &BusinessDetailsDbEntity::currencyPrecision,
               &BusinessDetailsTableCompanion::currencyPrecision),
        column("quantity_precision", &BusinessDetailsDbEntity::quantityPrecision,
               &BusinessDetailsTableCompanion::quantityPrecision),
        column("last_refreshed", &BusinessDetailsDbEntity::lastRefreshed,
               &BusinessDetailsTableCompanion::lastRefreshed),
    }};
