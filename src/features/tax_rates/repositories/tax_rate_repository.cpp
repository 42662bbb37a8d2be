#include "features/tax_rates/repositories/tax_rate_repository.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

namespace {

QString errorText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TaxRate TaxRateRepository::toModel(const TaxRateDbEntity& row)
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

TaxRatesTableCompanion TaxRateRepository::toCompanion(const TaxRate& rate)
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

QHash<int, TaxRate> TaxRateRepository::byServerId(const QList<TaxRateDbEntity>& rows)
{
    QHash<int, TaxRate> out;
    for (const TaxRateDbEntity& row : rows)
        out.insert(int(row.serverId), toModel(row));
    return out;
}

QCoro::Task<void> TaxRateRepository::syncAndCacheAllTaxes()
{
    try {
        const QList<TaxRate> rates = co_await service_.listAllTaxRates();
        QList<TaxRatesTableCompanion> companions;
        companions.reserve(rates.size());
        for (const TaxRate& rate : rates)
            companions.append(toCompanion(rate));
        co_await dao_.replaceAllTaxRates(companions);
        logger().info(QStringLiteral("[TaxRateRepository] Successfully synced and cached %1 tax rates.").arg(rates.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TaxRateRepository] Error during full tax sync and cache: ") + errorText(e));
        throw;
    }
}

QCoro::Task<QList<TaxRate>> TaxRateRepository::getCachedTaxes()
{
    const QList<TaxRateDbEntity> rows = co_await dao_.getAllTaxRates();
    QList<TaxRate> rates;
    rates.reserve(rows.size());
    for (const TaxRateDbEntity& row : rows)
        rates.append(toModel(row));
    co_return rates;
}

QCoro::Task<QList<TaxRate>> TaxRateRepository::getAllTaxesForDropdown()
{
    try {
        QList<TaxRate> cached = co_await getCachedTaxes();
        if (!cached.isEmpty()) {
            logger().info(QStringLiteral("[TaxRateRepository] Returning %1 taxes from cache.").arg(cached.size()));
            co_return cached;
        }
        co_await syncAndCacheAllTaxes();
        co_return co_await getCachedTaxes();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TaxRateRepository] Error in getAllTaxesForDropdown: ") + errorText(e));
        throw;
    }
}

QCoro::Task<void> TaxRateRepository::refreshAfterWrite()
{
    // The server has the change: a refresh that fails now is logged, and the
    // next refresh brings the cache up to date.
    try {
        co_await syncAndCacheAllTaxes();
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[TaxRateRepository] The change is saved on the server; refreshing the cache "
                                        "failed: ")
                         + errorText(e));
    }
}

QCoro::Task<TaxRate> TaxRateRepository::createTaxRate(QJsonObject data)
{
    const TaxRate created = co_await service_.createTaxRate(data);
    co_await refreshAfterWrite();
    co_return created;
}

QCoro::Task<TaxRate> TaxRateRepository::updateTaxRate(int id, QJsonObject data)
{
    const TaxRate updated = co_await service_.updateTaxRate(id, data);
    co_await refreshAfterWrite();
    co_return updated;
}

QCoro::Task<void> TaxRateRepository::deleteTaxRate(int id)
{
    co_await service_.deleteTaxRate(id);
    co_await refreshAfterWrite();
}

QCoro::Task<PaginatedResponse<TaxRate>> TaxRateRepository::getTaxRates() { co_return co_await service_.listTaxRates(); }
