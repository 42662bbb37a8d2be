#include "features/tax_rates/database/tax_rate_dao.h"

#include "core/database/connection.h"
#include "core/logging/logger.h"

QCoro::Task<void> TaxRateDao::cacheTaxRates(QList<TaxRatesTableCompanion> companions)
{
    if (companions.isEmpty())
        co_return;
    logger().info(QStringLiteral("DAO: Caching %1 tax rates...").arg(companions.size()));
    auto work = [](Connection& c, const QList<TaxRatesTableCompanion>& list) {
        for (const TaxRatesTableCompanion& comp : list)
            taxRatesTable.validateInsert(comp);
        taxRatesTable.insertAll(c, list, InsertMode::Upsert);
    };
    co_await db_.run(work, companions);
}

QCoro::Task<int> TaxRateDao::clearAllTaxRates()
{
    auto work = [](Connection& c) { return taxRatesTable.deleteAll(c); };
    const int deleted = co_await db_.run(work);
    logger().info(QStringLiteral("DAO: Finished clearing %1 tax rates.").arg(deleted));
    co_return deleted;
}

QCoro::Task<void> TaxRateDao::replaceAllTaxRates(QList<TaxRatesTableCompanion> companions)
{
    logger().info(QStringLiteral("DAO: Replacing the cached tax rates with %1 rates...").arg(companions.size()));
    auto work = [](Connection& c, const QList<TaxRatesTableCompanion>& list) {
        for (const TaxRatesTableCompanion& comp : list)
            taxRatesTable.validateInsert(comp);
        taxRatesTable.deleteAll(c);
        if (!list.isEmpty())
            taxRatesTable.insertAll(c, list, InsertMode::Upsert);
    };
    co_await db_.transaction(work, companions);
}

QCoro::Task<QList<TaxRateDbEntity>> TaxRateDao::getAllTaxRates()
{
    auto work = [](Connection& c) {
        return taxRatesTable.select(c, Query().orderBy(taxRatesTable.col(&TaxRateDbEntity::name).asc()));
    };
    co_return co_await db_.run(work);
}

QList<TaxRateDbEntity> TaxRateDao::allTaxRatesIn(Connection& c) { return taxRatesTable.select(c); }
