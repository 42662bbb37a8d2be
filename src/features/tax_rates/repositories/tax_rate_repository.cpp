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

QCoro::Task<void> TaxRateRepository::syncAndCacheAllTaxes()
{
    try {
        const QList<TaxRate> rates = co_await service_.listAllTaxRates();
        QList<TaxRatesTableCompanion> companions;
        companions.reserve(rates.size());
        for (const TaxRate& rate : rates)
            companions.append(TaxRateDao::toCompanion(rate));
        co_await dao_.clearAllTaxRates();
        co_await dao_.cacheTaxRates(companions);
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
        rates.append(TaxRateDao::toModel(row));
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
