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
inline const Table<AR, AC> adjustments{
    QStringLiteral("stock_adjustments_table"),
    {
        column("local_id", "localId", &AR::localId, &AC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &AR::serverId, &AC::serverId, kUnique),
        column("transaction_date", "transactionDate", &AR::transactionDate, &AC::transactionDate),
        column("ref_no", "refNo", &AR::refNo, &AC::refNo),
        column("location_id", "locationId", &AR::locationId, &AC::locationId),
        column("adjustment_type", "adjustmentType", &AR::adjustmentType, &AC::adjustmentType),
        column("final_total", "finalTotal", &AR::finalTotal, &AC::finalTotal),
        column("total_amount_recovered", "totalAmountRecovered", &AR::totalAmountRecovered, &AC::totalAmountRecovered)
            .withDefault(QStringLiteral("0.0")),
        column("additional_notes", "additionalNotes", &AR::additionalNotes, &AC::additionalNotes),
        column("added_by", "addedBy", &AR::addedBy, &AC::addedBy),
        column("location_name", "locationName", &AR::locationName, &AC::locationName),
        column("is_synced", "isSynced", &AR::isSynced, &AC::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &AR::needsSync, &AC::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &AR::isDeletedLocally, &AC::isDeletedLocally)
            .withDefault(QStringLiteral("0")),
        column("last_modified_offline", "lastModifiedOffline", &AR::lastModifiedOffline, &AC::lastModifiedOffline),
        column("stock_applied", "stockApplied", &AR::stockApplied, &AC::stockApplied).withDefault(QStringLiteral("0")),
    }};
inline const Table<LR, LC> lines{
    QStringLiteral("stock_adjustment_lines_table"),
    {
        column("local_id", "localId", &LR::localId, &LC::localId, kPrimaryKeyAuto),
        column("local_adjustment_id", "localAdjustmentId", &LR::localAdjustmentId, &LC::localAdjustmentId)
            .references(QStringLiteral("stock_adjustments_table"), QStringLiteral("local_id")),
        column("adjustment_server_id", "adjustmentServerId", &LR::adjustmentServerId, &LC::adjustmentServerId)
            .references(QStringLiteral("stock_adjustments_table"), QStringLiteral("server_id")),
        column("product_id", "productId", &LR::productId, &LC::productId),
        column("variation_id", "variationId", &LR::variationId, &LC::variationId),
        column("quantity", "quantity", &LR::quantity, &LC::quantity),
        column("unit_price", "unitPrice", &LR::unitPrice, &LC::unitPrice),
        column("product_name", "productName", &LR::productName, &LC::productName),
        column("variation_name", "variationName", &LR::variationName, &LC::variationName),
        column("unit_name", "unitName", &LR::unitName, &LC::unitName),
    }};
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
