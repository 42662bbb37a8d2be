#pragma once

#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/service/tax_rate_service.h"

#include <QHash>

extern template class OnlineEntityRepository<TaxRateEntity>; // compiled once, in tax_rate_sync_steps.cpp

// The tax-rate copy, replaced wholesale from the server and read by the
// pickers; writes go to the server (see OnlineEntityRepository).
class TaxRateRepository : public OnlineEntityRepository<TaxRateEntity>
{
public:
    TaxRateRepository(TaxRateService& service, TaxRateDao& dao) : OnlineEntityRepository(service, dao), service_(service) {}

    QCoro::Task<void> syncAndCacheAllTaxes() { return syncAndCache(); }
    // The cached rates by name; with an empty cache, the full refresh first.
    QCoro::Task<QList<TaxRate>> getAllTaxesForDropdown() { return getAllOrDownload(); }
    // The first page of 15, unfiltered, as the server sends it.
    QCoro::Task<PaginatedResponse<TaxRate>> getTaxRates() { return service_.listTaxRates(); }

    static TaxRatesTableCompanion toCompanion(const TaxRate& rate) { return entity_kit::downloadedRow<TaxRateEntity>(rate); }
    // The rows as rates, keyed by server id.
    static QHash<int, TaxRate> byServerId(const QList<TaxRateDbEntity>& rows)
    {
        QHash<int, TaxRate> out;
        for (const TaxRateDbEntity& row : rows)
            out.insert(int(row.serverId), toModel(row));
        return out;
    }

private:
    TaxRateService& service_;
};
