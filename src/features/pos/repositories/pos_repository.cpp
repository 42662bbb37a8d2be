/*
 * Saves new and edited sales, on the server when it can be reached and otherwise in the local
 * tables with a queued operation for a later replay. createSell records a referenced sale as in
 * flight, posts it, and then stores either the server's copy or an offline one; both writes also
 * remove the in-flight record. recoverInterruptedSales sends records left by an earlier run down
 * the same offline path. updateSell tries the server first too, but without such a record.
 * Throughout, a negative id is minus a local id, so -57 means local row 57, while a positive one
 * is the server's.
 */
#include "features/pos/repositories/pos_repository.h"
#include "generated/failure_text.h"

#include "core/providers/running_work.h"
#include "core/json/json_fields.h"
#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/connection.h"
#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/pos/database/pos_sale_dao.h"
#include "features/pos/models/sale_request.h"
#include "features/pos/service/pos_service.h"
#include "features/products/database/pending_stock.h"
#include "features/products/repositories/product_repository.h"
#include "features/sell/models/sale_amounts.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "features/sell/repositories/sell_server_copy.h"
#include "features/sell/service/sell_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// These names are written into the stored queue rows, so rows queued before a change of the text
// still carry the old one.
const QString kCreateSell = QStringLiteral("createSell");
const QString kUpdateSell = QStringLiteral("updateSell");

// The rows are only prepared in memory; the caller writes them. Each stock entry holds variation
// id, location id and quantity, in that order. The payments get their sale's local id later, once
// the sale is inserted.
struct OfflineRows {
    SellsTableCompanion sell;
    QList<SellLinesTableCompanion> lines;
    QList<SellPaymentLinesTableCompanion> payments;
    QList<std::tuple<qint64, qint64, double>> stock;
};

// The rows of a sale kept here until it is sent; throws AppException naming a
// missing customer or product.
OfflineRows offlineRows(Connection& c, const SaleRequest& sale, const QString& invoiceNo, const QDateTime& now)
{
    OfflineRows rows;
    std::optional<CustomerDbEntity> customer;
    // A sale without a contact belongs to the walk-in customer, looked up under server id 1. If
    // that customer is not stored here the sale cannot be kept, because its row needs a local
    // customer id.
    if (!sale.contactId) {
        customer = PosSaleDao::customerByServerId(c, 1);
        if (!customer)
            throw l10n::failure([](const S& s) { return s.pos_failure_walkInMissing(); });
    } else {
        // The sign chooses the lookup: -12 is the customer with local id 12, and 12 is the one
        // with server id 12.
        customer = *sale.contactId < 0 ? PosSaleDao::customerByLocalId(c, -*sale.contactId)
                                       : PosSaleDao::customerByServerId(c, *sale.contactId);
        if (!customer)
            throw l10n::failure([&](const S& s) { return s.pos_failure_customerNotStored(QString::number(*sale.contactId)); });
    }

    SellsTableCompanion& s = rows.sell;
    s.invoiceNo = std::optional<QString>(invoiceNo);
    s.contactLocalId = customer->localId;
    s.contactServerId = sale.contactId ? sale.contactId : customer->serverId;
    s.locationId = sale.locationId;
    s.transactionDate = sale.transactionDate.value_or(now);
    s.status = sale.status;
    s.paymentStatus = std::optional<QString>(sale.paymentStatus());
    s.type = std::optional<QString>(QStringLiteral("sell"));
    s.totalBeforeTax = sale.totalBeforeTax;
    s.discountAmount = sale.discountAmount;
    s.discountType = sale.discountType;
    s.taxAmount = sale.taxAmount;
    s.taxId = sale.taxId;
    s.shippingCharges = sale.shippingCharges;
    s.packingCharge = sale.packingCharge;
    s.finalTotal = sale.finalTotal;
    s.additionalNotes = sale.saleNote;
    s.staffNote = sale.staffNote;
    s.shippingDetails = sale.shippingDetails;
    s.shippingAddress = sale.shippingAddress;
    s.shippingStatus = sale.shippingStatus;
    s.deliveredTo = sale.deliveredTo;
    s.createdBy = sale.createdBy;
    // These flags mark the row as a local sale still to be sent. readBack later returns
    // lastModifiedOffline as both the creation and the update time.
    s.isSynced = false;
    s.needsSync = true;
    s.isDeletedLocally = false;
    s.lastModifiedOffline = std::optional<QDateTime>(now);

    // Sums what the customer pays for the lines, with line tax and after line discounts. It is the
    // fallback for the total before tax and the base for the order discount and order tax below.
    double linesPaid = 0;
    for (const SaleRequest::Line& p : sale.lines) {
        // A line without a product gives no row, moves no stock and adds nothing to linesPaid.
        if (!p.productId)
            continue;
        const std::optional<ProductDbEntity> product = *p.productId < 0 ? PosSaleDao::productByLocalId(c, -*p.productId)
                                                                         : PosSaleDao::productByServerId(c, *p.productId);
        if (!product)
            throw l10n::failure([&](const S& s) { return s.pos_failure_productNotStored(QString::number(*p.productId)); });
        SellLinesTableCompanion l;
        l.productLocalId = product->localId;
        l.productServerId = product->serverId ? product->serverId : p.productId;
        l.variationServerId = p.variationId;
        l.quantity = p.quantity;
        l.unitPrice = p.unitPrice;
        l.lineDiscountAmount = p.lineDiscountAmount;
        l.lineDiscountType = p.lineDiscountType;
        l.itemTax = p.itemTax;
        // The payload's price is without tax and before the line discount;
        // the row also keeps what the customer paid a unit, as the server's
        // copy does, for the receipt, the sale details and returns.
        l.unitPriceBeforeDiscount = p.unitPriceBeforeDiscount ? p.unitPriceBeforeDiscount : p.unitPrice;
        // A price with tax sent by the till wins. Otherwise it is worked out from the unit price,
        // line discount and item tax, so those three have to be copied into the helper line first.
        if (p.unitPriceIncTax)
            l.unitPriceIncTax = p.unitPriceIncTax;
        else if (p.unitPrice) {
            SellLine priced;
            priced.unitPrice = p.unitPrice;
            priced.lineDiscountAmount = p.lineDiscountAmount;
            priced.lineDiscountType = p.lineDiscountType;
            priced.itemTax = p.itemTax;
            l.unitPriceIncTax = std::optional<double>(sale_amounts::unitPriceIncTax(priced));
        }
        // Two units at 11.00 with tax add 22.00.
        linesPaid += l.unitPriceIncTax.value().value_or(0.0) * p.quantity;
        l.taxId = p.taxId;
        l.sellLineNote = p.sellLineNote;
        l.subUnitId = p.subUnitId;
        rows.lines.append(l);
        // Drafts and quotations move no stock, and neither does a line whose quantity is zero or
        // negative.
        if (sale.lowersStock() && p.quantity > 0)
            rows.stock.append({p.variationId, sale.locationId, p.quantity});
    }
    // Before the order tax, as the server keeps it: the lines as paid.
    if (!sale.totalBeforeTax)
        s.totalBeforeTax = std::optional<double>(linesPaid);
    // The order tax is what the total holds beyond the lines, the order
    // discount and the charges (the payload names its rate only).
    if (!sale.taxAmount && sale.taxId) {
        // The same field is a rate or an amount depending on the type. With lines of 200, a value
        // of 10 takes off 20 as a percentage and 10 otherwise.
        const double value = sale.discountAmount.value_or(0.0);
        const double discount = sale.discountType == QStringLiteral("percentage") ? linesPaid * value / 100 : value;
        const double rest = sale.finalTotal - (linesPaid - discount + sale.shippingCharges.value_or(0.0)
                                               + sale.packingCharge.value_or(0.0));
        // A rest of half a cent or less, or a negative one, counts as rounding and gives no tax.
        // Anything larger is rounded to four decimals, so 1.23456 becomes 1.2346.
        s.taxAmount = std::optional<double>(rest > 0.005 ? std::round(rest * 10000) / 10000 : 0.0);
    }
    // A payment without its own date counts as paid at the time of the sale. localSellId stays
    // open here, as the sale has no row yet.
    for (const SaleRequest::Payment& p : sale.payments) {
        SellPaymentLinesTableCompanion pay;
        pay.amount = p.amount;
        pay.method = p.method;
        pay.paidOn = p.paidOn.value_or(now);
        rows.payments.append(pay);
    }
    return rows;
}

// A variation the server does not know yet gets minus its local id. Prices become text with four
// decimals, so 12.5 gives "12.5000" and an absent price "0.0000".
VariationDetail variationFromRow(const VariationDbEntity& v)
{
    VariationDetail d;
    d.id = int(v.serverId.value_or(-v.localId));
    d.localId = int(v.localId);
    d.name = v.name;
    d.productId = v.productServerId ? std::optional<int>(int(*v.productServerId)) : std::nullopt;
    d.productLocalId = int(v.productLocalId);
    d.subSku = v.subSku;
    d.productVariationId = v.productVariationId ? std::optional<int>(int(*v.productVariationId)) : std::nullopt;
    d.defaultSellPrice = QString::number(v.defaultSellPrice.value_or(0.0), 'f', 4);
    d.sellPriceIncTax = QString::number(v.sellPriceIncTax.value_or(0.0), 'f', 4);
    return d;
}

} // namespace

// The totals object is an abstract type, so the repository can only refer to it and never hold a
// copy. It has to outlive the repository.
PosRepository::PosRepository(SellService& service, AppDatabase& db, CashRegisterTotals& registers,
                             PosRepositoryContext context)
    : service_(service), db_(db), registers_(registers), context_(std::move(context))
{
}

// The context may supply its own clock; without one the system's local time is used.
QDateTime PosRepository::now() const { return context_.now ? context_.now() : QDateTime::currentDateTime(); }

// The number has a resolution of one second: a sale at 14:07:09 ends in -140709, and so does
// another one in the same second. Use clientReference where the value must tell sales apart.
QString PosRepository::localInvoiceNumber(const QDateTime& time)
{
    return QStringLiteral("OFFLINE-") + time.toString(QStringLiteral("yyMMdd-HHmmss"));
}

QString PosRepository::clientReference(const QDateTime& time)
{
    // The Id128 form has neither braces nor dashes, so the first eight characters are all random
    // hex digits.
    return localInvoiceNumber(time) + QLatin1Char('-')
           + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
}

// Splits a sale's payments into what the register keeps: cash, card and other after change, plus
// the part sold on credit.
CashRegisterTotals::Amounts PosRepository::registerAmounts(const SaleRequest& sale)
{
    CashRegisterTotals::Amounts a;
    for (const SaleRequest::Payment& p : sale.payments) {
        // " Cash " and "CASH" both count as cash. A method that is neither cash nor card, an empty
        // one included, goes to other.
        const QString method = p.method.trimmed().toLower();
        if (method == QLatin1String("cash"))
            a.cash += p.amount;
        else if (method == QLatin1String("card"))
            a.card += p.amount;
        else
            a.other += p.amount;
    }
    // Paying more than the total gives change, paying less gives credit: 60 paid on a completed
    // sale of 100 leaves a credit of 40. A shortfall of 0.001 or less is ignored as noise of the
    // double arithmetic.
    const double paid = sale.paid();
    // The change handed back leaves the drawer: only what was kept is added.
    double change = std::max(paid - sale.finalTotal, 0.0);
    // Change comes out of cash first, then other, then card. For a total of 80 paid with 10 cash
    // and 90 card, the change of 20 takes all 10 of the cash and 10 of the card, leaving 0 and 80.
    for (double* part : {&a.cash, &a.other, &a.card}) {
        // Takes no more than this part holds, so a payment amount does not drop below zero; what
        // is still owed moves on to the next part.
        const double taken = std::min(*part, change);
        *part -= taken;
        change -= taken;
    }
    // A completed sale paid short is sold on credit for the rest; a draft or
    // a quotation sells nothing yet.
    if (sale.lowersStock() && sale.finalTotal - paid > 0.001)
        a.credit = sale.finalTotal - paid;
    return a;
}

// Returns the server's sale if it was booked, or the locally kept one, with a negative id, if it
// was queued. A rejection by the server is thrown to the caller and nothing is queued.
QCoro::Task<SellDetailsModel> PosRepository::createSell(SaleRequest sale)
{
    // The scope object lives in the coroutine's frame, so it lasts across every wait below until
    // the coroutine ends.
    const running_work::Scope running = running_work::enter(this);
    // Without an online callback the repository counts as offline.
    const bool online = context_.online && context_.online();
    logger().info(QStringLiteral("[PosRepository] createSell called (Online: %1)")
                      .arg(online ? QStringLiteral("true") : QStringLiteral("false")));
    // Taken once, so that the reference, the local invoice number, the in-flight record and the
    // queued operation all carry the same time.
    const QDateTime time = now();
    sale.dropInvoiceNumber();
    // Fixed before the first attempt: the post and any replay of the queued
    // copy carry the same reference, by which the replay finds a sale the
    // server already took. The time alone is not unique (two sales within one
    // second, two tills of one business), and a shared reference would make
    // one sale's replay adopt the other's. A completed sale without one could
    // be booked twice by a replay that cannot ask.
    if (sale.lowersStock() && sale.reference.isEmpty())
        sale.setReference(clientReference(time));

    if (!online) {
        logger().info(QStringLiteral("[PosRepository] Offline: saving the sell locally and queuing it for sync."));
        co_return co_await createSellOfflineAndQueue(sale, time, false);
    }
    // A commission agent made here and not sent yet is known to the server
    // only after its own replay: the sale is queued behind it, and its replay
    // sends the agent's server id.
    if (sale.commissionAgent.value_or(0) < 0) {
        logger().info(QStringLiteral("[PosRepository] The sale's commission agent is not on the server yet: queuing the sell."));
        // Nothing was posted, hence false: the operation is queued without a claim. The sync is
        // started right away because the server can be reached, unlike in the offline branch
        // above.
        SellDetailsModel queued = co_await createSellOfflineAndQueue(sale, time, false);
        if (context_.startSync)
            context_.startSync();
        co_return queued;
    }
    // A final sale carries its reference: from here until its outcome is
    // stored, a restart finds it as a sale on its way (see
    // recoverInterruptedSales) instead of its cart.
    const bool referenced = !sale.reference.isEmpty();
    // This has to be committed before the post. If the program stopped after posting but before
    // recording, only the cart would be left and the sale could be rung up again.
    if (referenced)
        co_await recordSaleInFlight(sale, time);
    std::optional<SellDetailsModel> booked;
    // C++ does not allow co_await inside a catch handler. The handlers therefore only note the
    // outcome, and clearing the record or saving offline waits until after the try block.
    std::exception_ptr rejection;
    try {
        // An answer without an id cannot be stored as the server's copy, so it is treated as a
        // failure even though the request itself went through.
        const QJsonObject answer = co_await service_.createSell(sale.payload);
        if (!answer.contains(QStringLiteral("id")))
            throw l10n::failure([](const S& s) { return s.pos_failure_sellAnswerUnreadable(); });
        // An answer without a status counts as final. A quotation, by the answer or by the
        // request, is never completed.
        SellDetailsModel created = SellDetailsModel::fromJson(answer);
        // A final sale lowers the stock; drafts and quotations reserve nothing.
        const bool completed = created.status.value_or(QStringLiteral("final")) == QLatin1String("final")
                               && created.isQuotation.value_or(0) != 1 && !sale.isQuotation;
        // The completed flag decides both whether stock is lowered and whether the register gets
        // amounts. If storing fails with a standard exception, the handlers below decide whether
        // the sale is queued, although the server already holds it; its replay then goes by the
        // reference.
        co_await storeServerCopy(created, time, completed,
                                 completed ? std::optional(registerAmounts(sale)) : std::nullopt, true, sale.reference);
        // Set before the callback: if saleOnServer throws a standard exception, the sale is still
        // returned as booked and is not queued on top of that.
        booked = std::move(created);
        if (context_.saleOnServer)
            context_.saleOnServer(booked->id);
    } catch (const SellCreationException& e) {
        // A network error leaves the rejection empty, so control reaches the offline save at the
        // end. Only a refusal by the server itself is kept to be thrown.
        if (!e.isNetworkError()) {
            logger().error(QStringLiteral("PosRepository: Server rejected the sell creation with a logical error. NOT "
                                          "queueing for sync. Error: ")
                           + e.message());
            rejection = std::current_exception();
        } else {
            logger().warning(QStringLiteral("PosRepository: Server unreachable (") + e.message()
                             + QStringLiteral("). Saving sell locally and queuing for sync."));
        }
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("PosRepository: API createSell failed with a connection/unexpected error (")
                         + errorText(e) + QStringLiteral("). Saving locally and queuing for sync."));
    }
    if (booked)
        co_return *booked;
    if (rejection) {
        // Refused on its merits: nothing was booked, and the cart stays with the cashier.
        if (referenced)
            co_await clearSaleInFlight(sale.reference);
        // Throws the original exception, type included, so callers can still catch
        // SellCreationException.
        std::rethrow_exception(rejection);
    }
    // True because a lost answer does not prove that the server did not take the sale.
    co_return co_await createSellOfflineAndQueue(sale, time, true);
}

QCoro::Task<void> PosRepository::recordSaleInFlight(const SaleRequest& sale, const QDateTime& time)
{
    // The run id tells a later start whether this record is its own. Time and payload are all that
    // recovery needs to rebuild the sale.
    const QString record = jsonfields::compactText(QJsonObject{{QStringLiteral("run"), currentRunId()},
                                                               {QStringLiteral("time"), time.toString(Qt::ISODateWithMs)},
                                                               {QStringLiteral("payload"), sale.payload}});
    const QString key = kSaleInFlightPrefix + sale.reference;
    const QString cartKey = context_.savedCartKey;
    // Both changes are one transaction, so a restart finds the sale either as a saved cart or as
    // in flight, and not as both. An empty cart key means there is no saved cart to delete.
    auto work = [record, key, cartKey](Connection& c) {
        AppSettingsDao::setValueIn(c, key, record);
        if (!cartKey.isEmpty())
            AppSettingsDao::deleteValueIn(c, cartKey);
    };
    co_await db_.transaction(work);
}

// Takes the reference without the key prefix, which is added here.
QCoro::Task<void> PosRepository::clearSaleInFlight(QString reference)
{
    auto work = [key = kSaleInFlightPrefix + reference](Connection& c) { AppSettingsDao::deleteValueIn(c, key); };
    co_await db_.run(work);
}

// Turns the records of earlier runs into queued offline sales and returns those it kept. An
// exception while saving one ends the loop; that record and the ones after it stay stored for the
// next call.
QCoro::Task<QList<SellDetailsModel>> PosRepository::recoverInterruptedSales()
{
    auto read = [](Connection& c) { return AppSettingsDao::valuesWithPrefixIn(c, kSaleInFlightPrefix); };
    const QList<std::pair<QString, QString>> records = co_await db_.run(read);
    QList<SellDetailsModel> kept;
    for (const std::pair<QString, QString>& entry : records) {
        const QString& key = entry.first;
        const QString& text = entry.second;
        // Text that is not a JSON object gives an empty record. Its run id matches no run, so it
        // gets past the next check and is dropped as unreadable further down.
        const QJsonObject record = QJsonDocument::fromJson(text.toUtf8()).object();
        // A sale of this very process is still waiting for its answer.
        if (record.value(QStringLiteral("run")).toString() == currentRunId())
            continue;
        const QJsonObject payload = record.value(QStringLiteral("payload")).toObject();
        // The stored body, read once like the till's.
        SaleRequest sale = SaleRequest::fromPayload(payload);
        const QDateTime time = QDateTime::fromString(record.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        // The reference has to match the key because the offline save deletes the record by
        // reference. With a different one the record would survive and the same sale would be
        // recovered again on the next start.
        if (payload.isEmpty() || !time.isValid() || kSaleInFlightPrefix + sale.reference != key) {
            logger().error(QStringLiteral("PosRepository: the record of a sale on its way to the server cannot be read; "
                                          "it is dropped: ")
                           + text);
            // The key is cut back to the bare reference, since clearSaleInFlight adds the prefix
            // itself. The payload's own reference may be the part that does not match.
            co_await clearSaleInFlight(key.mid(kSaleInFlightPrefix.size()));
            continue;
        }
        logger().warning(QStringLiteral("PosRepository: the program stopped while sale %1 was on its way to the server. "
                                        "It is kept here and sent again; the server's copy is taken if it has one.")
                             .arg(sale.reference));
        // Passing true marks the operation as already sent and removes the in-flight record in the
        // same transaction that stores the sale.
        SellDetailsModel stored = co_await createSellOfflineAndQueue(std::move(sale), time, true);
        kept.append(std::move(stored));
    }
    co_return kept;
}

QCoro::Task<void> PosRepository::storeServerCopy(const SellDetailsModel& sale, QDateTime modified, bool lowerStock,
                                                std::optional<CashRegisterTotals::Amounts> toRegister, bool newSale, QString reference)
{
    // The user is looked up before the store and in a try block of its own, so a failure costs
    // only the register totals. Without amounts for the register no lookup is made.
    std::optional<qint64> userId;
    try {
        if (toRegister && context_.currentUserId)
            userId = context_.currentUserId();
    } catch (const std::exception& e) {
        // The server has booked the sale: its copy here is kept, without
        // register totals, rather than the sale being reported as failed.
        logger().error(QStringLiteral("PosRepository: no signed-in user for the register totals: ") + errorText(e));
    }
    SellServerCopy copy;
    copy.sale = sale;
    copy.modified = modified;
    copy.overwriteUnsent = true;
    copy.lowerStock = lowerStock;
    // The sale is stored: its cart and its in-flight record go with the same commit.
    if (newSale) {
        copy.clearedSettings.append(kSaleInFlightPrefix + reference);
        if (!context_.savedCartKey.isEmpty())
            copy.clearedSettings.append(context_.savedCartKey);
    }
    // The server counts the sale in its own register; the copy here has to
    // as well, or a shift closed offline later expects too little cash.
    if (toRegister && userId)
        copy.alsoInTransaction = [registers = &registers_, user = *userId, amounts = *toRegister](Connection& c) {
            // The result is ignored on purpose of the flow: false only means that no register is
            // open, and the sale's copy is stored either way.
            registers->addSaleTotals(c, user, amounts);
        };
    co_await sell_server_copy::store(db_, std::move(copy));
}

// The flag sent tells whether a post was already attempted. It decides whether the operation is
// claimed by this run and whether the in-flight record is removed.
QCoro::Task<SellDetailsModel> PosRepository::createSellOfflineAndQueue(SaleRequest sale, QDateTime time, bool sent)
{
    try {
        const QString invoiceNo = localInvoiceNumber(time);
        const std::optional<qint64> userId = context_.currentUserId ? context_.currentUserId() : std::nullopt;
        const CashRegisterTotals::Amounts amounts = registerAmounts(sale);
        CashRegisterTotals* registers = &registers_;
        const QString payloadText = jsonfields::compactText(sale.payload);
        const QString cartKey = context_.savedCartKey;
        const QString inFlightKey = kSaleInFlightPrefix + sale.reference;
        // The sale, its lines and payments, the stock, the queued operation,
        // the register totals and the clearing of its cart's saved copy are one
        // unit: a failure leaves none of them.
        auto work = [sale, invoiceNo, time, userId, amounts, registers, payloadText, sent, cartKey,
                     inFlightKey](Connection& c) {
            // Done first because it throws for a customer or product not stored here, before any
            // row has been written.
            OfflineRows rows = offlineRows(c, sale, invoiceNo, time);
            // The sale goes in before its payments, stock moves and queued operation, as all of
            // them need the local id this insert returns.
            const qint64 localId = SellDao::insertSellWithLinesIn(c, rows.sell, rows.lines);
            for (SellPaymentLinesTableCompanion& p : rows.payments)
                p.localSellId = localId;
            if (!rows.payments.isEmpty())
                SellPaymentLineDao::batchInsertIn(c, rows.payments);
            {
                // The braces limit the owner object to the stock change; it is gone before the
                // operation is queued.
                const StockMoveOwner stockOwner(c, kEntityType, localId);
                PosSaleDao::decreaseStock(c, rows.stock);
            }
            QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
                kCreateSell, kEntityType, localId, std::optional<QString>(payloadText));
            op.createdAt = time;
            // Sent once already: the replay asks the server before it posts again.
            if (sent)
                op.claimedBy = std::optional<QString>(currentRunId());
            PosSaleDao::queueOperation(c, op);
            // Has to be in the same commit as the queued copy. Otherwise a stop in between would
            // leave the record as well, and recovery would queue the sale a second time.
            if (sent)
                AppSettingsDao::deleteValueIn(c, inFlightKey);
            if (!cartKey.isEmpty())
                AppSettingsDao::deleteValueIn(c, cartKey);
            // Neither a user nor an open register is required: the sale is stored in each case,
            // and the log tells why no totals were added.
            if (!userId)
                logger().warning(QStringLiteral("PosRepository: nobody is signed in; the sale adds to no register."));
            else if (!registers->addSaleTotals(c, *userId, amounts))
                logger().info(QStringLiteral("PosRepository: no open register; the sale adds to no register totals."));
            return localId;
        };
        const qint64 localId = co_await db_.transaction(work);
        // Read only after the commit, so the caller gets the sale as it is stored. Local row 57
        // comes back with the id -57.
        co_return co_await readBack(localId,
                                    QStringLiteral("Failed to retrieve locally saved sell details immediately after insert."));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("PosRepository: Error during offline sell save/queue: ") + errorText(e)
                       + QLatin1Char('\n') + stackTraceOf(e));
        throw;
    }
}

// Builds the full model from the sale's row, lines, payments, customer, products and variations.
// The missing text is held by reference across a wait, so callers must await the task in the same
// expression that creates the text, as both do here.
QCoro::Task<SellDetailsModel> PosRepository::readBack(qint64 localId, const QString& missingText)
{
    SellDao& sells = db_.dao<SellDao>();
    const std::optional<SellWithLinesAndCustomer> stored = co_await sells.getSellWithLinesByLocalId(localId);
    if (!stored)
        throw AppException(missingText);
    // Each id is collected once, even if several lines sell the same product. A line whose product
    // has no server id adds nothing to the product list.
    QList<qint64> productIds;
    QList<qint64> variationIds;
    for (const SellLineDbEntity& l : stored->lines) {
        if (l.productServerId && !productIds.contains(*l.productServerId))
            productIds.append(*l.productServerId);
        if (!variationIds.contains(l.variationServerId))
            variationIds.append(l.variationServerId);
    }
    struct Extras {
        QList<ProductDbEntity> products;
        QList<VariationDbEntity> variations;
    };
    auto read = [productIds, variationIds](Connection& c) {
        return Extras{PosSaleReadDao::productsByServerIds(c, productIds),
                      PosSaleReadDao::variationsByServerIds(c, variationIds)};
    };
    const Extras extras = co_await db_.run(read);
    const QList<SellPaymentLineDbEntity> payments = co_await db_.dao<SellPaymentLineDao>().getPaymentsForSell(localId);

    const SellDbEntity& row = stored->sell;
    SellDetailsModel sale;
    // The negative form is the one updateSell accepts for a sale the server does not know. Lines
    // and payments further down get their ids in the same way.
    sale.id = row.serverId.value_or(-row.localId);
    // A row without an invoice number is shown by its local id, for example Local57.
    sale.invoiceNo = row.invoiceNo.value_or(QStringLiteral("Local%1").arg(row.localId));
    sale.contactId = row.contactServerId.value_or(-row.contactLocalId);
    sale.locationId = row.locationId;
    sale.type = row.type;
    sale.transactionDate = row.transactionDate;
    sale.status = row.status;
    sale.paymentStatus = row.paymentStatus;
    sale.totalBeforeTax = row.totalBeforeTax;
    sale.taxAmount = row.taxAmount;
    sale.taxId = row.taxId;
    sale.discountAmount = row.discountAmount;
    sale.discountType = row.discountType;
    sale.shippingCharges = row.shippingCharges;
    sale.finalTotal = row.finalTotal;
    sale.roundOffAmount = row.roundOffAmount;
    sale.packingCharge = row.packingCharge;
    sale.sellNote = row.additionalNotes;
    sale.staffNote = row.staffNote;
    sale.shippingDetails = row.shippingDetails;
    sale.shippingAddress = row.shippingAddress;
    sale.shippingStatus = row.shippingStatus;
    sale.deliveredTo = row.deliveredTo;
    sale.createdBy = row.createdBy;
    sale.returnParentId = row.returnParentId;
    sale.invoiceUrl = row.invoiceUrl;
    sale.createdAt = row.lastModifiedOffline;
    sale.updatedAt = row.lastModifiedOffline;
    if (stored->customer)
        sale.contact = CustomerRepository::toModel(*stored->customer);
    for (const SellLineDbEntity& l : stored->lines) {
        SellLine line;
        line.id = l.serverId.value_or(-l.localId);
        line.productId = l.productServerId.value_or(-l.productLocalId);
        line.variationId = l.variationServerId;
        line.transactionId = sale.id;
        line.quantity = l.quantity;
        line.unitPrice = l.unitPrice;
        line.unitPriceBeforeDiscount = l.unitPriceBeforeDiscount;
        line.unitPriceIncTax = l.unitPriceIncTax;
        line.itemTax = l.itemTax;
        line.taxId = l.taxId;
        line.lineDiscountAmount = l.lineDiscountAmount;
        line.lineDiscountType = l.lineDiscountType;
        line.sellLineNote = l.sellLineNote;
        line.subUnitId = l.subUnitId;
        // Matched by server id, first hit wins. Without a match the line keeps its amounts, but
        // its product and product name stay unset.
        for (const ProductDbEntity& p : extras.products)
            if (p.serverId == l.productServerId) {
                line.product = ProductRepository::fromDbEntity(p, {}, {}, {});
                line.productName = p.name;
                break;
            }
        for (const VariationDbEntity& v : extras.variations)
            if (v.serverId == l.variationServerId) {
                // The row goes through VariationDetail because the conversion to the line's
                // variation type starts from there.
                line.variation = variationFromRow(v).toApiVariation();
                break;
            }
        sale.sellLines.append(line);
    }
    for (const SellPaymentLineDbEntity& p : payments) {
        PaymentLine pay(p.method, p.paidOn.toString(Qt::ISODateWithMs));
        pay.id = p.serverId.value_or(-p.localId);
        pay.transactionId = sale.id;
        pay.isReturn = false;
        pay.amount = p.amount;
        pay.paymentRefNo = p.paymentRefNo;
        sale.paymentLines.append(pay);
    }
    co_return sale;
}

// Sends the edit if possible and queues it otherwise. Errors that are not transient reach the
// caller with nothing queued.
QCoro::Task<SellDetailsModel> PosRepository::updateSell(qint64 id, SaleRequest sale)
{
    const running_work::Scope running = running_work::enter(this);
    const bool online = context_.online && context_.online();
    logger().info(QStringLiteral("[PosRepo] updateSell called for ID: %1 (Online: %2)")
                      .arg(id)
                      .arg(online ? QStringLiteral("true") : QStringLiteral("false")));
    SellDao& sells = db_.dao<SellDao>();
    std::optional<SellDbEntity> row;
    // An id of -57 looks up local row 57. Zero also takes this branch.
    if (id <= 0)
        row = co_await sells.getSellByLocalId(-id);
    else
        row = co_await sells.getSellByServerId(id);
    // The local row is needed on both paths, so an id not stored here fails even when the server
    // can be reached.
    if (!row)
        throw l10n::failure([&](const S& s) { return s.pos_failure_sellNotFoundForUpdate(QString::number(id)); });
    // A sale without a server id cannot be updated there, so its edit is queued even while online.
    if (online && row->serverId) {
        std::optional<SellDetailsModel> updated;
        try {
            updated = co_await pushSellUpdateToServer(*row->serverId, sale);
        } catch (const std::exception& e) {
            // Only errors that may pass on a later attempt fall back to the queue. The result then
            // stays empty, and the offline save runs after the handler, where waiting is allowed.
            if (!isTransientSaleError(e))
                throw;
            logger().error(QStringLiteral("[PosRepo] API updateSell failed (") + errorText(e)
                           + QStringLiteral("). Falling back to offline update."));
        }
        if (updated)
            co_return *updated;
    } else {
        logger().info(QStringLiteral("[PosRepo] Offline/Local-only: Queuing update for sell %1.").arg(row->localId));
    }
    co_return co_await updateSellOfflineAndQueue(*row, sale);
}

QCoro::Task<SellDetailsModel> PosRepository::updateSellOfflineAndQueue(SellDbEntity row, SaleRequest sale)
{
    const QDateTime time = now();
    const QString payloadText = jsonfields::compactText(sale.payload);
    // Two levels keep two cases apart: an empty outer value means the edit does not mention the
    // note, while a set outer value with nothing inside means the note is now empty.
    std::optional<std::optional<QString>> note;
    if (sale.namesSaleNote)
        note = sale.saleNote;
    // The row takes only the note and the mark of the edit; the other changes travel in the queued
    // payload. Mark and operation share one transaction, so neither is stored without the other.
    auto work = [row, note, time, payloadText](Connection& c) {
        PosSaleDao::markSellEdited(c, row.localId, note, time);
        QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
            kUpdateSell, kEntityType, row.localId, std::optional<QString>(payloadText),
            row.serverId ? std::optional<QString>(QString::number(*row.serverId)) : std::optional<QString>());
        op.createdAt = time;
        PosSaleDao::queueOperation(c, op);
    };
    co_await db_.transaction(work);
    logger().info(QStringLiteral("[PosRepo] Queued update operation for local sell %1.").arg(row.localId));
    // Started after the commit, so the sync can already find the new operation.
    if (context_.startSync)
        context_.startSync();
    // Comes from the stored row, so edited fields other than the note are not taken from the
    // request.
    co_return co_await readBack(row.localId, QStringLiteral("Failed to reload sell details after offline update."));
}

// Posts the edit and stores the server's answer. An exception from either step goes to the caller;
// updateSell then decides whether to queue.
QCoro::Task<SellDetailsModel> PosRepository::pushSellUpdateToServer(qint64 serverId, SaleRequest request)
{
    const running_work::Scope running = running_work::enter(this);
    SellDetailsModel sale = co_await service_.updateSell(serverId, request.payload);
    logger().info(QStringLiteral("[PosRepo] Successfully updated sell via API (Server ID: %1).").arg(serverId));
    // An update passes false and no register amounts, so storing it lowers no stock and adds
    // nothing to the register.
    co_await storeServerCopy(sale, now(), false);
    logger().info(QStringLiteral("[PosRepo] Cached updated sell details %1 locally.").arg(serverId));
    co_return sale;
}
