#pragma once

#include "features/reports/service/report_service.h"

// Forwards each report to the service; every report but profit and loss logs
// its failure under "[ReportRepo]" and passes it on unchanged.
class ReportRepository
{
public:
    explicit ReportRepository(const ReportService& service) : service_(service) {}

    QCoro::Task<ReportAnswer<ProfitLossReportData>> fetchProfitLossReport(QDateTime startDate, QDateTime endDate,
                                                                          std::optional<int> locationId) const;
    QCoro::Task<ReportAnswer<QList<BusinessLocation>>> getStockAdjustmentReportFilters() const;
    QCoro::Task<ReportAnswer<StockAdjustmentReportData>> getStockAdjustmentReport(ReportApiFilters filters) const;
    QCoro::Task<ReportAnswer<ExpenseReportFiltersData>> getExpenseReportFilters() const;
    QCoro::Task<ExpenseReportPage> getExpenseReport(ExpenseReportPageKey key) const;
    QCoro::Task<ReportAnswer<QList<TrendingProduct>>> getTrendingProducts(TrendingProductsQuery query) const;
    QCoro::Task<QList<BusinessLocation>> getBusinessLocations() const;

private:
    const ReportService& service_;
};
