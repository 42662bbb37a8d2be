#pragma once

#include "features/tax_rates/database/tax_rate_dao.h"

#include <QHash>

// Compiled once, in tax_rate_sync_steps.cpp.
extern template class OnlineEntityRepository<TaxRateEntity>;
extern template class EntityService<TaxRateEntity>;

// The tax-rate copy, replaced wholesale from the server and read by the
// pickers; writes go to the server (see OnlineEntityRepository).
class TaxRateRepository : public OnlineEntityRepository<TaxRateEntity>
{
public:
    using OnlineEntityRepository::OnlineEntityRepository;

    QCoro::Task<void> syncAndCacheAllTaxes() { return syncAndCache(); }
    // The cached rates by name; with an empty cache, the full refresh first.
    QCoro::Task<QList<TaxRate>> getAllTaxesForDropdown() { return getAllOrDownload(); }

    static TaxRatesTableCompanion toCompanion(const TaxRate& rate) { return entity_kit::downloadedRow<TaxRateEntity>(rate); }
    // The rows as rates, keyed by server id.
    static QHash<int, TaxRate> byServerId(const QList<TaxRateDbEntity>& rows)
    {
        QHash<int, TaxRate> out;
        for (const TaxRateDbEntity& row : rows)
            out.insert(int(row.serverId), toModel(row));
        return out;
    }
};
