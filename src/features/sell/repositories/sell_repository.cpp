/*
 * Reads, stores, deletes and pays sales, choosing between the server and the local database. Lists
 * and details come from the server when online and from local rows when that fails; details read
 * from the server are stored on the way. A deletion goes to the server, is queued when the server
 * is out of reach, or stays local for a sale that has no server id. Batch writes and queued
 * deletions each run in one transaction. An id carries its origin: a positive one is a server id,
 * one below 1 is a negated local id, so -7 is local sale 7.
 */
#include "features/sell/repositories/sell_repository.h"
#include "generated/failure_text.h"

#include "core/providers/running_work.h"
#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/http/api_error.h"
#include "core/json/json_readers.h"
#include "core/sync/sync_errors.h"
#include "features/business_locations/database/location_dao.h"
#include "features/contacts/database/customer_dao.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/products/database/product_dao.h"
#include "features/products/repositories/product_repository.h"
#include "features/sell/repositories/sell_rows.h"
#include "features/sell/repositories/sell_server_copy.h"
#include "features/sell/service/sell_service.h"

#include <QSet>

#include <cmath>

namespace {

// Together with the local sale id this names a sale in the operation queue. Adding, counting and
// removing entries must use the same text, or a waiting deletion would not be found again.
const QString kSellEntity = QStringLiteral("Sell");

QString boolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

QString errorOf(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

using sell_rows::dateOf;

// A missing amount and one that cannot be read as a number both give 0.0, so sums over payment
// lines never fail on a bad line.
double numberOf(const std::optional<QString>& text)
{
    if (!text)
        return 0.0;
    return doubleFromString(QJsonValue(*text)).value_or(0.0);
}

// --- on the database worker --------------------------------------------------

std::optional<qint64> customerLocalIdByServerId(Connection& c, qint64 serverId)
{
    return CustomerDao::localIdByServerIdIn(c, serverId);
}

// Maps the server ids of products to their local ids. A product that is not stored locally is
// simply absent from the result, which is how rowsOf learns that a line has to be left out.
QHash<qint64, qint64> productLocalIds(Connection& c, const QSet<qint64>& serverIds)
{
    QHash<qint64, qint64> out;
    if (serverIds.isEmpty())
        return out;
    const QList<qint64> ids(serverIds.begin(), serverIds.end());
    for (const ProductDbEntity& p : ProductDao::productsByServerIdsIn(c, ids))
        if (p.serverId)
            out.insert(*p.serverId, p.localId);
    return out;
}

// The rows of one sale before it has a local id: lines and payments name the sale by server id
// only, and the local id is known once the sale has been upserted.
struct SellRows {
    SellsTableCompanion sale;
    QList<SellLinesTableCompanion> lines;
    QList<SellPaymentLinesTableCompanion> payments;
};

// Converts one sale from the server to rows without touching the database. The caller must have
// resolved the customer and the products first. The time passed in stands in for a sale or payment
// date that is missing or unreadable.
SellRows rowsOf(const Sell& s, qint64 customerLocalId, const QHash<qint64, qint64>& products, const QDateTime& now)
{
    SellRows r;
    r.sale.serverId = std::optional<qint64>(s.id);
    r.sale.invoiceNo = s.invoiceNo;
    r.sale.contactLocalId = customerLocalId;
    r.sale.contactServerId = s.contactId;
    r.sale.locationId = s.locationId.value_or(0);
    r.sale.transactionDate = dateOf(s.transactionDate).value_or(now);
    r.sale.status = s.status.value_or(QStringLiteral("final"));
    r.sale.paymentStatus = s.paymentStatus;
    r.sale.type = s.type;
    r.sale.totalBeforeTax = s.totalBeforeTax;
    r.sale.discountAmount = s.discountAmount;
    r.sale.discountType = s.discountType;
    r.sale.taxAmount = s.taxAmount;
    r.sale.taxId = s.taxId;
    r.sale.finalTotal = s.finalTotal.value_or(0.0);
    r.sale.additionalNotes = s.additionalNotes;
    r.sale.staffNote = s.staffNote;
    // A row built from the server's answer has nothing left to send. These flags mark it as in
    // step with the server, so it is not taken for a local change.
    r.sale.isSynced = true;
    r.sale.needsSync = false;
    r.sale.isDeletedLocally = false;
    // detailsOf reads this time back as both createdAt and updatedAt, so for a stored server copy
    // those show when it was stored here.
    r.sale.lastModifiedOffline = std::optional<QDateTime>(now);
    for (const Sell::SellLine& l : s.sellLines) {
        // A line without a product id is looked up as -1. Such lines add no id to the product
        // lookup, so they are skipped like lines whose product is unknown here.
        const auto product = products.constFind(l.productId.value_or(-1));
        if (product == products.constEnd())
            continue; // a line cannot be stored without its local product
        SellLinesTableCompanion c;
        c.serverSellId = std::optional<qint64>(s.id);
        c.serverId = std::optional<qint64>(l.id);
        c.productLocalId = *product;
        c.productServerId = l.productId;
        c.variationServerId = l.variationId.value_or(0);
        c.quantity = l.quantity;
        c.unitPrice = l.unitPrice;
        c.unitPriceBeforeDiscount = l.unitPriceBeforeDiscount;
        c.unitPriceIncTax = l.unitPriceIncTax;
        c.lineDiscountAmount = l.lineDiscountAmount;
        c.lineDiscountType = l.lineDiscountType;
        c.itemTax = l.itemTax;
        c.taxId = l.taxId;
        r.lines.append(c);
    }
    for (const Sell::PaymentLine& p : s.paymentLines) {
        SellPaymentLinesTableCompanion c;
        c.serverId = std::optional<qint64>(p.id);
        c.serverSellId = std::optional<qint64>(s.id);
        c.amount = numberOf(p.amount);
        c.method = p.method.value_or(QStringLiteral("unknown"));
        c.paidOn = dateOf(p.paidOn).value_or(now);
        c.paymentRefNo = p.paymentRefNo;
        r.payments.append(c);
    }
    return r;
}

// Fixed notation with four places, as text: 1.5 becomes "1.5000". Used for variation prices and
// for the amount of a residual payment.
QString fourDecimals(double v) { return QString::number(v, 'f', 4); }

} // namespace

SellRepository::SellRepository(SellService& service, SellDao& sells, SellPaymentLineDao& payments,
                               QueuedOperationDao& queue, CustomerDao& customers, ProductDao& products, AppDatabase& db,
                               std::function<bool()> online, SellRepositoryContext context)
    : service_(service), sells_(sells), payments_(payments), queue_(queue), customers_(customers), products_(products),
      db_(db), online_(std::move(online)), context_(std::move(context))
{
}

// --- conversions -------------------------------------------------------------

SalesListItem SellRepository::listItemOf(const Sell& s)
{
    SalesListItem item;
    item.id = s.id;
    item.invoiceNo = s.invoiceNo;
    item.transactionDate = dateOf(s.transactionDate);
    item.contactName = s.contactName;
    item.locationName = s.locationName;
    item.finalTotal = s.finalTotal.value_or(0.0);
    item.paymentStatus = s.paymentStatus;
    item.status = s.status;
    // Payment lines marked as returns are left out of the sum. With a final total of 100, payments
    // of 60 and 25 and a return line of 5, totalPaid is 85 and totalDue 15. An overpaid sale gives
    // a negative totalDue.
    double paid = 0.0;
    for (const Sell::PaymentLine& p : s.paymentLines)
        if (!p.isReturn.value_or(false))
            paid += numberOf(p.amount ? p.amount : std::optional<QString>(QStringLiteral("0.0")));
    item.totalPaid = paid;
    item.totalDue = item.finalTotal - paid;
    return item;
}

// Joins a stored sale with its payments and with products and variations looked up beforehand,
// both keyed by server id. A line whose product or variation is missing from the maps is still
// returned, only without those details, so the totals and the number of lines stay true.
SellDetailsModel SellRepository::detailsOf(const SellWithLinesAndCustomer& record,
                                           const QList<SellPaymentLineDbEntity>& payments,
                                           const QHash<qint64, Product>& products,
                                           const QHash<qint64, VariationDetail>& variations)
{
    const SellDbEntity& s = record.sell;
    SellDetailsModel d;
    // A sale without a server id gets its local id negated: local sale 7 becomes id -7 with
    // invoice number "Local7". getLocalSellDetails and deleteSell turn such an id back. This is
    // set before the lines and payments below, which copy it as their transactionId.
    d.id = s.serverId.value_or(-s.localId);
    d.invoiceNo = s.invoiceNo.value_or(QStringLiteral("Local") + QString::number(s.localId));
    // The same convention for the customer: a negative contactId is a local id, and withParties
    // relies on the sign to pick the lookup.
    d.contactId = s.contactServerId.value_or(-s.contactLocalId);
    d.locationId = s.locationId;
    d.type = s.type;
    d.transactionDate = s.transactionDate;
    d.status = s.status;
    d.paymentStatus = s.paymentStatus;
    d.totalBeforeTax = s.totalBeforeTax;
    d.taxAmount = s.taxAmount;
    d.taxId = s.taxId;
    d.discountAmount = s.discountAmount;
    d.discountType = s.discountType;
    d.shippingCharges = s.shippingCharges;
    d.finalTotal = s.finalTotal;
    d.roundOffAmount = s.roundOffAmount;
    d.packingCharge = s.packingCharge;
    d.staffNote = s.staffNote;
    d.createdBy = s.createdBy;
    d.returnParentId = s.returnParentId;
    d.sellNote = s.additionalNotes;
    d.createdAt = s.lastModifiedOffline;
    d.updatedAt = s.lastModifiedOffline;
    if (record.customer)
        d.contact = CustomerRepository::toModel(*record.customer);
    for (const SellLineDbEntity& l : record.lines) {
        SellLine line;
        line.id = l.serverId.value_or(-l.localId);
        line.productId = l.productServerId.value_or(-1);
        line.variationId = l.variationServerId;
        line.transactionId = d.id;
        if (l.productServerId) {
            if (const auto it = products.constFind(*l.productServerId); it != products.constEnd()) {
                line.product = *it;
                line.productName = it->name;
            }
        }
        line.quantity = l.quantity;
        line.unitPriceBeforeDiscount = l.unitPriceBeforeDiscount;
        line.unitPrice = l.unitPrice;
        line.unitPriceIncTax = l.unitPriceIncTax;
        line.itemTax = l.itemTax;
        line.taxId = l.taxId;
        line.lineDiscountAmount = l.lineDiscountAmount;
        line.lineDiscountType = l.lineDiscountType;
        line.sellLineNote = l.sellLineNote;
        if (const auto it = variations.constFind(l.variationServerId); it != variations.constEnd()) {
            line.soldVariationDetails = *it;
            line.variation = it->toApiVariation();
        }
        d.sellLines.append(line);
    }
    for (const SellPaymentLineDbEntity& p : payments) {
        PaymentLine line(p.method, p.paidOn.toString(Qt::ISODate));
        line.id = p.serverId.value_or(-p.localId);
        line.transactionId = d.id;
        line.isReturn = false;
        line.amount = QJsonValue(p.amount);
        line.paymentRefNo = p.paymentRefNo;
        d.paymentLines.append(line);
    }
    return d;
}

// --- lists ------------------------------------------------------------------

QCoro::Task<SellsPage> SellRepository::getSells(SellsPageQuery query)
{
    logger().info(QStringLiteral("[SellRepo] getSells (Page %1) - Online: %2, Status: %3")
                      .arg(query.page)
                      .arg(boolText(isOnline()), query.status));
    // Offline, the server is not tried at all. Online, any exception below, from the request or
    // from converting a row, leads to the local list, and the caller sees no error.
    if (!isOnline())
        co_return co_await getSellsFromLocalDb(query);
    try {
        SellListQuery q;
        q.page = query.page;
        q.perPage = kPageSize;
        q.locationId = query.locationId;
        q.contactId = query.contactId;
        q.paymentStatus = query.paymentStatus;
        q.startDate = query.startDate;
        q.endDate = query.endDate;
        q.searchTerm = query.searchTerm;
        q.status = query.status;
        const QJsonObject answer = co_await service_.getSells(q);
        SellsPage page;
        for (const QJsonValue& v : answer.value(QStringLiteral("data")).toArray())
            page.data.append(listItemOf(Sell::fromJson(v.toObject())));
        page.meta = answer.value(QStringLiteral("meta")).toObject();
        co_return page;
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[SellRepo] API _apiService.getSells failed (") + errorOf(e)
                      + QStringLiteral("). Falling back to local DB."));
    }
    // The fallback stands after the handler because co_await is not allowed inside a catch block.
    // The same shape returns in readSellDetails and deleteSell.
    co_return co_await getSellsFromLocalDb(query);
}

QCoro::Task<SellsPage> SellRepository::getDrafts(int page)
{
    SellsPageQuery q;
    q.page = page;
    q.status = QStringLiteral("draft");
    co_return co_await getSells(q);
}

QCoro::Task<SellsPage> SellRepository::getQuotations(int page)
{
    SellsPageQuery q;
    q.page = page;
    q.status = QStringLiteral("quotation");
    co_return co_await getSells(q);
}

// Builds the page from local rows in the form the server's list takes. Customer and location names
// are not in the sale rows, so they are collected by id first and read once for the page, not once
// per row.
QCoro::Task<SellsPage> SellRepository::getSellsFromLocalDb(SellsPageQuery query)
{
    SellListFilter filter;
    filter.status = query.status;
    filter.paymentStatus = query.paymentStatus;
    filter.startDate = dateOf(query.startDate);
    filter.endDate = dateOf(query.endDate);
    if (query.contactId) {
        bool ok = false;
        const qint64 contact = query.contactId->toLongLong(&ok);
        if (ok) {
            // Sales are filtered by the customer's local id, while the query may carry either
            // kind. The server id is tried first, so if 12 is the server id of one customer and
            // the local id of another, the first one is meant.
            auto found = co_await customers_.getCustomerByServerId(contact);
            if (!found)
                found = co_await customers_.getCustomerByLocalId(contact);
            if (found)
                filter.contactLocalId = found->localId;
        }
    }
    // Page numbers start at 1, and anything lower is read as page 1. If the page size were 20,
    // page 3 would start at row 40.
    const int offset = (qMax(1, query.page) - 1) * kPageSize;
    const QString type = QStringLiteral("sell");
    const QList<SellDbEntity> rows = co_await sells_.getSells(query.locationId, offset, query.searchTerm, type, filter);
    // The count has to use the same location, search text, type and filter as the rows above, or
    // last_page would not fit the list.
    const int total = co_await sells_.countSells(query.locationId, query.searchTerm, type, filter);

    QSet<qint64> contactIds;
    QSet<qint64> locationIds;
    for (const SellDbEntity& r : rows) {
        contactIds.insert(r.contactLocalId);
        locationIds.insert(r.locationId);
    }
    QHash<qint64, QString> contactNames;
    if (!contactIds.isEmpty()) {
        const QList<CustomerDbEntity> customers =
            co_await customers_.getCustomersByIds(QList<qint64>(contactIds.begin(), contactIds.end()));
        for (const CustomerDbEntity& c : customers)
            contactNames.insert(c.localId, c.name);
    }
    QHash<qint64, QString> locationNames;
    if (!locationIds.isEmpty() && context_.locationNames)
        locationNames = co_await context_.locationNames();

    SellsPage page;
    for (const SellDbEntity& r : rows) {
        SalesListItem item;
        item.id = r.serverId.value_or(-r.localId);
        item.invoiceNo = r.invoiceNo.value_or(QStringLiteral("Local") + QString::number(r.localId));
        item.transactionDate = r.transactionDate;
        item.finalTotal = r.finalTotal;
        item.paymentStatus = r.paymentStatus;
        item.status = r.status;
        // A customer or location that cannot be named is shown by its number, for example "ID 5",
        // so a missing name never drops a sale from the list.
        item.contactName = contactNames.value(r.contactLocalId, QStringLiteral("ID ") + QString::number(r.contactLocalId));
        item.locationName = locationNames.value(r.locationId, QStringLiteral("ID ") + QString::number(r.locationId));
        page.data.append(item);
    }
    // last_page is rounded up: at 20 rows a page, 41 rows give (41 + 19) / 20 = 3 pages. An empty
    // list still has 1 page.
    page.meta = QJsonObject{{QStringLiteral("current_page"), query.page},
                            {QStringLiteral("last_page"), qMax(1, (total + kPageSize - 1) / kPageSize)},
                            {QStringLiteral("total"), total},
                            {QStringLiteral("per_page"), kPageSize}};
    page.fromLocalStore = true;
    co_return page;
}

// --- details ----------------------------------------------------------------

QCoro::Task<std::optional<SellDetailsModel>> SellRepository::getSellDetails(qint64 id)
{
    // The scope is a named local so that it lives in the coroutine until the end, across every
    // co_await. As a temporary it would end with this statement, before the first read.
    const running_work::Scope running = running_work::enter(this);
    std::optional<SellDetailsModel> found = co_await readSellDetails(id);
    if (!found)
        co_return std::nullopt;
    SellDetailsModel details = co_await withParties(std::move(*found));
    co_return details;
}

QCoro::Task<SellDetailsModel> SellRepository::withParties(SellDetailsModel d)
{
    // The server's answer and the local rows may name the customer and the
    // location by id only (a sale of this point of sale): their names come
    // from the local customers and locations.
    try {
        // Only gaps are filled; a contact already given is kept. The sign of contactId picks the
        // lookup, so -5 is read as local customer 5, and 0 means there is none to look for.
        if (!d.contact && d.contactId != 0) {
            std::optional<CustomerDbEntity> row;
            if (d.contactId > 0)
                row = co_await customers_.getCustomerByServerId(d.contactId);
            else
                row = co_await customers_.getCustomerByLocalId(-d.contactId);
            if (row)
                d.contact = CustomerRepository::toModel(*row);
        }
        if (!d.location && d.locationId) {
            LocationDao locations(db_);
            const std::optional<BusinessLocationDbEntity> row = co_await locations.getLocationById(int(*d.locationId));
            // A location row without a name is passed over, and the details then keep only the
            // locationId.
            if (row && row->name) {
                Location location;
                location.id = row->id;
                location.name = *row->name;
                location.landmark = row->landmark;
                location.city = row->city;
                location.state = row->state;
                location.zipCode = row->zipCode;
                location.country = row->country;
                location.mobile = row->mobile;
                location.alternateNumber = row->alternateNumber;
                location.email = row->email;
                location.website = row->website;
                location.businessId = row->businessId;
                d.location = location;
            }
        }
    } catch (const std::exception& e) {
        // Names are an extra: a failed lookup is logged, and the details go back with whatever was
        // filled in before it.
        logger().warning(QStringLiteral("[SellRepo] The customer or location of sell %1 could not be read: ").arg(d.id) + errorOf(e));
    }
    co_return d;
}

// Chooses the source for getSellDetails. The server's answer is returned as it came and is not
// read back from the database, so what the local tables cannot hold, such as a line with an
// unknown product, is still in it.
QCoro::Task<std::optional<SellDetailsModel>> SellRepository::readSellDetails(qint64 id)
{
    logger().info(QStringLiteral("[SellRepo] getSellDetails(%1) - Online: %2").arg(id).arg(boolText(isOnline())));
    if (!isOnline())
        co_return co_await getSellDetailsOffline(id);
    std::optional<SellDetailsModel> fresh;
    try {
        fresh = co_await service_.getSellDetails(id);
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[SellRepo] API getSellDetails failed (") + errorOf(e)
                      + QStringLiteral("). Falling back to local DB."));
    }
    if (!fresh)
        co_return co_await getSellDetailsOffline(id);
    // The server's answer is what the caller asked for, stored or not.
    try {
        co_await storeServerCopy(*fresh);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[SellRepo] Could not store the server copy of sell %1: ").arg(id) + errorOf(e));
    }
    co_return fresh;
}

// Returns whether the copy was really stored; false is a normal result, not an error. The details
// are taken by value because the coroutine may outlive the caller's object while it waits for the
// database.
QCoro::Task<bool> SellRepository::storeServerCopy(SellDetailsModel details, bool overwriteUnsent)
{
    const running_work::Scope running = running_work::enter(this);
    SellServerCopy copy;
    copy.sale = std::move(details);
    copy.overwriteUnsent = overwriteUnsent;
    const SellServerCopyResult result = co_await sell_server_copy::store(db_, std::move(copy));
    co_return result.stored();
}

QCoro::Task<std::optional<SellDetailsModel>> SellRepository::getSellDetailsOffline(qint64 id)
{
    std::optional<SellDetailsModel> local = co_await getLocalSellDetails(id);
    // A local copy is enough here. An id below 1 ends the search, since the server knows no such
    // sale; for a server id the service is still asked once, and a failure of that call just means
    // not found.
    if (local || id < 1)
        co_return local;
    try {
        co_return co_await service_.getSellDetails(id);
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

// Reads the sale, then its payments, then the products and variations its lines name. A failure is
// logged and gives the same empty result as a sale that is not stored, so callers cannot tell the
// two apart.
QCoro::Task<std::optional<SellDetailsModel>> SellRepository::getLocalSellDetails(qint64 id)
{
    try {
        std::optional<SellWithLinesAndCustomer> record;
        if (id < 1)
            record = co_await sells_.getSellWithLinesByLocalId(-id);
        else
            record = co_await sells_.getSellWithLinesByServerId(id);
        if (!record)
            co_return std::nullopt;
        const QList<SellPaymentLineDbEntity> payments = co_await payments_.getPaymentsForSell(record->sell.localId);
        // Runs on the database worker, so it captures nothing from the coroutine and gets the
        // lines as an argument. Both maps are filled in this one run.
        auto lookups = [](Connection& c, const QList<SellLineDbEntity>& lines) {
            QList<qint64> productIds;
            QList<qint64> variationIds;
            for (const SellLineDbEntity& l : lines) {
                // Each id is asked for once, however many lines share it. A line without a server
                // product still adds its variation.
                if (l.productServerId && !productIds.contains(*l.productServerId))
                    productIds.append(*l.productServerId);
                if (!variationIds.contains(l.variationServerId))
                    variationIds.append(l.variationServerId);
            }
            std::pair<QHash<qint64, Product>, QHash<qint64, VariationDetail>> maps;
            for (const ProductDbEntity& p : ProductDao::productsByServerIdsIn(c, productIds))
                if (p.serverId)
                    maps.first.insert(*p.serverId, ProductRepository::fromDbEntity(p, {}, {}, {}));
            for (const VariationDbEntity& v : ProductDao::variationsByServerIdsIn(c, variationIds)) {
                if (!v.serverId)
                    continue;
                VariationDetail detail;
                detail.id = int(*v.serverId);
                detail.localId = int(v.localId);
                detail.name = v.name;
                detail.productLocalId = int(v.productLocalId);
                if (v.productServerId)
                    detail.productId = int(*v.productServerId);
                detail.subSku = v.subSku;
                if (v.productVariationId)
                    detail.productVariationId = int(*v.productVariationId);
                // Prices go out as text with four decimals. A variation without a stored price
                // leaves the field as it was, so that no price is not shown as 0.0000.
                if (v.defaultSellPrice)
                    detail.defaultSellPrice = fourDecimals(*v.defaultSellPrice);
                if (v.sellPriceIncTax)
                    detail.sellPriceIncTax = fourDecimals(*v.sellPriceIncTax);
                maps.second.insert(*v.serverId, detail);
            }
            return maps;
        };
        const auto maps = co_await db_.run(lookups, record->lines);
        co_return detailsOf(*record, payments, maps.first, maps.second);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Error fetching/converting local sell details for ID %1: ").arg(id) + errorOf(e));
    }
    co_return std::nullopt;
}

namespace {

// Stores server copies of sales, on the worker inside the caller's transaction.
void storeServerSellsIn(Connection& c, const QList<Sell>& list)
{
    // One time for the whole batch, so all sales stored together carry the same
    // lastModifiedOffline.
    const QDateTime now = QDateTime::currentDateTime();
    QSet<qint64> productIds;
    for (const Sell& s : list)
        for (const Sell::SellLine& l : s.sellLines)
            if (l.productId)
                productIds.insert(*l.productId);
    // The products of all the sales are looked up in one go, before the loop, instead of once per
    // sale.
    const QHash<qint64, qint64> products = productLocalIds(c, productIds);
    for (const Sell& s : list) {
        // A sale without a contact is looked up as -1 and, when no customer is found, is treated
        // like one whose customer is not stored. Customers therefore have to be stored before
        // their sales, or the sales are left out.
        const auto customer = customerLocalIdByServerId(c, s.contactId.value_or(-1));
        if (!customer) {
            // No customer to show it with: the old copy goes, unless it waits to be sent.
            SellDao::deleteSellsByServerIdsIn(c, {s.id}, true);
            continue;
        }
        const SellRows rows = rowsOf(s, *customer, products, now);
        const SellDao::UpsertResult stored = SellDao::upsertSellWithLinesIn(c, rows.sale, rows.lines, false);
        // The local row holds a change that was not overwritten. Its payments must be left alone
        // as well, or the sale would mix local data with the server's payments.
        if (stored.kind == SellDao::UpsertResult::KeptLocalChange)
            continue;
        // Comes after the upsert, which yields the local id that the payments belong to. They are
        // replaced as a set, so a payment deleted on the server goes here too.
        SellPaymentLineDao::replaceForSellIn(c, stored.localId, rows.payments);
    }
}

} // namespace

QCoro::Task<void> SellRepository::batchUpsertSells(QList<Sell> sells)
{
    if (sells.isEmpty())
        co_return;
    // All the sales share one transaction, so readers do not meet a half-stored batch.
    co_await db_.transaction([](Connection& c, const QList<Sell>& list) { storeServerSellsIn(c, list); }, sells);
}

// Stores the given sales, then removes synced ones whose ids were not downloaded, and returns the
// result of that removal. downloadedIds may name more sales than the list holds. Unlike
// batchUpsertSells, an empty list does not return early: with both arguments empty the removal
// still runs with an empty set of ids to keep, so call this only after a complete download.
QCoro::Task<int> SellRepository::replaceSyncedSells(QList<Sell> sells, QSet<qint64> downloadedIds)
{
    // The sales stored here count as downloaded even if the caller did not list them; otherwise
    // the removal below could take away rows written a moment before.
    for (const Sell& s : sells)
        downloadedIds.insert(s.id);
    auto work = [](Connection& c, const QList<Sell>& list, const QSet<qint64>& ids) {
        storeServerSellsIn(c, list);
        return SellDao::deleteSyncedSellsNotInIn(c, ids);
    };
    // Storing and removing share one transaction, so the old rows do not vanish without the new
    // ones being there.
    co_return co_await db_.transaction(work, sells, downloadedIds);
}

// --- deletion -----------------------------------------------------------------

QCoro::Task<void> SellRepository::deleteSell(qint64 id)
{
    // Three ways out: a sale without a server id is removed locally, a sale the server cannot be
    // told about now is hidden and its deletion queued, and otherwise the server deletes it first
    // and the local rows follow. The sale has to be stored locally; deleteListedSell handles those
    // that are not.
    logger().info(QStringLiteral("[SellRepo] deleteSell called for ID: %1 (Online: %2)").arg(id).arg(boolText(isOnline())));
    std::optional<SellDbEntity> row;
    if (id < 1)
        row = co_await sells_.getSellByLocalId(-id);
    else
        row = co_await sells_.getSellByServerId(id);
    if (!row) {
        if (id < 1)
            throw AppException(QStringLiteral("Sell with Local ID %1 not found.").arg(-id));
        throw l10n::failure([&](const S& s) { return s.sells_failure_notStoredServer(QString::number(id)); });
    }
    // The row decides, not the id passed in: a sale opened as -7 may have received a server id
    // since, and must then be deleted on the server too.
    if (!row->serverId) {
        co_await deleteLocalSellAndQueueEntry(row->localId);
        co_return;
    }
    const qint64 serverId = *row->serverId;
    if (!isOnline()) {
        co_await queueDeleteOperation(row->localId, serverId);
        co_return;
    }
    // Carries the outcome out of the handler, where queueDeleteOperation could not be awaited.
    bool unreachable = false;
    try {
        co_await service_.deleteSell(serverId);
    } catch (const std::exception& e) {
        // Only a server out of reach hides the sale and queues its deletion;
        // a refusal is the user's to see.
        if (!isTransientSyncError(e))
            throw;
        logger().error(QStringLiteral("[SellRepo] API deleteSell failed (") + errorOf(e) + QStringLiteral("). Queuing deletion."));
        unreachable = true;
    }
    if (unreachable) {
        co_await queueDeleteOperation(row->localId, serverId);
        co_return;
    }
    const QList<qint64> ids{serverId};
    co_await sells_.deleteSellsAndRelatedDataByServerIds(ids);
    // An earlier attempt may have left a queued deletion for this sale. It is dropped now, or it
    // would be replayed for a sale that no longer exists.
    co_await queue_.deleteOperationByLocalEntity(kSellEntity, row->localId);
}

QCoro::Task<void> SellRepository::deleteListedSell(qint64 id)
{
    // An online list can show sales that are not stored here, and deleteSell would throw for them.
    // They go straight to the service, so a failure reaches the caller and nothing is queued. Ids
    // below 1 are local by definition and need no lookup.
    const bool stored = id < 1 || (co_await sells_.getSellByServerId(id)).has_value();
    if (stored)
        co_await deleteSell(id);
    else
        co_await service_.deleteSell(id);
}

QCoro::Task<std::optional<QString>> SellRepository::storedInvoiceUrl(qint64 serverId)
{
    const std::optional<SellDbEntity> row = co_await sells_.getSellByServerId(serverId);
    // A missing row, a missing address and an empty one all count as none. The server is not
    // asked.
    if (!row || !row->invoiceUrl || row->invoiceUrl->isEmpty())
        co_return std::nullopt;
    co_return row->invoiceUrl;
}

// Hides the sale and queues its deletion in one transaction. Done apart, a failure between the two
// could leave a sale hidden but never deleted on the server. The queue entry names the sale by
// local id and carries the server id as text.
QCoro::Task<void> SellRepository::queueDeleteOperation(qint64 localId, qint64 serverId)
{
    auto work = [localId, serverId](Connection& c) {
        SellDao::markSellAsDeletedLocallyIn(c, localId);
        // One deletion per sale: a second one while the first waits adds nothing.
        if (QueuedOperationDao::countUnfinishedIn(c, kSellEntity, localId, QStringLiteral("deleteSell")) > 0)
            return false;
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(QStringLiteral("deleteSell"), kSellEntity, localId, {},
                                                      std::optional<QString>(QString::number(serverId))));
        return true;
    };
    const bool queued = co_await db_.transaction(work);
    logger().info(queued ? QStringLiteral("[SellRepo] Queued deletion of sell %1 (server ID %2).").arg(localId).arg(serverId)
                         : QStringLiteral("[SellRepo] Deletion of sell %1 is already queued.").arg(localId));
    // Asked only after the transaction has finished, so the sync finds the new entry. It is also
    // asked when the deletion was already waiting.
    if (context_.requestSync)
        context_.requestSync();
}

QCoro::Task<void> SellRepository::deleteLocalSellAndQueueEntry(qint64 localId)
{
    // No server takes part in this deletion, so the permission has to be checked here, before
    // anything is removed.
    if (context_.hasPermission && !context_.hasPermission(QStringLiteral("sell.delete")))
        throw l10n::failure([](const S& s) { return s.sells_failure_deleteNotAllowed(); });
    // Read only for the log: after the removal below nothing else tells what the sale was. A
    // completed and paid sale is logged as a warning because no copy of it exists on the server.
    const std::optional<SellDbEntity> row = co_await sells_.getSellByLocalId(localId);
    if (row) {
        const QString text = QStringLiteral("[SellRepo] Deleting local sell %1: invoice %2, status %3, payment %4, total %5.")
                                 .arg(localId)
                                 .arg(row->invoiceNo.value_or(QStringLiteral("Local") + QString::number(localId)),
                                      row->status, row->paymentStatus.value_or(QStringLiteral("null")))
                                 .arg(row->finalTotal, 0, 'f', 2);
        if (row->status == QLatin1String("final") && row->paymentStatus == QStringLiteral("paid"))
            logger().warning(text + QStringLiteral(" A completed, paid sale that never reached the server is removed."));
        else
            logger().info(text);
    }
    co_await sells_.deleteLocalSellAndQueueEntry(localId);
}

// Unlike deleteSell, this neither queues nor falls back. If the server call fails the exception
// leaves before the local rows are touched, so the deletion can be tried again.
QCoro::Task<void> SellRepository::pushSellDeleteToServer(qint64 serverId)
{
    co_await service_.deleteSell(serverId);
    const QList<qint64> ids{serverId};
    co_await sells_.deleteSellsAndRelatedDataByServerIds(ids);
}

QCoro::Task<SellDetailsModel> SellRepository::pushSellUpdateToServer(qint64 serverId, QJsonObject payload)
{
    const SellDetailsModel details = co_await service_.updateSell(serverId, payload);
    logger().info(QStringLiteral("[PosRepo] Successfully updated sell via API (Server ID: %1).").arg(serverId));
    // The server has already taken the update at this point. A failed local store is only logged,
    // since reporting it as a failed update could make the caller send the change again.
    try {
        // The true lets the answer replace a local row still marked as unsent: the change it was
        // waiting to send is the one the server has just accepted.
        if (co_await storeServerCopy(details, true))
            logger().info(QStringLiteral("[PosRepo] Cached updated sell details %1 locally.").arg(serverId));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[PosRepo] Could not cache updated sell %1: ").arg(serverId) + errorOf(e));
    }
    co_return details;
}

// --- payments -----------------------------------------------------------------

QCoro::Task<SellDetailsModel> SellRepository::addPayment(qint64 id, QJsonObject payment)
{
    logger().info(QStringLiteral("[SellRepo] addPayment(%1) - Online: %2").arg(id).arg(boolText(isOnline())));
    const QString offline = QStringLiteral("Adding payments is only available when online.");
    if (!isOnline())
        throw AppException(offline);
    try {
        // Awaited inside the try so that a failure of the request is caught here; returning the
        // unfinished task would let it pass the handler. Payments are never queued: they either
        // reach the server or fail.
        co_return co_await service_.addPayment(id, payment);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellRepo] API addPayment failed (") + errorOf(e) + QStringLiteral(")."));
        // The server's reason, unless the server could not be reached at all.
        if (isTransientSyncError(e))
            throw AppException(offline);
        throw;
    }
}

// Closes a sale that was paid in full but is left open by a rounding difference, by adding that
// difference as one more payment. An empty result means nothing was settled, and problems are
// logged, not thrown. The checks run from cheap to costly: what was tendered first, then the
// figures held by the server.
QCoro::Task<std::optional<SettledResidual>> SellRepository::settleFullPaymentResidual(qint64 id, QJsonArray tendered,
                                                                                        double total)
{
    if (id <= 0 || tendered.isEmpty())
        co_return std::nullopt;
    double given = 0.0;
    for (const QJsonValue& v : tendered)
        if (v.isObject())
            given += doubleFromString(v.toObject().value(QStringLiteral("amount"))).value_or(0.0);
    // Stops unless the tender meets the total to within 0.01. For a total of 50.00, 49.98 ends
    // here and 49.995 goes on. The first test keeps out a tender of practically nothing.
    if (given <= 0.001 || given < total - 0.01)
        co_return std::nullopt;
    try {
        const SellDetailsModel server = co_await service_.getSellDetails(id);
        // The server's own status and payments decide from here on, so a second call after a
        // successful one stops at this point.
        if (server.paymentStatus == QStringLiteral("paid"))
            co_return std::nullopt;
        double paid = 0.0;
        for (const PaymentLine& p : server.paymentLines) {
            const double amount = doubleFromString(p.amount).value_or(0.0);
            // Money given back lowers what was paid: a payment of 50 and a return of 5 make 45.
            paid += p.isReturn ? -amount : amount;
        }
        const double saleTotal = server.finalTotal.value_or(0.0);
        const double residual = saleTotal - paid;
        // Only a rounding difference: at most one smallest unit of the
        // business currency, and covered by what the customer handed over.
        const int precision = context_.currencyPrecision ? qBound(0, context_.currencyPrecision(), 6) : 2;
        const double unit = std::pow(10.0, -precision);
        const bool covered = given + 1e-9 >= saleTotal;
        // Example with precision 2: a sale of 33.3333 with 33.33 paid leaves 0.0033, which is
        // within one unit of 0.01. If 33.34 was tendered it is covered and "0.0033" is sent; if
        // only 33.33 was tendered it is not, and nothing is added. Residuals under 0.00005 are
        // ignored because four decimals would write them as 0.0000.
        if (residual > 0.00005 && residual <= unit + 1e-9 && covered) {
            // The extra payment takes the method of the first tender. An entry that is not an
            // object becomes an empty one here, which leads to cash.
            const QJsonObject first = tendered.first().toObject();
            const QString method = first.contains(QStringLiteral("method")) && first.value(QStringLiteral("method")).isString()
                                       ? first.value(QStringLiteral("method")).toString()
                                       : QStringLiteral("cash");
            const QJsonObject body{{QStringLiteral("amount"), fourDecimals(residual)},
                                   {QStringLiteral("method"), method},
                                   {QStringLiteral("paid_on"),
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
            co_await service_.addPayment(id, body);
            logger().info(QStringLiteral("[SellRepo] Settled residual %1 on sell %2.").arg(residual, 0, 'g', 17).arg(id));
            SettledResidual settled;
            settled.amount = residual;
            settled.method = method;
            settled.notice = QStringLiteral("A rounding difference of %1 was recorded as paid (%2) on invoice %3.")
                                 .arg(QString::number(residual, 'f', precision), method, server.invoiceNo);
            // Read again so that the result includes the new payment and the local copy is
            // refreshed as well. If that gives nothing, the details from before the payment are
            // returned.
            const std::optional<SellDetailsModel> after = co_await getSellDetails(id);
            settled.details = after.value_or(server);
            co_return settled;
        }
        // Reached when the residual is too small, negative, larger than one unit or not covered.
        // The sale stays as it is, and the figures are logged so the reason can be worked out.
        logger().warning(QStringLiteral("[SellRepo] Sell %1 not auto-settled: total %2, paid %3, tendered %4.")
                             .arg(id)
                             .arg(saleTotal)
                             .arg(paid)
                             .arg(given));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[SellRepo] Could not settle residual for sell %1: ").arg(id) + errorOf(e));
    }
    co_return std::nullopt;
}

QCoro::Task<QByteArray> SellRepository::generateInvoiceDocument(qint64 id, QString pageType)
{
    // Checked first, because calling an empty std::function would throw std::bad_function_call,
    // which tells the user nothing.
    if (!context_.receiptDocument)
        throw AppException(QStringLiteral("Local receipts are not available: no receipt document is registered."));
    logger().info(QStringLiteral("[SellRepo] Generating PDF locally for sell ID: %1").arg(id));
    try {
        // The receipt function gets this repository to read the sale with, so the repository has
        // to live until the document is done. Awaiting it inside the try lets a failure while
        // drawing be logged here; it is then passed on unchanged.
        co_return co_await context_.receiptDocument(*this, id, pageType);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[SellRepo] Critical failure during local PDF generation for sell %1: ").arg(id), e);
        throw;
    }
}
