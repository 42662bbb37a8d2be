#pragma once

#include "features/pos/database/suspended_sales_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class AppDatabase;

// The suspended carts of this computer. Every call takes the business of the
// local data ("local_data_business_id", none when unknown): rows of another
// business are neither listed nor deleted.
class SuspendedSaleDao
{
public:
    explicit SuspendedSaleDao(AppDatabase& db) : db_(db) {}

    // The new row's id; the row is stamped with the business.
    QCoro::Task<qint64> suspendSale(SuspendedSalesTableCompanion row, std::optional<QString> businessId);
    // Newest first.
    QCoro::Task<QList<SuspendedSaleDbEntity>> getSuspendedSales(qint64 locationId, std::optional<QString> businessId);
    // Rows deleted (0 when there is no such row of this business).
    QCoro::Task<int> deleteSuspendedSale(qint64 id, std::optional<QString> businessId);

private:
    AppDatabase& db_;
};
