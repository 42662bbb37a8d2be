#pragma once

// The answers and filters of the reports the client draws itself: profit and
// loss, stock adjustments, trending products and expenses. The answers are
// read strictly (a value of the wrong JSON type fails the whole answer), the
// filters are plain values the screens replace.

#include "core/online_resource/online_record.h"
#include "core/online_resource/online_service.h"
#include "features/brands/models/brand.h"
#include "features/business_locations/models/business_location.h"
#include "features/categories/models/category.h"
#include "features/units/models/unit.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

// ---- profit and loss --------------------------------------------------------

// An extra line a server module adds to the report.
#define PROFIT_LOSS_MODULE_DATA_FIELDS(F)                                                                              \
    F(value, std::optional<double>)                                                                                    \
    F(label, std::optional<QString>)                                                                                   \
    F(addToNetProfit, std::optional<bool>)

struct ProfitLossModuleData {
    ONLINE_RECORD(ProfitLossModuleData, PROFIT_LOSS_MODULE_DATA_FIELDS)
};
size_t qHash(const ProfitLossModuleData& r, size_t seed = 0);

#define PROFIT_LOSS_REPORT_DATA_FIELDS(F)                                                                              \
    F(totalPurchaseShippingCharge, std::optional<double>)                                                              \
    F(totalSellShippingCharge, std::optional<double>)                                                                  \
    F(totalTransferShippingCharges, std::optional<double>)                                                             \
    F(openingStock, std::optional<double>)                                                                             \
    F(closingStock, std::optional<double>)                                                                             \
    F(totalPurchase, std::optional<double>)                                                                            \
    F(totalPurchaseDiscount, std::optional<double>)                                                                    \
    F(totalPurchaseReturn, std::optional<double>)                                                                      \
    F(totalSell, std::optional<double>)                                                                                \
    F(totalSellDiscount, std::optional<double>)                                                                        \
    F(totalSellReturn, std::optional<double>)                                                                          \
    F(totalSellRoundOff, std::optional<double>)                                                                        \
    F(totalExpense, std::optional<double>)                                                                             \
    F(totalAdjustment, std::optional<double>)                                                                          \
    F(totalRecovered, std::optional<double>)                                                                           \
    F(totalRewardAmount, std::optional<double>)                                                                        \
    F(leftSideModuleData, std::optional<QList<ProfitLossModuleData>>)                                                  \
    F(rightSideModuleData, std::optional<QList<ProfitLossModuleData>>)                                                 \
    F(netProfit, std::optional<double>)                                                                                \
    F(grossProfit, std::optional<double>)                                                                              \
    F(totalSellBySubtype, std::optional<QJsonArray>)

// The figures of one range and location; every field may be absent.
struct ProfitLossReportData {
    ONLINE_RECORD(ProfitLossReportData, PROFIT_LOSS_REPORT_DATA_FIELDS)

    // The module lines that take part in the net profit, in the server's order.
    QList<ProfitLossModuleData> shownModuleLines() const;
};
size_t qHash(const ProfitLossReportData& r, size_t seed = 0);

// The range and location of the profit and loss report.
#define PROFIT_LOSS_FILTER_FIELDS(F)                                                                                   \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, QDateTime)                                                                                            \
    F(endDate, QDateTime)

struct ProfitLossFilter {
    ONLINE_VALUE(ProfitLossFilter, PROFIT_LOSS_FILTER_FIELDS)

    // The current month of `today`: its first day to its last, both at 00:00.
    static ProfitLossFilter currentMonth(const QDate& today = QDate::currentDate());
};
size_t qHash(const ProfitLossFilter& r, size_t seed = 0);

// ---- stock adjustments --------------------------------------------------------

// Five required numbers.
#define STOCK_ADJUSTMENT_REPORT_DATA_FIELDS(F)                                                                         \
    F(totalAdjustmentAmount, double)                                                                                   \
    F(totalAmountRecovered, double)                                                                                    \
    F(totalNormalAdjustment, double)                                                                                   \
    F(totalAbnormalAdjustment, double)                                                                                 \
    F(netAdjustmentAmount, double)

struct StockAdjustmentReportData {
    ONLINE_RECORD(StockAdjustmentReportData, STOCK_ADJUSTMENT_REPORT_DATA_FIELDS)
};
size_t qHash(const StockAdjustmentReportData& r, size_t seed = 0);

// ---- trending products --------------------------------------------------------

#define TRENDING_PRODUCT_FIELDS(F)                                                                                     \
    F(productNameToDisplay, std::optional<QString>)                                                                    \
    F(totalUnitSold, std::optional<double>)                                                                            \
    F(unitShortName, std::optional<QString>)                                                                           \
    F(productId, std::optional<int>)

struct TrendingProduct {
    ONLINE_RECORD(TrendingProduct, TRENDING_PRODUCT_FIELDS)
};
size_t qHash(const TrendingProduct& r, size_t seed = 0);

// ---- expenses ----------------------------------------------------------------

namespace reports {
// The expense report's own category: what its filters offer.
#define REPORT_EXPENSE_CATEGORY_FIELDS(F)                                                                              \
    F(id, int)                                                                                                         \
    F(name, QString)                                                                                                   \
    F(parentId, std::optional<int>)

struct ExpenseCategory {
    ONLINE_RECORD(ExpenseCategory, REPORT_EXPENSE_CATEGORY_FIELDS)
};
size_t qHash(const ExpenseCategory& r, size_t seed = 0);
} // namespace reports

// The choices the expense report offers.
struct ExpenseReportFiltersData {
    QList<BusinessLocation> businessLocations;
    QList<reports::ExpenseCategory> expenseCategories;

    // "business_locations" read leniently (an entry without a usable id, such
    // as the one for all locations, or one that cannot be read, is skipped);
    // "expense_categories" is required. Throws on a missing or mistyped list.
    static ExpenseReportFiltersData fromJson(const QJsonObject& data);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const ExpenseReportFiltersData&) const = default;
};

// The id of a filter answer's location entry: a JSON integer or a text that
// reads as one; none for anything else (the entry for all locations).
std::optional<int> reportLocationId(const QJsonValue& id);

// A whole location answer element read with the camelCase keys of the model.
BusinessLocation reportLocationFromJson(const QJsonObject& element);

#define EXPENSE_REPORT_ITEM_FIELDS(F)                                                                                  \
    F(id, int)                                                                                                         \
    F(transactionDate, QDateTime)                                                                                      \
    F(refNo, std::optional<QString>)                                                                                   \
    F(finalTotal, double)                                                                                              \
    F(expenseCategoryId, std::optional<int>)                                                                           \
    F(expenseCategory, std::optional<reports::ExpenseCategory>)                                                        \
    F(locationId, std::optional<int>)                                                                                  \
    F(location, std::optional<BusinessLocation>)                                                                       \
    F(additionalNotes, std::optional<QString>)                                                                         \
    F(paymentStatus, std::optional<QString>)

struct ExpenseReportItem {
    ONLINE_RECORD(ExpenseReportItem, EXPENSE_REPORT_ITEM_FIELDS)
};
size_t qHash(const ExpenseReportItem& r, size_t seed = 0);

// ---- filters -----------------------------------------------------------------

// "yyyy-MM-dd" in the default formatting locale, whatever the language.
QString reportDay(const QDateTime& moment);

// The query key of a report filtered by dates and location.
struct ReportApiFilters {
    QString startDate;
    QString endDate;
    std::optional<int> locationId;
    bool operator==(const ReportApiFilters&) const = default;
};

// The date range and location of a report; none means all locations.
struct ReportFilterState {
    QDateTime startDate;
    QDateTime endDate;
    std::optional<BusinessLocation> selectedLocation;
    QList<BusinessLocation> availableLocations;

    // Today at 00:00 to now.
    static ReportFilterState initial(const QDateTime& now = QDateTime::currentDateTime());
    ReportApiFilters toApiFilters() const;
};

// The expense report's page key.
struct ExpenseReportPageKey {
    std::optional<int> categoryId;
    QString endDate;
    std::optional<int> locationId;
    int page = 1;
    QString startDate;
    bool operator==(const ExpenseReportPageKey&) const = default;
};

struct ExpenseReportFilterState : ReportFilterState {
    std::optional<reports::ExpenseCategory> selectedExpenseCategory;
    QList<reports::ExpenseCategory> availableExpenseCategories;

    static ExpenseReportFilterState initial(const QDateTime& now = QDateTime::currentDateTime());
    ExpenseReportPageKey pageKey(int page) const;
};

// The filters of the trending products report.
struct TrendingProductsFilterState {
    static constexpr int kDefaultLimit = 10;
    static constexpr int kMinLimit = 1;
    static constexpr int kMaxLimit = 100;

    QDateTime startDate;
    QDateTime endDate;
    std::optional<BusinessLocation> selectedLocation;
    std::optional<Category> selectedCategory;
    std::optional<Brand> selectedBrand;
    std::optional<Unit> selectedUnit;
    int limit = kDefaultLimit;
    QList<BusinessLocation> availableLocations;
    QList<Category> availableCategories;
    QList<Brand> availableBrands;
    QList<Unit> availableUnits;

    static TrendingProductsFilterState initial(const QDateTime& now = QDateTime::currentDateTime());
    // A limit brought into 1 to 100.
    static int clampedLimit(int limit);
    QString toString() const;
};

// The trending report's query values of a filter state.
struct TrendingProductsQuery {
    QString startDate{};
    QString endDate{};
    std::optional<int> locationId{};
    std::optional<int> categoryId{};
    std::optional<int> brandId{};
    std::optional<int> unitId{};
    int limit = TrendingProductsFilterState::kDefaultLimit;

    static TrendingProductsQuery of(const TrendingProductsFilterState& state);
    bool operator==(const TrendingProductsQuery&) const = default;
};

// What a report answer holds, and whether it came from the offline read cache.
template <class T>
struct ReportAnswer {
    T data;
    OnlineCopy copy;
    bool operator==(const ReportAnswer& o) const
    {
        return data == o.data && copy.savedAt == o.copy.savedAt && copy.approximate == o.copy.approximate;
    }
};

// A page of the expense report: its rows, the answer's "links" and "meta".
struct ExpenseReportPage : OnlinePage<ExpenseReportItem> {
    bool operator==(const ExpenseReportPage& o) const
    {
        return data == o.data && links == o.links && meta == o.meta && copy.savedAt == o.copy.savedAt
               && copy.approximate == o.copy.approximate;
    }
};
