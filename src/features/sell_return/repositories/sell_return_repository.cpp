/*
 * Reads and creates sales returns, choosing between the server and the local tables at each call.
 * Reads try the server when online and fall back to local rows; fetched details are also stored
 * locally through the sales repository. A new return goes to the server first, and if the server
 * turns out to be unusable it is saved as a local row together with a queued operation holding the
 * request. Local returns without a server id appear under their negated local id. The password
 * lock methods go straight to the service without looking at isOnline.
 */
#include "features/sell_return/repositories/sell_return_repository.h"

#include "core/providers/running_work.h"
#include "core/database/queued_operation.h"
#include "core/http/api_error.h"
#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "features/business_locations/database/location_dao.h"
#include "features/contacts/database/customer_dao.h"
#include "features/products/database/product_dao.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "features/sell/repositories/sell_repository.h"
#include "features/sell_return/database/sell_return_dao.h"
#include "features/sell_return/service/sell_return_service.h"
#include "generated/failure_text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

// Both the saved row and the local list queries use this value; if they differed, returns saved
// offline would be missing from the list.
const QString kReturnType = QStringLiteral("sell_return");

// Whether a failed create means the server could not be used (the return
// may or may not exist there), as opposed to a refusal of the return itself.
bool serverUnusable(const std::exception& e)
{
    // Here the request did get through and only the answer was lost, so the caller takes the same
    // path as for a dead connection.
    if (dynamic_cast<const SellReturnAnswerUnreadable*>(&e))
        return true;
    if (const auto* api = dynamic_cast<const ApiError*>(&e)) {
        if (api->isTransient())
            return true;
        const std::optional<int> status = api->statusCode();
        // No status at all counts as unusable too. A 503 or 408 gives true and leads to a local
        // save; a 422 that is not marked transient gives false, and createSellReturn passes it on.
        return !status || *status >= 500 || *status == 408;
    }
    return false;
}

// Anything but a JSON number counts as 0, including a number written as text such as "2".
double numberOrZero(const QJsonValue& v) { return v.isDouble() ? v.toDouble() : 0.0; }

} // namespace

SellReturnRepository::SellReturnRepository(SellReturnService& service, SellDao& sells, SellPaymentLineDao& payments,
                                           CustomerDao& customers, ProductDao& products, LocationDao& locations,
                                           SellReturnDao& returns, SellRepository& sales, std::function<bool()> online)
    : service_(service), sells_(sells), payments_(payments), customers_(customers), products_(products),
      locations_(locations), returns_(returns), sales_(sales), online_(std::move(online))
{
}

QString SellReturnRepository::requestDateText(const QDateTime& moment)
{
    // The text carries no time zone, so a moment given in UTC has to be converted first or it
    // would read as a different local time.
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double SellReturnRepository::discountOf(double subtotal, double amount, const QString& type)
{
    // Written as a negation so that NaN, which fails every comparison, also ends up as no
    // discount.
    if (!(amount > 0))
        return 0.0;
    // Any type other than "percentage" is taken as a fixed amount. On a subtotal of 200, 10
    // percent gives 20, while a fixed 250 is cut to 200, so the total stops at zero.
    double d = type == QLatin1String("percentage") ? subtotal * amount / 100.0 : amount;
    return d > subtotal ? subtotal : d;
}

// --- lists --------------------------------------------------------------------

QCoro::Task<PaginatedResponse<SellReturnListItem>> SellReturnRepository::getPaginatedSellReturns()
{
    if (!isOnline())
        co_return co_await getSellReturnsFromLocalDb();
    try {
        co_return co_await service_.getPaginatedSellReturnDetails(kPageSize);
    } catch (const std::exception& e) {
        // Only logged here, because co_await is not allowed inside a catch block; the fallback
        // therefore follows after it.
        logger().error(QStringLiteral("[SellReturnRepo] API getPaginatedSellReturns failed: ") + exceptionMessage(e)
                       + QStringLiteral(". Falling back to local DB."));
    }
    co_return co_await getSellReturnsFromLocalDb();
}

// Builds the list from the stored rows, looking up customer, location, original sale and payments
// one row at a time. A missing customer, location or sale does not drop the row; it gets a
// substitute text or an empty invoice number.
QCoro::Task<PaginatedResponse<SellReturnListItem>> SellReturnRepository::getSellReturnsFromLocalDb()
{
    const QList<SellDbEntity> rows = co_await sells_.getSells(std::nullopt, 0, std::nullopt, kReturnType);
    const int total = co_await sells_.countSells(std::nullopt, std::nullopt, kReturnType);
    QList<SellReturnListItem> items;
    items.reserve(rows.size());
    for (const SellDbEntity& row : rows) {
        const std::optional<CustomerDbEntity> customer = co_await customers_.getCustomerByLocalId(row.contactLocalId);
        const std::optional<BusinessLocationDbEntity> location = co_await locations_.getLocationById(int(row.locationId));
        std::optional<SellDbEntity> parent;
        if (row.returnParentId)
            parent = co_await sells_.getSellByServerId(*row.returnParentId);
        const QList<SellPaymentLineDbEntity> paid = co_await payments_.getPaymentsForSell(row.localId);
        SellReturnListItem item;
        // A return without a server id is listed under its negated local id: local id 12 becomes
        // -12. getSellReturnDetails accepts the same form, so a list entry can be opened either
        // way.
        item.id = row.serverId.value_or(-row.localId);
        item.invoiceNo = row.invoiceNo;
        item.transactionDate = row.transactionDate;
        item.returnParentId = row.returnParentId;
        item.returnParentInvoiceNo = parent ? parent->invoiceNo : std::nullopt;
        item.contactName = customer ? customer->name : QStringLiteral("Unknown");
        item.locationName = location && location->name ? *location->name
                                                        : QStringLiteral("ID ") + QString::number(row.locationId);
        // Shown as a positive amount whatever sign the row carries.
        item.finalTotal = std::fabs(row.finalTotal);
        item.paymentStatus = row.paymentStatus;
        item.amountPaid = 0.0;
        // Payments of 30 and 20 give 50; with no payments the sum stays 0.
        for (const SellPaymentLineDbEntity& p : paid)
            item.amountPaid += p.amount;
        items.append(item);
    }
    co_return PaginatedResponse<SellReturnListItem>::fromData(1, items, kPageSize, total);
}

// --- details ------------------------------------------------------------------

QCoro::Task<std::optional<SellDetailsModel>> SellReturnRepository::getSellReturnDetails(qint64 id)
{
    if (isOnline()) {
        // Declared outside the try so that fetching and storing have separate handlers: a failed
        // fetch leads to the local copy, a failed store does not.
        std::optional<SellDetailsModel> fresh;
        try {
            fresh = co_await service_.getSellReturnDetails(id);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[SellReturnRepo] API getSellReturnDetails failed (") + exceptionMessage(e)
                           + QStringLiteral("). Falling back to local DB."));
        }
        if (fresh) {
            // What the server said is the answer, whether or not it could be kept here.
            try {
                co_await sales_.storeServerCopy(*fresh);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[SellReturnRepo] Could not store the server copy of return %1: ").arg(id)
                               + exceptionMessage(e));
            }
            co_return fresh;
        }
    }
    // Reached when offline or after a failed fetch. An error here ends as an empty result, so the
    // caller cannot tell it from a return that was not found.
    try {
        co_return co_await sales_.getLocalSellDetails(id);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Error fetching local sell/return details for ID %1: ").arg(id) + exceptionMessage(e));
    }
    co_return std::nullopt;
}

// Fetches one list page and then the details of each entry, one after the other, so a full page of
// 100 means up to 100 further requests. Failures of single entries are handled inside
// getSellReturnDetails and do not end the loop; the catch here mainly serves the list request.
QCoro::Task<void> SellReturnRepository::cacheRecentSellReturns()
{
    try {
        const PaginatedResponse<SellReturnListItem> page = co_await service_.getPaginatedSellReturnDetails(kCachePageSize);
        int stored = 0;
        // Each read stores its return when the customer is known here.
        for (const SellReturnListItem& item : page.data) {
            if (co_await getSellReturnDetails(item.id))
                ++stored;
        }
        logger().info(QStringLiteral("[SellReturnRepo] Cached %1 of %2 recent sell returns.").arg(stored).arg(page.data.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellReturnRepo] Caching recent sell returns failed: ") + exceptionMessage(e));
    }
}

// --- creating -----------------------------------------------------------------

QCoro::Task<SellDetailsModel> SellReturnRepository::createSellReturn(QJsonObject request, SellDetailsModel sale)
{
    // Needs a name: a temporary would be destroyed at the end of this statement. As a local of the
    // coroutine it lasts through every suspension and is released on a throw as well.
    const running_work::Scope running = running_work::enter(this);
    const QJsonValue date = request.value(QStringLiteral("transactionDate"));
    // Done before the paths split, so the request sent to the server and the payload queued after
    // a failure carry the same date text. Null, a non-text value or blanks count as missing.
    if (!date.isString() || date.toString().trimmed().isEmpty())
        request.insert(QStringLiteral("transactionDate"), requestDateText(QDateTime::currentDateTime()));
    if (!isOnline())
        co_return co_await createSellReturnOfflineAndQueue(request, sale);
    // Stays empty when the server could not be used. The local save waits until after the try,
    // since a catch block cannot co_await.
    std::optional<SellDetailsModel> created;
    try {
        created = co_await service_.createSellReturn(request);
    } catch (const std::exception& e) {
        // A refusal leaves the method here, before anything is saved or queued.
        if (!serverUnusable(e))
            throw;
        logger().error(QStringLiteral("[SellReturnRepo] API createSellReturn failed (") + exceptionMessage(e)
                       + QStringLiteral("). Saving locally."));
    }
    if (!created)
        co_return co_await createSellReturnOfflineAndQueue(request, sale);
    // The server has the return: a failure to keep its copy here must not
    // lead to a second one.
    try {
        co_await sales_.storeServerCopy(*created);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellReturnRepo] Could not store the new return locally: ") + exceptionMessage(e));
    }
    co_return *created;
}

// Checks everything first and writes last: a missing customer, sale line or product throws before
// the single insert, so a failed attempt leaves nothing behind. Both parameters are taken by value
// because the coroutine suspends and references could dangle by then.
QCoro::Task<SellDetailsModel> SellReturnRepository::createSellReturnOfflineAndQueue(QJsonObject request, SellDetailsModel sale)
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<CustomerDbEntity> customer = co_await customers_.getCustomerByServerId(sale.contactId);
    // The row refers to the customer by local id, so a customer known only to the server is not
    // enough.
    if (!customer)
        throw l10n::failure([&](const S& s) { return s.sellReturn_failure_customerNotStored(QString::number(sale.contactId)); });

    QList<SellLinesTableCompanion> lines;
    double subtotal = 0.0;
    for (const QJsonValue& v : request.value(QStringLiteral("products")).toArray()) {
        const QJsonObject entry = v.toObject();
        const qint64 lineId = qint64(entry.value(QStringLiteral("sellLineId")).toDouble());
        const double quantity = numberOrZero(entry.value(QStringLiteral("quantity")));
        // The request contributes only the line id and the quantity. Product, prices and tax come
        // from the matching line of the sale; a unit price in the request is not used for the
        // local row.
        const auto saleLine = std::find_if(sale.sellLines.cbegin(), sale.sellLines.cend(),
                                           [lineId](const SellLine& l) { return l.id == lineId; });
        if (saleLine == sale.sellLines.cend())
            throw l10n::failure([&](const S& s) { return s.sellReturn_failure_lineNotInSale(QString::number(lineId), QString::number(sale.id)); });
        const std::optional<ProductDbEntity> product = co_await products_.getProductByServerId(saleLine->productId);
        if (!product)
            throw l10n::failure([&](const S& s) { return s.sellReturn_failure_productNotStored(QString::number(saleLine->productId)); });
        SellLinesTableCompanion line;
        line.productLocalId = product->localId;
        line.productServerId = std::optional<qint64>(saleLine->productId);
        line.variationServerId = saleLine->variationId;
        line.quantity = quantity;
        line.unitPrice = saleLine->unitPrice;
        line.unitPriceIncTax = std::optional<double>(saleLine->unitPriceIncTax.value_or(0.0));
        line.itemTax = saleLine->itemTax;
        line.taxId = saleLine->taxId;
        lines.append(line);
        // A missing price including tax counts as 0, as in the stored line. Quantity 2 at 11.50
        // and 1 at 4.00 add up to 27.00.
        subtotal += quantity * saleLine->unitPriceIncTax.value_or(0.0);
    }

    const double amount = numberOrZero(request.value(QStringLiteral("discountAmount")));
    const QJsonValue typeValue = request.value(QStringLiteral("discountType"));
    const QString type = typeValue.isString() ? typeValue.toString() : QStringLiteral("fixed");
    SellsTableCompanion row;
    row.contactLocalId = customer->localId;
    row.contactServerId = std::optional<qint64>(sale.contactId);
    row.locationId = sale.locationId.value_or(0);
    row.transactionDate = now;
    row.status = QStringLiteral("final");
    row.paymentStatus = std::optional<QString>(QStringLiteral("due"));
    row.type = std::optional<QString>(kReturnType);
    row.returnParentId = std::optional<qint64>(sale.id);
    row.totalBeforeTax = std::optional<double>(subtotal);
    row.discountAmount = std::optional<double>(amount);
    row.discountType = std::optional<QString>(type);
    // The entered discount is stored as it is, while the cap applies only to this total. A
    // subtotal of 27.00 with 10 percent gives 27.00 - 2.70 = 24.30.
    row.finalTotal = subtotal - discountOf(subtotal, amount, type);
    row.isSynced = false;
    row.needsSync = true;
    row.lastModifiedOffline = std::optional<QDateTime>(now);

    // The payload is the request itself, including the date filled in by createSellReturn, and not
    // the row built above.
    const QString payload = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    QueuedOperationsTableCompanion operation = QueuedOperationsTableCompanion::insert(
        QStringLiteral("createSellReturn"), QStringLiteral("SellReturn"), 0, std::optional<QString>(payload));
    // Row, lines and operation are handed over in one call, so that a saved return cannot lack its
    // queued operation, nor the operation its return.
    const qint64 localId = co_await returns_.insertReturnWithQueuedOperation(row, lines, operation);
    logger().info(QStringLiteral("[SellReturnRepo] Return saved locally (LocalID: %1) and queued.").arg(localId));

    SellDetailsModel local;
    // The minus sign keeps the id apart from server ids: local id 12 gives id -12 and invoice
    // number "Local-12". That number is set only on this returned model, not on the stored row.
    local.id = -localId;
    local.invoiceNo = QStringLiteral("Local-") + QString::number(localId);
    local.contactId = sale.contactId;
    local.locationId = sale.locationId;
    local.type = kReturnType;
    local.transactionDate = now;
    local.status = QStringLiteral("final");
    local.paymentStatus = QStringLiteral("due");
    local.finalTotal = row.finalTotal.value();
    local.returnParentId = sale.id;
    co_return local;
}

// Has three outcomes: lock filled, noLock set, or neither when reading failed. Callers must keep
// the last two apart, since a failed read does not mean that no password is set.
QCoro::Task<SellReturnLockAnswer> SellReturnRepository::getSellReturnLock()
{
    SellReturnLockAnswer answer;
    try {
        answer.lock = co_await service_.getSellReturnLock();
    } catch (const ApiError& e) {
        // The ApiError handler has to stand before the general one, which would otherwise catch it
        // and lose the status. An error without a status compares unequal to 404 and counts as
        // unreadable.
        if (e.statusCode() == 404) {
            answer.noLock = true;
            co_return answer;
        }
        logger().warning(QStringLiteral("[SellReturnLock] Lock could not be read: ") + e.message());
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[SellReturnLock] Lock could not be read: ") + QString::fromUtf8(e.what()));
    }
    co_return answer;
}

// An empty result means the server gave no verdict, while false means it rejected the password.
// Callers must test for a value first and then read it, because an optional holding false still
// converts to true.
QCoro::Task<std::optional<bool>> SellReturnRepository::checkSellReturnPasswordOnServer(QString password)
{
    try {
        co_return co_await service_.checkSellReturnPassword(std::move(password));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[SellReturnLock] Password check failed; matching offline: ")
                         + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}
