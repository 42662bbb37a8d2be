#pragma once

#include "features/business_locations/database/business_locations_table.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class AppDatabase;

// Data access to the stored business locations.
class LocationDao
{
public:
    explicit LocationDao(AppDatabase& db) : db_(db) {}

    // Every row, in the table's row order (ascending id).
    QCoro::Task<QList<BusinessLocationDbEntity>> getAllLocations();
    // The rows whose id is in `ids`; an empty list answers at once, without a query.
    QCoro::Task<QList<BusinessLocationDbEntity>> getLocationsByIds(QList<int> ids);
    QCoro::Task<std::optional<BusinessLocationDbEntity>> getLocationById(int id);
    // One batch of insert-or-replace: a row with the same id is replaced whole.
    QCoro::Task<void> upsertLocations(QList<BusinessLocationsTableCompanion> rows);
    // The rows given replace the table's content: stored locations not among
    // them are removed, in the same transaction.
    QCoro::Task<void> replaceLocations(QList<BusinessLocationsTableCompanion> rows);
    QCoro::Task<void> clearLocations();

private:
    AppDatabase& db_;
};
