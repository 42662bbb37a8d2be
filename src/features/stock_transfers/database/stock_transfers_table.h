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
extern const Table<TR, TC> transfers;
extern const Table<LR, LC> lines;
} // namespace stock_transfers_detail

inline const Table<StockTransferDbEntity, StockTransfersTableCompanion>& stockTransfersTable = stock_transfers_detail::transfers;
inline const Table<StockTransferLineDbEntity, StockTransferLinesTableCompanion>& stockTransferLinesTable =
    stock_transfers_detail::lines;

struct StockTransferWithLines {
    StockTransferDbEntity transfer;
    QList<StockTransferLineDbEntity> lines;
};
