#include "features/business_details/models/business_details.h"

#include "core/json/json_fields.h"

#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace jsonfields;

namespace {
size_t hashOfJson(const QJsonObject& json, size_t seed)
{
    return qHash(QJsonDocument(json).toJson(QJsonDocument::Compact), seed);
}

void putDate(QJsonObject& o, const QString& key, const std::optional<QDateTime>& v) { putIfSet(o, key, v); }

void putMap(QJsonObject& o, const QString& key, const std::optional<QJsonObject>& v)
{
    if (v)
        o.insert(key, *v);
}

QString mapText(const std::optional<QJsonObject>& v) { return v ? compactText(*v) : QStringLiteral("null"); }
QString secretText(const std::optional<QString>& v) { return v ? QStringLiteral("***") : QStringLiteral("null"); }
} // namespace

// --- BusinessDetailsCurrency -----------------------------------------------------

BusinessDetailsCurrency BusinessDetailsCurrency::fromJson(const QJsonObject& json)
{
    BusinessDetailsCurrency c;
    c.id = requiredInt(json, QStringLiteral("id"));
    c.country = requiredString(json, QStringLiteral("country"));
    c.currency = requiredString(json, QStringLiteral("currency"));
    c.code = requiredString(json, QStringLiteral("code"));
    c.symbol = requiredString(json, QStringLiteral("symbol"));
    c.thousandSeparator = requiredString(json, QStringLiteral("thousandSeparator"));
    c.decimalSeparator = requiredString(json, QStringLiteral("decimalSeparator"));
    c.createdAt = optionalDate(json, QStringLiteral("createdAt"));
    c.updatedAt = optionalDate(json, QStringLiteral("updatedAt"));
    return c;
}

QJsonObject BusinessDetailsCurrency::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("country"), country},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("code"), code},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("thousandSeparator"), thousandSeparator},
            {QStringLiteral("decimalSeparator"), decimalSeparator},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)}};
}

QString BusinessDetailsCurrency::toString() const
{
    return QStringLiteral("BusinessDetailsCurrency(id: %1, country: %2, currency: %3, code: %4, symbol: %5, "
                          "thousandSeparator: %6, decimalSeparator: %7, createdAt: %8, updatedAt: %9)")
        .arg(QString::number(id), country, currency, code, symbol, thousandSeparator, decimalSeparator,
             text(createdAt), text(updatedAt));
}

// --- Currency ------------------------------------------------------------------

Currency Currency::fromJson(const QJsonObject& json)
{
    Currency c;
    c.id = optionalInt(json, QStringLiteral("id"));
    c.country = optionalString(json, QStringLiteral("country"));
    c.currency = requiredString(json, QStringLiteral("currency"));
    c.code = requiredString(json, QStringLiteral("code"));
    c.symbol = requiredString(json, QStringLiteral("symbol"));
    return c;
}

QJsonObject Currency::toJson() const
{
    return {{QStringLiteral("id"), orNull(id)},
            {QStringLiteral("country"), orNull(country)},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("code"), code},
            {QStringLiteral("symbol"), symbol}};
}

QString Currency::toString() const
{
    return QStringLiteral("Currency(id: %1, country: %2, currency: %3, code: %4, symbol: %5)")
        .arg(text(id), text(country), currency, code, symbol);
}

// --- helpers ---------------------------------------------------------------------

std::optional<QJsonObject> weighingScaleSettingFromJson(const QJsonValue& value)
{
    if (value.isObject())
        return value.toObject();
    if (value.isString() && !value.toString().trimmed().isEmpty())
        return decodeJsonMap(value.toString());
    return std::nullopt;
}

bool isSecretSettingKey(const QString& key)
{
    static const QRegularExpression pattern(
        QStringLiteral("password|passwd|passcode|secret|token|api_?key|private_?key|access_?key|auth_?key|_key$|^key$|"
                       "param_val"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(key).hasMatch();
}

QJsonObject withoutSecretKeys(const QJsonObject& map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (isSecretSettingKey(it.key()))
            continue;
        out.insert(it.key(), it.value().isObject() ? QJsonValue(withoutSecretKeys(it.value().toObject())) : it.value());
    }
    return out;
}

// --- BusinessDetails ---------------------------------------------------------------

BusinessDetails BusinessDetails::fromJson(const QJsonObject& j)
{
    BusinessDetails b;
    b.id = requiredInt(j, QStringLiteral("id"));
    b.name = requiredString(j, QStringLiteral("name"));
    b.currencyId = requiredInt(j, QStringLiteral("currencyId"));
    b.startDate = optionalDate(j, QStringLiteral("startDate"));
    b.taxNumber1 = optionalString(j, QStringLiteral("taxNumber1"));
    b.taxLabel1 = optionalString(j, QStringLiteral("taxLabel1"));
    b.taxNumber2 = optionalString(j, QStringLiteral("taxNumber2"));
    b.taxLabel2 = optionalString(j, QStringLiteral("taxLabel2"));
    b.defaultSalesTax = optionalInt(j, QStringLiteral("defaultSalesTax"));
    b.defaultProfitPercent = requiredDouble(j, QStringLiteral("defaultProfitPercent"));
    b.ownerId = requiredInt(j, QStringLiteral("ownerId"));
    b.timeZone = requiredString(j, QStringLiteral("timeZone"));
    b.fyStartMonth = requiredInt(j, QStringLiteral("fyStartMonth"));
    b.accountingMethod = requiredString(j, QStringLiteral("accountingMethod"));
    b.sellPriceTax = requiredString(j, QStringLiteral("sellPriceTax"));
    b.logo = optionalString(j, QStringLiteral("logo"));
    b.skuPrefix = optionalString(j, QStringLiteral("skuPrefix"));
    b.enableProductExpiry = requiredBool(j, QStringLiteral("enableProductExpiry"));
    b.expiryType = optionalString(j, QStringLiteral("expiryType"));
    b.onProductExpiry = optionalString(j, QStringLiteral("onProductExpiry"));
    b.stopSellingBefore = requiredInt(j, QStringLiteral("stopSellingBefore"));
    b.enableTooltip = requiredBool(j, QStringLiteral("enableTooltip"));
    b.purchaseInDiffCurrency = requiredBool(j, QStringLiteral("purchaseInDiffCurrency"));
    b.purchaseCurrencyId = optionalInt(j, QStringLiteral("purchaseCurrencyId"));
    b.pExchangeRate = requiredDouble(j, QStringLiteral("pExchangeRate"));
    b.transactionEditDays = requiredInt(j, QStringLiteral("transactionEditDays"));
    b.stockExpiryAlertDays = requiredInt(j, QStringLiteral("stockExpiryAlertDays"));
    b.keyboardShortcuts = optionalObject(j, QStringLiteral("keyboardShortcuts"));
    b.posSettings = optionalObject(j, QStringLiteral("posSettings"));
    b.weighingScaleSetting = weighingScaleSettingFromJson(j.value(QStringLiteral("weighingScaleSetting")));
    b.manufacturingSettings = optionalObject(j, QStringLiteral("manufacturingSettings"));
    b.essentialsSettings = optionalObject(j, QStringLiteral("essentialsSettings"));
    b.ecomSettings = optionalObject(j, QStringLiteral("ecomSettings"));
    b.refNoPrefixes = optionalObject(j, QStringLiteral("refNoPrefixes"));
    b.repairSettings = optionalObject(j, QStringLiteral("repairSettings"));
    b.emailSettings = optionalObject(j, QStringLiteral("emailSettings"));
    b.smsSettings = optionalObject(j, QStringLiteral("smsSettings"));
    b.customLabels = optionalObject(j, QStringLiteral("customLabels"));
    b.commonSettings = optionalObject(j, QStringLiteral("commonSettings"));
    b.woocommerceWhOcSecret = optionalString(j, QStringLiteral("woocommerceWhOcSecret"));
    b.woocommerceWhOuSecret = optionalString(j, QStringLiteral("woocommerceWhOuSecret"));
    b.woocommerceWhOdSecret = optionalString(j, QStringLiteral("woocommerceWhOdSecret"));
    b.woocommerceWhOrSecret = optionalString(j, QStringLiteral("woocommerceWhOrSecret"));
    b.enableBrand = requiredBool(j, QStringLiteral("enableBrand"));
    b.enableCategory = requiredBool(j, QStringLiteral("enableCategory"));
    b.enableSubCategory = requiredBool(j, QStringLiteral("enableSubCategory"));
    b.enablePriceTax = requiredBool(j, QStringLiteral("enablePriceTax"));
    b.enablePurchaseStatus = requiredBool(j, QStringLiteral("enablePurchaseStatus"));
    b.enableLotNumber = requiredBool(j, QStringLiteral("enableLotNumber"));
    b.defaultUnit = optionalInt(j, QStringLiteral("defaultUnit"));
    b.enableSubUnits = requiredBool(j, QStringLiteral("enableSubUnits"));
    b.enableRacks = requiredBool(j, QStringLiteral("enableRacks"));
    b.enableRow = requiredBool(j, QStringLiteral("enableRow"));
    b.enablePosition = requiredBool(j, QStringLiteral("enablePosition"));
    b.enableEditingProductFromPurchase = requiredBool(j, QStringLiteral("enableEditingProductFromPurchase"));
    b.salesCmsnAgnt = optionalString(j, QStringLiteral("salesCmsnAgnt"));
    b.itemAdditionMethod = requiredBool(j, QStringLiteral("itemAdditionMethod"));
    b.enableInlineTax = requiredBool(j, QStringLiteral("enableInlineTax"));
    b.currencySymbolPlacement = requiredString(j, QStringLiteral("currencySymbolPlacement"));
    b.enabledModules = optionalStringList(j, QStringLiteral("enabledModules"));
    b.dateFormat = requiredString(j, QStringLiteral("dateFormat"));
    b.timeFormat = requiredInt(j, QStringLiteral("timeFormat"));
    b.themeColor = optionalString(j, QStringLiteral("themeColor"));
    b.createdBy = optionalInt(j, QStringLiteral("createdBy"));
    b.enableRp = requiredBool(j, QStringLiteral("enableRp"));
    b.rpName = optionalString(j, QStringLiteral("rpName"));
    b.amountForUnitRp = requiredDouble(j, QStringLiteral("amountForUnitRp"));
    b.minOrderTotalForRp = requiredDouble(j, QStringLiteral("minOrderTotalForRp"));
    b.maxRpPerOrder = optionalInt(j, QStringLiteral("maxRpPerOrder"));
    b.redeemAmountPerUnitRp = requiredDouble(j, QStringLiteral("redeemAmountPerUnitRp"));
    b.minOrderTotalForRedeem = requiredDouble(j, QStringLiteral("minOrderTotalForRedeem"));
    b.minRedeemPoint = optionalInt(j, QStringLiteral("minRedeemPoint"));
    b.maxRedeemPoint = optionalInt(j, QStringLiteral("maxRedeemPoint"));
    b.rpExpiryPeriod = optionalInt(j, QStringLiteral("rpExpiryPeriod"));
    b.rpExpiryType = optionalString(j, QStringLiteral("rpExpiryType"));
    b.isActive = requiredBool(j, QStringLiteral("isActive"));
    b.createdAt = optionalDate(j, QStringLiteral("createdAt"));
    b.updatedAt = optionalDate(j, QStringLiteral("updatedAt"));

    const QJsonValue locations = j.value(QStringLiteral("locations"));
    if (!isAbsent(locations)) {
        if (!locations.isArray())
            fail(QStringLiteral("locations"), QStringLiteral("a list"), locations);
        for (const QJsonValue& l : locations.toArray()) {
            if (!l.isObject())
                fail(QStringLiteral("locations"), QStringLiteral("a list of maps"), l);
            b.locations.append(BusinessLocation::fromJson(l.toObject()));
        }
    }
    if (const auto currency = optionalObject(j, QStringLiteral("currency")))
        b.currency = BusinessDetailsCurrency::fromJson(*currency);
    const QJsonValue printers = j.value(QStringLiteral("printers"));
    if (!isAbsent(printers)) {
        if (!printers.isArray())
            fail(QStringLiteral("printers"), QStringLiteral("a list"), printers);
        b.printers = printers.toArray();
    }
    b.currencyPrecision = requiredInt(j, QStringLiteral("currencyPrecision"));
    b.quantityPrecision = requiredInt(j, QStringLiteral("quantityPrecision"));
    const QJsonValue taxRates = j.value(QStringLiteral("taxRates"));
    if (!isAbsent(taxRates)) {
        if (!taxRates.isArray())
            fail(QStringLiteral("taxRates"), QStringLiteral("a list"), taxRates);
        for (const QJsonValue& t : taxRates.toArray()) {
            if (!t.isObject())
                fail(QStringLiteral("taxRates"), QStringLiteral("a list of maps"), t);
            b.taxRates.append(t.toObject());
        }
    }
    return b;
}

QJsonObject BusinessDetails::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("currencyId"), currencyId);
    putDate(o, QStringLiteral("startDate"), startDate);
    putIfSet(o, QStringLiteral("taxNumber1"), taxNumber1);
    putIfSet(o, QStringLiteral("taxLabel1"), taxLabel1);
    putIfSet(o, QStringLiteral("taxNumber2"), taxNumber2);
    putIfSet(o, QStringLiteral("taxLabel2"), taxLabel2);
    putIfSet(o, QStringLiteral("defaultSalesTax"), defaultSalesTax);
    o.insert(QStringLiteral("defaultProfitPercent"), defaultProfitPercent);
    o.insert(QStringLiteral("ownerId"), ownerId);
    o.insert(QStringLiteral("timeZone"), timeZone);
    o.insert(QStringLiteral("fyStartMonth"), fyStartMonth);
    o.insert(QStringLiteral("accountingMethod"), accountingMethod);
    o.insert(QStringLiteral("sellPriceTax"), sellPriceTax);
    putIfSet(o, QStringLiteral("logo"), logo);
    putIfSet(o, QStringLiteral("skuPrefix"), skuPrefix);
    o.insert(QStringLiteral("enableProductExpiry"), enableProductExpiry);
    putIfSet(o, QStringLiteral("expiryType"), expiryType);
    putIfSet(o, QStringLiteral("onProductExpiry"), onProductExpiry);
    o.insert(QStringLiteral("stopSellingBefore"), stopSellingBefore);
    o.insert(QStringLiteral("enableTooltip"), enableTooltip);
    o.insert(QStringLiteral("purchaseInDiffCurrency"), purchaseInDiffCurrency);
    putIfSet(o, QStringLiteral("purchaseCurrencyId"), purchaseCurrencyId);
    o.insert(QStringLiteral("pExchangeRate"), pExchangeRate);
    o.insert(QStringLiteral("transactionEditDays"), transactionEditDays);
    o.insert(QStringLiteral("stockExpiryAlertDays"), stockExpiryAlertDays);
    putMap(o, QStringLiteral("keyboardShortcuts"), keyboardShortcuts);
    putMap(o, QStringLiteral("posSettings"), posSettings);
    putMap(o, QStringLiteral("weighingScaleSetting"), weighingScaleSetting);
    putMap(o, QStringLiteral("manufacturingSettings"), manufacturingSettings);
    putMap(o, QStringLiteral("essentialsSettings"), essentialsSettings);
    putMap(o, QStringLiteral("ecomSettings"), ecomSettings);
    putMap(o, QStringLiteral("refNoPrefixes"), refNoPrefixes);
    putMap(o, QStringLiteral("repairSettings"), repairSettings);
    putMap(o, QStringLiteral("emailSettings"), emailSettings);
    putMap(o, QStringLiteral("smsSettings"), smsSettings);
    putMap(o, QStringLiteral("customLabels"), customLabels);
    putMap(o, QStringLiteral("commonSettings"), commonSettings);
    putIfSet(o, QStringLiteral("woocommerceWhOcSecret"), woocommerceWhOcSecret);
    putIfSet(o, QStringLiteral("woocommerceWhOuSecret"), woocommerceWhOuSecret);
    putIfSet(o, QStringLiteral("woocommerceWhOdSecret"), woocommerceWhOdSecret);
    putIfSet(o, QStringLiteral("woocommerceWhOrSecret"), woocommerceWhOrSecret);
    o.insert(QStringLiteral("enableBrand"), enableBrand);
    o.insert(QStringLiteral("enableCategory"), enableCategory);
    o.insert(QStringLiteral("enableSubCategory"), enableSubCategory);
    o.insert(QStringLiteral("enablePriceTax"), enablePriceTax);
    o.insert(QStringLiteral("enablePurchaseStatus"), enablePurchaseStatus);
    o.insert(QStringLiteral("enableLotNumber"), enableLotNumber);
    putIfSet(o, QStringLiteral("defaultUnit"), defaultUnit);
    o.insert(QStringLiteral("enableSubUnits"), enableSubUnits);
    o.insert(QStringLiteral("enableRacks"), enableRacks);
    o.insert(QStringLiteral("enableRow"), enableRow);
    o.insert(QStringLiteral("enablePosition"), enablePosition);
    o.insert(QStringLiteral("enableEditingProductFromPurchase"), enableEditingProductFromPurchase);
    putIfSet(o, QStringLiteral("salesCmsnAgnt"), salesCmsnAgnt);
    o.insert(QStringLiteral("itemAdditionMethod"), itemAdditionMethod);
    o.insert(QStringLiteral("enableInlineTax"), enableInlineTax);
    o.insert(QStringLiteral("currencySymbolPlacement"), currencySymbolPlacement);
    putIfSet(o, QStringLiteral("enabledModules"), enabledModules);
    o.insert(QStringLiteral("dateFormat"), dateFormat);
    o.insert(QStringLiteral("timeFormat"), timeFormat);
    putIfSet(o, QStringLiteral("themeColor"), themeColor);
    putIfSet(o, QStringLiteral("createdBy"), createdBy);
    o.insert(QStringLiteral("enableRp"), enableRp);
    putIfSet(o, QStringLiteral("rpName"), rpName);
    o.insert(QStringLiteral("amountForUnitRp"), amountForUnitRp);
    o.insert(QStringLiteral("minOrderTotalForRp"), minOrderTotalForRp);
    putIfSet(o, QStringLiteral("maxRpPerOrder"), maxRpPerOrder);
    o.insert(QStringLiteral("redeemAmountPerUnitRp"), redeemAmountPerUnitRp);
    o.insert(QStringLiteral("minOrderTotalForRedeem"), minOrderTotalForRedeem);
    putIfSet(o, QStringLiteral("minRedeemPoint"), minRedeemPoint);
    putIfSet(o, QStringLiteral("maxRedeemPoint"), maxRedeemPoint);
    putIfSet(o, QStringLiteral("rpExpiryPeriod"), rpExpiryPeriod);
    putIfSet(o, QStringLiteral("rpExpiryType"), rpExpiryType);
    o.insert(QStringLiteral("isActive"), isActive);
    putDate(o, QStringLiteral("createdAt"), createdAt);
    putDate(o, QStringLiteral("updatedAt"), updatedAt);
    QJsonArray locationList;
    for (const BusinessLocation& l : locations)
        locationList.append(l.toJson());
    o.insert(QStringLiteral("locations"), locationList);
    if (currency)
        o.insert(QStringLiteral("currency"), currency->toJson());
    o.insert(QStringLiteral("printers"), printers);
    o.insert(QStringLiteral("currencyPrecision"), currencyPrecision);
    o.insert(QStringLiteral("quantityPrecision"), quantityPrecision);
    QJsonArray rates;
    for (const QJsonObject& r : taxRates)
        rates.append(r);
    o.insert(QStringLiteral("taxRates"), rates);
    return o;
}

BusinessDetails BusinessDetails::withoutSecrets() const
{
    BusinessDetails b = *this;
    b.woocommerceWhOcSecret.reset();
    b.woocommerceWhOuSecret.reset();
    b.woocommerceWhOdSecret.reset();
    b.woocommerceWhOrSecret.reset();
    for (std::optional<QJsonObject>* map :
         {&b.keyboardShortcuts, &b.posSettings, &b.manufacturingSettings, &b.essentialsSettings, &b.ecomSettings,
          &b.refNoPrefixes, &b.repairSettings, &b.emailSettings, &b.smsSettings, &b.customLabels, &b.commonSettings}) {
        if (*map)
            *map = withoutSecretKeys(**map);
    }
    return b;
}

QString BusinessDetails::toString() const
{
    QStringList locationTexts;
    for (const BusinessLocation& l : locations)
        locationTexts << l.toString();
    QStringList rateTexts;
    for (const QJsonObject& r : taxRates)
        rateTexts << compactText(r);
    auto n = [](double v) { return QString::number(v); };
    auto i = [](int v) { return QString::number(v); };
    const QStringList parts{
        QStringLiteral("id: ") + i(id),
        QStringLiteral("name: ") + name,
        QStringLiteral("currencyId: ") + i(currencyId),
        QStringLiteral("startDate: ") + text(startDate),
        QStringLiteral("taxNumber1: ") + text(taxNumber1),
        QStringLiteral("taxLabel1: ") + text(taxLabel1),
        QStringLiteral("taxNumber2: ") + text(taxNumber2),
        QStringLiteral("taxLabel2: ") + text(taxLabel2),
        QStringLiteral("defaultSalesTax: ") + text(defaultSalesTax),
        QStringLiteral("defaultProfitPercent: ") + n(defaultProfitPercent),
        QStringLiteral("ownerId: ") + i(ownerId),
        QStringLiteral("timeZone: ") + timeZone,
        QStringLiteral("fyStartMonth: ") + i(fyStartMonth),
        QStringLiteral("accountingMethod: ") + accountingMethod,
        QStringLiteral("sellPriceTax: ") + sellPriceTax,
        QStringLiteral("logo: ") + text(logo),
        QStringLiteral("skuPrefix: ") + text(skuPrefix),
        QStringLiteral("enableProductExpiry: ") + text(enableProductExpiry),
        QStringLiteral("expiryType: ") + text(expiryType),
        QStringLiteral("onProductExpiry: ") + text(onProductExpiry),
        QStringLiteral("stopSellingBefore: ") + i(stopSellingBefore),
        QStringLiteral("enableTooltip: ") + text(enableTooltip),
        QStringLiteral("purchaseInDiffCurrency: ") + text(purchaseInDiffCurrency),
        QStringLiteral("purchaseCurrencyId: ") + text(purchaseCurrencyId),
        QStringLiteral("pExchangeRate: ") + n(pExchangeRate),
        QStringLiteral("transactionEditDays: ") + i(transactionEditDays),
        QStringLiteral("stockExpiryAlertDays: ") + i(stockExpiryAlertDays),
        QStringLiteral("keyboardShortcuts: ") + mapText(keyboardShortcuts),
        QStringLiteral("posSettings: ") + mapText(posSettings),
        QStringLiteral("weighingScaleSetting: ") + mapText(weighingScaleSetting),
        QStringLiteral("manufacturingSettings: ") + mapText(manufacturingSettings),
        QStringLiteral("essentialsSettings: ") + mapText(essentialsSettings),
        QStringLiteral("ecomSettings: ") + mapText(ecomSettings),
        QStringLiteral("refNoPrefixes: ") + mapText(refNoPrefixes),
        QStringLiteral("repairSettings: ") + mapText(repairSettings),
        // Mail and SMS settings may carry passwords and keys: shown without them.
        QStringLiteral("emailSettings: ") + mapText(emailSettings ? std::optional(withoutSecretKeys(*emailSettings)) : std::nullopt),
        QStringLiteral("smsSettings: ") + mapText(smsSettings ? std::optional(withoutSecretKeys(*smsSettings)) : std::nullopt),
        QStringLiteral("customLabels: ") + mapText(customLabels),
        QStringLiteral("commonSettings: ") + mapText(commonSettings),
        QStringLiteral("woocommerceWhOcSecret: ") + secretText(woocommerceWhOcSecret),
        QStringLiteral("woocommerceWhOuSecret: ") + secretText(woocommerceWhOuSecret),
        QStringLiteral("woocommerceWhOdSecret: ") + secretText(woocommerceWhOdSecret),
        QStringLiteral("woocommerceWhOrSecret: ") + secretText(woocommerceWhOrSecret),
        QStringLiteral("enableBrand: ") + text(enableBrand),
        QStringLiteral("enableCategory: ") + text(enableCategory),
        QStringLiteral("enableSubCategory: ") + text(enableSubCategory),
        QStringLiteral("enablePriceTax: ") + text(enablePriceTax),
        QStringLiteral("enablePurchaseStatus: ") + text(enablePurchaseStatus),
        QStringLiteral("enableLotNumber: ") + text(enableLotNumber),
        QStringLiteral("defaultUnit: ") + text(defaultUnit),
        QStringLiteral("enableSubUnits: ") + text(enableSubUnits),
        QStringLiteral("enableRacks: ") + text(enableRacks),
        QStringLiteral("enableRow: ") + text(enableRow),
        QStringLiteral("enablePosition: ") + text(enablePosition),
        QStringLiteral("enableEditingProductFromPurchase: ") + text(enableEditingProductFromPurchase),
        QStringLiteral("salesCmsnAgnt: ") + text(salesCmsnAgnt),
        QStringLiteral("itemAdditionMethod: ") + text(itemAdditionMethod),
        QStringLiteral("enableInlineTax: ") + text(enableInlineTax),
        QStringLiteral("currencySymbolPlacement: ") + currencySymbolPlacement,
        QStringLiteral("enabledModules: ") + text(enabledModules),
        QStringLiteral("dateFormat: ") + dateFormat,
        QStringLiteral("timeFormat: ") + i(timeFormat),
        QStringLiteral("themeColor: ") + text(themeColor),
        QStringLiteral("createdBy: ") + text(createdBy),
        QStringLiteral("enableRp: ") + text(enableRp),
        QStringLiteral("rpName: ") + text(rpName),
        QStringLiteral("amountForUnitRp: ") + n(amountForUnitRp),
        QStringLiteral("minOrderTotalForRp: ") + n(minOrderTotalForRp),
        QStringLiteral("maxRpPerOrder: ") + text(maxRpPerOrder),
        QStringLiteral("redeemAmountPerUnitRp: ") + n(redeemAmountPerUnitRp),
        QStringLiteral("minOrderTotalForRedeem: ") + n(minOrderTotalForRedeem),
        QStringLiteral("minRedeemPoint: ") + text(minRedeemPoint),
        QStringLiteral("maxRedeemPoint: ") + text(maxRedeemPoint),
        QStringLiteral("rpExpiryPeriod: ") + text(rpExpiryPeriod),
        QStringLiteral("rpExpiryType: ") + text(rpExpiryType),
        QStringLiteral("isActive: ") + text(isActive),
        QStringLiteral("createdAt: ") + text(createdAt),
        QStringLiteral("updatedAt: ") + text(updatedAt),
        QStringLiteral("locations: [") + locationTexts.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("currency: ") + (currency ? currency->toString() : QStringLiteral("null")),
        QStringLiteral("printers: ") + compactText(printers),
        QStringLiteral("currencyPrecision: ") + i(currencyPrecision),
        QStringLiteral("quantityPrecision: ") + i(quantityPrecision),
        QStringLiteral("taxRates: [") + rateTexts.join(QStringLiteral(", ")) + QLatin1Char(']'),
    };
    return QStringLiteral("BusinessDetails(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const BusinessDetails& details, size_t seed)
{
    size_t h = hashOfJson(details.toJson(), seed);
    for (const BusinessLocation& l : details.locations)
        h = qHashMulti(h, l);
    return h;
}
size_t qHash(const BusinessDetailsCurrency& currency, size_t seed) { return hashOfJson(currency.toJson(), seed); }
size_t qHash(const Currency& currency, size_t seed) { return hashOfJson(currency.toJson(), seed); }

BusinessDetails::BusinessDetails() = default;
BusinessDetails::BusinessDetails(const BusinessDetails&) = default;
BusinessDetails::BusinessDetails(BusinessDetails&&) noexcept = default;
BusinessDetails& BusinessDetails::operator=(const BusinessDetails&) = default;
BusinessDetails& BusinessDetails::operator=(BusinessDetails&&) noexcept = default;
BusinessDetails::~BusinessDetails() = default;
