/*
 * Converts stock transfers and their lines between JSON and value types, and holds the rules for
 * judging a status and for adding a quantity to the lines of a transfer being drawn up. Reading
 * flattens the nested product, variation and location records into plain members, falling back to
 * defaults for what may be absent and throwing for what may not. Writing rebuilds those nested
 * records under the same keys, so that what toJson produces can be read again by fromJson. The
 * line items of the dialog are only written, in a smaller form with keys of their own.
 */
#include "features/stock_transfers/models/stock_transfer.h"

#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "features/stock_movements/models/stock_movement_json.h"

#include <QJsonArray>

using namespace jsonfields;

using stock_movement_json::requiredDate;

namespace {

// Absence of the whole record is accepted, but a record that is there must carry an id: without
// one the read throws and the transfer is not built. A missing name becomes an empty string.
std::optional<TransferLocation> locationOf(const QJsonObject& o, const QString& key)
{
    const std::optional<QJsonObject> l = optionalObject(o, key);
    if (!l)
        return std::nullopt;
    return TransferLocation{requiredInt64(*l, QStringLiteral("id")), optionalString(*l, QStringLiteral("name")).value_or(QString())};
}

QJsonValue locationJson(const std::optional<TransferLocation>& l)
{
    // An absent location is written as an explicit JSON null, so the key stays in the object.
    if (!l)
        return QJsonValue();
    return QJsonObject{{QStringLiteral("id"), l->id}, {QStringLiteral("name"), l->name}};
}

} // namespace

TransferSellLine TransferSellLine::fromJson(const QJsonObject& json)
{
    TransferSellLine l;
    l.id = requiredInt64(json, QStringLiteral("id"));
    l.transactionId = requiredInt64(json, QStringLiteral("transactionId"));
    l.productId = requiredInt64(json, QStringLiteral("productId"));
    l.variationId = requiredInt64(json, QStringLiteral("variationId"));
    l.quantity = requiredDouble(json, QStringLiteral("quantity"));
    l.unitPrice = requiredDouble(json, QStringLiteral("unitPrice"));
    // Relies on unitPrice having been read just above. With unitPrice 12.5 and no unitPriceIncTax
    // the result is 12.5; a unitPriceIncTax of 0 that is present is kept as 0.
    l.unitPriceIncTax = optionalDouble(json, QStringLiteral("unitPriceIncTax")).value_or(l.unitPrice);
    l.sellLineNote = optionalString(json, QStringLiteral("sellLineNote"));
    // Empty objects stand in for missing nested records, so the name lookups below give empty
    // strings instead of needing a check each.
    const QJsonObject product = optionalObject(json, QStringLiteral("product")).value_or(QJsonObject());
    const QJsonObject variation = optionalObject(json, QStringLiteral("soldVariation")).value_or(QJsonObject());
    l.productName = optionalString(product, QStringLiteral("name")).value_or(QString());
    l.variationName = optionalString(variation, QStringLiteral("name")).value_or(QString());
    // Also covers a name that is present but empty: name "" with subSku "A-1" shows as "A-1". The
    // origin is not remembered, so toJson later writes "A-1" as the variation's name.
    if (l.variationName.isEmpty())
        l.variationName = optionalString(variation, QStringLiteral("subSku")).value_or(QString());
    return l;
}

QJsonObject TransferSellLine::toJson() const
{
    // The names go back into nested records because fromJson looks for them only there; the ids
    // inside those records repeat productId and variationId.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("transactionId"), transactionId},
                       {QStringLiteral("productId"), productId},
                       {QStringLiteral("variationId"), variationId},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("unitPrice"), unitPrice},
                       {QStringLiteral("unitPriceIncTax"), unitPriceIncTax},
                       {QStringLiteral("sellLineNote"), orNull(sellLineNote)},
                       {QStringLiteral("product"), QJsonObject{{QStringLiteral("id"), productId}, {QStringLiteral("name"), productName}}},
                       {QStringLiteral("soldVariation"), QJsonObject{{QStringLiteral("id"), variationId}, {QStringLiteral("name"), variationName}}}};
}

StockTransfer StockTransfer::fromJson(const QJsonObject& json)
{
    StockTransfer t;
    // The sign of the id is not checked, so a transfer that exists only here, say with id -7, is
    // still local only after being written and read back.
    t.id = requiredInt64(json, QStringLiteral("id"));
    t.businessId = requiredInt64(json, QStringLiteral("businessId"));
    t.locationId = requiredInt64(json, QStringLiteral("locationId"));
    t.transferParentId = optionalInt64(json, QStringLiteral("transferParentId"));
    t.type = requiredString(json, QStringLiteral("type"));
    t.status = requiredString(json, QStringLiteral("status"));
    t.paymentStatus = requiredString(json, QStringLiteral("paymentStatus"));
    t.refNo = optionalString(json, QStringLiteral("refNo"));
    t.transactionDate = requiredDate(json, QStringLiteral("transactionDate"));
    t.totalBeforeTax = requiredDouble(json, QStringLiteral("totalBeforeTax"));
    t.shippingCharges = requiredDouble(json, QStringLiteral("shippingCharges"));
    t.finalTotal = requiredDouble(json, QStringLiteral("finalTotal"));
    t.additionalNotes = optionalString(json, QStringLiteral("additionalNotes"));
    t.staffNote = optionalString(json, QStringLiteral("staffNote"));
    t.createdBy = requiredInt64(json, QStringLiteral("createdBy"));
    t.createdAt = requiredDate(json, QStringLiteral("createdAt"));
    t.updatedAt = requiredDate(json, QStringLiteral("updatedAt"));
    // Either location may be missing without failing the read; locationId above is the required
    // one.
    t.location = locationOf(json, QStringLiteral("location"));
    t.transferLocation = locationOf(json, QStringLiteral("transferLocation"));
    t.sellLines = stock_movement_json::lines<TransferSellLine>(json, QStringLiteral("sellLines"));
    return t;
}

QJsonObject StockTransfer::toJson() const
{
    // Absent optional values are written as null rather than left out. Dates are written in ISO
    // form to the whole second, so a time with milliseconds does not compare equal after a round
    // trip. locationDetails is always null, and fromJson does not read it.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("businessId"), businessId},
                       {QStringLiteral("locationId"), locationId},
                       {QStringLiteral("transferParentId"), orNull(transferParentId)},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("paymentStatus"), paymentStatus},
                       {QStringLiteral("refNo"), orNull(refNo)},
                       {QStringLiteral("transactionDate"), transactionDate.toString(Qt::ISODate)},
                       {QStringLiteral("totalBeforeTax"), totalBeforeTax},
                       {QStringLiteral("shippingCharges"), shippingCharges},
                       {QStringLiteral("finalTotal"), finalTotal},
                       {QStringLiteral("additionalNotes"), orNull(additionalNotes)},
                       {QStringLiteral("staffNote"), orNull(staffNote)},
                       {QStringLiteral("createdBy"), createdBy},
                       {QStringLiteral("createdAt"), createdAt.toString(Qt::ISODate)},
                       {QStringLiteral("updatedAt"), updatedAt.toString(Qt::ISODate)},
                       {QStringLiteral("location"), locationJson(location)},
                       {QStringLiteral("transferLocation"), locationJson(transferLocation)},
                       {QStringLiteral("locationDetails"), QJsonValue()},
                       {QStringLiteral("sellLines"), stock_movement_json::linesJson(sellLines)}};
}

QJsonObject StockTransferLineItem::toJson() const
{
    // Product and variation names are left out. The keys differ from those of TransferSellLine,
    // whose fromJson would throw on this object for want of an id.
    return QJsonObject{{QStringLiteral("product_id"), productId},
                       {QStringLiteral("variation_id"), variationId},
                       {QStringLiteral("quantity"), quantity},
                       {QStringLiteral("unit_price"), unitPrice}};
}

namespace stock_transfer_text {

bool isCompleted(const QString& status)
{
    // Only the case is ignored; the rest must match exactly. "Final" counts as completed, while
    // "final " with a trailing space or an empty status does not.
    const QString s = status.toLower();
    return s == QLatin1String("completed") || s == QLatin1String("final");
}

// Lines are matched by variationId alone, which keeps one line per variation as long as lines are
// added through here. `available` is the total allowed for that variation, not what remains after
// the existing line. A refusal leaves the list untouched.
bool addQuantity(QList<StockTransferLineItem>& lines, const StockTransferLineItem& item, double available)
{
    for (StockTransferLineItem& l : lines)
        if (l.variationId == item.variationId) {
            // The sum is tested, not the added amount: a line of 3 plus 3 more against 5 available
            // is refused and stays at 3. The small allowance absorbs floating-point rounding: 0.1
            // + 0.2 gives slightly more than 0.3 and would otherwise be refused when exactly 0.3
            // is available.
            if (l.quantity + item.quantity > available + 1e-9)
                return false;
            // Only the quantity changes; the line keeps its own price and names, whatever the
            // added item carries.
            l.quantity += item.quantity;
            return true;
        }
    // Reached only when the variation has no line yet, so the item's quantity is compared on its
    // own. Taking exactly what is available is accepted.
    if (item.quantity > available + 1e-9)
        return false;
    lines.append(item);
    return true;
}

} // namespace stock_transfer_text
