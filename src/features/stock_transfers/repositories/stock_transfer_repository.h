#pragma once

#include "features/stock_transfers/models/stock_transfer.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>

#include <functional>
#include <optional>

class StockTransferDao;
class StockTransferService;
struct StockTransferDbEntity;
struct StockTransferWithLines;

// Where the screens read and write stock transfers. Every write is local
// first: stored and queued, the sync service asked to start; lists come from
// the server while it answers (with the transfers made here and not sent
// yet, and without those deleted here), from the local table only when no
// answer comes at all (a bad answer is a failure with its reason). A
// transfer made here that the server's list already holds (its answer was
// lost) is never listed beside it: the list adopts it as that record.
class StockTransferRepository
{
public:
    struct Page {
        QList<StockTransfer> transfers;
        int lastPage = 1;
        bool offline = false;
        // The server's paging meta, and how many of `transfers` (the first)
        // are the ones stored here and not on the server yet.
        QJsonObject meta;
        qsizetype localCount = 0;
    };
    // The whole list as the screen shows it.
    struct Listing {
        QList<StockTransfer> transfers;
        bool offline = false;
        // Why the server's list did not come whole (the transfers that came are listed).
        std::optional<QString> incomplete;
    };
    static constexpr int kListPageSize = 100;
    static constexpr int kMaxListPages = 20;
    struct Input {
        qint64 fromLocationId = 0;
        qint64 toLocationId = 0;
        QString status;
        double shippingCharges = 0;
        QString additionalNotes;
        QList<StockTransferLineItem> products;
        std::optional<QString> refNo;
    };

    // The product's and variation's names of each variation (by its server
    // id) that the catalogue stored here knows; the others are left out.
    using LineNames = std::function<QCoro::Task<QHash<qint64, std::pair<QString, QString>>>(QList<qint64> variationIds)>;

    StockTransferRepository(StockTransferService& service, StockTransferDao& dao, std::function<bool()> isConnected,
                            std::function<void()> startSync, std::function<qint64()> userId, LineNames lineNames = {});

    // One page: the server's while it answers (a bad answer fails with its
    // reason); the transfers stored here only when no answer came.
    QCoro::Task<Page> getStockTransfers(int page, QString search = {});
    // Every page of the server's list, a page that repeats what came before
    // left out and the download ended there (a server that does not page).
    QCoro::Task<Listing> getAllStockTransfers();
    QCoro::Task<StockTransfer> getStockTransferDetails(qint64 id);
    // Answers the message to show.
    QCoro::Task<QString> createStockTransfer(Input input);
    // Keeps the transfer's transaction date.
    QCoro::Task<QString> updateStockTransfer(StockTransfer transfer, Input input);
    // What a delete did: the transfer was only here (its create never sent)
    // and is gone, or it is marked deleted and its deletion queued.
    enum class Deleted { removedHere, queuedForServer };
    QCoro::Task<Deleted> deleteStockTransfer(StockTransfer transfer);

    static StockTransfer fromRow(const StockTransferDbEntity& row);

private:
    QCoro::Task<qint64> localIdFor(StockTransfer transfer);

    StockTransferService& service_;
    StockTransferDao& dao_;
    std::function<bool()> isConnected_;
    std::function<void()> startSync_;
    std::function<qint64()> userId_;
    LineNames lineNames_;
};
