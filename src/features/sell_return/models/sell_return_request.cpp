/*
 * Converts a return request and its product lines to JSON and back, to readable text and to hash
 * values. The request handles its own fields and hands each product line to the line's own toJson,
 * toString or qHash, so a change there carries into the request's output as well. Key names are
 * spelled out separately in the writing and the reading methods, and both must change together.
 */
#include "features/sell_return/models/sell_return_request.h"

#include "features/sell/models/model_fields.h"

#include <QJsonArray>
#include <QStringList>

namespace {

using sell_model_fields::readOptional;
using sell_model_fields::readRequired;
using sell_model_fields::textOf;

template <class T>
QJsonValue orNull(const std::optional<T>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject SellReturnProductLine::toJson() const
{
    return QJsonObject{{QStringLiteral("sellLineId"), sellLineId},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("unitPriceIncTax"), orNull(unitPriceIncTax)}};
}

SellReturnProductLine SellReturnProductLine::fromJson(const QJsonObject& o)
{
    SellReturnProductLine line;
    readRequired(o, "sellLineId", line.sellLineId);
    readRequired(o, "quantity", line.quantity);
    readOptional(o, "unitPriceIncTax", line.unitPriceIncTax);
    return line;
}

QString SellReturnProductLine::toString() const
{
    return QStringLiteral("SellReturnProductLine(sellLineId: %1, quantity: %2, unitPriceIncTax: %3)")
        .arg(sellLineId)
        .arg(textOf(quantity), textOf(unitPriceIncTax));
}

size_t qHash(const SellReturnProductLine& l, size_t seed)
{
    return qHashMulti(seed, QLatin1String("SellReturnProductLine"), l.sellLineId, l.quantity,
                      sell_model_fields::hashOf(l.unitPriceIncTax));
}

QJsonObject SellReturnRequest::toJson() const
{
    QJsonArray lines;
    for (const SellReturnProductLine& l : products)
        lines.append(l.toJson());
    return QJsonObject{{QStringLiteral("transactionId"), transactionId},
                       {QStringLiteral("transactionDate"), orNull(transactionDate)},
                       {QStringLiteral("invoiceNo"), orNull(invoiceNo)},
                       {QStringLiteral("discountAmount"), orNull(discountAmount)},
                       {QStringLiteral("discountType"), orNull(discountType)},
                       {QStringLiteral("products"), lines}};
}

SellReturnRequest SellReturnRequest::fromJson(const QJsonObject& o)
{
    SellReturnRequest r;
    readRequired(o, "transactionId", r.transactionId);
    readOptional(o, "transactionDate", r.transactionDate);
    readOptional(o, "invoiceNo", r.invoiceNo);
    readOptional(o, "discountAmount", r.discountAmount);
    readOptional(o, "discountType", r.discountType);
    readOptional(o, "products", r.products);
    return r;
}

QString SellReturnRequest::toString() const
{
    QStringList lines;
    for (const SellReturnProductLine& l : products)
        lines << l.toString();
    // All six values go in through one arg call, which fills the markers in a single pass. With
    // chained calls, an invoice number containing "%4" would be taken for a marker by the next
    // call.
    return QStringLiteral("SellReturnRequest(transactionId: %1, transactionDate: %2, invoiceNo: %3, discountAmount: %4, "
                          "discountType: %5, products: [%6])")
        .arg(QString::number(transactionId), textOf(transactionDate), textOf(invoiceNo), textOf(discountAmount),
             textOf(discountType), lines.join(QStringLiteral(", ")));
}

// An empty argument means "keep the current value", so this can replace the date or the invoice
// number but cannot set either back to null.
SellReturnRequest SellReturnRequest::copyWith(std::optional<QString> transactionDate_, std::optional<QString> invoiceNo_) const
{
    SellReturnRequest r = *this;
    if (transactionDate_)
        r.transactionDate = transactionDate_;
    if (invoiceNo_)
        r.invoiceNo = invoiceNo_;
    return r;
}

size_t qHash(const SellReturnRequest& r, size_t seed)
{
    seed = qHashMulti(seed, QLatin1String("SellReturnRequest"), r.transactionId, sell_model_fields::hashOf(r.transactionDate),
                      sell_model_fields::hashOf(r.invoiceNo), sell_model_fields::hashOf(r.discountAmount),
                      sell_model_fields::hashOf(r.discountType));
    // Order counts, as it does when the lists are compared: from seed 1, line hashes 2 and 3 give
    // (1 * 31 + 2) * 31 + 3 = 1026, and swapped they give 1056.
    for (const SellReturnProductLine& l : r.products)
        seed = seed * 31 + qHash(l);
    return seed;
}
