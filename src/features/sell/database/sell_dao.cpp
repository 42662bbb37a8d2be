/*
 * Reads and writes sales, their lines and their payment lines in the local database. The public
 * calls are coroutines that hand their work to db_; the functions ending in "In" do the same work
 * on a connection they are given, so several can be joined into one transaction. Lists and counts
 * are SQL put together from shared condition builders, whose bound arguments must be appended in
 * the order of their placeholders. Writes respect three flags on a sale: needsSync and
 * isDeletedLocally mark local changes not yet sent, and isSynced with isDeletedLocally marks a
 * deletion that may be removed for good. Rows are removed through deleteSellRowsIn(), which takes
 * the lines and payments along.
 */
#include "features/sell/database/sell_dao.h"

#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/logging/logger.h"
#include "features/sell/database/sell_search_index.h"

#include <QTime>

namespace {

// The entity type under which sales stand in the operation queue. Two queries below find a sale's
// entries by it, so it must match what is stored there, letter for letter.
const QString kQueuedSellEntity = QStringLiteral("Sell");

SqlExpr byLocalId(qint64 localId) { return sellsTable.col(&SellDbEntity::localId) == localId; }
SqlExpr linesOf(qint64 localSellId) { return sellLinesTable.col(&SellLineDbEntity::localSellId) == localSellId; }

// The WHERE clause shared by the list and its count, over "s" (sales), without
// the search. Fixed column names; every value travels as a bound argument.
QString filterConditions(const std::optional<qint64>& locationId, const QString& type, const SellListFilter& f,
                         SqlArgs& args)
{
    // Sales marked as deleted here stay in the table until the deletion is sent, so lists and
    // counts have to hide them. The arguments are appended to whatever `args` already holds: text
    // placed before this clause must have bound its values first, text placed after it binds them
    // later.
    QString sql = QStringLiteral(" WHERE s.is_deleted_locally = 0 AND s.type = ?");
    args.append(SqlValue(type));
    if (f.status) {
        // A quotation has no status of its own: it is stored as a draft with is_quotation set.
        // Hence the filter "quotation" looks for that pair, and the filter "draft" yields drafts
        // that are not quotations.
        if (*f.status == QLatin1String("quotation")) {
            sql += QStringLiteral(" AND s.is_quotation = 1 AND s.status = 'draft'");
        } else {
            sql += QStringLiteral(" AND s.status = ? AND s.is_quotation = 0");
            args.append(SqlValue(*f.status));
        }
    }
    if (locationId) {
        sql += QStringLiteral(" AND s.location_id = ?");
        args.append(SqlValue(*locationId));
    }
    if (f.contactLocalId) {
        sql += QStringLiteral(" AND s.contact_local_id = ?");
        args.append(SqlValue(*f.contactLocalId));
    }
    if (f.paymentStatus && !f.paymentStatus->isEmpty()) {
        sql += QStringLiteral(" AND s.payment_status = ?");
        args.append(SqlValue(*f.paymentStatus));
    }
    if (f.startDate) {
        sql += QStringLiteral(" AND s.transaction_date >= ?");
        args.append(SqlValue(*f.startDate));
    }
    // The end counts as a whole local day: an end date at 10:00 is moved to 23:59:59, or the sales
    // made later that day would be missing. The start date is used as it comes.
    if (f.endDate) {
        const QDateTime endOfDay(f.endDate->toLocalTime().date(), QTime(23, 59, 59));
        sql += QStringLiteral(" AND s.transaction_date <= ?");
        args.append(SqlValue(endOfDay));
    }
    return sql;
}

// The text is the user's: it is bound, never spliced. Its own % and _ act as
// wildcards, as LIKE has them.
QString likePattern(const QString& search) { return QLatin1Char('%') + search + QLatin1Char('%'); }

// Holds one placeholder, so each statement that includes it must bind the pattern once more at
// that place.
const QString kMatchingCustomers = QStringLiteral("SELECT local_id FROM customers_table WHERE name LIKE ?");

// What the search means: the invoice number or the customer's name holds the
// text. The customers are matched once, not row by row through a join.
QString searchCondition(const QString& pattern, SqlArgs& args)
{
    // Bound twice: once for the invoice number, once for the placeholder inside
    // kMatchingCustomers.
    args.append(SqlValue(pattern));
    args.append(SqlValue(pattern));
    return QStringLiteral(" AND (s.invoice_no LIKE ? OR s.contact_local_id IN (") + kMatchingCustomers
           + QStringLiteral("))");
}

QString listConditions(const std::optional<qint64>& locationId, const std::optional<QString>& search,
                       const QString& type, const SellListFilter& f, SqlArgs& args)
{
    // The filters come first in the text, so their arguments must also be appended before those of
    // the search.
    QString sql = filterConditions(locationId, type, f, args);
    if (search && !search->isEmpty())
        sql += searchCondition(likePattern(*search), args);
    return sql;
}

// A searched list is found in one of two ways. Few sales hold the text: they
// are looked up through the invoice index and the customers' sales, then
// sorted. Many do: the list is read in its own order, and a page stops after
// its 25 rows. Below this many candidates the look-up wins.
constexpr int kFewCandidates = 500;

qint64 scalarOf(Connection& c, const QString& sql, const SqlArgs& args)
{
    // No row and a NULL both count as 0.
    const auto n = c.scalar(sql, args);
    return n && !n->isNull() ? n->toInt64() : 0;
}

// Sales whose invoice number the index finds for `pattern`, up to the limit.
int invoiceCandidates(Connection& c, const QString& pattern)
{
    // The inner LIMIT ends the look-up at kFewCandidates, so a common text costs no full count. A
    // result of 500 therefore means "500 or more", which is all the callers need to know.
    return int(scalarOf(c,
                        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM sells_search_fts WHERE invoice_no LIKE ? LIMIT ?)"),
                        {SqlValue(pattern), SqlValue(kFewCandidates)}));
}

int customerSaleCandidates(Connection& c, const QString& pattern)
{
    // Stops at the same limit. Type, status and the other filters are not applied, so the number
    // can be higher than what the list finally shows; it serves the choice of a plan, not as a
    // result.
    return int(scalarOf(c,
                        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM sells_table WHERE contact_local_id IN (")
                            + kMatchingCustomers + QStringLiteral(") LIMIT ?)"),
                        {SqlValue(pattern), SqlValue(kFewCandidates)}));
}

// The candidates of a search as a derived table "k" (id), each once; a
// superset of the sales the search condition keeps.
QString candidatesOf(const QString& pattern, SqlArgs& args)
{
    // UNION drops duplicates, so a sale found by its number and by its customer is joined once and
    // not listed twice. CROSS JOIN makes SQLite keep the written order: it walks the few
    // candidates and looks up each sale by its id, instead of walking all sales. The join relies
    // on the rowid in the search index being the sale's local_id.
    args.append(SqlValue(pattern));
    args.append(SqlValue(pattern));
    return QStringLiteral("(SELECT rowid AS id FROM sells_search_fts WHERE invoice_no LIKE ? UNION SELECT local_id FROM "
                          "sells_table WHERE contact_local_id IN (")
           + kMatchingCustomers + QStringLiteral(")) k CROSS JOIN sells_table s ON s.local_id = k.id");
}

std::optional<SellWithLinesAndCustomer> withLinesAndCustomer(Connection& c, const std::optional<SellDbEntity>& sell,
                                                             bool customerByServerId)
{
    if (!sell)
        return std::nullopt;
    SellWithLinesAndCustomer out{*sell, sellLinesTable.select(c, Query(linesOf(sell->localId))), std::nullopt};
    // The local link is tried first. The customer's server id is the second choice, and just for
    // callers that ask for it; if neither finds a row, the sale is returned without a customer.
    out.customer = customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::localId) == sell->contactLocalId));
    if (!out.customer && customerByServerId && sell->contactServerId)
        out.customer =
            customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::serverId) == *sell->contactServerId));
    return out;
}

void insertLinesOf(Connection& c, qint64 localSellId, const QList<SellLinesTableCompanion>& lines)
{
    for (SellLinesTableCompanion line : lines) {
        // Without an id of its own the line gets a new one. An id brought along from elsewhere
        // could hit a line of another sale, which InsertOrReplace would then overwrite.
        line.localId = Value<qint64>();
        line.localSellId = localSellId;
        line.subUnitId = Value<std::optional<qint64>>();
        // Checked after the sale's id is set, so that the check sees the line as it will be
        // stored.
        validateIntegrity(line, true);
        sellLinesTable.insert(c, line, InsertMode::InsertOrReplace);
    }
}

QList<qint64> localIdsOf(const QList<SellDbEntity>& rows)
{
    QList<qint64> ids;
    ids.reserve(rows.size());
    for (const SellDbEntity& r : rows)
        ids.append(r.localId);
    return ids;
}

} // namespace

QCoro::Task<QList<SellDbEntity>> SellDao::getSells(std::optional<qint64> locationId, int offset,
                                                   std::optional<QString> search, QString type, SellListFilter filter)
{
    // The filters are handed to run() beside the function and reach it as parameters; just the
    // offset is captured.
    auto query = [offset](Connection& c, const std::optional<qint64>& location, const std::optional<QString>& text,
                          const QString& kind, const SellListFilter& f) {
        SqlArgs args;
        QString sql = QStringLiteral("SELECT ") + sellsTable.columnListSql(QStringLiteral("s")) + QStringLiteral(" FROM ");
        const bool searched = text && !text->isEmpty();
        const QString pattern = searched ? likePattern(*text) : QString();
        // Chooses between the two ways described at kFewCandidates. With 120 invoice hits and 90
        // customer sales the sum is 210 and the candidates are looked up; with 499 and 1 it is 500
        // and the whole list is read. A sale found both ways counts twice here, which can tip the
        // choice but not the rows returned. indexCanAnswer() stands first, so the index is not
        // asked about a text it cannot serve.
        if (searched && sell_search::indexCanAnswer(*text)
            && invoiceCandidates(c, pattern) + customerSaleCandidates(c, pattern) < kFewCandidates)
            sql += candidatesOf(pattern, args);
        else
            sql += QStringLiteral("sells_table s");
        // From here on both ways share the text. Candidates ignore the filters, so these must be
        // applied in either case; the candidates' two patterns are already bound, in front of the
        // filter values.
        sql += filterConditions(location, kind, f, args);
        if (searched)
            sql += searchCondition(pattern, args);
        sql += QStringLiteral(" ORDER BY s.transaction_date DESC LIMIT ? OFFSET ?");
        args.append(SqlValue(kPageSize));
        // A negative offset reads the first page.
        args.append(SqlValue(qMax(0, offset)));
        // The statement is kept under its SQL text and used again for the same combination of
        // filters, so the values have to be bound afresh on each call.
        Statement& s = c.cached(sql);
        s.bindAll(args);
        QList<SellDbEntity> rows;
        while (s.step())
            rows.append(sellsTable.readRow(s));
        // Puts the cached statement back to its start; SQLite refuses new bindings on a statement
        // that has not been reset after stepping.
        s.reset();
        return rows;
    };
    co_return co_await db_.run(query, locationId, search, type, filter);
}

QCoro::Task<int> SellDao::countSells(std::optional<qint64> locationId, std::optional<QString> search, QString type,
                                     SellListFilter filter)
{
    auto query = [](Connection& c, const std::optional<qint64>& location, const std::optional<QString>& text,
                    const QString& kind, const SellListFilter& f) {
        const bool searched = text && !text->isEmpty();
        const QString pattern = searched ? likePattern(*text) : QString();
        // One plain count does when there is no search, when the index cannot serve the text, or
        // when too many invoice numbers match. Unlike getSells(), the customers' sales are not
        // weighed here, because they are counted through their own index below, however many they
        // are.
        if (!searched || !sell_search::indexCanAnswer(*text) || invoiceCandidates(c, pattern) >= kFewCandidates) {
            SqlArgs args;
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM sells_table s") + listConditions(location, text, kind, f, args);
            return int(scalarOf(c, sql, args));
        }
        // The customers' sales (their own index holds every filtered column),
        // plus the sales of other customers whose invoice number holds the text.
        SqlArgs byCustomer;
        // The two counts must not overlap. If 40 sales belong to matching customers and 15 invoice
        // numbers match, 5 of them among those 40, the second count leaves the 5 out and the total
        // is 40 + 10 = 50.
        QString sql = QStringLiteral("SELECT COUNT(*) FROM sells_table s") + filterConditions(location, kind, f, byCustomer)
                      + QStringLiteral(" AND s.contact_local_id IN (") + kMatchingCustomers + QStringLiteral(")");
        byCustomer.append(SqlValue(pattern));
        const qint64 customers = scalarOf(c, sql, byCustomer);
        // The index pattern goes in first because its placeholder stands before the filters in the
        // text; the two patterns appended later belong to the conditions after them.
        SqlArgs byInvoice{SqlValue(pattern)};
        sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT rowid AS id FROM sells_search_fts WHERE invoice_no LIKE ?) k "
                             "CROSS JOIN sells_table s ON s.local_id = k.id")
              + filterConditions(location, kind, f, byInvoice)
              + QStringLiteral(" AND s.invoice_no LIKE ? AND s.contact_local_id NOT IN (") + kMatchingCustomers
              + QStringLiteral(")");
        byInvoice.append(SqlValue(pattern));
        byInvoice.append(SqlValue(pattern));
        return int(customers + scalarOf(c, sql, byInvoice));
    };
    co_return co_await db_.run(query, locationId, search, type, filter);
}

QCoro::Task<QList<SellDbEntity>> SellDao::getUnsyncedSellsOnly()
{
    auto query = [](Connection& c) {
        // Deletions waiting to be sent are left out, as are rows of a type other than "sell"; a
        // caller that needs those has to ask for them separately.
        return sellsTable.select(c, Query(sellsTable.col(&SellDbEntity::needsSync) == true
                                          && sellsTable.col(&SellDbEntity::isDeletedLocally) == false
                                          && sellsTable.col(&SellDbEntity::type) == QStringLiteral("sell"))
                                        .orderBy(sellsTable.col(&SellDbEntity::transactionDate).desc()));
    };
    co_return co_await db_.run(query);
}

QCoro::Task<std::optional<SellDbEntity>> SellDao::getSellByServerId(qint64 serverId)
{
    co_return co_await db_.run([serverId](Connection& c) { return sellByServerIdIn(c, serverId); });
}

QCoro::Task<std::optional<SellDbEntity>> SellDao::getSellByLocalId(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) { return sellByLocalIdIn(c, localId); });
}

// Works on the connection it is given, so a caller inside a transaction also sees its own changes
// that are not committed yet.
std::optional<SellDbEntity> SellDao::sellByLocalIdIn(Connection& c, qint64 localId)
{
    return sellsTable.selectOne(c, Query(byLocalId(localId)));
}

std::optional<SellDbEntity> SellDao::sellByServerIdIn(Connection& c, qint64 serverId)
{
    return sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::serverId) == serverId));
}

QList<SellLineDbEntity> SellDao::linesOfSellIn(Connection& c, qint64 localSellId)
{
    return sellLinesTable.select(c, Query(linesOf(localSellId)));
}

QCoro::Task<std::optional<SellWithLinesAndCustomer>> SellDao::getSellWithLinesByServerId(qint64 serverId)
{
    // A sale fetched by its server id may name its customer by server id as well, so that second
    // look-up is allowed here.
    auto query = [serverId](Connection& c) {
        return withLinesAndCustomer(
            c, sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::serverId) == serverId)), true);
    };
    co_return co_await db_.run(query);
}

QCoro::Task<std::optional<SellWithLinesAndCustomer>> SellDao::getSellWithLinesByLocalId(qint64 localId)
{
    auto query = [localId](Connection& c) {
        // Only the local link to the customer is followed.
        return withLinesAndCustomer(c, sellsTable.selectOne(c, Query(byLocalId(localId))), false);
    };
    co_return co_await db_.run(query);
}

qint64 SellDao::insertSellWithLinesIn(Connection& c, const SellsTableCompanion& sell,
                                      const QList<SellLinesTableCompanion>& lines)
{
    // Opens its own transaction even when the caller, such as insertSellWithLines(), is already in
    // one. That way a sale is not stored without its lines when this is called on a bare
    // connection.
    return c.transaction([&] {
        validateIntegrity(sell, true);
        // A sale that carries the key of an existing row replaces that row. The returned id is
        // what ties the lines to the sale.
        const qint64 localId = sellsTable.insert(c, sell, InsertMode::InsertOrReplace);
        insertLinesOf(c, localId, lines);
        return localId;
    });
}

QCoro::Task<qint64> SellDao::insertSellWithLines(SellsTableCompanion sell, QList<SellLinesTableCompanion> lines)
{
    auto work = [](Connection& c, const SellsTableCompanion& s, const QList<SellLinesTableCompanion>& l) {
        return insertSellWithLinesIn(c, s, l);
    };
    co_return co_await db_.transaction(work, sell, lines);
}

QCoro::Task<qint64> SellDao::insertSellReturnWithLines(SellsTableCompanion sell, QList<SellLinesTableCompanion> lines)
{
    // A return is stored in the same tables and in the same way as a sale.
    co_return co_await insertSellWithLines(std::move(sell), std::move(lines));
}

QCoro::Task<qint64> SellDao::insertSellWithLinesAndPayments(SellsTableCompanion sell,
                                                            QList<SellLinesTableCompanion> lines,
                                                            QList<SellPaymentLinesTableCompanion> payments)
{
    auto work = [](Connection& c, const SellsTableCompanion& s, const QList<SellLinesTableCompanion>& l,
                   QList<SellPaymentLinesTableCompanion>& p) {
        // The payments can be completed only after this insert, since the sale's local id does not
        // exist before it. For that reason they arrive by a reference that may be changed.
        const qint64 localId = insertSellWithLinesIn(c, s, l);
        for (auto& payment : p)
            payment.localSellId = localId;
        // The payments are checked in a loop of their own, so that all have been checked before
        // the first is written.
        for (const auto& payment : p)
            validateIntegrity(payment, true);
        sellPaymentLinesTable.insertAll(c, p, InsertMode::InsertOrReplace);
        return localId;
    };
    co_return co_await db_.transaction(work, sell, lines, payments);
}

SellDao::UpsertResult SellDao::upsertSellWithLinesIn(Connection& c, const SellsTableCompanion& sell,
                                                     const QList<SellLinesTableCompanion>& lines, bool overwriteUnsent)
{
    return c.transaction([&] {
        UpsertResult result;
        // A server id can be missing from the companion or be present but null. Both mean that the
        // server does not know the sale yet, and it is then stored by its local id in the last
        // branch.
        if (sell.serverId.present() && sell.serverId.value()) {
            const qint64 serverId = *sell.serverId.value();
            const auto found = sellsTable.selectOne(c, Query(sellsTable.col(&SellDbEntity::serverId) == serverId));
            if (!found) {
                logger().info(QStringLiteral("[SellDao] Inserting new sell with serverId: ") + QString::number(serverId));
                SellsTableCompanion fresh = sell;
                // A local id that came with the data is dropped, so the database assigns one and
                // no other sale is hit.
                fresh.localId = Value<qint64>();
                validateIntegrity(fresh, true);
                result = {UpsertResult::Inserted, sellsTable.insert(c, fresh)};
            } else {
                // An edit or deletion made here and not yet sent wins over the
                // server's older copy; the replay sends it later.
                if (!overwriteUnsent && (found->needsSync || found->isDeletedLocally)) {
                    logger().info(QStringLiteral("[SellDao] Keeping local changes of sell with serverId: ")
                                  + QString::number(serverId));
                    // Returns before the lines are touched: replacing them would mix the server's
                    // lines with the locally edited sale.
                    return UpsertResult{UpsertResult::KeptLocalChange, found->localId};
                }
                logger().info(QStringLiteral("[SellDao] Updating existing sell with serverId: ") + QString::number(serverId));
                SellsTableCompanion update = sell;
                // The row keeps its local id, to which payment lines and queue entries refer.
                // Columns missing from the companion keep their stored values.
                update.localId = Value<qint64>();
                validateIntegrity(update, false);
                sellsTable.update(c, update, byLocalId(found->localId));
                result = {UpsertResult::Updated, found->localId};
            }
        } else {
            // With a local id the companion is checked as a change to a row, without one as a new
            // row. The result reads Inserted in both cases.
            validateIntegrity(sell, !sell.localId.present());
            result = {UpsertResult::Inserted, sellsTable.upsert(c, sell)};
        }
        // Lines are replaced as a whole, not compared one by one, so a line that is gone from the
        // new list disappears. An empty list leaves the sale without lines.
        sellLinesTable.deleteWhere(c, linesOf(result.localId));
        QList<SellLinesTableCompanion> rows;
        rows.reserve(lines.size());
        for (SellLinesTableCompanion line : lines) {
            line.localSellId = result.localId;
            validateIntegrity(line, true);
            rows.append(std::move(line));
        }
        sellLinesTable.insertAll(c, rows, InsertMode::InsertOrReplace);
        return result;
    });
}

QCoro::Task<SellDao::UpsertResult> SellDao::upsertSellWithLines(SellsTableCompanion sell,
                                                                QList<SellLinesTableCompanion> lines,
                                                                bool overwriteUnsent)
{
    auto work = [overwriteUnsent](Connection& c, const SellsTableCompanion& s, const QList<SellLinesTableCompanion>& l) {
        return upsertSellWithLinesIn(c, s, l, overwriteUnsent);
    };
    co_return co_await db_.transaction(work, sell, lines);
}

int SellDao::deleteSellRowsIn(Connection& c, const QList<qint64>& localIds)
{
    // Each id is a bound value and SQLite limits their number per statement, so long lists go in
    // slices: 1200 ids take rounds of 500, 500 and 200. One transaction around all rounds keeps
    // the deletion whole.
    constexpr qsizetype kIdsPerStatement = 500;
    int sells = 0;
    c.transaction([&] {
        for (qsizetype i = 0; i < localIds.size(); i += kIdsPerStatement) {
            const QList<qint64> slice = localIds.mid(i, kIdsPerStatement);
            // Payments and lines go before the sale they point to, so none refers to a sale that
            // is already gone. Only the sales are counted for the result.
            sellPaymentLinesTable.deleteWhere(c, sellPaymentLinesTable.col(&SellPaymentLineDbEntity::localSellId).in(slice));
            sellLinesTable.deleteWhere(c, sellLinesTable.col(&SellLineDbEntity::localSellId).in(slice));
            sells += sellsTable.deleteWhere(c, sellsTable.col(&SellDbEntity::localId).in(slice));
        }
    });
    return sells;
}

void SellDao::deleteSellsByServerIdsIn(Connection& c, const QList<qint64>& serverIds, bool spareUnsent,
                                       qint64 sparedLocalId)
{
    if (serverIds.isEmpty())
        return;
    c.transaction([&] {
        constexpr qsizetype kIdsPerStatement = 500;
        QList<SellDbEntity> found;
        for (qsizetype i = 0; i < serverIds.size(); i += kIdsPerStatement) {
            // The conditions are added to each slice. `spareUnsent` keeps sales with local changes
            // or a pending deletion, and `sparedLocalId` keeps one particular sale, with 0 meaning
            // none.
            SqlExpr where = sellsTable.col(&SellDbEntity::serverId).in(serverIds.mid(i, kIdsPerStatement));
            if (spareUnsent)
                where = where && sellsTable.col(&SellDbEntity::needsSync) == false
                        && sellsTable.col(&SellDbEntity::isDeletedLocally) == false;
            if (sparedLocalId != 0)
                where = where && sellsTable.col(&SellDbEntity::localId) != sparedLocalId;
            found += sellsTable.select(c, Query(where));
        }
        if (found.isEmpty())
            return;
        deleteSellRowsIn(c, localIdsOf(found));
        logger().info(QStringLiteral("[SellDao] Deleted %1 sells and their lines based on server IDs.").arg(found.size()));
    });
}

int SellDao::deleteSyncedSellsNotInIn(Connection& c, const QSet<qint64>& downloaded)
{
    return c.transaction([&] {
        QList<qint64> stale;
        // A sale is a candidate only if nothing local depends on it: it has a server id, no unsent
        // change or deletion, and no queue entry that is still to be completed.
        const QList<SqlRow> rows = c.select(
            QStringLiteral("SELECT local_id, server_id FROM sells_table WHERE server_id IS NOT NULL AND type = 'sell' "
                           "AND needs_sync = 0 AND is_deleted_locally = 0 AND local_id NOT IN (SELECT local_entity_id "
                           "FROM queued_operations_table WHERE entity_type = ? AND status <> ?)"),
            {SqlValue(kQueuedSellEntity), SqlValue(QueuedOperation::kStatusCompleted)});
        // The downloaded ids are compared here and not bound into the SQL, so their number does
        // not matter. With stored server ids 11, 12 and 13 and a download of 11 and 13, the sale
        // 12 is dropped. The set must be the complete list: an empty one makes each candidate
        // stale.
        for (const SqlRow& row : rows)
            if (!downloaded.contains(row.at(1).toInt64()))
                stale.append(row.at(0).toInt64());
        deleteSellRowsIn(c, stale);
        if (!stale.isEmpty())
            logger().info(QStringLiteral("SellDAO: Dropped %1 synced sells that the server no longer lists.").arg(stale.size()));
        return int(stale.size());
    });
}

QCoro::Task<void> SellDao::deleteSellsAndRelatedDataByServerIds(QList<qint64> serverIds)
{
    if (serverIds.isEmpty())
        co_return;
    // With `spareUnsent` false the sales go even if they hold changes not yet sent. run() is
    // enough, as the called function opens its own transaction.
    auto work = [](Connection& c, const QList<qint64>& ids) { deleteSellsByServerIdsIn(c, ids, false); };
    co_await db_.run(work, serverIds);
}

QCoro::Task<void> SellDao::clearAllSellsAndLines()
{
    auto work = [](Connection& c) {
        // "Synced" means here that needsSync is off; sales still waiting to be sent remain, with
        // their lines and payments.
        const QList<SellDbEntity> synced = sellsTable.select(c, Query(sellsTable.col(&SellDbEntity::needsSync) == false));
        if (synced.isEmpty()) {
            logger().info(QStringLiteral("SellDAO: No synced sells to clear."));
            return;
        }
        const QList<qint64> ids = localIdsOf(synced);
        // Counted before the deletion, because afterwards the join would find nothing to report in
        // the log.
        const qint64 lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM sell_lines_table l JOIN sells_table s ON "
                                                     "s.local_id = l.local_sell_id WHERE s.needs_sync = 0"))
                                 ->toInt64();
        const int sells = deleteSellRowsIn(c, ids);
        logger().info(QStringLiteral("SellDAO: Cleared %1 synced sells and %2 associated lines. Unsynced sells were preserved.")
                          .arg(sells)
                          .arg(lines));
    };
    co_await db_.transaction(work);
}

int SellDao::updateSellIn(Connection& c, qint64 localId, const SellsTableCompanion& changes)
{
    // Absent columns keep their values. The changes are not checked here; the result is the number
    // of rows changed, 0 for an unknown id.
    return sellsTable.update(c, changes, byLocalId(localId));
}

int SellDao::markSellAsDeletedLocallyIn(Connection& c, qint64 localId)
{
    // The row stays as a marker so that the deletion can still be sent. Until then the lists hide
    // it, and upsertSellWithLinesIn() does not let a server copy bring it back unless told to
    // overwrite.
    SellsTableCompanion comp;
    comp.needsSync = true;
    comp.isDeletedLocally = true;
    comp.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
    validateIntegrity(comp, false);
    return sellsTable.update(c, comp, byLocalId(localId));
}

void SellDao::replaceLinesIn(Connection& c, qint64 localSellId, const QList<SellLinesTableCompanion>& lines)
{
    // The lines are stored as given: unlike in insertLinesOf(), the sale's id is not filled in, so
    // each line must already carry it. There is no transaction here either; the caller's has to
    // hold the deletion and the insert together.
    sellLinesTable.deleteWhere(c, linesOf(localSellId));
    sellLinesTable.insertAll(c, lines, InsertMode::InsertOrReplace);
}

QCoro::Task<int> SellDao::markSellAsDeletedLocally(qint64 localId)
{
    auto work = [localId](Connection& c) { return markSellAsDeletedLocallyIn(c, localId); };
    co_return co_await db_.run(work);
}

QCoro::Task<int> SellDao::deleteSyncedDeletedSell(qint64 localId)
{
    auto work = [localId](Connection& c) {
        // Both flags are needed: the deletion was made here and has been synced. Otherwise nothing
        // is removed and the result is 0. The check shares a transaction with the deletion, so the
        // flags cannot change in between.
        const bool confirmed = sellsTable.count(c, byLocalId(localId) && sellsTable.col(&SellDbEntity::isDeletedLocally) == true
                                                       && sellsTable.col(&SellDbEntity::isSynced) == true)
                               > 0;
        return confirmed ? deleteSellRowsIn(c, {localId}) : 0;
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<void> SellDao::deleteLocalSellAndQueueEntry(qint64 localId)
{
    auto work = [localId](Connection& c) {
        // The queue entries go in the same transaction as the sale, whatever their status, so that
        // no operation is left behind for a sale that no longer exists.
        queuedOperationsTable.deleteWhere(c, queuedOperationsTable.col(&QueuedOperation::entityType) == kQueuedSellEntity
                                                 && queuedOperationsTable.col(&QueuedOperation::localEntityId) == localId);
        deleteSellRowsIn(c, {localId});
    };
    co_await db_.transaction(work);
}

QCoro::Task<QList<qint64>> SellDao::syncedDeletedLocalIds()
{
    auto work = [](Connection& c) {
        QList<qint64> ids;
        // Uses the same two flags as deleteSyncedDeletedSell(), so the ids listed here are the
        // ones that call will remove.
        for (const SqlRow& row :
             c.select(QStringLiteral("SELECT local_id FROM sells_table WHERE is_deleted_locally = 1 AND is_synced = 1")))
            if (!row.at(0).isNull())
                ids.append(row.at(0).toInt64());
        return ids;
    };
    co_return co_await db_.run(work);
}
