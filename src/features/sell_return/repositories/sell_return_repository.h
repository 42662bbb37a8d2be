#pragma once

#include "core/json/paginated_response.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sell_return/models/sell_return_list_item.h"

#include <QCoroTask>

#include <functional>
#include <QDateTime>
#include <QJsonObject>

#include <optional>

class CustomerDao;
class LocationDao;
class ProductDao;
class SellDao;
class SellPaymentLineDao;
class SellRepository;
class SellReturnDao;
class SellReturnService;

// What the server says of the business's return password.
struct SellReturnLockAnswer {
    // The server answered that no lock is set.
    bool noLock = false;
    // The lock's data; none (with noLock false) when it could not be read.
    std::optional<QJsonObject> lock;
};

// Chooses, for the sales returns, between the server and the local sales
// tables (returns are rows of type "sell_return" there). Online is fixed when
// the repository is built; its provider builds a new one on each change of
// connectivity.
class SellReturnRepository
{
public:
    static constexpr int kPageSize = 25;
    static constexpr int kCachePageSize = 100;

    SellReturnRepository(SellReturnService& service, SellDao& sells, SellPaymentLineDao& payments, CustomerDao& customers,
                         ProductDao& products, LocationDao& locations, SellReturnDao& returns, SellRepository& sales,
                         std::function<bool()> online);

    // Asked at each call, not fixed when the repository was built.
    bool isOnline() const { return online_ && online_(); }

    // The server's first page of 25, else (offline or on any failure) the local list.
    QCoro::Task<PaginatedResponse<SellReturnListItem>> getPaginatedSellReturns();
    // A positive id is a server id, zero or below a negated local id. The
    // server's answer is returned even when storing its copy fails.
    QCoro::Task<std::optional<SellDetailsModel>> getSellReturnDetails(qint64 id);
    // The newest 100 returns of the server stored here (those whose customer
    // is stored). Never fails.
    QCoro::Task<void> cacheRecentSellReturns();

    // Server first. Saved here and queued only when the server cannot be
    // reached (no connection, a lost answer, time-outs, 5xx) or accepted it
    // with an answer we cannot read; a refusal on the merits reaches the
    // caller and nothing is saved. The request gets its transaction date here,
    // so that a replay can recognise a return the server already made.
    QCoro::Task<SellDetailsModel> createSellReturn(QJsonObject request, SellDetailsModel sale);

    // The local save with its queued operation, one transaction. Exposed for
    // tests; createSellReturn decides when it runs.
    QCoro::Task<SellDetailsModel> createSellReturnOfflineAndQueue(QJsonObject request, SellDetailsModel sale);

    // The return lock, from the server or its saved answer. Never fails: a
    // lock that cannot be read is logged and answered as such.
    QCoro::Task<SellReturnLockAnswer> getSellReturnLock();
    // The server's check of the return password; none when it could not be
    // asked (logged), so that the caller matches the lock's hash instead.
    QCoro::Task<std::optional<bool>> checkSellReturnPasswordOnServer(QString password);

    // The text form of a transaction date in requests ("yyyy-MM-dd HH:mm:ss", local time).
    static QString requestDateText(const QDateTime& moment);
    // Discount of a local return: a "percentage" is a share of the subtotal;
    // either is capped at the subtotal.
    static double discountOf(double subtotal, double amount, const QString& type);

private:
    QCoro::Task<PaginatedResponse<SellReturnListItem>> getSellReturnsFromLocalDb();

    SellReturnService& service_;
    SellDao& sells_;
    SellPaymentLineDao& payments_;
    CustomerDao& customers_;
    ProductDao& products_;
    LocationDao& locations_;
    SellReturnDao& returns_;
    SellRepository& sales_;
    std::function<bool()> online_;
};
