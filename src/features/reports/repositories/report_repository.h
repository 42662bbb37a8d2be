#pragma once

#include "core/http/base_service.h"
#include "core/online_resource/online_service.h"
#include "features/reports/models/report_models.h"

#include <QCoroTask>

// The reports, from the server alone (nothing is stored here but the offline
// read cache's copy). Every report but profit and loss is accepted only with
// status 200, a map body whose "success" is true and a "data" of the report's
// shape; any other answer fails with the server's own words when it gave some,
// else the report's invalid-answer text. Those reports log their failure under
// "[ReportRepo]" before passing it on.
class ReportRepository : public BaseService
{
public:
    using BaseService::BaseService;

    QCoro::Task<ReportAnswer<ProfitLossReportData>> fetchProfitLossReport(QDateTime startDate, QDateTime endDate,
                                                                          std::optional<int> locationId) const;
    QCoro::Task<ReportAnswer<QList<BusinessLocation>>> getStockAdjustmentReportFilters() const;
    QCoro::Task<ReportAnswer<StockAdjustmentReportData>> getStockAdjustmentReport(ReportApiFilters filters) const;
    QCoro::Task<ReportAnswer<ExpenseReportFiltersData>> getExpenseReportFilters() const;
    QCoro::Task<ExpenseReportPage> getExpenseReport(ExpenseReportPageKey key) const;
    QCoro::Task<ReportAnswer<QList<TrendingProduct>>> getTrendingProducts(TrendingProductsQuery query) const;
    // The reports' own location list; an empty list on any failure.
    QCoro::Task<QList<BusinessLocation>> getBusinessLocations() const;

    static constexpr int kExpenseReportPerPage = 15;
};
