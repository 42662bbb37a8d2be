#include "features/business_details/repositories/business_details_repository.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "features/business_locations/database/location_dao.h"
#include "features/business_locations/repositories/business_location_repository.h"
#include "core/json/json_fields.h"
#include "features/business_locations/service/business_location_service.h"

using namespace jsonfields;

namespace {

std::optional<QString> mapColumn(const std::optional<QJsonObject>& map)
{
    return map ? std::optional<QString>(compactText(*map)) : std::nullopt;
}

// A settings map as stored: passwords, secrets, tokens and keys are left out.
std::optional<QString> settingsColumn(const std::optional<QJsonObject>& map)
{
    return map ? std::optional<QString>(compactText(withoutSecretKeys(*map))) : std::nullopt;
}

std::optional<QDateTime> wholeSeconds(const std::optional<QDateTime>& d)
{
    if (!d)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(d->toSecsSinceEpoch());
}

} // namespace

BusinessDetailsRepository::BusinessDetailsRepository(BusinessService& service, std::function<bool()> isOnline,
                                                     BusinessDetailsDao& detailsDao, LocationDao& locationDao)
    : service_(service), isOnline_(std::move(isOnline)), detailsDao_(detailsDao), locationDao_(locationDao)
{
}

BusinessDetailsTableCompanion BusinessDetailsRepository::toCompanion(const BusinessDetails& b, const QDateTime& lastRefreshed)
{
    BusinessDetailsTableCompanion c;
    c.id = b.id;
    c.name = b.name;
    c.currencyId = b.currencyId;
    c.startDate = wholeSeconds(b.startDate);
    c.taxNumber1 = b.taxNumber1;
    c.taxLabel1 = b.taxLabel1;
    c.taxNumber2 = b.taxNumber2;
    c.taxLabel2 = b.taxLabel2;
    c.defaultSalesTax = b.defaultSalesTax;
    c.defaultProfitPercent = b.defaultProfitPercent;
    c.ownerId = b.ownerId;
    c.timeZone = b.timeZone;
    c.fyStartMonth = b.fyStartMonth;
    c.accountingMethod = b.accountingMethod;
    c.sellPriceTax = b.sellPriceTax;
    c.logo = b.logo;
    c.skuPrefix = b.skuPrefix;
    c.enableProductExpiry = b.enableProductExpiry;
    c.expiryType = b.expiryType;
    c.onProductExpiry = b.onProductExpiry;
    c.stopSellingBefore = b.stopSellingBefore;
    c.enableTooltip = b.enableTooltip;
    c.purchaseInDiffCurrency = b.purchaseInDiffCurrency;
    c.purchaseCurrencyId = b.purchaseCurrencyId;
    c.pExchangeRate = b.pExchangeRate;
    c.transactionEditDays = b.transactionEditDays;
    c.stockExpiryAlertDays = b.stockExpiryAlertDays;
    c.keyboardShortcuts = settingsColumn(b.keyboardShortcuts);
    c.posSettings = settingsColumn(b.posSettings);
    c.weighingScaleSetting = mapColumn(b.weighingScaleSetting);
    c.manufacturingSettings = settingsColumn(b.manufacturingSettings);
    c.essentialsSettings = settingsColumn(b.essentialsSettings);
    c.ecomSettings = settingsColumn(b.ecomSettings);
    c.refNoPrefixes = settingsColumn(b.refNoPrefixes);
    c.repairSettings = settingsColumn(b.repairSettings);
    c.emailSettings = settingsColumn(b.emailSettings);
    c.smsSettings = settingsColumn(b.smsSettings);
    c.customLabels = settingsColumn(b.customLabels);
    c.commonSettings = settingsColumn(b.commonSettings);
    c.enabledModules = b.enabledModules ? std::optional<QString>(compactText(QJsonArray::fromStringList(*b.enabledModules)))
                                        : std::nullopt;
    c.currency = b.currency ? std::optional<QString>(compactText(b.currency->toJson())) : std::nullopt;
    // The web-shop webhook secrets are never kept.
    c.woocommerceWhOcSecret = std::optional<QString>();
    c.woocommerceWhOuSecret = std::optional<QString>();
    c.woocommerceWhOdSecret = std::optional<QString>();
    c.woocommerceWhOrSecret = std::optional<QString>();
    c.enableBrand = b.enableBrand;
    c.enableCategory = b.enableCategory;
    c.enableSubCategory = b.enableSubCategory;
    c.enablePriceTax = b.enablePriceTax;
    c.enablePurchaseStatus = b.enablePurchaseStatus;
    c.enableLotNumber = b.enableLotNumber;
    c.defaultUnit = b.defaultUnit;
    c.enableSubUnits = b.enableSubUnits;
    c.enableRacks = b.enableRacks;
    c.enableRow = b.enableRow;
    c.enablePosition = b.enablePosition;
    c.enableEditingProductFromPurchase = b.enableEditingProductFromPurchase;
    c.salesCmsnAgnt = b.salesCmsnAgnt;
    c.itemAdditionMethod = b.itemAdditionMethod;
    c.enableInlineTax = b.enableInlineTax;
    c.currencySymbolPlacement = b.currencySymbolPlacement;
    c.dateFormat = b.dateFormat;
    c.timeFormat = b.timeFormat;
    c.themeColor = b.themeColor;
    c.createdBy = b.createdBy;
    c.enableRp = b.enableRp;
    c.rpName = b.rpName;
    c.amountForUnitRp = b.amountForUnitRp;
    c.minOrderTotalForRp = b.minOrderTotalForRp;
    c.maxRpPerOrder = b.maxRpPerOrder;
    c.redeemAmountPerUnitRp = b.redeemAmountPerUnitRp;
    c.minOrderTotalForRedeem = b.minOrderTotalForRedeem;
    c.minRedeemPoint = b.minRedeemPoint;
    c.maxRedeemPoint = b.maxRedeemPoint;
    c.rpExpiryPeriod = b.rpExpiryPeriod;
    c.rpExpiryType = b.rpExpiryType;
    c.isActive = b.isActive;
    c.createdAt = wholeSeconds(b.createdAt);
    c.updatedAt = wholeSeconds(b.updatedAt);
    c.currencyPrecision = b.currencyPrecision;
    c.quantityPrecision = b.quantityPrecision;
    c.lastRefreshed = std::optional<QDateTime>(lastRefreshed);
    return c;
}

BusinessDetails BusinessDetailsRepository::convertDbEntityToModel(const BusinessDetailsDbEntity& r)
{
    BusinessDetails b;
    b.id = r.id;
    b.name = r.name;
    b.currencyId = r.currencyId;
    b.startDate = r.startDate;
    b.taxNumber1 = r.taxNumber1;
    b.taxLabel1 = r.taxLabel1;
    b.taxNumber2 = r.taxNumber2;
    b.taxLabel2 = r.taxLabel2;
    b.defaultSalesTax = r.defaultSalesTax;
    b.defaultProfitPercent = r.defaultProfitPercent;
    b.ownerId = r.ownerId;
    b.timeZone = r.timeZone;
    b.fyStartMonth = r.fyStartMonth;
    b.accountingMethod = r.accountingMethod;
    b.sellPriceTax = r.sellPriceTax;
    b.logo = r.logo;
    b.skuPrefix = r.skuPrefix;
    b.enableProductExpiry = r.enableProductExpiry;
    b.expiryType = r.expiryType;
    b.onProductExpiry = r.onProductExpiry;
    b.stopSellingBefore = r.stopSellingBefore;
    b.enableTooltip = r.enableTooltip;
    b.purchaseInDiffCurrency = r.purchaseInDiffCurrency;
    b.purchaseCurrencyId = r.purchaseCurrencyId;
    b.pExchangeRate = r.pExchangeRate;
    b.transactionEditDays = r.transactionEditDays;
    b.stockExpiryAlertDays = r.stockExpiryAlertDays;
    b.keyboardShortcuts = decodeJsonMap(r.keyboardShortcuts);
    b.posSettings = decodeJsonMap(r.posSettings);
    b.weighingScaleSetting = r.weighingScaleSetting ? weighingScaleSettingFromJson(*r.weighingScaleSetting) : std::nullopt;
    b.manufacturingSettings = decodeJsonMap(r.manufacturingSettings);
    b.essentialsSettings = decodeJsonMap(r.essentialsSettings);
    b.ecomSettings = decodeJsonMap(r.ecomSettings);
    b.refNoPrefixes = decodeJsonMap(r.refNoPrefixes);
    b.repairSettings = decodeJsonMap(r.repairSettings);
    b.emailSettings = decodeJsonMap(r.emailSettings);
    b.smsSettings = decodeJsonMap(r.smsSettings);
    b.customLabels = decodeJsonMap(r.customLabels);
    b.commonSettings = decodeJsonMap(r.commonSettings);
    b.woocommerceWhOcSecret = r.woocommerceWhOcSecret;
    b.woocommerceWhOuSecret = r.woocommerceWhOuSecret;
    b.woocommerceWhOdSecret = r.woocommerceWhOdSecret;
    b.woocommerceWhOrSecret = r.woocommerceWhOrSecret;
    b.enableBrand = r.enableBrand;
    b.enableCategory = r.enableCategory;
    b.enableSubCategory = r.enableSubCategory;
    b.enablePriceTax = r.enablePriceTax;
    b.enablePurchaseStatus = r.enablePurchaseStatus;
    b.enableLotNumber = r.enableLotNumber;
    b.defaultUnit = r.defaultUnit;
    b.enableSubUnits = r.enableSubUnits;
    b.enableRacks = r.enableRacks;
    b.enableRow = r.enableRow;
    b.enablePosition = r.enablePosition;
    b.enableEditingProductFromPurchase = r.enableEditingProductFromPurchase;
    b.salesCmsnAgnt = r.salesCmsnAgnt;
    b.itemAdditionMethod = r.itemAdditionMethod;
    b.enableInlineTax = r.enableInlineTax;
    b.currencySymbolPlacement = r.currencySymbolPlacement;
    b.enabledModules = decodeJsonList(r.enabledModules);
    b.dateFormat = r.dateFormat;
    b.timeFormat = r.timeFormat;
    b.themeColor = r.themeColor;
    b.createdBy = r.createdBy;
    b.enableRp = r.enableRp;
    b.rpName = r.rpName;
    b.amountForUnitRp = r.amountForUnitRp;
    b.minOrderTotalForRp = r.minOrderTotalForRp;
    b.maxRpPerOrder = r.maxRpPerOrder;
    b.redeemAmountPerUnitRp = r.redeemAmountPerUnitRp;
    b.minOrderTotalForRedeem = r.minOrderTotalForRedeem;
    b.minRedeemPoint = r.minRedeemPoint;
    b.maxRedeemPoint = r.maxRedeemPoint;
    b.rpExpiryPeriod = r.rpExpiryPeriod;
    b.rpExpiryType = r.rpExpiryType;
    b.isActive = r.isActive;
    b.createdAt = r.createdAt;
    b.updatedAt = r.updatedAt;
    if (const auto currency = decodeJsonMap(r.currency)) {
        try {
            b.currency = BusinessDetailsCurrency::fromJson(*currency);
        } catch (const std::exception&) {
            b.currency.reset();
        }
    }
    b.currencyPrecision = r.currencyPrecision;
    b.quantityPrecision = r.quantityPrecision;
    return b;
}

QCoro::Task<BusinessDetails> BusinessDetailsRepository::fetchBusinessDetails()
{
    const bool online = isOnline_ ? isOnline_() : false;
    logger().info(QStringLiteral("[BusinessDetailsRepo] fetchBusinessDetails (Online: %1)")
                      .arg(online ? QStringLiteral("true") : QStringLiteral("false")));

    // The local copy: the answer offline; online only read (and logged).
    try {
        const std::optional<BusinessDetailsDbEntity> row = co_await detailsDao_.getBusinessDetails();
        if (!row) {
            logger().info(QStringLiteral("[BusinessDetailsRepo] No business details stored locally."));
            if (!online)
                throw l10n::failure([](const S& s) { return s.settings_failure_businessOffline(); });
        } else {
            logger().info(QStringLiteral("[BusinessDetailsRepo] Found business details in local DB (ID: %1).").arg(row->id));
            BusinessDetails stored = convertDbEntityToModel(*row);
            if (!online)
                co_return stored;
        }
    } catch (const std::exception& e) {
        const QString text = failureText(e);
        logger().error(QStringLiteral("[BusinessDetailsRepo] Error reading business details from DB: ") + text);
        if (!online)
            throw AppException(QStringLiteral("Error reading local data: ") + text);
    }

    // The server.
    std::exception_ptr serverFailure;
    try {
        const QJsonObject json = co_await service_.getBusinessDetails();
        // Nothing downstream uses the secrets; the profile handed on is the one kept.
        const BusinessDetails details = BusinessDetails::fromJson(json).withoutSecrets();
        logger().info(QStringLiteral("[BusinessDetailsRepo] Successfully parsed BusinessDetails from API (ID: %1).").arg(details.id));
        co_await saveBusinessDetailsToDb(details);
        co_return details;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessDetailsRepo] API fetch for business details failed: ") + failureText(e));
        serverFailure = std::current_exception();
    }

    const std::optional<BusinessDetailsDbEntity> row = co_await detailsDao_.getBusinessDetails();
    if (!row) {
        logger().error(QStringLiteral("[BusinessDetailsRepo] No local copy to fall back to; the server's failure stands."));
        std::rethrow_exception(serverFailure);
    }
    logger().warning(QStringLiteral("[BusinessDetailsRepo] Using the stored business details (ID: %1) after the server failed.")
                         .arg(row->id));
    co_return convertDbEntityToModel(*row);
}

QCoro::Task<void> BusinessDetailsRepository::saveBusinessDetailsToDb(BusinessDetails details)
{
    logger().info(QStringLiteral("[BusinessDetailsRepo] Caching business details (ID: %1) and locations locally...").arg(details.id));
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const BusinessDetailsTableCompanion row = toCompanion(details, now);
        co_await detailsDao_.upsertBusinessDetails(row);
        if (!details.locations.isEmpty()) {
            QList<BusinessLocationsTableCompanion> rows;
            for (const BusinessLocation& l : details.locations)
                rows.append(BusinessLocationRepository::toCompanion(l, now));
            // The profile lists every location of the business: the stored set becomes that list.
            co_await locationDao_.replaceLocations(rows);
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[BusinessDetailsRepo] Error caching business details/locations: ") + failureText(e));
    }
}
