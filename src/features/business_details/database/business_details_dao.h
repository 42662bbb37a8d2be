#pragma once

#include "features/business_details/database/business_details_table.h"

#include <QCoroTask>

#include <optional>

class AppDatabase;

// Data access to the stored business profile.
class BusinessDetailsDao
{
public:
    explicit BusinessDetailsDao(AppDatabase& db) : db_(db) {}

    // The first stored row (no ordering), or nothing when the table is empty.
    QCoro::Task<std::optional<BusinessDetailsDbEntity>> getBusinessDetails();
    // Inserts the row, or sets the present columns of the stored row with the
    // same id. A new row missing a NOT NULL column fails with a DataException
    // naming it, and nothing is written.
    QCoro::Task<void> upsertBusinessDetails(BusinessDetailsTableCompanion row);

private:
    AppDatabase& db_;
};
