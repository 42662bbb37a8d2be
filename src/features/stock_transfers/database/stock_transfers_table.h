#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A transfer made here: from its creation until its deletion has reached the
// server; or a transfer of the server's, copied here once it is edited or
// deleted here. `stockApplied`: its lines are taken out of the sending
// location's stock stored here and, once completed, added to the receiving
// one's (a transfer made here, until it is deleted or the server refuses it;
// one of the server's copied here with its lines, whose figures the stock
// downloaded from the server counts already).
struct StockTransferDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    qint64 fromLocationId{};
    qint64 toLocationId{};
    QString status;
    QDateTime transactionDate;
    std::optional<QString> refNo;
    double shippingCharges{};
    double finalTotal{};
    std::optional<QString> additionalNotes;
    qint64 createdBy{};
    bool needsSync{};
    bool isSynced{};
    bool isDeletedLocally{};
    bool stockApplied{};

    bool operator==(const StockTransferDbEntity&) const = default;
};

struct StockTransfersTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<qint64> fromLocationId;
    Value<qint64> toLocationId;
    Value<QString> status;
    Value<QDateTime> transactionDate;
    Value<std::optional<QString>> refNo;
    Value<double> shippingCharges;
    Value<double> finalTotal;
    Value<std::optional<QString>> additionalNotes;
    Value<qint64> createdBy;
    Value<bool> needsSync;
    Value<bool> isSynced;
    Value<bool> isDeletedLocally;
    Value<bool> stockApplied;

    bool operator==(const StockTransfersTableCompanion&) const = default;
};

struct StockTransferLineDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    qint64 localStockTransferId{};
    qint64 productId{};
    qint64 variationId{};
    double quantity{};
    double unitPrice{};

    bool operator==(const StockTransferLineDbEntity&) const = default;
};

struct StockTransferLinesTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<qint64> localStockTransferId;
    Value<qint64> productId;
    Value<qint64> variationId;
    Value<double> quantity;
    Value<double> unitPrice;

    bool operator==(const StockTransferLinesTableCompanion&) const = default;
};

namespace stock_transfers_detail {
using TR = StockTransferDbEntity;
using TC = StockTransfersTableCompanion;
using LR = StockTransferLineDbEntity;
using LC = StockTransferLinesTableCompanion;
inline const Table<TR, TC> transfers{
    QStringLiteral("stock_transfers_table"),
    {
        column("local_id", "localId", &TR::localId, &TC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &TR::serverId, &TC::serverId, kUnique),
        column("from_location_id", "fromLocationId", &TR::fromLocationId, &TC::fromLocationId),
        column("to_location_id", "toLocationId", &TR::toLocationId, &TC::toLocationId),
        column("status", "status", &TR::status, &TC::status),
        column("transaction_date", "transactionDate", &TR::transactionDate, &TC::transactionDate),
        column("ref_no", "refNo", &TR::refNo, &TC::refNo),
        column("shipping_charges", "shippingCharges", &TR::shippingCharges, &TC::shippingCharges).withDefault(QStringLiteral("0.0")),
        column("final_total", "finalTotal", &TR::finalTotal, &TC::finalTotal),
        column("additional_notes", "additionalNotes", &TR::additionalNotes, &TC::additionalNotes),
        column("created_by", "createdBy", &TR::createdBy, &TC::createdBy),
        column("needs_sync", "needsSync", &TR::needsSync, &TC::needsSync).withDefault(QStringLiteral("0")),
        column("is_synced", "isSynced", &TR::isSynced, &TC::isSynced).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &TR::isDeletedLocally, &TC::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("stock_applied", "stockApplied", &TR::stockApplied, &TC::stockApplied).withDefault(QStringLiteral("0")),
    }};
inline const Table<LR, LC> lines{
    QStringLiteral("stock_transfer_lines_table"),
    {
        column("local_id", "localId", &LR::localId, &LC::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &LR::serverId, &LC::serverId, kUnique),
        column("local_stock_transfer_id", "localStockTransferId", &LR::localStockTransferId, &LC::localStockTransferId)
            .references(QStringLiteral("stock_transfers_table"), QStringLiteral("local_id")),
        column("product_id", "productId", &LR::productId, &LC::productId),
        column("variation_id", "variationId", &LR::variationId, &LC::variationId),
        column("quantity", "quantity", &LR::quantity, &LC::quantity),
        column("unit_price", "unitPrice", &LR::unitPrice, &LC::unitPrice),
    }};
} // namespace stock_transfers_detail

inline const Table<StockTransferDbEntity, StockTransfersTableCompanion>& stockTransfersTable = stock_transfers_detail::transfers;
inline const Table<StockTransferLineDbEntity, StockTransferLinesTableCompanion>& stockTransferLinesTable =
    stock_transfers_detail::lines;

struct StockTransferWithLines {
    StockTransferDbEntity transfer;
    QList<StockTransferLineDbEntity> lines;
};
