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
    QCoro::Task<void> cacheTaxRates(QList<TaxRatesTableCompanion> companions)
    {
        if (companions.isEmpty())
            co_return;
        auto work = [](Connection& c, const QList<TaxRatesTableCompanion>& list) {
            for (const TaxRatesTableCompanion& comp : list)
                taxRatesTable.validateInsert(comp);
            taxRatesTable.insertAll(c, list, InsertMode::Upsert);
        };
        co_await database().run(work, companions);
    }
    // Answers the rows deleted.
    QCoro::Task<int> clearAllTaxRates()
    {
        auto work = [](Connection& c) { return taxRatesTable.deleteAll(c); };
        co_return co_await database().run(work);
    }
    // By name.
    QCoro::Task<QList<TaxRateDbEntity>> getAllTaxRates() { return all(); }

    // Every row, on a connection already on the worker (for readers that
    // batch several tables into one job).
    static QList<TaxRateDbEntity> allTaxRatesIn(Connection& c) { return taxRatesTable.select(c); }
};

// "/tax-rates" on the server: the kit's calls.
using TaxRateService = EntityService<TaxRateEntity>;
