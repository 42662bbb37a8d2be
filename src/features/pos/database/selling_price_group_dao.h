#pragma once

#include "features/pos/database/selling_price_groups_table.h"

#include <QCoroTask>
#include <QList>

class AppDatabase;

// The selling-price group prices kept for offline selling.
class SellingPriceGroupDao
{
public:
    explicit SellingPriceGroupDao(AppDatabase& db) : db_(db) {}

    // One batch, insert or replace: an entry already stored (same server id)
    // is replaced. An empty list writes nothing.
    QCoro::Task<void> upsertSellingPriceGroups(QList<SellingPriceGroupsCompanion> rows);
    // Rows of these variations; no ids, no query.
    QCoro::Task<QList<SellingPriceGroupDbEntity>> getPriceGroupsForVariations(QList<qint64> variationServerIds);

private:
    AppDatabase& db_;
};
