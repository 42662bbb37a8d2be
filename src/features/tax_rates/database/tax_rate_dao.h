#pragma once

#include "features/tax_rates/database/tax_rate_entity.h"

// "tax_rates_table": the kit's reads and the copy's writers.
class TaxRateDao : public EntityDao<TaxRateEntity>
{
public:
    using EntityDao::EntityDao;

    // One batch in one transaction; nothing for an empty list. The rows carry
    // no local id, so a server id already stored (or given twice) fails the
    // whole batch on the unique constraint.
    QCoro::Task<void> cacheTaxRates(QList<TaxRatesTableCompanion> companions);
    // Answers the rows deleted.
    QCoro::Task<int> clearAllTaxRates();
    // By name.
    QCoro::Task<QList<TaxRateDbEntity>> getAllTaxRates() { return all(); }

    // Every row, on a connection already on the worker (for readers that
    // batch several tables into one job).
    static QList<TaxRateDbEntity> allTaxRatesIn(Connection& c) { return taxRatesTable.select(c); }
};
