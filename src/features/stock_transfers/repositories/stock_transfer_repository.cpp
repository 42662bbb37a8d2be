/*
 * Turns what the screens ask for into rows and queued payloads, and turns rows or server answers
 * back into StockTransfer objects. A write builds a table companion, its lines and a JSON payload
 * from the same input, hands all three to the DAO and then asks for a sync; it never posts to the
 * server itself. Reads try the server first when connected and fall back to stored rows. One id
 * convention runs through it all: a positive id is the server's, a negative one is the negated
 * local row id.
 */
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "generated/failure_text.h"

#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/utils/formatters.h"
#include "features/stock_movements/service/stock_movement_service.h"
#include "features/stock_movements/sync/stock_booking.h"
#include "features/stock_transfers/database/stock_transfer_dao.h"
#include "features/stock_transfers/service/stock_transfer_service.h"
#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"

#include <QJsonArray>

namespace {

// Local time to the second, with no zone: milliseconds are dropped, which is why a new transfer's
// date is cut to whole seconds before it is stored.
QString dateText(const QDateTime& d) { return d.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

double totalOf(const StockTransferRepository::Input& in)
{
    double total = in.shippingCharges;
    for (const StockTransferLineItem& l : in.products)
        total += l.quantity * l.unitPrice;
    return Formatters::round4(total);
}

// The date is a parameter because Input has none: a create passes the current time, an edit the
// transfer's own date.
QJsonObject payloadOf(const StockTransferRepository::Input& in, const QDateTime& date)
{
    QJsonArray products;
    for (const StockTransferLineItem& l : in.products)
        products.append(l.toJson());
    QJsonObject o{{QStringLiteral("location_id"), in.fromLocationId},
                  {QStringLiteral("transfer_location_id"), in.toLocationId},
                  {QStringLiteral("status"), in.status},
                  {QStringLiteral("transaction_date"), dateText(date)},
                  {QStringLiteral("shipping_charges"), in.shippingCharges},
                  {QStringLiteral("additional_notes"), in.additionalNotes},
                  {QStringLiteral("final_total"), totalOf(in)},
                  {QStringLiteral("products"), products}};
    // Without a reference number the key is left out altogether, not sent as null.
    if (in.refNo)
        o.insert(QStringLiteral("ref_no"), *in.refNo);
    return o;
}

// The stored lines of a transfer's lines (the dialog's or the server's).
template <class Line>
QList<StockTransferLinesTableCompanion> linesOf(const QList<Line>& lines)
{
    // Works for both line types because each has these four fields under the same names; renaming
    // one of them in either type breaks the build here.
    QList<StockTransferLinesTableCompanion> out;
    for (const Line& l : lines) {
        StockTransferLinesTableCompanion c;
        c.productId = l.productId;
        c.variationId = l.variationId;
        c.quantity = l.quantity;
        c.unitPrice = l.unitPrice;
        out.append(c);
    }
    return out;
}

} // namespace

// The service and the DAO are held by reference and must outlive the repository. The callbacks may
// be empty: without isConnected every read counts as offline, without startSync a write just stays
// queued, without userId the creator is 0, and without lineNames the lines show placeholders.
StockTransferRepository::StockTransferRepository(StockTransferService& service, StockTransferDao& dao, std::function<bool()> isConnected,
                                                 std::function<void()> startSync, std::function<qint64()> userId, LineNames lineNames)
    : service_(service), dao_(dao), isConnected_(std::move(isConnected)), startSync_(std::move(startSync)), userId_(std::move(userId)),
      lineNames_(std::move(lineNames))
{
}

StockTransfer StockTransferRepository::fromRow(const StockTransferDbEntity& row)
{
    StockTransfer t;
    // A row with local id 7 and no server id becomes id -7; once it has server id 120 it becomes
    // 120. getStockTransferDetails and localIdFor undo the negation, so the sign must keep this
    // meaning.
    t.id = row.serverId ? *row.serverId : -row.localId;
    t.locationId = row.fromLocationId;
    t.type = QStringLiteral("sell_transfer");
    t.status = row.status;
    t.paymentStatus = QStringLiteral("paid");
    t.refNo = row.refNo;
    t.transactionDate = row.transactionDate;
    t.shippingCharges = row.shippingCharges;
    t.finalTotal = row.finalTotal;
    // Worked back from the stored total: 22 with shipping 5 gives 17 for the lines.
    t.totalBeforeTax = row.finalTotal - row.shippingCharges;
    t.additionalNotes = row.additionalNotes;
    t.createdBy = row.createdBy;
    t.createdAt = row.transactionDate;
    t.updatedAt = row.transactionDate;
    // The row keeps only the location ids, so the names are empty here.
    t.location = TransferLocation{row.fromLocationId, QString()};
    t.transferLocation = TransferLocation{row.toLocationId, QString()};
    return t;
}

// Online, the result is the unsent local transfers (first page without a search only) followed by
// the server's rows. Offline, it is the stored rows followed by what can be had of the server's
// first page. The unsent ones are kept to the first page so that walking all pages lists them
// once.
QCoro::Task<StockTransferRepository::Page> StockTransferRepository::getStockTransfers(int page, QString search)
{
    // Read before the branch because both paths need it: a transfer deleted here stays in the
    // server's answer until the queued deletion is sent.
    const QSet<qint64> deleted = co_await dao_.deletedServerIds();
    if (isConnected_ && isConnected_()) {
        QString failure;
        try {
            const QJsonObject body = co_await service_.getStockTransfers(page, 100, search);
            Page out;
            out.lastPage = stock_answers::lastPageOf(body);
            out.meta = PagedDownload::metaOf(body);
            if (page == 1 && search.trimmed().isEmpty()) {
                // A transfer made here whose create the server booked but
                // whose answer was lost is the listed record it matches (the
                // one its replay would adopt): it is adopted now, and listed
                // once, as the server's.
                const QList<QueuedOperation> creates = co_await dao_.unsentCreates();
                // Matching uses the same comparison as the replay of a create, so the list and the
                // sync agree on which server record belongs to which local transfer.
                const QList<stock_booking::Adoption> adoptions = stock_booking::adoptionsOf(
                    creates, body.value(QStringLiteral("data")).toArray(), &StockTransferSyncHandler::samePayload);
                for (const stock_booking::Adoption& a : adoptions)
                    co_await dao_.adoptBooked(a.localId, a.record.id, a.record.refNo, a.edit);
                // Read after the adoptions are written, so that a transfer just adopted is seen
                // with its server id and skipped. Read earlier, it would show twice: once as local
                // and once as the server's.
                for (const StockTransferDbEntity& r : co_await dao_.getAllLocalTransfers(1000, 0))
                    if (!r.serverId)
                        out.transfers.append(fromRow(r)); // not on the server yet
                // Must be taken before the server's rows are appended. With 2 unsent transfers and
                // 100 from the server it is 2, and getAllStockTransfers splits the list at that
                // index.
                out.localCount = out.transfers.size();
            }
            for (const QJsonValue& v : body.value(QStringLiteral("data")).toArray()) {
                // This exception is not a StockTransfersUnreachable, so it passes the catch below
                // and reaches the caller instead of turning into the offline list.
                if (!v.isObject())
                    throw AppException(QStringLiteral("The server listed a stock transfer that is not an object."));
                const StockTransfer t = StockTransfer::fromJson(v.toObject());
                if (!deleted.contains(t.id))
                    out.transfers.append(t);
            }
            co_return out;
        } catch (const StockTransfersUnreachable& e) {
            // Only the text is carried out: the fallback needs co_await, which C++ does not allow
            // inside a catch handler.
            failure = QString::fromUtf8(e.what());
        }
        logger().warning(QStringLiteral("[StockTransferRepo] The server could not be reached, showing the local transfers: ") + failure);
    }
    Page out;
    out.offline = true;
    QSet<qint64> storedHere;
    // The page number plays no part in this read, so an offline answer for page 3 holds the same
    // stored rows as one for page 1.
    for (const StockTransferDbEntity& r : co_await dao_.getAllLocalTransfers(1000, 0)) {
        out.transfers.append(fromRow(r));
        if (r.serverId)
            storedHere.insert(*r.serverId);
    }
    out.localCount = out.transfers.size();
    // The server's transfers as the list last saw them online (the read
    // cache keeps that answer): without them only the ones made here would
    // show. A transfer also stored here is listed once, as stored here (an
    // edit not sent yet is newer than the copy).
    if (page == 1 && search.trimmed().isEmpty()) {
        try {
            // Asked with the plain first page and no search. A failure here is normal when nothing
            // was saved: it is logged, and the stored rows are returned alone.
            const QJsonObject copy = co_await service_.getStockTransfers(1, 100);
            for (const QJsonValue& v : copy.value(QStringLiteral("data")).toArray()) {
                // More lenient than the online path: a malformed entry in the copy is skipped, so
                // it cannot cost the user the whole offline list.
                if (!v.isObject())
                    continue;
                const StockTransfer t = StockTransfer::fromJson(v.toObject());
                if (!deleted.contains(t.id) && !storedHere.contains(t.id))
                    out.transfers.append(t);
            }
        } catch (const std::exception& e) {
            logger().info(QStringLiteral("[StockTransferRepo] No saved copy of the server's transfers: ") + QString::fromUtf8(e.what()));
        }
    }
    co_return out;
}

// Walks the pages through getStockTransfers and lets PagedDownload decide which rows are new and
// when to stop. An offline first page is returned whole as the offline listing. Offline later on,
// the page's own rows are dropped, since they are local rows and not the missing server page.
QCoro::Task<StockTransferRepository::Listing> StockTransferRepository::getAllStockTransfers()
{
    Listing out;
    PagedDownload walk(QStringLiteral("the stock transfers"), {kListPageSize, kMaxListPages});
    for (int page = 1; !walk.finished(); ++page) {
        const Page p = co_await getStockTransfers(page);
        if (p.offline) {
            if (page == 1) {
                out.transfers = p.transfers;
                out.offline = true;
                co_return out;
            }
            // The server went away on the way: what came is listed, and said to be a part.
            out.incomplete = QStringLiteral("The list of stock transfers stopped at page %1: the server could not be reached.").arg(page);
            co_return out;
        }
        // Local rows bypass the walk, which gets only the server's rows with the server's meta.
        // For 102 transfers with localCount 2, the first 2 are added directly and the other 100
        // are checked.
        out.transfers.append(p.transfers.mid(0, p.localCount));
        const QList<StockTransfer> listed = p.transfers.mid(p.localCount);
        QStringList keys;
        keys.reserve(listed.size());
        for (const StockTransfer& t : listed)
            keys.append(QString::number(t.id));
        // take answers indexes into this page's keys, so keys and listed must keep the same order
        // and length.
        for (qsizetype i : walk.take(page, keys, p.meta))
            out.transfers.append(listed.at(i));
    }
    logger().info(QStringLiteral("[StockTransferRepo] ") + walk.reason());
    // A walk that ends without being complete still returns its rows; the reason goes along so the
    // screen can say the list is partial.
    if (!walk.complete())
        out.incomplete = walk.reason();
    co_return out;
}

// The server's details are used for a known server id with no unsent change; otherwise the stored
// transfer is rebuilt from its row and lines. Unlike the list, any server failure falls back to
// the stored copy here, not just a missing answer. An id of 0 matches neither source and ends in
// the failure below.
QCoro::Task<StockTransfer> StockTransferRepository::getStockTransferDetails(qint64 id)
{
    std::optional<StockTransferDbEntity> stored;
    if (id > 0)
        stored = co_await dao_.byServerId(id);
    // A change made here and not sent yet is newer than the server's copy: an
    // edit saved a moment ago shows as saved, not as it was before.
    const bool unsent = stored && stored->needsSync;
    if (id > 0 && !unsent && isConnected_ && isConnected_()) {
        QString failure;
        try {
            const QJsonObject body = co_await service_.getTransferDetails(id);
            co_return StockTransfer::fromJson(body.value(QStringLiteral("data")).toObject());
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        logger().error(QStringLiteral("[StockTransferRepo] Transfer details from the server failed: ") + failure);
    }
    std::optional<StockTransferWithLines> local;
    if (id < 0) {
        // Undoes the negation of fromRow: id -7 reads local row 7.
        local = co_await dao_.getLocalTransferById(-id);
    } else if (stored) {
        local = co_await dao_.getLocalTransferById(stored->localId);
    }
    // Covers a transfer that was never stored here as well as one marked deleted, whose row still
    // exists until its deletion is sent.
    if (!local || local->transfer.isDeletedLocally)
        throw l10n::failure([](const S& s) { return s.stockTransfer_failure_noLocalDetails(); });
    StockTransfer t = fromRow(local->transfer);
    // The lines keep only ids: the names come from the catalogue stored here,
    // placeholders standing in for what it does not know.
    QHash<qint64, std::pair<QString, QString>> names;
    // Names are only decoration: if the lookup throws, the hash stays empty and the lines are
    // still shown, with text such as "Product 12".
    if (lineNames_) {
        QList<qint64> variationIds;
        for (const StockTransferLineDbEntity& l : local->lines)
            variationIds.append(l.variationId);
        try {
            names = co_await lineNames_(variationIds);
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[StockTransferRepo] The lines' names could not be read: ") + QString::fromUtf8(e.what()));
        }
    }
    for (const StockTransferLineDbEntity& l : local->lines) {
        TransferSellLine line;
        line.id = l.localId;
        line.transactionId = t.id;
        line.productId = l.productId;
        line.variationId = l.variationId;
        line.quantity = l.quantity;
        line.unitPrice = l.unitPrice;
        // The stored line has one price, so it fills both price fields.
        line.unitPriceIncTax = l.unitPrice;
        const auto named = names.constFind(l.variationId);
        line.productName = named != names.cend() ? named->first : QStringLiteral("Product %1").arg(l.productId);
        line.variationName = named != names.cend() ? named->second : QStringLiteral("Variation %1").arg(l.variationId);
        t.sellLines.append(line);
    }
    co_return t;
}

// Stores the row, its lines and the queued payload in one DAO call, then asks for a sync. The
// returned message is about the local save; whether the server accepts the transfer is known only
// once the queue is replayed.
QCoro::Task<QString> StockTransferRepository::createStockTransfer(Input input)
{
    // Cut to whole seconds so that the row and the payload text hold the same moment: 10:15:30.800
    // is stored as 10:15:30, just as dateText prints it.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    StockTransfersTableCompanion t;
    t.fromLocationId = input.fromLocationId;
    t.toLocationId = input.toLocationId;
    t.status = input.status;
    t.transactionDate = now;
    t.refNo = std::optional<QString>();
    t.shippingCharges = input.shippingCharges;
    t.finalTotal = totalOf(input);
    t.additionalNotes = std::optional<QString>(input.additionalNotes);
    t.createdBy = userId_ ? userId_() : 0;
    // Must happen before payloadOf runs, so that a new transfer is sent without ref_no; the
    // server's number comes back when the create is synced.
    input.refNo.reset();
    co_await dao_.insertOfflineTransfer(t, linesOf(input.products), payloadOf(input, now));
    // Asked for only after the insert has finished, so the sync finds the operation in the queue.
    if (startSync_)
        startSync_();
    co_return QStringLiteral("Stock transfer saved locally and queued for sync.");
}

// Gives the local row an edit or a deletion is attached to, storing a server transfer first if
// need be. The sources in order are a row with a pending change, the server's current details, the
// row already stored, and last the screen's copy.
QCoro::Task<qint64> StockTransferRepository::localIdFor(StockTransfer transfer)
{
    // A negative id is already a local row: -7 answers 7 with no lookup.
    if (transfer.id < 0)
        co_return -transfer.id;
    // A transfer of the server's: kept here from now on, so that its change
    // can wait in the queue, with the lines the server holds, so that the
    // stock stored here follows its change. What the server holds now is read
    // while it answers (a screen's copy may be older); else the copy stored
    // here stands, or, for one not stored yet, the screen's.
    const std::optional<StockTransferDbEntity> stored = co_await dao_.byServerId(transfer.id);
    // Storing the server's copy over this row would overwrite the change that has not been sent.
    if (stored && (stored->needsSync || stored->isDeletedLocally))
        co_return stored->localId; // its change waiting here is what counts
    bool linesKnown = false;
    if (isConnected_ && isConnected_()) {
        try {
            const QJsonObject body = co_await service_.getTransferDetails(transfer.id);
            transfer = StockTransfer::fromJson(body.value(QStringLiteral("data")).toObject());
            linesKnown = true;
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[StockTransferRepo] Transfer %1 could not be read from the server: %2")
                                 .arg(transfer.id)
                                 .arg(QString::fromUtf8(e.what())));
        }
    }
    if (!linesKnown && stored)
        co_return stored->localId;
    // The screen's copy often comes from a list and may have no lines. An empty list is then read
    // as unknown, while an empty list in the server's details counts as known.
    if (!linesKnown)
        linesKnown = !transfer.sellLines.isEmpty();
    StockTransfersTableCompanion t;
    t.serverId = std::optional<qint64>(transfer.id);
    t.fromLocationId = transfer.locationId;
    t.toLocationId = transfer.transferLocation ? transfer.transferLocation->id : 0;
    t.status = transfer.status;
    t.transactionDate = transfer.transactionDate;
    t.refNo = transfer.refNo;
    t.shippingCharges = transfer.shippingCharges;
    t.finalTotal = transfer.finalTotal;
    t.additionalNotes = transfer.additionalNotes;
    t.createdBy = transfer.createdBy;
    // Three states reach the DAO: no value means the lines are unknown, an empty list means there
    // are none, and otherwise these are the lines.
    std::optional<QList<StockTransferLinesTableCompanion>> lines;
    if (linesKnown)
        lines = linesOf(transfer.sellLines);
    co_return co_await dao_.storeServerCopy(t, lines);
}

QCoro::Task<QString> StockTransferRepository::updateStockTransfer(StockTransfer transfer, Input input)
{
    // localIdFor works on its own copy of the transfer, so the reference number and date used
    // below are still those the caller passed in.
    const qint64 localId = co_await localIdFor(transfer);
    StockTransfersTableCompanion t;
    t.fromLocationId = input.fromLocationId;
    t.toLocationId = input.toLocationId;
    t.status = input.status;
    t.refNo = input.refNo ? input.refNo : transfer.refNo;
    // Row and payload must carry the same number. With none entered and "ST-5" on the transfer,
    // both get "ST-5".
    input.refNo = t.refNo.value();
    t.shippingCharges = input.shippingCharges;
    t.finalTotal = totalOf(input);
    t.additionalNotes = std::optional<QString>(input.additionalNotes);
    // The transfer keeps its date: an edit is not a new transfer.
    co_await dao_.updateOfflineTransfer(localId, t, linesOf(input.products), payloadOf(input, transfer.transactionDate));
    if (startSync_)
        startSync_();
    co_return QStringLiteral("Stock transfer updated successfully!");
}

QCoro::Task<StockTransferRepository::Deleted> StockTransferRepository::deleteStockTransfer(StockTransfer transfer)
{
    // A server transfer not stored yet gets a row first, so that there is something to mark as
    // deleted while the deletion waits in the queue.
    const qint64 localId = co_await localIdFor(transfer);
    const bool queued = co_await dao_.deleteTransfer(localId);
    if (startSync_)
        startSync_();
    // The DAO's answer decides the result: true when a deletion was queued for the server, false
    // when the row was simply removed.
    co_return queued ? Deleted::queuedForServer : Deleted::removedHere;
}
