/*
 * Keeps stock adjustments and their lines in local tables, moves the locally stored stock to
 * match, and queues creates and deletes for the server. An adjustment made here gets a row, lines,
 * a stock move and a queued operation in one transaction; markAsSynced later gives it the server's
 * id. A download replaces the synced rows but spares those with unsent work. Each stock move goes
 * through setCountedIn, whose flag on the row stops a second move. That helper reads the stored
 * lines, so it must run after they are inserted and before they are deleted.
 */
#include "features/stock_adjustments/database/stock_adjustment_dao.h"

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/sync/unsent_operations.h"
#include "core/utils/app_exception.h"
#include "features/products/database/pending_stock.h"
#include "features/products/database/variation_dao.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace {

using AR = StockAdjustmentDbEntity;
using LR = StockAdjustmentLineDbEntity;
const auto& A = stockAdjustmentsTable;
const auto& L = stockAdjustmentLinesTable;

// Converts to local time and drops fractions of a second; the text carries no zone offset.
QString dateText(const QDateTime& d) { return d.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// An unset column and a column set to null both give JSON null, so the key stays in the payload
// either way.
template <class T>
QJsonValue jsonOf(const Value<std::optional<T>>& v)
{
    if (!v.present() || !v.value())
        return QJsonValue();
    return QJsonValue(*v.value());
}

// Leaves needsSync, isDeletedLocally and stockApplied unset. replaceSynced relies on this when it
// updates an existing row with the result: those flags keep their stored values.
StockAdjustmentsTableCompanion downloadedRow(const StockAdjustment& m)
{
    // The location is dereferenced below, and later stock moves need it, so a record without one
    // stops the whole download.
    if (!m.locationId)
        throw AppException(QStringLiteral("The server listed stock adjustment %1 without a location id.").arg(m.id));
    StockAdjustmentsTableCompanion c;
    c.serverId = std::optional<qint64>(m.id);
    c.transactionDate = m.transactionDate;
    c.refNo = m.refNo;
    c.locationId = *m.locationId;
    c.adjustmentType = m.adjustmentType;
    c.finalTotal = m.finalTotal;
    c.totalAmountRecovered = m.totalAmountRecovered;
    c.additionalNotes = m.additionalNotes;
    c.addedBy = m.addedBy;
    c.locationName = m.locationName;
    c.isSynced = true;
    return c;
}

// A downloaded line points at its adjustment's row here as well as at the
// server's id, so that no line is left pointing at a row that does not exist.
StockAdjustmentLinesTableCompanion downloadedLine(qint64 localId, qint64 serverId, const StockAdjustmentLine& l)
{
    StockAdjustmentLinesTableCompanion c;
    c.localAdjustmentId = localId;
    c.adjustmentServerId = std::optional<qint64>(serverId);
    c.productId = l.productId;
    c.variationId = l.variationId;
    c.quantity = l.quantity;
    c.unitPrice = l.unitPrice;
    c.productName = l.productName && !l.productName->isEmpty() ? *l.productName : QStringLiteral("N/A");
    // The first non-empty name wins: an empty variationName with subSku "AB-1" gives "AB-1", and
    // with neither the line shows "N/A".
    c.variationName = l.variationName && !l.variationName->isEmpty() ? *l.variationName
                      : l.subSku && !l.subSku->isEmpty()               ? *l.subSku
                                                                       : QStringLiteral("N/A");
    c.unitName = std::optional<QString>();
    return c;
}

// The lines of these adjustments: those stamped with their local id, and,
// for a row the server has, those stored under its server id.
QList<StockAdjustmentWithLines> withLines(Connection& c, const QList<AR>& rows)
{
    QList<StockAdjustmentWithLines> out;
    out.reserve(rows.size());
    // Both maps hold positions in the result list, so the lines can be handed out in one pass
    // instead of one query per adjustment.
    QHash<qint64, int> byLocal, byServer;
    for (const AR& r : rows) {
        byLocal.insert(r.localId, int(out.size()));
        if (r.serverId)
            byServer.insert(*r.serverId, int(out.size()));
        out.append({r, {}});
    }
    if (rows.isEmpty())
        return out;
    // Reads the whole lines table, even when a single adjustment is asked for.
    for (const LR& l : L.select(c)) {
        // The local id is tried first and the server id is a fallback, so a line lands under one
        // adjustment at most. With a row of local id 7 and server id 90, a line stamped 7 matches
        // directly; a line stamped 3, which is not in the list, still matches through 90. A line
        // matching neither is skipped.
        int at = byLocal.value(l.localAdjustmentId, -1);
        if (at < 0 && l.adjustmentServerId)
            at = byServer.value(*l.adjustmentServerId, -1);
        if (at >= 0)
            out[at].lines.append(l);
    }
    return out;
}

// Clears lines under either key, since a line may carry the server's id with another local id.
// Moves no stock: a caller that wants it put back calls setCountedIn first, while the lines still
// exist.
void deleteLinesOf(Connection& c, const AR& row)
{
    L.deleteWhere(c, L.col(&LR::localAdjustmentId) == row.localId);
    if (row.serverId)
        L.deleteWhere(c, L.col(&LR::adjustmentServerId) == *row.serverId);
}

// The stock stored here follows an adjustment made here: its lines are taken
// out of its location (counted), or put back (no longer counted). Each at
// most once: the row's flag says which holds.
void setCountedIn(Connection& c, qint64 localId, bool counted)
{
    // A missing row or a flag that already has the wanted value ends here, so repeated calls are
    // harmless to the stock figures.
    const std::optional<AR> row = A.selectOne(c, Query(A.col(&AR::localId) == localId));
    if (!row || row->stockApplied == counted)
        return;
    // A named local, so it lives until the function returns and spans all the moves below.
    const StockMoveOwner stockOwner(c, StockAdjustmentDao::kEntity, localId);
    SqlExpr ownLines = L.col(&LR::localAdjustmentId) == row->localId;
    if (row->serverId)
        ownLines = ownLines || L.col(&LR::adjustmentServerId) == *row->serverId;
    // An adjustment takes stock away: a line of quantity 3 moves the stock by -3 when counted and
    // by +3 when put back.
    for (const LR& l : L.select(c, Query(ownLines)))
        VariationDao::moveStockIn(c, l.variationId, row->locationId, counted ? -l.quantity : l.quantity);
    // The flag is written on the same connection as the moves. Callers run this inside a
    // transaction, so moves and flag are kept or rolled back together.
    StockAdjustmentsTableCompanion flag;
    flag.stockApplied = counted;
    A.update(c, flag, A.col(&AR::localId) == localId);
}

// The server took the create (or holds it already): its id on the row and
// its lines. Its stock counts from now on if a refusal had put it back.
void markSyncedIn(Connection& c, qint64 localId, qint64 serverId, const std::optional<QString>& refNo)
{
    // Read before the update, because the update fills in serverId and the check at the end needs
    // the old value.
    const std::optional<AR> before = A.selectOne(c, Query(A.col(&AR::localId) == localId));
    StockAdjustmentsTableCompanion a;
    a.serverId = std::optional<qint64>(serverId);
    // Without a number from the server, the stored refNo stays as it is.
    if (refNo)
        a.refNo = refNo;
    a.isSynced = true;
    a.needsSync = false;
    A.update(c, a, A.col(&AR::localId) == localId);
    StockAdjustmentLinesTableCompanion l;
    l.adjustmentServerId = std::optional<qint64>(serverId);
    L.update(c, l, L.col(&LR::localAdjustmentId) == localId);
    // Limited to rows that had no server id until now. If the stock was never released, the flag
    // is still set and the call moves nothing; after releaseStock, a line of 3 is taken out again.
    if (before && !before->serverId)
        setCountedIn(c, localId, true);
}

} // namespace

// Works from the companions alone, so it can run before the row has a local id. The reference
// number and notes go out as null when unset, and the recovered total as 0. The required columns
// must be set by the caller, as they are read without a check.
QJsonObject StockAdjustmentDao::createPayload(const StockAdjustmentsTableCompanion& a,
                                              const QList<StockAdjustmentLinesTableCompanion>& lines)
{
    QJsonArray products;
    for (const StockAdjustmentLinesTableCompanion& l : lines)
        products.append(QJsonObject{{QStringLiteral("product_id"), l.productId.value()},
                                    {QStringLiteral("variation_id"), l.variationId.value()},
                                    {QStringLiteral("quantity"), l.quantity.value()},
                                    {QStringLiteral("unit_price"), l.unitPrice.value()},
                                    {QStringLiteral("product_name"), l.productName.value()},
                                    {QStringLiteral("variation_name"), l.variationName.value()}});
    return QJsonObject{{QStringLiteral("transaction_date"), dateText(a.transactionDate.value())},
                       {QStringLiteral("ref_no"), jsonOf(a.refNo)},
                       {QStringLiteral("location_id"), a.locationId.value()},
                       {QStringLiteral("adjustment_type"), a.adjustmentType.value()},
                       {QStringLiteral("final_total"), a.finalTotal.value()},
                       {QStringLiteral("total_amount_recovered"),
                        a.totalAmountRecovered.present() ? a.totalAmountRecovered.value() : 0.0},
                       {QStringLiteral("additional_notes"), jsonOf(a.additionalNotes)},
                       {QStringLiteral("products"), products}};
}

// Takes its lists by value: the coroutine can suspend, and references to a caller's lists might
// not outlive that.
QCoro::Task<void> StockAdjustmentDao::replaceSynced(QList<StockAdjustment> models, QList<stock_booking::Adoption> adoptions)
{
    // Built in the order of models, so entry i here belongs to entry i there; the loop in the
    // transaction depends on it.
    QList<StockAdjustmentsTableCompanion> rows;
    rows.reserve(models.size());
    for (const StockAdjustment& m : models)
        rows.append(downloadedRow(m)); // throws before anything is written
    auto work = [](Connection& c, const QList<StockAdjustment>& list, const QList<StockAdjustmentsTableCompanion>& comps,
                   const QList<stock_booking::Adoption>& adopt) {
        // Ids of the rows with operations still queued. Such a row is kept even when its own flags
        // call it synced.
        const QSet<qint64> unsent = UnsentOperations::read(c).idsOf(kEntity);
        // The synced rows the download replaces, with their lines.
        for (const AR& r : A.select(c, Query(A.col(&AR::isSynced) == true && A.col(&AR::needsSync) == false))) {
            if (unsent.contains(r.localId))
                continue;
            // No stock is put back here, unlike in the delete methods: the row is being replaced
            // by a fresh download, not undone.
            deleteLinesOf(c, r);
            A.deleteWhere(c, A.col(&AR::localId) == r.localId);
        }
        // Made here and booked by the server, whose answer was lost: the
        // listed record is this row, not a second adjustment beside it.
        for (const stock_booking::Adoption& a : adopt) {
            const std::optional<AR> row = A.selectOne(c, Query(A.col(&AR::localId) == a.localId));
            // Skips an adoption when the row is gone, already has a server id, was deleted here,
            // or when another row still holds that server id. The removal above must come first,
            // or a plain synced copy would block the adoption.
            if (!row || row->serverId || row->isDeletedLocally || A.count(c, A.col(&AR::serverId) == a.record.id) > 0)
                continue;
            // Gives the row its server id now, so the loop below finds it and updates it instead
            // of inserting a second one.
            markSyncedIn(c, a.localId, a.record.id, a.record.refNo);
            logger().info(QStringLiteral("DAO: Adjustment %1 is the server's %2; adopted.").arg(a.localId).arg(a.record.id));
        }
        for (int i = 0; i < list.size(); ++i) {
            const StockAdjustment& m = list[i];
            const StockAdjustmentsTableCompanion& comp = comps[i];
            // A row kept for its unsent change (deleted here) gets the server's
            // columns and keeps its flags, so it stays hidden.
            qint64 localId = 0;
            // An update that touches no row means the record is new here. An id listed twice ends
            // up as one row, holding the later entry's columns and lines.
            if (A.update(c, comp, A.col(&AR::serverId) == m.id) == 0) {
                // The stock stored here comes from the server's figures,
                // which count the server's adjustments: a delete here puts
                // its lines back, once; the download itself moves nothing.
                StockAdjustmentsTableCompanion fresh = comp;
                fresh.stockApplied = true;
                A.validateInsert(fresh);
                localId = A.insert(c, fresh);
            } else {
                // The update has just matched this server id in the same transaction, so the row
                // is there to dereference.
                localId = A.selectOne(c, Query(A.col(&AR::serverId) == m.id))->localId;
            }
            // Old lines go under both keys before the new ones are added; any left behind would
            // show up twice. This also clears lines stored under the server id whose row is gone.
            L.deleteWhere(c, L.col(&LR::adjustmentServerId) == m.id || L.col(&LR::localAdjustmentId) == localId);
            QList<StockAdjustmentLinesTableCompanion> lines;
            for (const StockAdjustmentLine& l : m.products)
                lines.append(downloadedLine(localId, m.id, l));
            if (!lines.isEmpty())
                L.insertAll(c, lines);
        }
    };
    // One transaction for removal, adoption and insertion, so a failure midway leaves the earlier
    // cache in place.
    co_await db_.transaction(work, models, rows, adoptions);
    if (!models.isEmpty())
        logger().info(QStringLiteral("DAO: Cached %1 adjustments.").arg(models.size()));
}

// Newest transaction first, without rows deleted here; withLines keeps that order.
QCoro::Task<QList<StockAdjustmentWithLines>> StockAdjustmentDao::getAllAdjustmentsWithLines()
{
    auto work = [](Connection& c) {
        Query q(A.col(&AR::isDeletedLocally) == false);
        q.orderBy(A.col(&AR::transactionDate).desc());
        return withLines(c, A.select(c, q));
    };
    co_return co_await db_.run(work);
}

// A row deleted here but still waiting for the server counts as not found.
QCoro::Task<std::optional<StockAdjustmentWithLines>> StockAdjustmentDao::byLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) -> std::optional<StockAdjustmentWithLines> {
        const std::optional<AR> row =
            A.selectOne(c, Query(A.col(&AR::localId) == localId && A.col(&AR::isDeletedLocally) == false));
        if (!row)
            return std::nullopt;
        // One row goes in, so the result has exactly one entry and first() is valid.
        return withLines(c, {*row}).first();
    };
    co_return co_await db_.run(work);
}

// Same rule as byLocalId: a hidden row gives an empty answer even though it is still stored.
QCoro::Task<std::optional<StockAdjustmentWithLines>> StockAdjustmentDao::byServerId(qint64 serverId)
{
    auto work = [serverId](Connection& c) -> std::optional<StockAdjustmentWithLines> {
        const std::optional<AR> row =
            A.selectOne(c, Query(A.col(&AR::serverId) == serverId && A.col(&AR::isDeletedLocally) == false));
        if (!row)
            return std::nullopt;
        return withLines(c, {*row}).first();
    };
    co_return co_await db_.run(work);
}

QCoro::Task<qint64> StockAdjustmentDao::createOfflineAdjustment(StockAdjustmentsTableCompanion adjustment,
                                                                QList<StockAdjustmentLinesTableCompanion> lines)
{
    auto work = [](Connection& c, StockAdjustmentsTableCompanion a, const QList<StockAdjustmentLinesTableCompanion>& ls) {
        // The payload comes from the values as passed in, before the local flags and ids are
        // added.
        const QJsonObject payload = createPayload(a, ls);
        a.isSynced = false;
        a.needsSync = true;
        a.isDeletedLocally = false;
        a.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
        A.validateInsert(a);
        const qint64 localId = A.insert(c, a);
        QList<StockAdjustmentLinesTableCompanion> stamped;
        // Each line is copied so it can be stamped with the new row's id, which did not exist
        // until the insert above.
        for (StockAdjustmentLinesTableCompanion l : ls) {
            l.localAdjustmentId = localId;
            L.validateInsert(l);
            stamped.append(l);
        }
        if (!stamped.isEmpty())
            L.insertAll(c, stamped);
        // Must follow the line insert: setCountedIn reads the lines from the table, and run
        // earlier it would find none, move nothing and still set the flag.
        setCountedIn(c, localId, true);
        QueuedOperationDao::deleteOperationsIn(c, kEntity, localId);
        // Queued in the same transaction as the row, so neither can exist without the other.
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(QStringLiteral("createAdjustment"), kEntity, localId,
                                                      std::optional<QString>(jsonfields::compactText(payload))));
        return localId;
    };
    const qint64 localId = co_await db_.transaction(work, adjustment, lines);
    logger().info(QStringLiteral("DAO: Created offline adjustment with local ID: %1 and queued for sync.").arg(localId));
    co_return localId;
}

// The id is a server id or a local id depending on isServerId. A row the server never had is
// removed outright; one it has is hidden and a delete is queued.
QCoro::Task<void> StockAdjustmentDao::deleteOfflineAdjustment(qint64 id, bool isServerId)
{
    auto work = [id, isServerId](Connection& c) {
        const std::optional<AR> row =
            A.selectOne(c, Query(isServerId ? A.col(&AR::serverId) == id : A.col(&AR::localId) == id));
        if (!row) {
            logger().warning(QStringLiteral("DAO: Could not find adjustment with %1 %2 to soft-delete.")
                                 .arg(isServerId ? QStringLiteral("serverId") : QStringLiteral("localId"))
                                 .arg(id));
            // The queue is keyed by local id, so without a row there is nothing to look up for a
            // server id.
            if (!isServerId) {
                QueuedOperationDao::deleteOperationsIn(c, kEntity, id);
                logger().warning(QStringLiteral("DAO: Local record %1 already gone. Cleaning up queue if present.").arg(id));
            }
            return;
        }
        // Drops what was queued for the row, such as a create not yet sent, so it cannot go out
        // after the delete.
        QueuedOperationDao::deleteOperationsIn(c, kEntity, row->localId);
        // Before either branch, because the first one removes the lines this needs. A row whose
        // stock was already released moves nothing.
        setCountedIn(c, row->localId, false);
        if (!row->serverId) {
            deleteLinesOf(c, *row);
            A.deleteWhere(c, A.col(&AR::localId) == row->localId);
            logger().info(QStringLiteral("DAO: Deleted local-only adjustment with local ID: %1 permanently.").arg(row->localId));
            return;
        }
        // The row and its lines stay until the delete is settled. These flags hide it from the
        // reads here and keep replaceSynced from treating it as a plain synced row.
        StockAdjustmentsTableCompanion flags;
        flags.needsSync = true;
        flags.isDeletedLocally = true;
        A.update(c, flags, A.col(&AR::localId) == row->localId);
        const QString serverId = QString::number(*row->serverId);
        QueuedOperationDao::addOperationIn(
            c, QueuedOperationsTableCompanion::insert(
                   QStringLiteral("deleteAdjustment"), kEntity, row->localId,
                   std::optional<QString>(jsonfields::compactText(QJsonObject{{QStringLiteral("id"), *row->serverId}})),
                   std::optional<QString>(serverId)));
        logger().info(QStringLiteral("DAO: Soft-deleted adjustment with local ID: %1 and queued delete for sync (Server ID: %2).")
                          .arg(row->localId)
                          .arg(serverId));
    };
    co_await db_.transaction(work);
}

// Removes the record for good and returns how many rows went. Queued operations are not touched.
QCoro::Task<int> StockAdjustmentDao::deleteByServerId(qint64 serverId)
{
    auto work = [serverId](Connection& c) {
        int gone = 0;
        for (const AR& r : A.select(c, Query(A.col(&AR::serverId) == serverId))) {
            // If the row was already hidden by deleteOfflineAdjustment, its stock is back and the
            // flag is clear: a line of 3 is returned once, not twice.
            setCountedIn(c, r.localId, false);
            deleteLinesOf(c, r);
            gone += A.deleteWhere(c, A.col(&AR::localId) == r.localId);
        }
        // Catches lines that carry this server id but had no adjustment row, which the loop would
        // miss.
        L.deleteWhere(c, L.col(&LR::adjustmentServerId) == serverId);
        return gone;
    };
    co_return co_await db_.transaction(work);
}

// Returns 0 when the row is already gone. As in deleteByServerId, the stock goes back before the
// lines are removed, and the queue is left alone.
QCoro::Task<int> StockAdjustmentDao::deleteByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const std::optional<AR> row = A.selectOne(c, Query(A.col(&AR::localId) == localId));
        if (!row)
            return 0;
        setCountedIn(c, localId, false);
        deleteLinesOf(c, *row);
        return A.deleteWhere(c, A.col(&AR::localId) == localId);
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<void> StockAdjustmentDao::markAsSynced(qint64 localId, qint64 serverId, std::optional<QString> refNo)
{
    auto work = [localId, serverId, refNo](Connection& c) {
        // A download between the server's booking and this replay may have
        // stored the server's copy already: this row is that record, so the
        // plain copy goes (with its lines) and this one takes its id.
        for (const AR& twin : A.select(c, Query(A.col(&AR::serverId) == serverId && A.col(&AR::localId) != localId))) {
            // A copy with changes or a deletion of its own is not a plain download, so it is left
            // in place.
            if (!twin.isSynced || twin.needsSync || twin.isDeletedLocally)
                continue;
            L.deleteWhere(c, L.col(&LR::localAdjustmentId) == twin.localId);
            // The second condition spares this row's own lines, which already carry the server id
            // if it was marked before.
            L.deleteWhere(c, L.col(&LR::adjustmentServerId) == serverId && L.col(&LR::localAdjustmentId) != localId);
            A.deleteWhere(c, A.col(&AR::localId) == twin.localId);
        }
        // Runs after the copy is gone, so the two rows do not hold the same server id at once.
        markSyncedIn(c, localId, serverId, refNo);
    };
    co_await db_.transaction(work);
}

// Puts the stock back but keeps the row and its lines, so markAsSynced can count them again if the
// server takes the create after all.
QCoro::Task<void> StockAdjustmentDao::releaseStock(qint64 localId)
{
    co_await db_.transaction([localId](Connection& c) { setCountedIn(c, localId, false); });
}

// Starts from the rows without a server id that are not deleted here, then asks for the open
// create operations among them.
QCoro::Task<QList<QueuedOperation>> StockAdjustmentDao::unsentCreates()
{
    auto work = [](Connection& c) {
        QList<qint64> unsent;
        for (const AR& r : A.select(c, Query(A.col(&AR::serverId).isNull() && A.col(&AR::isDeletedLocally) == false)))
            unsent.append(r.localId);
        return stock_booking::openCreatesIn(c, kEntity, QStringLiteral("createAdjustment"), unsent);
    };
    co_return co_await db_.run(work);
}
