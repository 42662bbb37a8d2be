#pragma once

#include "core/json/ordered_json.h"
#include "features/business_settings/models/settings_choices.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The 81 fields of the business settings, in their order (the order of the
// JSON form, the text form and equality). Kinds: INT, OPT_INT, REAL, TEXT,
// OPT_TEXT, BOOL, MAP (missing or null: empty), TEXTS (list of texts),
// CURRENCY, TAX_RATES, UNITS.
#define BUSINESS_SETTINGS_FIELDS(X)                                                                                        \
    X(INT, id)                                                                                                             \
    X(TEXT, name)                                                                                                          \
    X(INT, currencyId)                                                                                                     \
    X(OPT_TEXT, startDate)                                                                                                 \
    X(OPT_TEXT, taxNumber1)                                                                                                \
    X(OPT_TEXT, taxLabel1)                                                                                                 \
    X(OPT_TEXT, taxNumber2)                                                                                                \
    X(OPT_TEXT, taxLabel2)                                                                                                 \
    X(OPT_TEXT, codeLabel1)                                                                                                \
    X(OPT_TEXT, code1)                                                                                                     \
    X(OPT_TEXT, codeLabel2)                                                                                                \
    X(OPT_TEXT, code2)                                                                                                     \
    X(OPT_INT, defaultSalesTax)                                                                                            \
    X(REAL, defaultProfitPercent)                                                                                          \
    X(OPT_INT, ownerId)                                                                                                    \
    X(TEXT, timeZone)                                                                                                      \
    X(INT, fyStartMonth)                                                                                                   \
    X(TEXT, accountingMethod)                                                                                              \
    X(TEXT, sellPriceTax)                                                                                                  \
    X(OPT_TEXT, logo)                                                                                                      \
    X(OPT_TEXT, skuPrefix)                                                                                                 \
    X(BOOL, enableProductExpiry)                                                                                           \
    X(OPT_TEXT, expiryType)                                                                                                \
    X(OPT_TEXT, onProductExpiry)                                                                                           \
    X(INT, stopSellingBefore)                                                                                              \
    X(BOOL, enableTooltip)                                                                                                 \
    X(BOOL, purchaseInDiffCurrency)                                                                                        \
    X(OPT_INT, purchaseCurrencyId)                                                                                         \
    X(REAL, pExchangeRate)                                                                                                 \
    X(INT, transactionEditDays)                                                                                            \
    X(INT, stockExpiryAlertDays)                                                                                           \
    X(MAP, keyboardShortcuts)                                                                                              \
    X(MAP, posSettings)                                                                                                    \
    X(MAP, essentialsSettings)                                                                                             \
    X(MAP, weighingScaleSetting)                                                                                           \
    X(MAP, refNoPrefixes)                                                                                                  \
    X(MAP, crmSettings)                                                                                                    \
    X(MAP, emailSettings)                                                                                                  \
    X(MAP, smsSettings)                                                                                                    \
    X(MAP, customLabels)                                                                                                   \
    X(MAP, commonSettings)                                                                                                 \
    X(TEXTS, enabledModules)                                                                                               \
    X(BOOL, enableBrand)                                                                                                   \
    X(BOOL, enableCategory)                                                                                                \
    X(BOOL, enableSubCategory)                                                                                             \
    X(BOOL, enablePriceTax)                                                                                                \
    X(BOOL, enablePurchaseStatus)                                                                                          \
    X(BOOL, enableLotNumber)                                                                                               \
    X(OPT_INT, defaultUnit)                                                                                                \
    X(BOOL, enableSubUnits)                                                                                                \
    X(BOOL, enableRacks)                                                                                                   \
    X(BOOL, enableRow)                                                                                                     \
    X(BOOL, enablePosition)                                                                                                \
    X(BOOL, enableEditingProductFromPurchase)                                                                              \
    X(OPT_TEXT, salesCmsnAgnt)                                                                                             \
    X(BOOL, itemAdditionMethod)                                                                                            \
    X(BOOL, enableInlineTax)                                                                                               \
    X(TEXT, currencySymbolPlacement)                                                                                       \
    X(TEXT, dateFormat)                                                                                                    \
    X(INT, timeFormat)                                                                                                     \
    X(INT, currencyPrecision)                                                                                              \
    X(INT, quantityPrecision)                                                                                              \
    X(OPT_TEXT, themeColor)                                                                                                \
    X(OPT_INT, createdBy)                                                                                                  \
    X(BOOL, enableRp)                                                                                                      \
    X(OPT_TEXT, rpName)                                                                                                    \
    X(REAL, amountForUnitRp)                                                                                               \
    X(REAL, minOrderTotalForRp)                                                                                            \
    X(OPT_INT, maxRpPerOrder)                                                                                              \
    X(REAL, redeemAmountPerUnitRp)                                                                                         \
    X(REAL, minOrderTotalForRedeem)                                                                                        \
    X(OPT_INT, minRedeemPoint)                                                                                             \
    X(OPT_INT, maxRedeemPoint)                                                                                             \
    X(OPT_INT, rpExpiryPeriod)                                                                                             \
    X(OPT_TEXT, rpExpiryType)                                                                                              \
    X(BOOL, isActive)                                                                                                      \
    X(OPT_TEXT, createdAt)                                                                                                 \
    X(OPT_TEXT, updatedAt)                                                                                                 \
    X(CURRENCY, currency)                                                                                                  \
    X(TAX_RATES, taxRates)                                                                                                 \
    X(UNITS, units)

namespace business_settings_detail {
using INT = qint64;
using OPT_INT = std::optional<qint64>;
using REAL = double;
using TEXT = QString;
using OPT_TEXT = std::optional<QString>;
using BOOL = bool;
using MAP = QJsonObject;
using TEXTS = QStringList;
using CURRENCY = CurrencyDetail;
using TAX_RATES = QList<TaxRateOption>;
using UNITS = QList<UnitOption>;
} // namespace business_settings_detail

// The business's settings as the settings endpoint returns them. A value:
// copy it and change fields to make an edited copy (copyWith). Nested maps
// hold the server's entries as they come; JSON keys are the field names.
struct BusinessSettings {
#define BS_DECLARE(kind, field) business_settings_detail::kind field{};
    BUSINESS_SETTINGS_FIELDS(BS_DECLARE)
#undef BS_DECLARE

    // Reads strictly; throws JsonReadError naming the first problem.
    static BusinessSettings fromJson(const QJsonObject& json);
    // All 81 keys (nulls included). QJsonObject sorts its keys: members()
    // gives them in field order.
    QJsonObject toJson() const;
    JsonMembers members() const;
    static const QStringList& jsonKeys();
    // The keys of the real-number fields (a whole one goes out as "25.0").
    static const QSet<QString>& realKeys();

    // A copy with `change` applied.
    BusinessSettings copyWith(const std::function<void(BusinessSettings&)>& change) const
    {
        BusinessSettings copy = *this;
        change(copy);
        return copy;
    }

    // "BusinessSettings(id: 1, name: ...)"; the mail password and the SMS
    // gateway's secret and token show as "***".
    QString toString() const;

    bool operator==(const BusinessSettings& other) const;
};

size_t qHash(const BusinessSettings& settings, size_t seed = 0);

// The entries of the nested maps whose values are secrets.
bool isSecretSettingsEntry(const QString& entryKey);
// A copy of a settings JSON value with secret entries, at any depth, as "***".
QJsonValue maskSettingsSecrets(const QJsonValue& value);
