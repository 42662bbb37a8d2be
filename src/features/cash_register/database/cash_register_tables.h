#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A register opened on this computer that was closed here because the server
// refused its queued opening: when it was opened and the queue's reason.
struct RefusedRegisterOpening {
    qint64 localId = 0;
    QDateTime openedAt;
    QString reason;
};

// One register (an opening-to-closing period of a cash drawer) kept on this
// computer. server_id stays null until the server knows the register;
// is_synced says the row matches the server, needs_sync that a local change
// still waits in the operation queue.
struct CashRegisterDbEntity {
    qint64 localId{};
    std::optional<qint64> serverId;
    std::optional<qint64> businessId;
    qint64 locationId{};
    qint64 userId{};
    QString status{};
    QDateTime openedAt{};
    std::optional<QDateTime> closedAt;
    std::optional<double> initialAmount;
    std::optional<double> closingAmount;
    std::optional<qint64> totalCardSlips;
    std::optional<qint64> totalCheques;
    std::optional<QString> closingNote;
    std::optional<QDateTime> serverCreatedAt;
    std::optional<QDateTime> serverUpdatedAt;
    bool isSynced{};
    bool needsSync{};
    std::optional<QDateTime> lastModifiedOffline;

    bool operator==(const CashRegisterDbEntity&) const = default;
};

struct CashRegistersTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<qint64>> businessId;
    Value<qint64> locationId;
    Value<qint64> userId;
    Value<QString> status;
    Value<QDateTime> openedAt;
    Value<std::optional<QDateTime>> closedAt;
    Value<std::optional<double>> initialAmount;
    Value<std::optional<double>> closingAmount;
    Value<std::optional<qint64>> totalCardSlips;
    Value<std::optional<qint64>> totalCheques;
    Value<std::optional<QString>> closingNote;
    Value<std::optional<QDateTime>> serverCreatedAt;
    Value<std::optional<QDateTime>> serverUpdatedAt;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<std::optional<QDateTime>> lastModifiedOffline;

    bool operator==(const CashRegistersTableCompanion&) const = default;
};

extern const Table<CashRegisterDbEntity, CashRegistersTableCompanion> cashRegistersTable;

// The running totals of one register; cash_register_local_id is the
// register's local_id (by value only: no foreign key, no cascade).
struct CashRegisterDetailEntity {
    qint64 localId{};
    qint64 cashRegisterLocalId{};
    double initialCash{};
    double totalCashSales{};
    double totalCardSales{};
    double totalOtherSales{};
    double totalCreditSales{};
    double totalCashOldPayments{};
    double totalCashSellReturns{};
    double totalCashExpenses{};
    double totalCashAdvances{};
    std::optional<QDateTime> lastModifiedOffline;

    bool operator==(const CashRegisterDetailEntity&) const = default;
};

struct CashRegisterDetailsTableCompanion {
    Value<qint64> localId;
    Value<qint64> cashRegisterLocalId;
    Value<double> initialCash;
    Value<double> totalCashSales;
    Value<double> totalCardSales;
    Value<double> totalOtherSales;
    Value<double> totalCreditSales;
    Value<double> totalCashOldPayments;
    Value<double> totalCashSellReturns;
    Value<double> totalCashExpenses;
    Value<double> totalCashAdvances;
    Value<std::optional<QDateTime>> lastModifiedOffline;

    bool operator==(const CashRegisterDetailsTableCompanion&) const = default;
};

extern const Table<CashRegisterDetailEntity, CashRegisterDetailsTableCompanion> cashRegisterDetailsTable;
