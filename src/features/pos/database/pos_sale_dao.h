#pragma once

#include "core/database/queued_operation.h"
#include "features/contacts/database/customers_table.h"
#include "features/products/database/products_table.h"

#include <QDateTime>
#include <QList>

#include <optional>
#include <tuple>

class Connection;

// The reads and writes of one sale saved at the point of sale, on the
// worker's connection, so that the caller makes them one transaction.
struct PosSaleDao {
    static std::optional<ProductDbEntity> productByServerId(Connection& c, qint64 serverId);
    static std::optional<ProductDbEntity> productByLocalId(Connection& c, qint64 localId);
    static std::optional<CustomerDbEntity> customerByServerId(Connection& c, qint64 serverId);
    static std::optional<CustomerDbEntity> customerByLocalId(Connection& c, qint64 localId);
    // (variation server id, location id, quantity) per line.
    static int decreaseStock(Connection& c, const QList<std::tuple<qint64, qint64, double>>& lines);
    static qint64 queueOperation(Connection& c, const QueuedOperationsTableCompanion& operation);
    // A local sale edited here: needs sync again, with the new note when one is given.
    static void markSellEdited(Connection& c, qint64 localId, const std::optional<std::optional<QString>>& note,
                               const QDateTime& time);
};

#include "features/products/database/variations_table.h"

struct PosSaleReadDao {
    static QList<ProductDbEntity> productsByServerIds(Connection& c, const QList<qint64>& serverIds);
    static QList<VariationDbEntity> variationsByServerIds(Connection& c, const QList<qint64>& serverIds);
};
