// What the cash registers bring to the local database.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"
#include "features/cash_register/database/cash_register_tables.h"

// Maps the two local tables of the cash registers, column by column, onto their row structs and
// companions, and hands both to the application's database schema. The schema block at the end
// takes everything from these two definitions: it registers the tables, creates them in database
// files that lack them, and names them for clearing on a reset. A register row inserted without
// its sync flags gets is_synced 0 and needs_sync 1, so it counts as a local change still to be
// sent.
const Table<CashRegisterDbEntity, CashRegistersTableCompanion> cashRegistersTable{
    QStringLiteral("cash_registers_table"),
    {
        column("local_id", "localId", &CashRegisterDbEntity::localId, &CashRegistersTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &CashRegisterDbEntity::serverId, &CashRegistersTableCompanion::serverId, kUnique),
        column("business_id", "businessId", &CashRegisterDbEntity::businessId, &CashRegistersTableCompanion::businessId),
        column("location_id", "locationId", &CashRegisterDbEntity::locationId, &CashRegistersTableCompanion::locationId),
        column("user_id", "userId", &CashRegisterDbEntity::userId, &CashRegistersTableCompanion::userId),
        column("status", "status", &CashRegisterDbEntity::status, &CashRegistersTableCompanion::status),
        column("opened_at", "openedAt", &CashRegisterDbEntity::openedAt, &CashRegistersTableCompanion::openedAt),
        column("closed_at", "closedAt", &CashRegisterDbEntity::closedAt, &CashRegistersTableCompanion::closedAt),
        column("initial_amount", "initialAmount", &CashRegisterDbEntity::initialAmount, &CashRegistersTableCompanion::initialAmount),
        column("closing_amount", "closingAmount", &CashRegisterDbEntity::closingAmount, &CashRegistersTableCompanion::closingAmount),
        column("total_card_slips", "totalCardSlips", &CashRegisterDbEntity::totalCardSlips, &CashRegistersTableCompanion::totalCardSlips),
        column("total_cheques", "totalCheques", &CashRegisterDbEntity::totalCheques, &CashRegistersTableCompanion::totalCheques),
        column("closing_note", "closingNote", &CashRegisterDbEntity::closingNote, &CashRegistersTableCompanion::closingNote),
        column("server_created_at", "serverCreatedAt", &CashRegisterDbEntity::serverCreatedAt, &CashRegistersTableCompanion::serverCreatedAt),
        column("server_updated_at", "serverUpdatedAt", &CashRegisterDbEntity::serverUpdatedAt, &CashRegistersTableCompanion::serverUpdatedAt),
        column("is_synced", "isSynced", &CashRegisterDbEntity::isSynced, &CashRegistersTableCompanion::isSynced)
            .withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &CashRegisterDbEntity::needsSync, &CashRegistersTableCompanion::needsSync)
            .withDefault(QStringLiteral("1")),
        column("last_modified_offline", "lastModifiedOffline", &CashRegisterDbEntity::lastModifiedOffline,
               &CashRegistersTableCompanion::lastModifiedOffline),
    }};

// The unique cash_register_local_id allows one totals row per register, so insert-or-replace finds
// the old row through it. If that row holds 120 in total_cash_sales and the new one gives only an
// initial_cash of 50, the result reads 50 and 0, not 50 and 120. Expected cash has no column here,
// because CashRegister::expectedCashOf derives it from the stored totals. Take care with the
// member pointers: the totals are all doubles, so a column tied to its neighbour's member still
// compiles and silently stores the wrong figure.
const Table<CashRegisterDetailEntity, CashRegisterDetailsTableCompanion> cashRegisterDetailsTable{
    QStringLiteral("cash_register_details_table"),
    {
        column("local_id", "localId", &CashRegisterDetailEntity::localId, &CashRegisterDetailsTableCompanion::localId, kPrimaryKeyAuto),
        column("cash_register_local_id", "cashRegisterLocalId", &CashRegisterDetailEntity::cashRegisterLocalId,
               &CashRegisterDetailsTableCompanion::cashRegisterLocalId, kUnique),
        column("initial_cash", "initialCash", &CashRegisterDetailEntity::initialCash, &CashRegisterDetailsTableCompanion::initialCash)
            .withDefault(QStringLiteral("0.0")),
        column("total_cash_sales", "totalCashSales", &CashRegisterDetailEntity::totalCashSales, &CashRegisterDetailsTableCompanion::totalCashSales)
            .withDefault(QStringLiteral("0.0")),
        column("total_card_sales", "totalCardSales", &CashRegisterDetailEntity::totalCardSales, &CashRegisterDetailsTableCompanion::totalCardSales)
            .withDefault(QStringLiteral("0.0")),
        column("total_other_sales", "totalOtherSales", &CashRegisterDetailEntity::totalOtherSales, &CashRegisterDetailsTableCompanion::totalOtherSales)
            .withDefault(QStringLiteral("0.0")),
        column("total_credit_sales", "totalCreditSales", &CashRegisterDetailEntity::totalCreditSales, &CashRegisterDetailsTableCompanion::totalCreditSales)
            .withDefault(QStringLiteral("0.0")),
        column("total_cash_old_payments", "totalCashOldPayments", &CashRegisterDetailEntity::totalCashOldPayments,
               &CashRegisterDetailsTableCompanion::totalCashOldPayments)
            .withDefault(QStringLiteral("0.0")),
        column("total_cash_sell_returns", "totalCashSellReturns", &CashRegisterDetailEntity::totalCashSellReturns,
               &CashRegisterDetailsTableCompanion::totalCashSellReturns)
            .withDefault(QStringLiteral("0.0")),
        column("total_cash_expenses", "totalCashExpenses", &CashRegisterDetailEntity::totalCashExpenses,
               &CashRegisterDetailsTableCompanion::totalCashExpenses)
            .withDefault(QStringLiteral("0.0")),
        column("total_cash_advances", "totalCashAdvances", &CashRegisterDetailEntity::totalCashAdvances,
               &CashRegisterDetailsTableCompanion::totalCashAdvances)
            .withDefault(QStringLiteral("0.0")),
        column("last_modified_offline", "lastModifiedOffline", &CashRegisterDetailEntity::lastModifiedOffline,
               &CashRegisterDetailsTableCompanion::lastModifiedOffline),
    }};

// No foreign key ties a totals row to its register, so the database removes neither with the
// other. Each table therefore needs its own entry in every step below, and a further table of this
// feature would need the same.
POS_SCHEMA(feature_cash_register)
{
    parts.table(6, cashRegisterDetailsTable);
    parts.table(11, cashRegistersTable);
    // Files written at this version before the tables were registered lack them.
    parts.onOpen(280, QStringLiteral("cash register tables"), [](Connection& c) {
        // The creation script comes from the same definition that is registered above, so a table
        // made here has the same columns as one made in a new file.
        c.executeScript(cashRegisterDetailsTable.createSql());
        c.executeScript(cashRegistersTable.createSql());
    });
    // Both tables are cleared in the same phase. If only the registers were cleared, their totals
    // rows would stay behind with local ids that no longer lead to a register, and a later
    // register given the same local id would meet the old figures.
    parts.clearOnReset(ResetPhase::AfterUsers, 10, cashRegistersTable.name());
    parts.clearOnReset(ResetPhase::AfterUsers, 20, cashRegisterDetailsTable.name());
}
