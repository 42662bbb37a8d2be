/*
 * Reads and writes the local contacts and keeps their sync marks consistent while changes wait to
 * be sent. Public methods run a lambda on the database through run or transaction, while the
 * helpers ending in In take an open connection so that they can join a caller's transaction. Bulk
 * removals pass over rows with needsSync set and contacts that unsent sales refer to. A contact
 * made here may also have been downloaded again before its create was confirmed;
 * unsettledCreateBeforeIn detects such a pair, and markCustomerAsSynced or adoptServerCopy merges
 * it.
 */
#include "features/contacts/database/customer_dao.h"

#include "core/database/booked_copy.h"
#include "core/database/connection.h"
#include "core/database/queued_operation_dao.h"
#include "core/entity/server_first_write.h"
#include "core/logging/logger.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

QString orNull(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

// A contact deleted here stays as a marked row until the server knows, so lists and counts have to
// leave it out.
SqlExpr notDeleted() { return customersTable.col(&CustomerDbEntity::isDeletedLocally) == false; }

// Asking for customers or for suppliers also brings contacts stored as "both". Without a type the
// expression is empty and adds no condition.
SqlExpr typeFilter(const std::optional<QString>& type)
{
    if (!type)
        return {};
    return customersTable.col(&CustomerDbEntity::type) == *type ||
           customersTable.col(&CustomerDbEntity::type) == QStringLiteral("both");
}

SqlArgs toArgs(const QSet<qint64>& ids)
{
    SqlArgs args;
    for (qint64 id : ids)
        args.append(SqlValue(id));
    return args;
}

} // namespace

// Rows marked as deleted are returned too, so a caller that must not show them has to check
// isDeletedLocally.
QCoro::Task<std::optional<CustomerDbEntity>> CustomerDao::getCustomerByLocalId(qint64 localId)
{
    auto query = [localId](Connection& c) {
        return customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::localId) == localId));
    };
    co_return co_await db_.run(query);
}

QCoro::Task<std::optional<CustomerDbEntity>> CustomerDao::getCustomerByServerId(qint64 serverId)
{
    auto query = [serverId](Connection& c) {
        return customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::serverId) == serverId));
    };
    co_return co_await db_.run(query);
}

// Ids without a row are simply missing from the result, and no order is asked for, so match rows
// by localId and not by position. Deleted rows are included.
QCoro::Task<QList<CustomerDbEntity>> CustomerDao::getCustomersByIds(QList<qint64> localIds)
{
    if (localIds.isEmpty())
        co_return QList<CustomerDbEntity>{};
    auto query = [](Connection& c, const QList<qint64>& ids) {
        return customersTable.select(c, Query(customersTable.col(&CustomerDbEntity::localId).in(ids)));
    };
    co_return co_await db_.run(query, localIds);
}

QCoro::Task<QList<CustomerDbEntity>> CustomerDao::getAllCustomers(int limit, int offset,
                                                                  std::optional<QString> searchTerm,
                                                                  std::optional<QString> type)
{
    logger().info(QStringLiteral("[CustomerDao] getAllCustomers: Type=%1, Search=%2, Limit=%3, Offset=%4")
                      // The words typed are a customer's name or mobile: their length only.
                      .arg(orNull(type), searchTerm ? QStringLiteral("(%1 characters)").arg(searchTerm->size())
                                                    : QStringLiteral("null"))
                      .arg(limit)
                      .arg(offset));
    SqlExpr where = notDeleted();
    if (type) {
        logger().debug(QStringLiteral("[CustomerDao] Applying type filter: ") + *type);
        where = where && typeFilter(type);
    }
    if (searchTerm && !searchTerm->isEmpty()) {
        static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
        // Every word has to match in at least one column, in any order, so "smith ann" finds Ann
        // Smith.
        const QStringList words = searchTerm->toLower().split(kSpaces, Qt::SkipEmptyParts);
        // The whole term without spaces and hyphens, for mobile numbers typed in groups. "0123
        // 45-6" becomes "0123456", which matches a stored "0123 456" once its spaces are removed,
        // even though the word "45-6" matches no column.
        QString digits = *searchTerm;
        digits.remove(kSpaces);
        digits.remove(QLatin1Char('-'));
        // Hand-written conditions over fixed column names; the term travels only as bound values.
        for (const QString& w : words) {
            const QString pattern = QLatin1Char('%') + w + QLatin1Char('%');
            QString sql = QStringLiteral("lower(\"name\") LIKE ? OR lower(\"supplier_business_name\") LIKE ? OR "
                                         "lower(\"first_name\") LIKE ? OR lower(\"last_name\") LIKE ? OR "
                                         "lower(\"contact_id_api\") LIKE ? OR \"mobile\" LIKE ?");
            SqlArgs args{pattern, pattern, pattern, pattern, pattern, pattern};
            if (!digits.isEmpty()) {
                // Offered as an alternative for each word, because the words are joined with AND:
                // a number typed in several groups would otherwise fail on a group that is not
                // stored that way.
                sql += QStringLiteral(" OR REPLACE(\"mobile\", ' ', '') LIKE ?");
                args.append(QLatin1Char('%') + digits + QLatin1Char('%'));
            }
            where = where && SqlExpr(sql, args);
        }
    }
    Query query(where);
    query.orderBy(customersTable.col(&CustomerDbEntity::name).asc());
    // A limit of -1 asks for all rows, and the offset is then ignored.
    if (limit != -1)
        query.limit(limit, offset);
    auto run = [](Connection& c, const Query& q) { return customersTable.select(c, q); };
    co_return co_await db_.run(run, query);
}

QCoro::Task<int> CustomerDao::getCustomerCount(std::optional<QString> type)
{
    // Uses the same conditions as getAllCustomers without a search, so the count agrees with an
    // unpaged list of that type.
    const SqlExpr where = notDeleted() && typeFilter(type);
    auto run = [](Connection& c, const SqlExpr& w) { return int(customersTable.count(c, w)); };
    co_return co_await db_.run(run, where);
}

QCoro::Task<int> CustomerDao::countSyncedContacts()
{
    auto run = [](Connection& c) {
        // A server id is the sign that the server knows the contact, whatever isSynced says; one
        // with unsent edits still counts.
        return int(customersTable.count(c, notDeleted() && customersTable.col(&CustomerDbEntity::serverId).isNotNull()));
    };
    co_return co_await db_.run(run);
}

// Matches on the server id and writes all records in one transaction. An update touches the row
// found whatever its needsSync mark is, so a caller that must keep unsent edits has to leave those
// records out beforehand.
QCoro::Task<void> CustomerDao::upsertCustomers(QList<CustomersTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return;
    auto work = [](Connection& c, const QList<CustomersTableCompanion>& list) {
        for (const CustomersTableCompanion& comp : list) {
            // The catch sits inside the loop, so a record that fails is logged and skipped while
            // the rest are still stored.
            try {
                // An absent or null server id becomes -1, which is expected to match no row, so
                // such a record is inserted as new.
                const qint64 key = comp.serverId.present() && comp.serverId.value() ? *comp.serverId.value() : -1;
                const auto existing =
                    customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::serverId) == key));
                if (!existing) {
                    customersTable.validateInsert(comp);
                    customersTable.insert(c, comp);
                } else {
                    customersTable.update(c, comp, customersTable.col(&CustomerDbEntity::serverId) == key);
                }
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("Error upserting customer: ") + QString::fromUtf8(e.what()));
            }
        }
    };
    co_await db_.transaction(work, companions);
}

QCoro::Task<qint64> CustomerDao::insertCustomer(CustomersTableCompanion companion)
{
    auto work = [](Connection& c, const CustomersTableCompanion& comp) {
        customersTable.validateInsert(comp);
        return customersTable.insert(c, comp);
    };
    co_return co_await db_.run(work, companion);
}

// Changes just the fields present in the companion and leaves the sync marks alone unless they are
// among them; a caller recording a local edit must set needsSync itself.
QCoro::Task<int> CustomerDao::updateCustomer(qint64 localId, CustomersTableCompanion companion)
{
    auto work = [localId](Connection& c, const CustomersTableCompanion& comp) {
        return customersTable.update(c, comp, customersTable.col(&CustomerDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work, companion);
}

// Removes the row at once and leaves no trace for the sync to send. Use
// markCustomerAsDeletedLocally when the server still has to be told.
QCoro::Task<int> CustomerDao::deleteCustomer(qint64 localId)
{
    auto work = [localId](Connection& c) {
        return customersTable.deleteWhere(c, customersTable.col(&CustomerDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}

// Drops unsent contacts as well; clearCustomersKeepingUnsent is the variant that spares them.
QCoro::Task<void> CustomerDao::clearAllCustomers()
{
    auto work = [](Connection& c) { return customersTable.deleteAll(c); };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Finished clearing %1 customers.").arg(deleted));
}

// Local ids of contacts that must survive a clean-up, because a sale still to be sent refers to
// them. It works on the caller's connection, so inside a transaction it sees the same state as the
// delete that follows.
QSet<qint64> CustomerDao::contactsOfUnsyncedSales(Connection& c)
{
    QSet<qint64> ids;
    // The sales table belongs to another feature, so its presence and its columns are checked
    // before it is named in SQL. Without it no contact needs sparing.
    if (!c.tableExists(QStringLiteral("sells_table")))
        return ids;
    const QStringList columns = c.columnNames(QStringLiteral("sells_table"));
    if (!columns.contains(QStringLiteral("contact_local_id")))
        return ids;
    // Sales whose creation or change is still queued.
    QString sql = QStringLiteral(
        "SELECT DISTINCT s.contact_local_id FROM sells_table s WHERE s.local_id IN ("
        "SELECT q.local_entity_id FROM queued_operations_table q WHERE q.entity_type = 'Sell' "
        "AND q.status <> 'completed')");
    // And sales the table itself marks as not on the server.
    if (columns.contains(QStringLiteral("is_synced")))
        sql += QStringLiteral(" OR s.is_synced = 0");
    // A sale may have no contact, which reads as null here and must not turn into id 0.
    for (const SqlRow& row : c.select(sql))
        if (!row.at(0).isNull())
            ids.insert(row.at(0).toInt64());
    return ids;
}

// The contacts to spare are worked out in the same transaction as the delete, so a sale cannot
// become unsent between the two steps and lose its contact.
QCoro::Task<int> CustomerDao::clearCustomersKeepingUnsent(QSet<qint64> keep)
{
    auto work = [](Connection& c, const QSet<qint64>& keepIds) {
        const QSet<qint64> spared = keepIds + contactsOfUnsyncedSales(c);
        // Rows with changes still to be sent are left out from the start; the spared ids protect
        // rows that are themselves in step with the server.
        SqlExpr where = customersTable.col(&CustomerDbEntity::needsSync) == false;
        if (!spared.isEmpty())
            where = where && customersTable.col(&CustomerDbEntity::localId).notIn(toArgs(spared));
        return customersTable.deleteWhere(c, where);
    };
    const int deleted = co_await db_.transaction(work, keep);
    logger().info(QStringLiteral("DAO: Cleared %1 customers without pending changes.").arg(deleted));
    co_return deleted;
}

// Removes contacts the server no longer lists, given the full set of its ids; a partial set would
// delete the contacts it omits. Locally changed rows, those in keep and those of unsent sales
// stay.
QCoro::Task<int> CustomerDao::deleteCustomersMissingFrom(QSet<qint64> serverIds, QSet<qint64> keep)
{
    auto work = [](Connection& c, const QSet<qint64>& listed, const QSet<qint64>& keepIds) {
        const QSet<qint64> spared = keepIds + contactsOfUnsyncedSales(c);
        int deleted = 0;
        const QList<CustomerDbEntity> rows =
            customersTable.select(c, Query(customersTable.col(&CustomerDbEntity::needsSync) == false));
        for (const CustomerDbEntity& row : rows) {
            if (spared.contains(row.localId))
                continue;
            // A row without a server id is never listed, so if it also has nothing to send it goes
            // on to be deleted.
            if (row.serverId && listed.contains(*row.serverId))
                continue;
            if (const std::optional<qint64> create = unsettledCreateBeforeIn(c, row)) {
                // Perhaps that create's own record, booked and deleted on the
                // server since: kept deleted, its replay must not send it again.
                if (!row.isDeletedLocally) {
                    // These are the marks syncedDeletedLocalIds looks for, so the row can be
                    // removed once the create is settled. needsSync is already false, as only such
                    // rows were selected, and the row is not counted as deleted.
                    CustomersTableCompanion gone;
                    gone.isDeletedLocally = true;
                    gone.isSynced = true;
                    customersTable.update(c, gone, customersTable.col(&CustomerDbEntity::localId) == row.localId);
                    logger().info(QStringLiteral("DAO: Contact %1, gone from the server, may be the record of contact %2 "
                                                 "made here; it is kept deleted until that one is settled.")
                                      .arg(row.localId)
                                      .arg(*create));
                }
                continue;
            }
            deleted += customersTable.deleteWhere(c, customersTable.col(&CustomerDbEntity::localId) == row.localId);
        }
        return deleted;
    };
    co_return co_await db_.transaction(work, serverIds, keep);
}

// Besides rows stored as leads, this takes rows whose server id is in the given set, whatever type
// they have here. Rows with unsent changes and contacts of unsent sales are spared in both cases.
int CustomerDao::deleteStoredLeadsIn(Connection& c, const QSet<qint64>& serverIds)
{
    SqlExpr lead = customersTable.col(&CustomerDbEntity::type) == QStringLiteral("lead");
    if (!serverIds.isEmpty())
        lead = lead || customersTable.col(&CustomerDbEntity::serverId).in(toArgs(serverIds));
    SqlExpr where = customersTable.col(&CustomerDbEntity::needsSync) == false && lead;
    const QSet<qint64> spared = contactsOfUnsyncedSales(c);
    if (!spared.isEmpty())
        where = where && customersTable.col(&CustomerDbEntity::localId).notIn(toArgs(spared));
    // Leaves early so that the connection's setting is not touched when there is nothing to
    // delete.
    if (customersTable.count(c, where) == 0)
        return 0;
    // With this setting SQLite overwrites deleted content with zeros instead of merely freeing its
    // pages, so names and numbers do not remain in the file's free space.
    c.executeScript(QStringLiteral("PRAGMA secure_delete=ON;"));
    int deleted = 0;
    try {
        deleted = customersTable.deleteWhere(c, where);
    } catch (...) {
        // The setting belongs to the connection and would outlast this call, slowing later
        // deletes, so it is switched off on failure too before the error travels on.
        c.executeScript(QStringLiteral("PRAGMA secure_delete=OFF;"));
        throw;
    }
    c.executeScript(QStringLiteral("PRAGMA secure_delete=OFF;"));
    return deleted;
}

QCoro::Task<int> CustomerDao::deleteStoredLeads(QSet<qint64> serverIds)
{
    auto work = [](Connection& c, const QSet<qint64>& ids) { return deleteStoredLeadsIn(c, ids); };
    const int deleted = co_await db_.run(work, serverIds);
    if (deleted > 0)
        logger().info(QStringLiteral("DAO: Removed %1 leads from the local contacts.").arg(deleted));
    co_return deleted;
}

// Finds an earlier local contact of which this row may be the server's copy. Say contact 12 was
// made here, its create was sent but no answer was stored, and a download then saved the server's
// record as contact 15 with server id 900. Called for 15, this sees the open create of 12, finds
// 12 without a server id and of the same type, and returns 12. It reports a possibility, not a
// proven match: names are not compared.
std::optional<qint64> CustomerDao::unsettledCreateBeforeIn(Connection& c, const CustomerDbEntity& row)
{
    // A row without a server id did not come from the server, so it cannot be such a copy.
    if (!row.serverId)
        return std::nullopt;
    const auto& q = queuedOperationsTable;
    const QList<QueuedOperation> creates = q.select(
        c, Query(q.col(&QueuedOperation::entityType) == QStringLiteral("Customer")
                 && q.col(&QueuedOperation::operationType) == QStringLiteral("createContact")
                 && q.col(&QueuedOperation::status) != QueuedOperation::kStatusCompleted
                 && q.col(&QueuedOperation::localEntityId) < row.localId));
    for (const QueuedOperation& op : creates) {
        // A create that cannot have reached the server cannot have produced a record there either.
        if (!entity_kit::mayHaveReachedServer(op))
            continue;
        const auto made = customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::localId) == op.localEntityId));
        // Once the earlier contact has a server id its create is settled, and a copy has the type
        // that was sent, so a supplier is not held back by a customer's create.
        if (made && !made->serverId && made->type == row.type)
            return made->localId;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<qint64>> CustomerDao::unsettledCreateBefore(qint64 localId)
{
    auto work = [localId](Connection& c) -> std::optional<qint64> {
        const auto row = customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::localId) == localId));
        return row ? unsettledCreateBeforeIn(c, *row) : std::nullopt;
    };
    co_return co_await db_.run(work);
}

// Downloaded contacts newer than localId that are kept as deleted, oldest first. They are where a
// create being replayed can find that its record was booked and then removed.
QCoro::Task<QList<CustomerDbEntity>> CustomerDao::deletedCopiesAfter(qint64 localId)
{
    auto work = [localId](Connection& c) {
        const auto& t = customersTable;
        return t.select(c, Query(t.col(&CustomerDbEntity::isDeletedLocally) == true && t.col(&CustomerDbEntity::localId) > localId
                                 && t.col(&CustomerDbEntity::serverId).isNotNull())
                               .orderBy(t.col(&CustomerDbEntity::localId).asc()));
    };
    co_return co_await db_.run(work);
}

// Hides the contact from lists yet keeps the row, as its server id is needed to send the deletion.
// With needsSync set, the bulk clears pass over it until then.
QCoro::Task<int> CustomerDao::markCustomerAsDeletedLocally(qint64 localId)
{
    CustomersTableCompanion comp;
    comp.isDeletedLocally = true;
    comp.needsSync = true;
    comp.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
    co_return co_await updateCustomer(localId, comp);
}

// The marks are checked again in the delete itself, so a row that is not deleted or not yet synced
// survives and the result is 0.
QCoro::Task<int> CustomerDao::deleteSyncedDeletedCustomer(qint64 localId)
{
    auto work = [localId](Connection& c) {
        return customersTable.deleteWhere(c, customersTable.col(&CustomerDbEntity::localId) == localId &&
                                                 customersTable.col(&CustomerDbEntity::isDeletedLocally) == true &&
                                                 customersTable.col(&CustomerDbEntity::isSynced) == true);
    };
    co_return co_await db_.run(work);
}

namespace {

// A contact made here and the rows that point at it: a copy of it that a
// download stored while its create was on its way merges into it.
booked_copy::RecordLinks contactLinks()
{
    // Tells the merge which table holds the record, which rows point at it and which fields to
    // take from the copy. Another table that stores a contact's local id has to be added to the
    // references, or its rows keep pointing at the copy.
    booked_copy::RecordLinks links;
    links.table = customersTable.name();
    links.entityType = QStringLiteral("Customer");
    links.references = {{QStringLiteral("sells_table"), QStringLiteral("contact_local_id")}};
    // What the contact is (and the server's figures of it); the location it
    // was made at and the row's own marks stay.
    for (const QString& column : customersTable.columnNames()) {
        // Listed by exclusion, so a column added to the table is merged without a change here. A
        // new column that belongs to this device alone has to be named in this list.
        static const QStringList kept{QStringLiteral("local_id"),          QStringLiteral("server_id"),
                                      QStringLiteral("location_id"),       QStringLiteral("is_synced"),
                                      QStringLiteral("needs_sync"),        QStringLiteral("is_deleted_locally"),
                                      QStringLiteral("last_modified_offline")};
        if (!kept.contains(column))
            links.fields << column;
    }
    return links;
}

} // namespace

// Gives a contact made here the id the server assigned and clears its pending mark. Merging a
// possible copy and updating the row share one transaction, so sales cannot end up pointing at a
// half-merged contact.
QCoro::Task<int> CustomerDao::markCustomerAsSynced(qint64 localId, qint64 serverId)
{
    auto work = [localId, serverId](Connection& c) {
        int changed = 0;
        // server_id is unique, so a downloaded copy holding the same id has to give it up before
        // the update in this callback can succeed. Keep the update inside the callback and not
        // ahead of the call.
        booked_copy::markBooked(c, contactLinks(), localId, serverId, [&] {
            CustomersTableCompanion comp;
            comp.serverId = std::optional<qint64>(serverId);
            comp.isSynced = true;
            comp.needsSync = false;
            changed = customersTable.update(c, comp, customersTable.col(&CustomerDbEntity::localId) == localId);
        });
        return changed;
    };
    co_return co_await db_.transaction(work);
}

// Like markCustomerAsSynced, but the row also takes over the fields of the server's record. The
// sync marks are written only if serverCopy carries them.
QCoro::Task<int> CustomerDao::adoptServerCopy(qint64 localId, CustomersTableCompanion serverCopy)
{
    auto work = [localId](Connection& c, const CustomersTableCompanion& copy) {
        // Checked before anything is written, because the merge is keyed by this id.
        if (!copy.serverId.present() || !copy.serverId.value())
            throw AppException(QStringLiteral("The server's copy of contact %1 has no id.").arg(localId));
        const qint64 serverId = *copy.serverId.value();
        int changed = 0;
        booked_copy::markBooked(c, contactLinks(), localId, serverId, [&] {
            CustomersTableCompanion changes = copy;
            // An absent value leaves its column out of the update. The row thus keeps its own
            // local id, which sales refer to, and the location it was made at.
            changes.localId = Value<qint64>();
            changes.locationId = Value<std::optional<qint64>>();
            changed = customersTable.update(c, changes, customersTable.col(&CustomerDbEntity::localId) == localId);
        });
        return changed;
    };
    co_return co_await db_.transaction(work, serverCopy);
}

// Returns 0 for an empty table. Deleted rows count too, since their ids are still taken.
QCoro::Task<qint64> CustomerDao::maxLocalId()
{
    auto work = [](Connection& c) {
        qint64 highest = 0;
        const auto& t = customersTable;
        for (const CustomerDbEntity& row : t.select(c, Query().orderBy(t.col(&CustomerDbEntity::localId).desc()).limit(1)))
            highest = row.localId;
        return highest;
    };
    co_return co_await db_.run(work);
}

// Stops the contact from being sent without claiming that it was: isSynced and the server id stay
// as they are. The bulk clears may remove the row from then on.
QCoro::Task<int> CustomerDao::markCustomerNoLongerNeedsSync(qint64 localId)
{
    CustomersTableCompanion comp;
    comp.needsSync = false;
    co_return co_await updateCustomer(localId, comp);
}

// Rows whose deletion is settled with the server and which can be removed for good, for instance
// through deleteSyncedDeletedCustomer. The check for open creates runs on the same connection, so
// it judges the same state as the selection.
QCoro::Task<QList<qint64>> CustomerDao::syncedDeletedLocalIds()
{
    auto work = [](Connection& c) {
        QList<qint64> ids;
        const QList<CustomerDbEntity> rows = customersTable.select(
            c, Query(customersTable.col(&CustomerDbEntity::isDeletedLocally) == true
                     && customersTable.col(&CustomerDbEntity::isSynced) == true));
        for (const CustomerDbEntity& row : rows)
            // The copy of a create still unsettled tells its replay that it was booked.
            if (!unsettledCreateBeforeIn(c, row))
                ids.append(row.localId);
        return ids;
    };
    co_return co_await db_.run(work);
}

// For callers already holding a connection, to turn a server id into a local one within their own
// transaction. A contact marked as deleted is found as well.
std::optional<qint64> CustomerDao::localIdByServerIdIn(Connection& c, qint64 serverId)
{
    const auto row = customersTable.selectOne(c, Query(customersTable.col(&CustomerDbEntity::serverId) == serverId));
    return row ? std::optional<qint64>(row->localId) : std::nullopt;
}
