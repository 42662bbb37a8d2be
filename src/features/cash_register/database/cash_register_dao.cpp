/*
 * Keeps cash registers and their running totals in the local database and settles them against the
 * server's answers. A register opened here starts as a row without a server id while a queued
 * operation carries its opening, so the queue's state tells an opening still on its way from a
 * refused one. Server answers can arrive after local changes: a text mark of the user's rows is
 * taken before the question, and the guarded writes leave the rows alone if the mark no longer
 * matches. Functions ending in "In" work on the caller's connection and can join its transaction;
 * the coroutines go through db_.
 */
#include "features/cash_register/database/cash_register_dao.h"

#include "core/database/app_settings_dao.h"
#include "core/database/booked_copy.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/logging/logger.h"

namespace {

// Queue rows name their target by this text plus a local id. It must equal the text stored when
// the operation was queued, or waiting openings would not be found and their registers would be
// closed too early.
const QString kEntity = QStringLiteral("CashRegister");

ColumnRef col(auto field) { return cashRegistersTable.col(field); }

// The register's queued openings in one of these states.
QList<QueuedOperation> opensOf(Connection& c, qint64 localId, const SqlArgs& statuses)
{
    return queuedOperationsTable.select(
        c, Query(queuedOperationsTable.col(&QueuedOperation::entityType) == kEntity
                 && queuedOperationsTable.col(&QueuedOperation::operationType) == QStringLiteral("openRegister")
                 && queuedOperationsTable.col(&QueuedOperation::localEntityId) == localId
                 && queuedOperationsTable.col(&QueuedOperation::status).in(statuses)));
}

// An opening still on its way: pending, or being sent right now. A "failed"
// one is not: the queue gave up on it after the server refused it.
bool openStillWaiting(Connection& c, qint64 localId)
{
    return !opensOf(c, localId, {QueuedOperation::kStatusPending, QueuedOperation::kStatusProcessing}).isEmpty();
}

// Lists the user's open registers, newest opening first. With withoutServerId only the rows that
// have no server id yet remain, which are the ones whose fate depends on the queue.
QList<CashRegisterDbEntity> openRowsOf(Connection& c, qint64 userId, bool withoutServerId)
{
    // The stored status words are "open" and "close", not "closed"; the writes below use the same
    // spelling.
    auto where = col(&CashRegisterDbEntity::userId) == userId && col(&CashRegisterDbEntity::status) == QStringLiteral("open");
    Query q(withoutServerId ? where && col(&CashRegisterDbEntity::serverId).isNull() : where);
    q.orderBy(col(&CashRegisterDbEntity::openedAt).desc());
    // The local id breaks a tie between equal opening times, so callers that take the first match
    // get a predictable row.
    q.orderBy(col(&CashRegisterDbEntity::localId).desc());
    return cashRegistersTable.select(c, q);
}

// Returns the newest open row, or nothing. With skipQueuedOpens a row is passed over only if it
// has no server id and its opening is pending or processing; a refused opening does not shield its
// row. Example: row 7 (no server id, opening pending) was opened after row 5 (server id 40). The
// result is 7 without the flag and 5 with it.
std::optional<CashRegisterDbEntity> openRowsOfUser(Connection& c, qint64 userId, bool skipQueuedOpens)
{
    for (const CashRegisterDbEntity& row : openRowsOf(c, userId, false)) {
        if (skipQueuedOpens && !row.serverId && openStillWaiting(c, row.localId))
            continue;
        return row;
    }
    return std::nullopt;
}

// Finds the newest of the rows that skipQueuedOpens passes over above: open, not numbered by the
// server, with an opening still waiting.
std::optional<CashRegisterDbEntity> queuedOpenOfUser(Connection& c, qint64 userId)
{
    for (const CashRegisterDbEntity& row : openRowsOf(c, userId, true))
        if (openStillWaiting(c, row.localId))
            return row;
    return std::nullopt;
}

QString localIdText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QStringLiteral("null"); }

} // namespace

QCoro::Task<std::optional<CashRegisterDbEntity>> CashRegisterDao::getRegisterByLocalId(qint64 localId)
{
    auto work = [localId](Connection& c) {
        return cashRegistersTable.selectOne(c, Query(col(&CashRegisterDbEntity::localId) == localId));
    };
    co_return co_await db_.run(work);
}

// A register stored by insertNewRegister is not found here until markRegisterSynced has given it a
// server id.
QCoro::Task<std::optional<CashRegisterDbEntity>> CashRegisterDao::getRegisterByServerId(qint64 serverId)
{
    auto work = [serverId](Connection& c) {
        return cashRegistersTable.selectOne(c, Query(col(&CashRegisterDbEntity::serverId) == serverId));
    };
    co_return co_await db_.run(work);
}

// Counts a register whose opening is still queued as open, so a sale made without a connection
// also finds its register.
std::optional<CashRegisterDbEntity> CashRegisterDao::findAnyOpenRegisterForUserIn(Connection& c, qint64 userId)
{
    return openRowsOfUser(c, userId, false);
}

QCoro::Task<std::optional<CashRegisterDbEntity>> CashRegisterDao::findAnyOpenRegisterForUser(qint64 userId)
{
    logger().info(QStringLiteral("[CashRegisterDao] Searching for ANY open register for user: %1").arg(userId));
    auto work = [userId](Connection& c) { return openRowsOfUser(c, userId, false); };
    const std::optional<CashRegisterDbEntity> row = co_await db_.run(work);
    logger().info(QStringLiteral("[CashRegisterDao] findAnyOpenRegisterForUser: Result localId ")
                  + localIdText(row ? std::optional<qint64>(row->localId) : std::nullopt));
    co_return row;
}

// Closes this user's registers whose opening the server refused and returns them with the opening
// time and the reason. A row qualifies if it is open, has no server id, has no opening pending or
// processing, and has at least one failed opening. If one attempt failed and another is pending,
// the register stays open, because the waiting attempt is checked first.
QCoro::Task<QList<RefusedRegisterOpening>> CashRegisterDao::closeRefusedOpenRegisters(qint64 userId)
{
    auto work = [userId](Connection& c) {
        QList<RefusedRegisterOpening> closed;
        // openRowsOf hands back a finished list, so closing rows inside the loop does not disturb
        // the iteration.
        for (const CashRegisterDbEntity& row : openRowsOf(c, userId, true)) {
            if (openStillWaiting(c, row.localId))
                continue;
            const QList<QueuedOperation> failed = opensOf(c, row.localId, {QueuedOperation::kStatusFailed});
            if (failed.isEmpty())
                continue; // opened here without a queued opening: not this rule's business
            CashRegistersTableCompanion changes;
            changes.status = QStringLiteral("close");
            changes.needsSync = false; // the server never had it: there is nothing to send
            changes.closedAt = std::optional<QDateTime>(QDateTime::currentDateTime());
            changes.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
            cashRegistersTable.update(c, changes, col(&CashRegisterDbEntity::localId) == row.localId);
            // The emptiness check above makes last() valid. A failed opening without a stored
            // reason is reported with an empty text.
            closed.append({row.localId, row.openedAt, failed.last().failureReason.value_or(QString())});
        }
        return closed;
    };
    // The queue checks and the closings share one transaction, so an opening cannot change state
    // between being looked at and its register being closed. The warnings come after it and so
    // speak of finished closings.
    const QList<RefusedRegisterOpening> closed = co_await db_.transaction(work);
    for (const RefusedRegisterOpening& r : closed)
        logger().warning(QStringLiteral("[CashRegisterDao] The server refused to open local register %1 (%2); closed it here.")
                             .arg(r.localId)
                             .arg(r.reason));
    co_return closed;
}

// Builds a text mark of the user's registers that is compared for plain equality. Row 3 (closed,
// server id 12) and row 4 (open, no server id) give "3:close:12;4:open:". A new row, a changed
// status or a newly received server id alters the text; changed amounts or times do not. A user
// without registers gets an empty string.
QString CashRegisterDao::registersOfUserIn(Connection& c, qint64 userId)
{
    // The ifnull is needed because joining text with NULL gives NULL in SQL, and group_concat
    // skips NULL entries: a register without a server id would vanish from the mark.
    const std::optional<SqlValue> registers = c.scalar(
        QStringLiteral("SELECT group_concat(entry, ';') FROM (SELECT local_id || ':' || status || ':' || "
                       "ifnull(server_id, '') AS entry FROM cash_registers_table WHERE user_id = ? ORDER BY local_id)"),
        {userId});
    return registers && !registers->isNull() ? registers->toString() : QString();
}

// Applies the server's answer that it holds no open register for the user. An empty result means
// the registers changed after registersAtMark was taken; nothing is written then and alsoIn is not
// called. Otherwise closed holds the row that was closed, as it read before the update, and queued
// holds a register whose opening still waits. alsoIn runs in the same transaction, even when
// queued is empty, so the caller's own writes stand or fall with the closing.
QCoro::Task<std::optional<CashRegisterDao::ServerHoldsNone>> CashRegisterDao::settleServerHoldsNone(
    qint64 userId, QString registersAtMark,
    std::function<void(Connection&, const std::optional<CashRegisterDbEntity>& queued)> alsoIn)
{
    auto work = [userId, registersAtMark, alsoIn](Connection& c) -> std::optional<ServerHoldsNone> {
        if (registersOfUserIn(c, userId) != registersAtMark)
            return std::nullopt;
        ServerHoldsNone out;
        // A register opened here whose opening still waits in the queue is
        // unknown to the server: its silence does not close it.
        out.closed = openRowsOfUser(c, userId, true);
        if (out.closed) {
            // At most one row is closed per call, the newest that qualifies. needsSync is cleared
            // because the server already holds no open register, so there is no closing to send.
            CashRegistersTableCompanion changes;
            changes.status = QStringLiteral("close");
            changes.needsSync = false;
            changes.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
            cashRegistersTable.update(c, changes, col(&CashRegisterDbEntity::localId) == out.closed->localId);
        }
        // Both results can be set at once: an older register that the server has closed, and a
        // newer one opened here whose opening has not arrived yet.
        out.queued = queuedOpenOfUser(c, userId);
        if (alsoIn)
            alsoIn(c, out.queued);
        return out;
    };
    co_return co_await db_.transaction(work);
}

// Stores a register by its server id and returns its local id. Returns -1, with nothing written,
// if the user's registers no longer match onlyIfRegistersAre. That comparison takes place only
// when the companion carries both a positive server id and a user id.
QCoro::Task<qint64> CashRegisterDao::upsertRegister(CashRegistersTableCompanion companion,
                                                    std::optional<QString> onlyIfRegistersAre)
{
    // A server id that is absent and one that is set to null both end up as missing here.
    const std::optional<qint64> serverId = companion.serverId.present() ? companion.serverId.value() : std::nullopt;
    if (serverId && *serverId > 0) {
        logger().info(QStringLiteral("[CashRegisterDao] Upserting register with ServerID: %1. Attempting UPDATE first.")
                          .arg(*serverId));
        const qint64 id = *serverId;
        auto work = [id, onlyIfRegistersAre](Connection& c, CashRegistersTableCompanion comp) -> std::pair<bool, qint64> {
            // The comparison sits inside the transaction that writes, so no register can be opened
            // or closed between the two.
            if (onlyIfRegistersAre && comp.userId.present()
                && registersOfUserIn(c, comp.userId.value()) != *onlyIfRegistersAre)
                return {false, -1};
            // The update leaves both ids out: details and queued operations refer to the row by
            // its local id, which must not change, and the server id is already the one searched
            // for.
            CashRegistersTableCompanion changes = comp;
            changes.localId = Value<qint64>::absent();
            changes.serverId = Value<std::optional<qint64>>::absent();
            // No changed row means this server id is not stored yet. The incoming local id is
            // dropped before the insert so that the database assigns a new one and no other
            // register's number is claimed. Integrity is checked only here, since an update may
            // carry just some of the columns.
            if (cashRegistersTable.update(c, changes, col(&CashRegisterDbEntity::serverId) == id) == 0) {
                comp.localId = Value<qint64>::absent();
                cashRegistersTable.validateIntegrity(comp, true);
                return {false, cashRegistersTable.insert(c, comp)};
            }
            // The update reports only a count, so the local id has to be read back.
            const auto row = cashRegistersTable.selectOne(c, Query(col(&CashRegisterDbEntity::serverId) == id));
            return {true, row ? row->localId : 0};
        };
        const auto [updated, localId] = co_await db_.transaction(work, companion);
        if (localId < 0) {
            logger().info(QStringLiteral("[CashRegisterDao] A register was opened or closed here while the server was "
                                         "asked: its answer for ServerID %1 is left for the next check.")
                              .arg(id));
            co_return -1;
        }
        if (updated)
            logger().info(QStringLiteral("[CashRegisterDao] Successfully UPDATED register with ServerID: %1.").arg(id));
        else
            logger().info(QStringLiteral("[CashRegisterDao] Register with ServerID: %1 not found for update. Performing INSERT.")
                              .arg(id));
        co_return localId;
    }
    logger().warning(QStringLiteral("[CashRegisterDao] Upsert attempt without valid ServerID. Falling back to "
                                    "insertOrReplace (using localId as potential conflict target). LocalID: ")
                     + (companion.localId.present() ? QString::number(companion.localId.value()) : QStringLiteral("null")));
    // On a conflict, replacing deletes the old row and inserts a new one: columns the companion
    // leaves out do not keep their former values, unlike in the update path above.
    auto work = [](Connection& c, const CashRegistersTableCompanion& comp) {
        cashRegistersTable.validateIntegrity(comp, true);
        return cashRegistersTable.insert(c, comp, InsertMode::InsertOrReplace);
    };
    co_return co_await db_.run(work, companion);
}

// Drops both ids, whatever the caller passed. The database assigns the local id, and the empty
// server id marks the register as not yet known to the server, which the queue checks above rely
// on.
QCoro::Task<qint64> CashRegisterDao::insertNewRegister(CashRegistersTableCompanion companion)
{
    companion.serverId = Value<std::optional<qint64>>::absent();
    companion.localId = Value<qint64>::absent();
    auto work = [](Connection& c, const CashRegistersTableCompanion& comp) {
        cashRegistersTable.validateIntegrity(comp, true);
        return cashRegistersTable.insert(c, comp);
    };
    co_return co_await db_.run(work, companion);
}

// Closes the register with this local id and returns the number of rows changed, which is 0 when
// there is no such register.
QCoro::Task<int> CashRegisterDao::updateRegisterStatusAndSync(qint64 localId, bool needsSync, std::optional<QDateTime> closedAt,
                                                              std::optional<double> closingAmount,
                                                              std::optional<qint64> totalCardSlips,
                                                              std::optional<qint64> totalCheques,
                                                              std::optional<QString> closingNote)
{
    logger().info(QStringLiteral("[CashRegisterDao] Updating status/sync for LocalID: %1. New Status: close, NeedsSync: %2")
                      .arg(localId)
                      .arg(needsSync ? QStringLiteral("true") : QStringLiteral("false")));
    CashRegistersTableCompanion comp;
    comp.status = QStringLiteral("close");
    comp.needsSync = needsSync;
    comp.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
    // An empty argument leaves its column out of the update, so the stored value survives. A
    // closing amount of 0 is a given value and is written.
    if (closedAt)
        comp.closedAt = closedAt;
    if (closingAmount)
        comp.closingAmount = closingAmount;
    if (totalCardSlips)
        comp.totalCardSlips = totalCardSlips;
    if (totalCheques)
        comp.totalCheques = totalCheques;
    if (closingNote)
        comp.closingNote = closingNote;
    auto work = [localId](Connection& c, const CashRegistersTableCompanion& changes) {
        return cashRegistersTable.update(c, changes, col(&CashRegisterDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work, comp);
}

// Records that the server has accepted the register's opening. The companion leaves the status
// out, so this update does not reopen a register that was closed here in the meantime.
QCoro::Task<int> CashRegisterDao::markRegisterSynced(qint64 localId, qint64 serverId, std::optional<QDateTime> serverCreatedAt,
                                                     std::optional<QDateTime> serverUpdatedAt)
{
    logger().info(QStringLiteral("[CashRegisterDao] Marking register LocalID: %1 as synced with ServerID: %2")
                      .arg(localId)
                      .arg(serverId));
    CashRegistersTableCompanion comp;
    comp.serverId = std::optional<qint64>(serverId);
    comp.serverCreatedAt = serverCreatedAt;
    comp.serverUpdatedAt = serverUpdatedAt;
    comp.isSynced = true;
    comp.needsSync = false;
    auto work = [localId, serverId](Connection& c, const CashRegistersTableCompanion& changes) {
        // A check of the open register may have stored the server's copy of
        // this register while its open was on its way: that copy merges into it.
        booked_copy::RecordLinks links;
        links.table = cashRegistersTable.name();
        links.entityType = kEntity;
        // Details refer to their register by its local id; this names the table and the column
        // that hold that reference.
        links.parts = {{cashRegisterDetailsTable.name(), QStringLiteral("cash_register_local_id")}};
        links.hasDeletedLocally = false;
        int changed = 0;
        // The update runs as a callback and passes its count out through changed, which stays 0 if
        // no row has this local id.
        booked_copy::markBooked(c, links, localId, serverId, [&] {
            changed = cashRegistersTable.update(c, changes, col(&CashRegisterDbEntity::localId) == localId);
        });
        return changed;
    };
    // The merge and the update need one transaction: stopping halfway could leave two rows for one
    // register.
    co_return co_await db_.transaction(work, comp);
}

// Finds the register by server id, so it cannot reach one that has not been given such an id.
// Without closedAt the stored closing time is kept, whereas serverUpdatedAt is assigned
// unconditionally.
QCoro::Task<int> CashRegisterDao::markRegisterClosedSynced(qint64 serverId, std::optional<QDateTime> closedAt,
                                                           std::optional<QDateTime> serverUpdatedAt)
{
    logger().info(QStringLiteral("[CashRegisterDao] Marking register ServerID: %1 as closed and synced.").arg(serverId));
    CashRegistersTableCompanion comp;
    comp.status = QStringLiteral("close");
    if (closedAt)
        comp.closedAt = closedAt;
    comp.serverUpdatedAt = serverUpdatedAt;
    comp.isSynced = true;
    comp.needsSync = false;
    auto work = [serverId](Connection& c, const CashRegistersTableCompanion& changes) {
        return cashRegistersTable.update(c, changes, col(&CashRegisterDbEntity::serverId) == serverId);
    };
    co_return co_await db_.run(work, comp);
}

// Retires a local register in favour of the row that holds the server's register. Closings queued
// for the old row are pointed at the new one so that they still reach the right register;
// completed ones keep their old target. Returns the number of register rows deleted. The row
// serverLocalId must already exist, since nothing here creates it.
QCoro::Task<int> CashRegisterDao::replaceWithServerRegister(qint64 obsoleteLocalId, qint64 serverLocalId, qint64 serverId)
{
    auto work = [obsoleteLocalId, serverLocalId, serverId](Connection& c) {
        QueuedOperationsTableCompanion target;
        target.localEntityId = serverLocalId;
        // The queue keeps server ids as text, hence the conversion.
        target.serverEntityId = std::optional<QString>(QString::number(serverId));
        queuedOperationsTable.update(
            c, target,
            queuedOperationsTable.col(&QueuedOperation::entityType) == kEntity
                && queuedOperationsTable.col(&QueuedOperation::operationType) == QStringLiteral("closeRegister")
                && queuedOperationsTable.col(&QueuedOperation::localEntityId) == obsoleteLocalId
                && queuedOperationsTable.col(&QueuedOperation::status) != QueuedOperation::kStatusCompleted);
        // The details go before the register they refer to. The old register's totals are dropped,
        // not added to those of the server's row.
        cashRegisterDetailsTable.deleteWhere(
            c, cashRegisterDetailsTable.col(&CashRegisterDetailEntity::cashRegisterLocalId) == obsoleteLocalId);
        return cashRegistersTable.deleteWhere(c, col(&CashRegisterDbEntity::localId) == obsoleteLocalId);
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<std::optional<CashRegisterDetailEntity>> CashRegisterDetailsDao::getDetailsForRegister(qint64 registerLocalId)
{
    auto work = [registerLocalId](Connection& c) {
        return cashRegisterDetailsTable.selectOne(
            c, Query(cashRegisterDetailsTable.col(&CashRegisterDetailEntity::cashRegisterLocalId) == registerLocalId));
    };
    co_return co_await db_.run(work);
}

// Stores a register's figures, unless it already has some and a sale is on its way. The first
// figures of a register are stored in either case, as there is nothing to keep. The companion must
// carry cashRegisterLocalId, because its value is read to look for the stored row.
QCoro::Task<void> CashRegisterDetailsDao::upsertDetails(CashRegisterDetailsTableCompanion companion)
{
    logger().info(QStringLiteral("[CashRegisterDetailsDao] Upserting details for register localId: ")
                  + (companion.cashRegisterLocalId.present() ? QString::number(companion.cashRegisterLocalId.value())
                                                             : QStringLiteral("null")));
    // A local id from the caller could match another register's details, and the replacing insert
    // would then delete that row.
    companion.localId = Value<qint64>::absent();
    auto work = [](Connection& c, const CashRegisterDetailsTableCompanion& comp) {
        cashRegisterDetailsTable.validateIntegrity(comp, true);
        // While a sale's answer is on its way, the server's figures may or may
        // not hold it yet, and the sale adds itself here once stored: the
        // figures kept here stay until the next read finds no sale on its way.
        const bool stored = bool(cashRegisterDetailsTable.selectOne(
            c, Query(cashRegisterDetailsTable.col(&CashRegisterDetailEntity::cashRegisterLocalId)
                     == comp.cashRegisterLocalId.value())));
        if (stored && AppSettingsDao::anyWithPrefixIn(c, AppSettingsDao::kSaleInFlightPrefix)) {
            logger().info(QStringLiteral("[CashRegisterDetailsDao] A sale is on its way: the register's figures here are kept"));
            return;
        }
        cashRegisterDetailsTable.insert(c, comp, InsertMode::InsertOrReplace);
    };
    co_await db_.run(work, companion);
}

// Builds a text mark of the totals, in the manner of registersOfUserIn. It spans all the user's
// registers, closed ones included, so a changed amount on any of them alters the text.
// Modification times are left out. A user without details gets an empty string.
QString CashRegisterDetailsDao::figuresOfUserIn(Connection& c, qint64 userId)
{
    const std::optional<SqlValue> figures = c.scalar(
        QStringLiteral("SELECT group_concat(figures, ';') FROM (SELECT d.local_id || ':' || d.initial_cash || ':' || "
                       "d.total_cash_sales || ':' || d.total_card_sales || ':' || d.total_other_sales || ':' || "
                       "d.total_credit_sales || ':' || d.total_cash_old_payments || ':' || d.total_cash_sell_returns || ':' || "
                       "d.total_cash_expenses || ':' || d.total_cash_advances AS figures "
                       "FROM cash_register_details_table d JOIN cash_registers_table r ON r.local_id = d.cash_register_local_id "
                       "WHERE r.user_id = ? ORDER BY d.local_id)"),
        {userId});
    return figures && !figures->isNull() ? figures->toString() : QString();
}

// Call this before asking the server and hand the result to upsertServerDetails with the answer.
// The registers' text has the form that upsertRegister and settleServerHoldsNone compare against.
QCoro::Task<CashRegisterDetailsDao::FiguresMark> CashRegisterDetailsDao::figuresMark(qint64 userId)
{
    auto work = [userId](Connection& c) {
        return FiguresMark{userId, figuresOfUserIn(c, userId), CashRegisterDao::registersOfUserIn(c, userId)};
    };
    co_return co_await db_.run(work);
}

// Stores figures read from the server, provided the local ones have not moved since the mark.
// Example: the mark is taken at cash sales of 200, and a sale of 50 is added here while the server
// is asked. The local total is now 250, and writing the server's 200 would lose the sale, so the
// local row is kept.
QCoro::Task<void> CashRegisterDetailsDao::upsertServerDetails(CashRegisterDetailsTableCompanion companion, FiguresMark mark)
{
    companion.localId = Value<qint64>::absent();
    auto work = [](Connection& c, const CashRegisterDetailsTableCompanion& comp, const FiguresMark& mark) {
        cashRegisterDetailsTable.validateIntegrity(comp, true);
        const bool stored = bool(cashRegisterDetailsTable.selectOne(
            c, Query(cashRegisterDetailsTable.col(&CashRegisterDetailEntity::cashRegisterLocalId)
                     == comp.cashRegisterLocalId.value())));
        // The two conditions cover different moments: the prefix finds a sale whose answer is
        // still awaited, the comparison finds one that was added after the mark and is no longer
        // in flight. Neither applies to a register without stored figures.
        if (stored && (AppSettingsDao::anyWithPrefixIn(c, AppSettingsDao::kSaleInFlightPrefix)
                       || figuresOfUserIn(c, mark.userId) != mark.figures)) {
            logger().info(QStringLiteral("[CashRegisterDetailsDao] The register's figures changed here while the server "
                                         "was asked: they are kept until the next check"));
            return;
        }
        cashRegisterDetailsTable.insert(c, comp, InsertMode::InsertOrReplace);
    };
    co_await db_.run(work, companion, mark);
}

// Adds the amounts to the register's totals: 30 by card on a stored 120 gives 150. Returns false
// and changes nothing if the register has no details row, as this method does not create one.
bool CashRegisterDetailsDao::incrementRegisterTotalsIn(Connection& c, qint64 registerLocalId, double cash, double card,
                                                       double other, double credit)
{
    const auto row = cashRegisterDetailsTable.selectOne(
        c, Query(cashRegisterDetailsTable.col(&CashRegisterDetailEntity::cashRegisterLocalId) == registerLocalId));
    if (!row) {
        logger().error(QStringLiteral("[CashRegisterDetailsDao] Cannot increment totals: No existing details found for register %1")
                           .arg(registerLocalId));
        return false;
    }
    logger().info(QStringLiteral("[CashRegisterDetailsDao] Incrementing totals for register %1").arg(registerLocalId));
    // One statement adds to the stored values, so two increments cannot lose one another.
    Statement& s = c.cached(QStringLiteral(
        "UPDATE cash_register_details_table SET total_cash_sales = total_cash_sales + ?, "
        "total_card_sales = total_card_sales + ?, total_other_sales = total_other_sales + ?, "
        "total_credit_sales = total_credit_sales + ?, last_modified_offline = ? WHERE local_id = ?"));
    // The values follow the order of the placeholders. The last one is the details row's own id,
    // not registerLocalId.
    s.bindAll({cash, card, other, credit, QDateTime::currentSecsSinceEpoch(), row->localId});
    s.exec();
    return true;
}

// Books the sale on the user's newest open register, even if its opening is still queued. False
// means that no register is open or that the open one has no details; the && keeps an empty reg
// from being dereferenced.
bool CashRegisterDetailsDao::addSaleToOpenRegisterIn(Connection& c, qint64 userId, double cash, double card, double other,
                                                     double credit)
{
    const auto reg = CashRegisterDao::findAnyOpenRegisterForUserIn(c, userId);
    return reg && incrementRegisterTotalsIn(c, reg->localId, cash, card, other, credit);
}

// The result is dropped, so a caller does not learn that the details were missing; that case shows
// only in the log.
QCoro::Task<void> CashRegisterDetailsDao::incrementRegisterTotals(qint64 registerLocalId, double cash, double card, double other,
                                                                  double credit)
{
    auto work = [registerLocalId, cash, card, other, credit](Connection& c) {
        incrementRegisterTotalsIn(c, registerLocalId, cash, card, other, credit);
    };
    co_await db_.run(work);
}
