#pragma once

#include "features/stock_adjustments/models/stock_adjustment.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class StockAdjustmentDao;
class StockAdjustmentService;
struct StockAdjustmentWithLines;

// Where the screens read and write stock adjustments. Lists come from the
// local store, which a download from the server refreshes as a whole; new
// adjustments are stored and queued (offline first, online too); a deletion
// goes to the server at once when it can and is queued otherwise.
class StockAdjustmentRepository
{
public:
    StockAdjustmentRepository(StockAdjustmentService& service, StockAdjustmentDao& dao, std::function<bool()> isConnected,
                              std::function<void()> startSync);

    static constexpr int kPageSize = 100;
    // Past it the download is taken for a server that never ends its list.
    static constexpr int kMaxPages = 200;

    // Every page of 100, then the local copy replaced in one go. A failure on
    // any page, and a list that did not come whole (a server repeating its
    // pages, the bound of pages), leave the store as it was; rethrown. An adjustment made here
    // whose create reached the server but whose answer was lost is the listed
    // record it matches (as its replay would find it): it takes that record's
    // id, so that the list never shows it twice.
    QCoro::Task<void> downloadAll();
    // The same, logged instead of failing: readers go on with the store.
    QCoro::Task<void> syncAndCacheAdjustments();
    QCoro::Task<QList<StockAdjustment>> getCachedAdjustments();

    // Stored with the current time and the lines' sum as its total, queued,
    // and a sync asked for. Answers the adjustment as the lists show it.
    QCoro::Task<StockAdjustment> createStockAdjustment(qint64 locationId, QString adjustmentType,
                                                       QList<AdjustmentLineItem> products,
                                                       std::optional<QString> additionalNotes,
                                                       double totalAmountRecovered = 0);
    QCoro::Task<void> deleteStockAdjustment(StockAdjustment adjustment);

    // A negative id is a local-only adjustment, read from the store; any other
    // is the server's (read from the store when the server cannot answer).
    QCoro::Task<StockAdjustment> getAdjustmentDetails(qint64 id);

    static StockAdjustment toModel(const StockAdjustmentWithLines& row);

private:
    StockAdjustmentService& service_;
    StockAdjustmentDao& dao_;
    std::function<bool()> isConnected_;
    std::function<void()> startSync_;
};
