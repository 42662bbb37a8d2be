#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One stock adjustment: a copy of the server's (synced), one made here and
// still to be sent (no server id, needs_sync), or one deleted here whose
// deletion is queued (hidden from every read). `stockApplied`: its lines are
// taken out of the stock stored here at its location (one made here, from
// its saving until it is deleted or the server refuses it; a copy of the
// server's, whose figures the stock downloaded from the server counts, until
// it is deleted).
struct StockAdjustmentDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    QDateTime transactionDate;
    std::optional<QString> refNo;
    qint64 locationId{};
    QString adjustmentType;
    double finalTotal{};
    double totalAmountRecovered{};
    std::optional<QString> additionalNotes;
    std::optional<QString> addedBy;
    std::optional<QString> locationName;
    bool isSynced{};
    bool needsSync{};
    bool isDeletedLocally{};
    std::optional<QDateTime> lastModifiedOffline;
    bool stockApplied{};

    bool operator==(const StockAdjustmentDbEntity&) const = default;
};

struct StockAdjustmentsTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<QDateTime> transactionDate;
    Value<std::optional<QString>> refNo;
    Value<qint64> locationId;
    Value<QString> adjustmentType;
    Value<double> finalTotal;
    Value<double> totalAmountRecovered;
    Value<std::optional<QString>> additionalNotes;
    Value<std::optional<QString>> addedBy;
    Value<std::optional<QString>> locationName;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<QDateTime>> lastModifiedOffline;
    Value<bool> stockApplied;

    bool operator==(const StockAdjustmentsTableCompanion&) const = default;
};

// One product line. Lines of a downloaded adjustment carry local adjustment
// id -1 and are found by the adjustment's server id.
struct StockAdjustmentLineDbEntity {
    qint64 localId{};
    qint64 localAdjustmentId{};
    std::optional<qint64> adjustmentServerId;
    qint64 productId{};
    qint64 variationId{};
    double quantity{};
    double unitPrice{};
    QString productName;
    QString variationName;
    std::optional<QString> unitName;

    bool operator==(const StockAdjustmentLineDbEntity&) const = default;
};

struct StockAdjustmentLinesTableCompanion {
    Value<qint64> localId;
    Value<qint64> localAdjustmentId;
    Value<std::optional<qint64>> adjustmentServerId;
    Value<qint64> productId;
    Value<qint64> variationId;
    Value<double> quantity;
    Value<double> unitPrice;
    Value<QString> productName;
    Value<QString> variationName;
    Value<std::optional<QString>> unitName;

    bool operator==(const StockAdjustmentLinesTableCompanion&) const = default;
};

namespace stock_adjustments_detail {
using AR = StockAdjustmentDbEntity;
using AC = StockAdjustmentsTableCompanion;
using LR = StockAdjustmentLineDbEntity;
using LC = StockAdjustmentLinesTableCompanion;
extern const Table<AR, AC> adjustments;
extern const Table<LR, LC> lines;
} // namespace stock_adjustments_detail

inline const Table<StockAdjustmentDbEntity, StockAdjustmentsTableCompanion>& stockAdjustmentsTable =
    stock_adjustments_detail::adjustments;
inline const Table<StockAdjustmentLineDbEntity, StockAdjustmentLinesTableCompanion>& stockAdjustmentLinesTable =
    stock_adjustments_detail::lines;

inline const QList<std::pair<QString, QString>> kStockAdjustmentIndexes{
    {QStringLiteral("s_adjustment_local_id_idx"),
     QStringLiteral("CREATE UNIQUE INDEX s_adjustment_local_id_idx ON stock_adjustments_table (local_id)")},
    {QStringLiteral("s_adjustment_server_id_idx"),
     QStringLiteral("CREATE UNIQUE INDEX s_adjustment_server_id_idx ON stock_adjustments_table (server_id)")},
};

// An adjustment with its lines, as the local store hands it out.
struct StockAdjustmentWithLines {
    StockAdjustmentDbEntity adjustment;
    QList<StockAdjustmentLineDbEntity> lines;
};
