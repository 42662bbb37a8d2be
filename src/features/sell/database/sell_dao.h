#pragma once

#include "core/database/app_database.h"
#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sell_payment_lines_table.h"
#include "features/sell/database/sell_with_lines_and_customer.h"
#include "features/sell/database/sells_table.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Connection;

// The optional filters of the local sales lists.
struct SellListFilter {
    // "quotation": drafts marked as quotations; any other status: that status,
    // quotations left out.
    std::optional<QString> status;
    std::optional<qint64> contactLocalId;
    std::optional<QString> paymentStatus; // empty: no condition
    std::optional<QDateTime> startDate;   // from this moment on
    std::optional<QDateTime> endDate;     // up to 23:59:59 local time of its day
};

// Queries and multi-row writes over the local sales and their lines. Every
// write of more than one statement is one transaction. A sale is named by its
// `local_id` here; the negated-id convention belongs to the callers.
class SellDao
{
public:
    static constexpr int kPageSize = 25;

    explicit SellDao(AppDatabase& db) : db_(db) {}

    // A page of 25 rows, newest first; `search` matches the invoice number or
    // the customer's name anywhere in the text.
    QCoro::Task<QList<SellDbEntity>> getSells(std::optional<qint64> locationId, int offset,
                                              std::optional<QString> search, QString type,
                                              SellListFilter filter = {});
    QCoro::Task<int> countSells(std::optional<qint64> locationId, std::optional<QString> search, QString type,
                                SellListFilter filter = {});
    // Sales (type "sell") still waiting to be sent and not deleted here, newest first.
    QCoro::Task<QList<SellDbEntity>> getUnsyncedSellsOnly();
    QCoro::Task<std::optional<SellDbEntity>> getSellByServerId(qint64 serverId);
    QCoro::Task<std::optional<SellDbEntity>> getSellByLocalId(qint64 localId);
    QCoro::Task<std::optional<SellWithLinesAndCustomer>> getSellWithLinesByServerId(qint64 serverId);
    QCoro::Task<std::optional<SellWithLinesAndCustomer>> getSellWithLinesByLocalId(qint64 localId);

    // A new sale and its lines in one transaction; answers its local id.
    QCoro::Task<qint64> insertSellWithLines(SellsTableCompanion sell, QList<SellLinesTableCompanion> lines);
    QCoro::Task<qint64> insertSellReturnWithLines(SellsTableCompanion sell, QList<SellLinesTableCompanion> lines);
    // A sale made here, its lines and its payments in one transaction (the
    // offline sale); answers its local id.
    QCoro::Task<qint64> insertSellWithLinesAndPayments(SellsTableCompanion sell, QList<SellLinesTableCompanion> lines,
                                                       QList<SellPaymentLinesTableCompanion> payments);

    // What a server copy did to the local store.
    struct UpsertResult {
        enum Kind { Inserted, Updated, KeptLocalChange } kind = Inserted;
        qint64 localId = 0;
    };
    // Stores a server copy: the row with the companion's server id is updated
    // in place (its local id kept), else a row is inserted; its lines are
    // replaced by `lines`. A stored row with an unsent edit or deletion is
    // left as it is unless `overwriteUnsent` (the answer to our own replay).
    QCoro::Task<UpsertResult> upsertSellWithLines(SellsTableCompanion sell, QList<SellLinesTableCompanion> lines,
                                                  bool overwriteUnsent = false);

    QCoro::Task<void> deleteSellsAndRelatedDataByServerIds(QList<qint64> serverIds);
    // Rows without unsent changes, with their lines and payments.
    QCoro::Task<void> clearAllSellsAndLines();
    QCoro::Task<int> markSellAsDeletedLocally(qint64 localId);
    QCoro::Task<int> deleteSyncedDeletedSell(qint64 localId);
    // Local ids of rows marked deleted here whose deletion the server has.
    QCoro::Task<QList<qint64>> syncedDeletedLocalIds();
    // The queued "Sell" operations of the sale, then the sale row with its lines and payments.
    QCoro::Task<void> deleteLocalSellAndQueueEntry(qint64 localId);

    // The same writes on the worker's connection, for callers that combine
    // them in a transaction of their own.
    static qint64 insertSellWithLinesIn(Connection& c, const SellsTableCompanion& sell,
                                        const QList<SellLinesTableCompanion>& lines);
    static UpsertResult upsertSellWithLinesIn(Connection& c, const SellsTableCompanion& sell,
                                              const QList<SellLinesTableCompanion>& lines, bool overwriteUnsent);
    // The sale rows with these local ids, with their lines and payments: a
    // sale never goes without them, so that no line or payment is left
    // pointing at a row that is gone. Answers how many sale rows went.
    static int deleteSellRowsIn(Connection& c, const QList<qint64>& localIds);
    // With their lines and payments. `sparedLocalId` (when not 0) is never
    // deleted, whatever server id it holds.
    static void deleteSellsByServerIdsIn(Connection& c, const QList<qint64>& serverIds, bool spareUnsent,
                                         qint64 sparedLocalId = 0);
    // Drops the server copies of sales (type "sell") that a complete download
    // no longer holds, with their lines and payments: rows whose server id is
    // not in `downloaded`. Rows with an unsent edit or deletion, rows the
    // server never had and rows with an open queued operation stay. Answers
    // how many sales went.
    static int deleteSyncedSellsNotInIn(Connection& c, const QSet<qint64>& downloaded);
    static std::optional<SellDbEntity> sellByLocalIdIn(Connection& c, qint64 localId);
    static std::optional<SellDbEntity> sellByServerIdIn(Connection& c, qint64 serverId);
    static QList<SellLineDbEntity> linesOfSellIn(Connection& c, qint64 localSellId);
    // The companion's fields on the sale row; rows changed.
    static int updateSellIn(Connection& c, qint64 localId, const SellsTableCompanion& changes);
    // Marked deleted here and waiting to be sent; rows changed.
    static int markSellAsDeletedLocallyIn(Connection& c, qint64 localId);
    // The sale's lines become `lines`.
    static void replaceLinesIn(Connection& c, qint64 localSellId, const QList<SellLinesTableCompanion>& lines);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};
