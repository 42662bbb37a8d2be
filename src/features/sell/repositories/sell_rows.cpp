/*
 * Turns a sale as the server sent it into values for the local sale, line and payment tables. The
 * functions touch no database and keep no state: the time, the local ids and the product lookup
 * come in as arguments. Full rows are the base form, which storeIn compares with the stored ones
 * before it writes. The companions are made from the same rows, with some columns then left unset
 * so that an update does not touch them.
 */
#include "features/sell/repositories/sell_rows.h"

namespace sell_rows {

std::optional<QDateTime> dateOf(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    if (auto d = sell_model_fields::parseDateTime(*text))
        return d;
    const QDateTime d = QDateTime::fromString(*text, Qt::ISODate);
    // A failed parse gives an invalid QDateTime rather than an error; as none, it lets
    // paymentRowsOf fall back to its own time.
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

// `s` starts as the caller's base row, so what is not assigned here, such as the local id,
// survives; storeIn passes the stored row for this.
SellDbEntity saleRowOf(const SellDetailsModel& d, qint64 customerLocalId, const QDateTime& now, SellDbEntity s)
{
    s.serverId = d.id;
    s.invoiceNo = d.invoiceNo;
    s.contactLocalId = customerLocalId;
    s.contactServerId = d.contactId;
    s.locationId = d.locationId.value_or(0);
    s.transactionDate = d.transactionDate.value_or(now);
    s.status = d.status.value_or(QStringLiteral("final"));
    s.paymentStatus = d.paymentStatus;
    s.type = d.type;
    s.returnParentId = d.returnParentId;
    s.totalBeforeTax = d.totalBeforeTax;
    s.discountAmount = d.discountAmount;
    s.discountType = d.discountType;
    s.taxAmount = d.taxAmount;
    s.taxId = d.taxId;
    s.shippingCharges = d.shippingCharges;
    s.packingCharge = d.packingCharge;
    s.roundOffAmount = d.roundOffAmount;
    s.finalTotal = d.finalTotal.value_or(0.0);
    s.additionalNotes = d.sellNote;
    s.staffNote = d.staffNote;
    // The delivery texts are kept from the row here when the server's copy does not name them.
    if (d.shippingDetails)
        s.shippingDetails = d.shippingDetails;
    if (d.shippingAddress)
        s.shippingAddress = d.shippingAddress;
    if (d.shippingStatus)
        s.shippingStatus = d.shippingStatus;
    if (d.deliveredTo)
        s.deliveredTo = d.deliveredTo;
    s.invoiceUrl = d.invoiceUrl;
    s.createdBy = d.createdBy;
    s.isQuotation = d.isQuotation == 1;
    // These three flags wipe any mark of an unsent edit or deletion in the base row, so storeIn
    // has to test the marks before it calls this.
    s.isSynced = true;
    s.needsSync = false;
    s.isDeletedLocally = false;
    s.lastModifiedOffline = now;
    return s;
}

SellLineDbEntity lineRowOf(const SellDetailsModel& d, const SellLine& l, qint64 productLocalId)
{
    SellLineDbEntity c;
    c.serverSellId = d.id;
    c.serverId = l.id;
    c.productLocalId = productLocalId;
    c.productServerId = l.productId;
    c.variationServerId = l.variationId;
    c.quantity = l.quantity.value_or(0.0);
    c.unitPrice = l.unitPrice;
    c.unitPriceBeforeDiscount = l.unitPriceBeforeDiscount;
    c.unitPriceIncTax = l.unitPriceIncTax;
    c.lineDiscountAmount = l.lineDiscountAmount;
    c.lineDiscountType = l.lineDiscountType;
    c.itemTax = l.itemTax;
    c.taxId = l.taxId;
    c.sellLineNote = l.sellLineNote;
    c.subUnitId = l.subUnitId;
    return c;
}

QList<SellPaymentLineDbEntity> paymentRowsOf(const SellDetailsModel& d, const QDateTime& now)
{
    QList<SellPaymentLineDbEntity> payments;
    for (const PaymentLine& p : d.paymentLines) {
        // The local sale id stays unset: sameRows fills it in to compare, and replaceForSellIn is
        // given it separately.
        SellPaymentLineDbEntity c;
        c.serverId = p.id;
        c.serverSellId = d.id;
        c.amount = p.amountValue();
        c.method = p.method.isEmpty() ? QStringLiteral("unknown") : p.method;
        c.paidOn = dateOf(p.paidOn).value_or(now);
        c.paymentRefNo = p.paymentRefNo;
        c.cardTransactionNumber = p.cardTransactionNumber;
        c.cardType = p.cardType;
        c.note = p.note;
        c.accountId = p.accountId;
        c.isSynced = true;
        payments.append(c);
    }
    return payments;
}

SellsTableCompanion saleCompanionOf(const SellDetailsModel& d, qint64 customerLocalId, const QDateTime& now)
{
    SellsTableCompanion s = sellsTable.toCompanion(saleRowOf(d, customerLocalId, now));
    // Written as an update, the companion leaves what only this computer knows.
    s.localId = Value<qint64>();
    // The row was built without a base, so a text the server left out holds no stored value;
    // written, it would replace the one kept here.
    if (!d.shippingDetails)
        s.shippingDetails = Value<std::optional<QString>>();
    if (!d.shippingAddress)
        s.shippingAddress = Value<std::optional<QString>>();
    if (!d.shippingStatus)
        s.shippingStatus = Value<std::optional<QString>>();
    if (!d.deliveredTo)
        s.deliveredTo = Value<std::optional<QString>>();
    return s;
}

SellLinesTableCompanion lineCompanionOf(const SellDetailsModel& d, const SellLine& l, std::optional<qint64> productLocalId)
{
    SellLinesTableCompanion c = sellLinesTable.toCompanion(lineRowOf(d, l, productLocalId.value_or(0)));
    c.localId = Value<qint64>();
    c.localSellId = Value<qint64>();
    c.subUnitId = Value<std::optional<qint64>>();
    // The 0 passed above only fills the row; unset here, it never reaches the table as a product
    // id.
    if (!productLocalId)
        c.productLocalId = Value<qint64>();
    return c;
}

QList<SellLinesTableCompanion> lineCompanionsOf(const SellDetailsModel& d, const QHash<qint64, qint64>& products)
{
    QList<SellLinesTableCompanion> lines;
    for (const SellLine& l : d.sellLines) {
        const auto it = products.constFind(l.productId);
        // With `products` holding 7 -> 3, a line for product 7 gets local id 3, while one for
        // product 9 is still added, its local product unset.
        lines.append(lineCompanionOf(d, l, it != products.constEnd() ? std::optional<qint64>(*it) : std::nullopt));
    }
    return lines;
}

} // namespace sell_rows
