#pragma once

#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/models/tax_rate.h"
#include "features/tax_rates/service/tax_rate_service.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>

// The tax-rate cache: replaced wholesale from the server, read by the pickers.
class TaxRateRepository
{
public:
    TaxRateRepository(TaxRateService& service, TaxRateDao& dao) : service_(service), dao_(dao) {}

    // Lists every rate, then empties the cache and stores the list. A failed
    // server read leaves the cache as it was; errors are logged and rethrown.
    QCoro::Task<void> syncAndCacheAllTaxes();
    // The cached rates by name; with an empty cache, the full refresh first.
    QCoro::Task<QList<TaxRate>> getAllTaxesForDropdown();

    // Writes go to the server only ("name", "amount", "for_tax_group"); once
    // the server has taken one, the whole cache is refreshed. A failure of
    // that refresh is logged and does not turn the saved change into a failure.
    QCoro::Task<TaxRate> createTaxRate(QJsonObject data);
    QCoro::Task<TaxRate> updateTaxRate(int id, QJsonObject data);
    QCoro::Task<void> deleteTaxRate(int id);
    // The first page of 15, unfiltered, as the server sends it.
    QCoro::Task<PaginatedResponse<TaxRate>> getTaxRates();

    // A cached row as a rate: id = server id, dates null.
    static TaxRate toModel(const TaxRateDbEntity& row);
    static TaxRatesTableCompanion toCompanion(const TaxRate& rate);
    // The rows as rates, keyed by server id.
    static QHash<int, TaxRate> byServerId(const QList<TaxRateDbEntity>& rows);

private:
    QCoro::Task<QList<TaxRate>> getCachedTaxes();
    QCoro::Task<void> refreshAfterWrite();

    TaxRateService& service_;
    TaxRateDao& dao_;
};
