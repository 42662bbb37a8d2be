/*
 * Stores, lists and deletes suspended carts, with the business as part of every statement. Writing
 * stamps it on the row, and reading and deleting filter by it through one shared condition, so the
 * three calls must be given the same business to see the same carts.
 */
#include "features/pos/database/suspended_sale_dao.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"

namespace {

// In SQL a comparison with NULL is never true, so an unknown business needs IS NULL. It then
// matches the rows stored without a business, not the rows of all businesses.
SqlExpr ofBusiness(const std::optional<QString>& businessId)
{
    const ColumnRef col = suspendedSalesTable.col(&SuspendedSaleDbEntity::businessId);
    return businessId ? SqlExpr(col == *businessId) : col.isNull();
}

} // namespace

QCoro::Task<qint64> SuspendedSaleDao::suspendSale(SuspendedSalesTableCompanion row, std::optional<QString> businessId)
{
    // Overwrites any business already set in the row.
    row.businessId = businessId;
    auto work = [](Connection& c, const SuspendedSalesTableCompanion& comp) {
        suspendedSalesTable.validateInsert(comp);
        return suspendedSalesTable.insert(c, comp);
    };
    co_return co_await db_.run(work, row);
}

QCoro::Task<QList<SuspendedSaleDbEntity>> SuspendedSaleDao::getSuspendedSales(qint64 locationId,
                                                                             std::optional<QString> businessId)
{
    auto work = [locationId, businessId](Connection& c) {
        Query q((suspendedSalesTable.col(&SuspendedSaleDbEntity::locationId) == locationId) && ofBusiness(businessId));
        q.orderBy(suspendedSalesTable.col(&SuspendedSaleDbEntity::suspendedAt).desc());
        // The default suspension time counts whole seconds, so the id orders carts suspended
        // within the same second.
        q.orderBy(suspendedSalesTable.col(&SuspendedSaleDbEntity::id).desc());
        return suspendedSalesTable.select(c, q);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> SuspendedSaleDao::deleteSuspendedSale(qint64 id, std::optional<QString> businessId)
{
    auto work = [id, businessId](Connection& c) {
        return suspendedSalesTable.deleteWhere(
            c, (suspendedSalesTable.col(&SuspendedSaleDbEntity::id) == id) && ofBusiness(businessId));
    };
    co_return co_await db_.run(work);
}
