/*
 * Reads and stores the business profile through the database object, running each piece of table
 * work as a callback on a connection.
 */
#include "features/business_details/database/business_details_dao.h"

#include "core/database/app_database.h"

QCoro::Task<std::optional<BusinessDetailsDbEntity>> BusinessDetailsDao::getBusinessDetails()
{
    co_return co_await db_.run([](Connection& c) { return businessDetailsTable.selectOne(c); });
}

QCoro::Task<void> BusinessDetailsDao::upsertBusinessDetails(BusinessDetailsTableCompanion row)
{
    co_await db_.transaction(
        [](Connection& c, const BusinessDetailsTableCompanion& row) {
        if (!row.id.present())
            throw DataException(QStringLiteral("Missing value for the key column \"id\" of table \"business_details\"."));
        const SqlExpr sameId = businessDetailsTable.col(&BusinessDetailsDbEntity::id) == row.id.value();
        // The count and the write share one transaction, so the choice between update and insert
        // still holds when the row is written. Only an insert is validated, because an update may
        // be partial.
        if (businessDetailsTable.count(c, sameId) > 0) {
            businessDetailsTable.update(c, row, sameId);
        } else {
            businessDetailsTable.validateInsert(row);
            businessDetailsTable.insert(c, row);
        }
        },
        row);
}
