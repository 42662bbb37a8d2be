#include "features/tax_rates/database/tax_rate_dao.h"

QCoro::Task<void> TaxRateDao::cacheTaxRates(QList<TaxRatesTableCompanion> companions)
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

QCoro::Task<int> TaxRateDao::clearAllTaxRates()
{
    auto work = [](Connection& c) { return taxRatesTable.deleteAll(c); };
    co_return co_await database().run(work);
}
