#include "features/reports/repositories/report_repository.h"

#include "core/logging/logger.h"

namespace {
// Awaits `task`; a failure is logged with `what` and passed on unchanged.
template <class T>
QCoro::Task<T> loggedReport(QCoro::Task<T> task, QString what)
{
    try {
        co_return co_await std::move(task);
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("[ReportRepo] Error fetching ") + what + QStringLiteral(": ")
                       + QString::fromUtf8(error.what()));
        throw;
    }
}
} // namespace

QCoro::Task<ReportAnswer<ProfitLossReportData>> ReportRepository::fetchProfitLossReport(QDateTime startDate, QDateTime endDate,
                                                                                        std::optional<int> locationId) const
{
    co_return co_await service_.getProfitLossReport(startDate, endDate, locationId);
}

QCoro::Task<ReportAnswer<QList<BusinessLocation>>> ReportRepository::getStockAdjustmentReportFilters() const
{
    co_return co_await loggedReport(service_.getStockAdjustmentReportFilters(), QStringLiteral("Stock Adjustment Report Filters"));
}

QCoro::Task<ReportAnswer<StockAdjustmentReportData>> ReportRepository::getStockAdjustmentReport(ReportApiFilters f) const
{
    co_return co_await loggedReport(service_.getStockAdjustmentReport(f.startDate, f.endDate, f.locationId),
                                    QStringLiteral("Stock Adjustment Report"));
}

QCoro::Task<ReportAnswer<ExpenseReportFiltersData>> ReportRepository::getExpenseReportFilters() const
{
    co_return co_await loggedReport(service_.getExpenseReportFilters(), QStringLiteral("Expense Report Filters"));
}

QCoro::Task<ExpenseReportPage> ReportRepository::getExpenseReport(ExpenseReportPageKey key) const
{
    logger().info(QStringLiteral("[ReportRepo] Fetching Expense Report. Page: %1").arg(key.page));
    co_return co_await loggedReport(service_.getExpenseReport(key), QStringLiteral("Expense Report"));
}

QCoro::Task<ReportAnswer<QList<TrendingProduct>>> ReportRepository::getTrendingProducts(TrendingProductsQuery query) const
{
    co_return co_await loggedReport(service_.getTrendingProducts(query), QStringLiteral("Trending Products"));
}

QCoro::Task<QList<BusinessLocation>> ReportRepository::getBusinessLocations() const
{
    co_return co_await service_.getBusinessLocations();
}
