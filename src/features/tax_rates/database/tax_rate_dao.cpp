#include "features/tax_rates/database/tax_rate_dao.h"

#include "core/database/connection.h"
#include "core/logging/logger.h"

TaxRate TaxRateDao::toModel(const TaxRateDbEntity& row)
{
    TaxRate t;
    t.id = int(row.serverId);
    if (row.businessId)
        t.businessId = int(*row.businessId);
    t.name = row.name;
    t.amount = row.amount;
    t.isTaxGroup = row.isTaxGroup;
    t.forTaxGroup = row.forTaxGroup;
    if (row.createdBy)
        t.createdBy = int(*row.createdBy);
    return t;
}

TaxRatesTableCompanion TaxRateDao::toCompanion(const TaxRate& rate)
{
    TaxRatesTableCompanion c;
    c.serverId = qint64(rate.id);
    c.name = rate.name;
    c.amount = rate.amount;
    c.isTaxGroup = rate.isTaxGroup;
    c.forTaxGroup = rate.forTaxGroup;
    c.businessId = rate.businessId ? std::optional<qint64>(*rate.businessId) : std::nullopt;
    c.createdBy = rate.createdBy ? std::optional<qint64>(*rate.createdBy) : std::nullopt;
    return c;
}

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

QHash<int, TaxRate> TaxRateDao::taxRatesByServerId(Connection& c)
{
    QHash<int, TaxRate> out;
    for (const TaxRateDbEntity& row : taxRatesTable.select(c))
        out.insert(int(row.serverId), toModel(row));
    return out;
}

QCoro::Task<QHash<int, TaxRate>> TaxRateDao::getTaxRatesByServerId()
{
    auto work = [](Connection& c) { return taxRatesByServerId(c); };
    co_return co_await db_.run(work);
}
