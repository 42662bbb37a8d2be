/*
 * Hands each read or write to AppDatabase as a lambda that works on the Connection it is given.
 * Most calls need one step and go through run; replaceLocations deletes and then inserts, so it
 * goes through transaction. Lists travel as extra arguments beside the lambda instead of being
 * captured.
 */
#include "features/business_locations/database/location_dao.h"

#include "core/database/app_database.h"

QCoro::Task<QList<BusinessLocationDbEntity>> LocationDao::getAllLocations()
{
    co_return co_await db_.run([](Connection& c) { return businessLocationsTable.select(c); });
}

QCoro::Task<QList<BusinessLocationDbEntity>> LocationDao::getLocationsByIds(QList<int> ids)
{
    if (ids.isEmpty())
        co_return QList<BusinessLocationDbEntity>();
    co_return co_await db_.run(
        [](Connection& c, const QList<int>& wanted) {
            return businessLocationsTable.select(c, Query(businessLocationsTable.col(&BusinessLocationDbEntity::id).in(wanted)));
        },
        ids);
}

QCoro::Task<std::optional<BusinessLocationDbEntity>> LocationDao::getLocationById(int id)
{
    co_return co_await db_.run([id](Connection& c) {
        return businessLocationsTable.selectOne(c, Query(businessLocationsTable.col(&BusinessLocationDbEntity::id) == id));
    });
}

QCoro::Task<void> LocationDao::upsertLocations(QList<BusinessLocationsTableCompanion> rows)
{
    co_await db_.run(
        [](Connection& c, const QList<BusinessLocationsTableCompanion>& all) {
            // A replaced row does not keep old values for columns the companion leaves out, so
            // callers should give complete rows.
            businessLocationsTable.insertAll(c, all, InsertMode::InsertOrReplace);
        },
        rows);
}

QCoro::Task<void> LocationDao::replaceLocations(QList<BusinessLocationsTableCompanion> rows)
{
    co_await db_.transaction(
        [](Connection& c, const QList<BusinessLocationsTableCompanion>& all) {
            // Each row must carry its id, because value() is read for all of them. With 1, 2 and 3
            // stored and rows 2 and 4 given, `keep` is [2, 4]: the delete removes 1 and 3, then
            // the insert replaces 2 and adds 4.
            QList<int> keep;
            for (const BusinessLocationsTableCompanion& row : all)
                keep.append(row.id.value());
            businessLocationsTable.deleteWhere(c, businessLocationsTable.col(&BusinessLocationDbEntity::id).notIn(keep));
            businessLocationsTable.insertAll(c, all, InsertMode::InsertOrReplace);
        },
        rows);
}

QCoro::Task<void> LocationDao::clearLocations()
{
    co_await db_.run([](Connection& c) { businessLocationsTable.deleteAll(c); });
}
