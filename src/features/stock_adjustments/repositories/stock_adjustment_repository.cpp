/*
 * Turns stored rows into the models the screens show and decides for each action whether the store
 * or the server is used. Lists are read from the store alone; a download gathers all pages in
 * memory and then replaces the synced rows in one call. Creating writes to the store and asks for
 * a sync, without calling the service itself. Deleting and reading details try the server when the
 * id is positive and the connection is up, and turn to the store otherwise. The sign of the id
 * picks the DAO call: 42 is a server id, -7 is local id 7.
 */
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"

#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/utils/formatters.h"
#include "features/stock_adjustments/database/stock_adjustment_dao.h"
#include "features/stock_adjustments/service/stock_adjustment_service.h"
#include "features/stock_adjustments/sync/stock_adjustment_sync_handler.h"
#include "features/stock_movements/sync/stock_booking.h"

#include <QJsonArray>

StockAdjustmentRepository::StockAdjustmentRepository(StockAdjustmentService& service, StockAdjustmentDao& dao,
                                                     std::function<bool()> isConnected, std::function<void()> startSync)
    : service_(service), dao_(dao), isConnected_(std::move(isConnected)), startSync_(std::move(startSync))
{
}

StockAdjustment StockAdjustmentRepository::toModel(const StockAdjustmentWithLines& row)
{
    const StockAdjustmentDbEntity& r = row.adjustment;
    StockAdjustment a;
    // A row with local id 7 gets -7 until it has a server id; once that is 42, the model carries
    // 42 and the local id is no longer visible in it.
    a.id = r.serverId ? *r.serverId : -r.localId;
    // Held in UTC: the list compares and sorts thousands of them, and a local
    // time asks the time zone on every comparison.
    a.transactionDate = r.transactionDate.toUTC();
    a.refNo = r.refNo;
    a.locationId = r.locationId;
    a.locationName = r.locationName;
    a.adjustmentType = r.adjustmentType;
    // Built from the type, so "normal" gives "Normal"; an empty type gives an empty label, not a
    // missing one.
    a.adjustmentTypeLabel = r.adjustmentType.left(1).toUpper() + r.adjustmentType.mid(1);
    a.finalTotal = r.finalTotal;
    a.totalAmountRecovered = r.totalAmountRecovered;
    a.additionalNotes = r.additionalNotes;
    a.addedBy = r.addedBy;
    a.createdAt = r.lastModifiedOffline.value_or(r.transactionDate);
    // Both must hold: a row flagged as synced but without a server id still shows as not synced.
    a.isSynced = r.isSynced && r.serverId.has_value();
    for (const StockAdjustmentLineDbEntity& l : row.lines) {
        StockAdjustmentLine line;
        // The store's own number for the line, not an id from the server.
        line.id = l.localId;
        line.productId = l.productId;
        line.variationId = l.variationId;
        line.productName = l.productName;
        line.variationName = l.variationName;
        line.subSku = l.variationName;
        line.quantity = l.quantity;
        line.unitPrice = l.unitPrice;
        // Worked out on each read and not rounded: 3 at 2.5 gives 7.5.
        line.total = l.quantity * l.unitPrice;
        a.products.append(line);
    }
    return a;
}

QCoro::Task<void> StockAdjustmentRepository::downloadAll()
{
    // The two lists grow together, row for row: the models go into the store, the raw JSON is
    // compared with the payloads of queued creates.
    QList<StockAdjustment> all;
    QJsonArray listed;
    PagedDownload walk(QStringLiteral("the stock adjustments"), {kPageSize, kMaxPages});
    for (int page = 1; !walk.finished(); ++page) {
        const ApiQuery query{{QStringLiteral("per_page"), QString::number(kPageSize)}, {QStringLiteral("page"), QString::number(page)}};
        const QJsonObject body = co_await service_.getPaginatedAdjustments(query);
        const QJsonArray data = body.value(QStringLiteral("data")).toArray();
        // toObject() on such an entry would give an empty object without complaint, so the whole
        // page is checked before a row of it is used.
        for (const QJsonValue& v : data)
            if (!v.isObject())
                throw AppException(QStringLiteral("The server listed a stock adjustment that is not an object."));
        // The walk answers positions into `data`, and a row it does not name is skipped in both
        // lists.
        for (qsizetype i : walk.take(page, PagedDownload::keysOf(data), PagedDownload::metaOf(body))) {
            all.append(StockAdjustment::fromJson(data.at(i).toObject()));
            listed.append(data.at(i));
        }
    }
    logger().info(QStringLiteral("[StockAdjustmentRepo] ") + walk.reason());
    // The stored copy is replaced as a whole: a part of the list would remove the rest.
    if (!walk.complete())
        throw AppException(walk.reason() + QStringLiteral(" The stored stock adjustments were kept."));
    // Read after the list: a create the list holds was sent before it, so its
    // queued operation shows it may have reached the server.
    const QList<QueuedOperation> creates = co_await dao_.unsentCreates();
    // Uses the same comparison as the replay of a queued create, so a download and a replay agree
    // on which listed record belongs to which local adjustment.
    const QList<stock_booking::Adoption> adoptions =
        stock_booking::adoptionsOf(creates, listed, &StockAdjustmentSyncHandler::samePayload);
    // The first write of the download: whatever throws above this line leaves the stored
    // adjustments untouched.
    co_await dao_.replaceSynced(all, adoptions);
}

// Returns normally after a failed download too, so a caller cannot tell whether the store is
// fresh. Call downloadAll() where the failure has to be known, as the initial sync does.
QCoro::Task<void> StockAdjustmentRepository::syncAndCacheAdjustments()
{
    try {
        co_await downloadAll();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Failed to sync adjustments, will serve from cache: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QList<StockAdjustment>> StockAdjustmentRepository::getCachedAdjustments()
{
    const QList<StockAdjustmentWithLines> rows = co_await dao_.getAllAdjustmentsWithLines();
    QList<StockAdjustment> out;
    out.reserve(rows.size());
    for (const StockAdjustmentWithLines& r : rows)
        out.append(toModel(r));
    co_return out;
}

// Takes the same path online and offline: store first, then ask for a sync. The caller gets its
// answer from the store and does not wait for the server.
QCoro::Task<StockAdjustment> StockAdjustmentRepository::createStockAdjustment(qint64 locationId, QString adjustmentType,
                                                                              QList<AdjustmentLineItem> products,
                                                                              std::optional<QString> additionalNotes,
                                                                              double totalAmountRecovered)
{
    logger().info(QStringLiteral("[StockAdjustmentRepo] Creating a stock adjustment locally (location %1, %2 lines).")
                      .arg(locationId)
                      .arg(products.size()));
    // Summed in full and rounded once at the end, so rounding errors of single lines cannot add
    // up: 2 at 1.5 and 1 at 4 give 7.
    double finalTotal = 0.0;
    for (const AdjustmentLineItem& item : products)
        finalTotal += item.quantity * item.unitPrice;
    StockAdjustmentsTableCompanion a;
    // Whole seconds: the stored date and the queued one read the same.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    a.transactionDate = now;
    a.locationId = locationId;
    a.adjustmentType = adjustmentType;
    a.finalTotal = Formatters::round4(finalTotal);
    // No reference yet: when the create is synced, the handler passes the one from the server's
    // record to markAsSynced.
    a.refNo = std::optional<QString>();
    a.totalAmountRecovered = totalAmountRecovered;
    a.additionalNotes = additionalNotes;
    QList<StockAdjustmentLinesTableCompanion> lines;
    for (const AdjustmentLineItem& item : products) {
        StockAdjustmentLinesTableCompanion l;
        // A placeholder, since the adjustment's local id is known only when
        // createOfflineAdjustment returns.
        l.localAdjustmentId = qint64(-1);
        l.productId = item.productId;
        l.productName = item.productName;
        l.variationId = item.variationId;
        l.variationName = item.variationName;
        l.quantity = item.quantity;
        l.unitPrice = item.unitPrice;
        lines.append(l);
    }
    const qint64 localId = co_await dao_.createOfflineAdjustment(a, lines);
    logger().info(QStringLiteral("Local adjustment created with localId: %1").arg(localId));
    // Comes after the store call, so that a sync starting at once can find the adjustment. The
    // check is needed because calling an empty std::function throws.
    if (startSync_)
        startSync_();
    // Read back instead of built from the arguments, so the model carries the ids the store gave.
    // An unsent adjustment comes out with a negative id.
    const std::optional<StockAdjustmentWithLines> stored = co_await dao_.byLocalId(localId);
    if (!stored)
        throw AppException(QStringLiteral("The stock adjustment was not stored."));
    co_return toModel(*stored);
}

// Three ways: deleted on the server and then here, queued after the server call failed, or queued
// at once when offline or when the adjustment has no server id. A failed server call is logged and
// not rethrown, so a normal return can also mean that the deletion is still waiting.
QCoro::Task<void> StockAdjustmentRepository::deleteStockAdjustment(StockAdjustment adjustment)
{
    // A missing callback counts as offline.
    const bool connected = isConnected_ && isConnected_();
    if (adjustment.id > 0 && connected) {
        logger().info(QStringLiteral("[StockAdjustmentRepo] Deleting adjustment ID: %1 (Online)").arg(adjustment.id));
        // The outcome is carried out of the handlers in these two variables, because C++ does not
        // allow co_await inside a catch block.
        QString failure;
        bool gone = false;
        try {
            co_await service_.deleteStockAdjustment(adjustment.id);
            gone = true;
        } catch (const NotFoundException&) {
            gone = true; // gone on the server already: so it goes here
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (gone) {
            // Goes by server id because a model with a positive id does not hold the local one.
            co_await dao_.deleteByServerId(adjustment.id);
            co_return;
        }
        logger().error(QStringLiteral("Failed to delete online, queueing for offline deletion: ") + failure);
        co_await dao_.deleteOfflineAdjustment(adjustment.id, true);
        if (startSync_)
            startSync_();
        co_return;
    }
    // The "isSynced" in this log line is taken from the sign of the id, not from the model's
    // isSynced field.
    logger().info(QStringLiteral("[StockAdjustmentRepo] Queueing adjustment for deletion (Offline mode). ID: %1, isSynced: %2")
                      .arg(adjustment.id)
                      .arg(adjustment.id > 0 ? QStringLiteral("true") : QStringLiteral("false")));
    // The flag tells the DAO which kind of id it gets: true with the server's id, false with the
    // local one, turned positive again (-7 becomes 7).
    if (adjustment.id > 0)
        co_await dao_.deleteOfflineAdjustment(adjustment.id, true);
    else
        co_await dao_.deleteOfflineAdjustment(-adjustment.id, false);
    if (startSync_)
        startSync_();
}

QCoro::Task<StockAdjustment> StockAdjustmentRepository::getAdjustmentDetails(qint64 id)
{
    if (id > 0 && isConnected_ && isConnected_()) {
        QString failure;
        try {
            const QJsonObject body = co_await service_.getAdjustmentDetails(id);
            // An answer without a "data" object becomes an empty object here, which fromJson
            // refuses for its missing required keys.
            StockAdjustment a = StockAdjustment::fromJson(body.value(QStringLiteral("data")).toObject());
            // fromJson does not set this, as the flag is not part of the JSON.
            a.isSynced = true;
            co_return a;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        logger().error(QStringLiteral("An unexpected error occurred fetching details from API: ") + failure);
    }
    logger().info(QStringLiteral("Fetching adjustment details for ID: %1 from local DB.").arg(id));
    std::optional<StockAdjustmentWithLines> row;
    // Here -7 looks up local id 7. Zero is not negative and is looked up as a server id.
    if (id < 0)
        row = co_await dao_.byLocalId(-id);
    else
        row = co_await dao_.byServerId(id);
    if (!row)
        throw AppException(QStringLiteral("Stock adjustment with ID %1 not found locally.").arg(id));
    co_return toModel(*row);
}
