#pragma once

#include "core/database/app_database.h"
#include "features/tax_rates/database/tax_rates_table.h"

#include <QCoroTask>
#include <QList>

class Connection;

// Reads and writes of "tax_rates_table".
class TaxRateDao
{
public:
    explicit TaxRateDao(AppDatabase& db) : db_(db) {}

    // One batch in one transaction; nothing for an empty list. The rows carry
    // no local id, so a server id already stored (or given twice) fails the
    // whole batch on the unique constraint.
    QCoro::Task<void> cacheTaxRates(QList<TaxRatesTableCompanion> companions);
    // Answers the rows deleted.
    QCoro::Task<int> clearAllTaxRates();
    // The refresh's writer: empties the cache and stores the list in one
    // transaction, so readers never see it empty and two refreshes never
    // interleave (the later one wins).
    QCoro::Task<void> replaceAllTaxRates(QList<TaxRatesTableCompanion> companions);
    // By name.
    QCoro::Task<QList<TaxRateDbEntity>> getAllTaxRates();

    // Every row, on a connection already on the worker (for readers that
    // batch several tables into one job).
    static QList<TaxRateDbEntity> allTaxRatesIn(Connection& c);

private:
    AppDatabase& db_;
};
