#pragma once

#include "features/tax_rates/database/tax_rate_entity.h"

// "tax_rates_table": the kit's reads and its writer of the whole copy
// (replaceAll, which the download uses), and the rows for the product
// catalogue's readers.
class TaxRateDao : public EntityDao<TaxRateEntity>
{
public:
    using EntityDao::EntityDao;

    // By name.
    QCoro::Task<QList<TaxRateDbEntity>> getAllTaxRates() { return all(); }

    // Every row, on a connection already on the worker (for readers that
    // batch several tables into one job).
    static QList<TaxRateDbEntity> allTaxRatesIn(Connection& c) { return taxRatesTable.select(c); }
};

// "/tax-rates" on the server: the kit's calls.
using TaxRateService = EntityService<TaxRateEntity>;
