#pragma once

#include "core/database/app_database.h"
#include "features/contacts/database/customers_table.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Connection;

// Queries and writes of "customers_table". Every contact the client knows
// offline is a row here; rows marked deleted locally stay (hidden from lists
// and counts) until the server has confirmed the deletion.
class CustomerDao
{
public:
    explicit CustomerDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<CustomerDbEntity>> getCustomerByLocalId(qint64 localId);
    QCoro::Task<std::optional<CustomerDbEntity>> getCustomerByServerId(qint64 serverId);
    // An empty list answers at once without a query.
    QCoro::Task<QList<CustomerDbEntity>> getCustomersByIds(QList<qint64> localIds);
    // Rows not deleted locally; a type also admits "both"; every word of the
    // search must match a name column, the code or the mobile (digits alone
    // also against the mobile without blanks). limit -1: all rows, no offset.
    QCoro::Task<QList<CustomerDbEntity>> getAllCustomers(int limit, int offset = 0,
                                                         std::optional<QString> searchTerm = std::nullopt,
                                                         std::optional<QString> type = std::nullopt);
    QCoro::Task<int> getCustomerCount(std::optional<QString> type = std::nullopt);
    QCoro::Task<int> countSyncedContacts();

    // One transaction; a row with the companion's server id is updated in
    // place (its local id and location id stay), else a row is inserted. A
    // failing companion is logged and skipped.
    QCoro::Task<void> upsertCustomers(QList<CustomersTableCompanion> companions);
    QCoro::Task<qint64> insertCustomer(CustomersTableCompanion companion);
    // Rows changed.
    QCoro::Task<int> updateCustomer(qint64 localId, CustomersTableCompanion companion);
    QCoro::Task<int> deleteCustomer(qint64 localId);
    // Every row, whatever its flags (signing in to another business).
    QCoro::Task<void> clearAllCustomers();
    // Rows without a pending change, except those in `keep` and those that a
    // sale not yet on the server points to. Rows deleted.
    QCoro::Task<int> clearCustomersKeepingUnsent(QSet<qint64> keep);
    // After a complete download: rows without a pending change whose server id
    // the server no longer lists, again sparing what unsynced sales point to.
    // A row that may be the copy of a create still unsettled (see
    // unsettledCreateBefore) is kept deleted, so that the create's replay
    // knows its record was booked and deleted since.
    QCoro::Task<int> deleteCustomersMissingFrom(QSet<qint64> serverIds, QSet<qint64> keep);
    // Leads are the server's records only: rows of type "lead", and rows of
    // `serverIds` (contacts the server now has as leads), go unless a change
    // of theirs still waits or an unsynced sale points to them. Their pages
    // are zeroed as they are freed, so that no mobile number lingers in the
    // file. Rows deleted.
    QCoro::Task<int> deleteStoredLeads(QSet<qint64> serverIds = {});
    // The same on the worker (the open step that drops what an older run kept).
    static int deleteStoredLeadsIn(Connection& c, const QSet<qint64>& serverIds);
    QCoro::Task<int> markCustomerAsDeletedLocally(qint64 localId);
    // A contact made here whose create may have reached the server with its
    // answer lost (its create still open) and that was made before the
    // downloaded row `localId`, of its type: that row may be the server's
    // copy of the very record. Answers the contact's local id.
    QCoro::Task<std::optional<qint64>> unsettledCreateBefore(qint64 localId);
    static std::optional<qint64> unsettledCreateBeforeIn(Connection& c, const CustomerDbEntity& row);
    // The rows with a server id deleted here or on the server and kept (see
    // deleteCustomersMissingFrom) that were stored after the row `localId`.
    QCoro::Task<QList<CustomerDbEntity>> deletedCopiesAfter(qint64 localId);
    QCoro::Task<int> deleteSyncedDeletedCustomer(qint64 localId);
    // Local ids of rows marked deleted here whose deletion the server has,
    // but for those that may be the copy of a create still unsettled.
    QCoro::Task<QList<qint64>> syncedDeletedLocalIds();
    // A replayed create: the server's id, synced. A copy of the contact that a
    // download stored meanwhile as a row of its own merges into this row (see
    // booked_copy::markBooked): the sales that point at it and its queued
    // changes follow. Rows changed.
    QCoro::Task<int> markCustomerAsSynced(qint64 localId, qint64 serverId);
    QCoro::Task<int> markCustomerNoLongerNeedsSync(qint64 localId);
    // A contact made here found on the server (its create's answer was lost):
    // the row of `localId` takes the server's copy (its server id among it)
    // and keeps its local id, which sales made meanwhile point to. A copy of
    // it that a download stored meanwhile merges into it as above. Rows changed.
    QCoro::Task<int> adoptServerCopy(qint64 localId, CustomersTableCompanion serverCopy);
    // The highest local id so far (0 for an empty table): rows above it were
    // stored after the call.
    QCoro::Task<qint64> maxLocalId();

    // The local ids of contacts that sales not yet on the server point to (runs on the worker).
    static QSet<qint64> contactsOfUnsyncedSales(Connection& c);
    // The local id of the row with that server id (runs on the worker).
    static std::optional<qint64> localIdByServerIdIn(Connection& c, qint64 serverId);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
