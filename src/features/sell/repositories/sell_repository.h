#pragma once

#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "features/sell/models/sales_list_item.h"
#include "features/sell/models/sell.h"
#include "features/sell/models/sell_details_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppDatabase;
class CustomerDao;
class ProductDao;
class QueuedOperationDao;
class SellService;

// One page of a sales list: the rows and the paging facts (the server's own
// "meta" online; "current_page", "last_page", "total" and "per_page" offline).
struct SellsPage {
    QList<SalesListItem> data;
    QJsonObject meta;
    // Read from the sales kept on this computer (offline, or the server's
    // read failed), not the server's list.
    bool fromLocalStore = false;
};

struct SellsPageQuery {
    int page = 1;
    std::optional<QString> contactId;
    std::optional<qint64> locationId;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> searchTerm;
    std::optional<QString> paymentStatus;
    QString status = QStringLiteral("final");
};

// A residual that was paid on the server: what was recorded, and the sale as
// the server now has it.
struct SettledResidual {
    double amount = 0.0;
    QString method;
    SellDetailsModel details;
    // What the cashier is told.
    QString notice;
};

class SellRepository;

// What the repository takes from the rest of the application, filled by its
// provider; tests give their own.
struct SellRepositoryContext {
    // Location id -> name, for the local lists.
    std::function<QCoro::Task<QHash<qint64, QString>>()> locationNames;
    // Asks the sync service for a pass (not forced), without waiting.
    std::function<void()> requestSync;
    // The business currency's number of decimals (2 when unknown).
    std::function<int()> currencyPrecision;
    // Whether the signed-in user holds the permission (admins hold all).
    std::function<bool(const QString&)> hasPermission;
    // Draws the receipt of a sale locally (the receipts feature fills it).
    std::function<QCoro::Task<QByteArray>(SellRepository&, qint64 saleId, QString pageType)> receiptDocument;
};

// Chooses, for every sales operation, between the server and the local
// sales tables. Online is fixed when the repository is built; its provider
// builds a new one on each change of connectivity.
class SellRepository
{
public:
    static constexpr int kPageSize = 25;

    SellRepository(SellService& service, SellDao& sells, SellPaymentLineDao& payments, QueuedOperationDao& queue,
                   CustomerDao& customers, ProductDao& products, AppDatabase& db, std::function<bool()> online,
                   SellRepositoryContext context);

    // Asked at each call, not fixed when the repository was built.
    bool isOnline() const { return online_ && online_(); }

    // --- lists and details --------------------------------------------------
    QCoro::Task<SellsPage> getSells(SellsPageQuery query);
    QCoro::Task<SellsPage> getDrafts(int page);
    QCoro::Task<SellsPage> getQuotations(int page);
    // The server's copy online (stored locally when its customer is stored),
    // else the local copy; none when neither can be had.
    QCoro::Task<std::optional<SellDetailsModel>> getSellDetails(qint64 id);
    // The local copy of a sale (id: server id, or negated local id).
    QCoro::Task<std::optional<SellDetailsModel>> getLocalSellDetails(qint64 id);
    // Stores recent server sales in one transaction. Rows with unsent changes
    // or deleted here are left alone; stored copies keep their local ids.
    QCoro::Task<void> batchUpsertSells(QList<Sell> sells);
    // A complete download of the recent sales: stores them and drops, in the
    // same transaction, the synced copies of sales it does not hold (see
    // SellDao::deleteSyncedSellsNotInIn). `downloadedIds` adds the ids of
    // entries that could not be read, whose copies stay. Answers how many went.
    QCoro::Task<int> replaceSyncedSells(QList<Sell> sells, QSet<qint64> downloadedIds = {});
    // Stores a server copy of a sale when its customer is stored locally;
    // answers whether it did. `overwriteUnsent`: the answer to our own replay.
    QCoro::Task<bool> storeServerCopy(SellDetailsModel details, bool overwriteUnsent = false);

    // --- deletion, payments, receipt --------------------------------------
    // A local-only sale goes at once; a server sale is deleted online, or,
    // when the server cannot be reached, hidden here and its deletion queued.
    // A refusal of the server reaches the caller.
    QCoro::Task<void> deleteSell(qint64 id);
    // A sale of a sales list, whether this computer keeps a copy or not: the
    // server hears of it once, through deleteSell when a copy is kept here
    // (a local id, or a server id with a stored row), else straight from the
    // sales service. A refusal reaches the caller.
    QCoro::Task<void> deleteListedSell(qint64 id);
    // The invoice page the local copy of a server sale knows; none without a
    // copy or a page.
    QCoro::Task<std::optional<QString>> storedInvoiceUrl(qint64 serverId);
    // Removes a sale the server never had, with its queued operations. Needs
    // the right to delete sales; a completed sale is logged with its number and total.
    QCoro::Task<void> deleteLocalSellAndQueueEntry(qint64 localId);
    QCoro::Task<void> pushSellDeleteToServer(qint64 serverId);
    // Sends an edited sale; stores the server's copy when its customer is stored.
    QCoro::Task<SellDetailsModel> pushSellUpdateToServer(qint64 serverId, QJsonObject payload);
    QCoro::Task<SellDetailsModel> addPayment(qint64 id, QJsonObject payment);
    // Pays the rounding difference of a fully tendered sale that the server
    // does not show as paid. Only a difference within the business currency's
    // precision that the tendered money covers is paid; anything else is left.
    QCoro::Task<std::optional<SettledResidual>> settleFullPaymentResidual(qint64 id, QJsonArray tendered, double total);
    QCoro::Task<QByteArray> generateInvoiceDocument(qint64 id, QString pageType = QStringLiteral("roll80"));

    // --- conversions -----------------------------------------------------------
    static SalesListItem listItemOf(const Sell& sell);
    static SellDetailsModel detailsOf(const SellWithLinesAndCustomer& record,
                                      const QList<SellPaymentLineDbEntity>& payments,
                                      const QHash<qint64, Product>& products,
                                      const QHash<qint64, VariationDetail>& variations);

private:
    QCoro::Task<std::optional<SellDetailsModel>> readSellDetails(qint64 id);
    // Fills a missing customer and location from the local tables.
    QCoro::Task<SellDetailsModel> withParties(SellDetailsModel details);
    QCoro::Task<SellsPage> getSellsFromLocalDb(SellsPageQuery query);
    QCoro::Task<std::optional<SellDetailsModel>> getSellDetailsOffline(qint64 id);
    QCoro::Task<void> queueDeleteOperation(qint64 localId, qint64 serverId);

    SellService& service_;
    SellDao& sells_;
    SellPaymentLineDao& payments_;
    QueuedOperationDao& queue_;
    CustomerDao& customers_;
    ProductDao& products_;
    AppDatabase& db_;
    std::function<bool()> online_;
    SellRepositoryContext context_;
};
