#include "features/sell/models/sell_return_parent.h"

#include "features/sell/models/model_fields.h"

#include <QJsonDocument>

namespace {

const char* const kRequiredNumbers[] = {
    "id", "businessId", "locationId", "isQuotation", "contactId", "totalBeforeTax", "taxAmount", "discountAmount",
    "rpRedeemed", "rpRedeemedAmount", "shippingCharges", "isExport", "roundOffAmount", "additionalExpenseValue1",
    "additionalExpenseValue2", "additionalExpenseValue3", "additionalExpenseValue4", "finalTotal", "isDirectSale",
    "isSuspend", "exchangeRate", "createdBy", "essentialsDuration", "essentialsAmountPerUnitDuration",
    "crmIsOrderRequest", "isCreatedFromApi", "rpEarned", "isRecurring"};
const char* const kRequiredTexts[] = {"type", "status", "paymentStatus", "invoiceNo"};
const char* const kRequiredDates[] = {"transactionDate", "createdAt", "updatedAt"};

} // namespace

SellReturnParent SellReturnParent::fromJson(const QJsonObject& json)
{
    for (const char* key : kRequiredNumbers) {
        double n = 0;
        sell_model_fields::readRequired(json, key, n);
    }
    for (const char* key : kRequiredTexts) {
        QString t;
        sell_model_fields::readRequired(json, key, t);
    }
    for (const char* key : kRequiredDates) {
        QDateTime d;
        sell_model_fields::readRequired(json, key, d);
    }
    return SellReturnParent{json};
}

QString SellReturnParent::toString() const
{
    return QStringLiteral("SellReturnParent(") + QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact))
           + QLatin1Char(')');
}

size_t qHash(const SellReturnParent& parent, size_t seed)
{
    return qHash(QJsonDocument(parent.fields).toJson(QJsonDocument::Compact), seed);
}
