/*
 * Describes sell_payment_lines_table once, as a Table object that links each column to the row
 * struct and its companion. SellPaymentLineDao queries and writes through it, the schema code
 * creates the table from it, and the row's conversions and hash delegate to it. A field missing
 * from the list would therefore be neither stored nor converted.
 */
#include "features/sell/database/sell_payment_lines_table.h"

// SQLite's UNIQUE lets nulls repeat, so payments without a server id can stand side by side, while
// a given server id has one row at most. is_synced defaults to 1 in the database although the row
// struct starts at false: a companion that leaves isSynced absent is stored as synced, so a
// payment still to be sent must set it to false.
const Table<SellPaymentLineDbEntity, SellPaymentLinesTableCompanion> sellPaymentLinesTable{
    QStringLiteral("sell_payment_lines_table"),
    {
        column("local_id", "localId", &SellPaymentLineDbEntity::localId, &SellPaymentLinesTableCompanion::localId, kPrimaryKeyAuto),
        column("local_sell_id", "localSellId", &SellPaymentLineDbEntity::localSellId, &SellPaymentLinesTableCompanion::localSellId).references(QStringLiteral("sells_table"), QStringLiteral("local_id")),
        column("server_id", "serverId", &SellPaymentLineDbEntity::serverId, &SellPaymentLinesTableCompanion::serverId, kUnique),
        column("server_sell_id", "serverSellId", &SellPaymentLineDbEntity::serverSellId, &SellPaymentLinesTableCompanion::serverSellId),
        column("amount", "amount", &SellPaymentLineDbEntity::amount, &SellPaymentLinesTableCompanion::amount),
        column("method", "method", &SellPaymentLineDbEntity::method, &SellPaymentLinesTableCompanion::method),
        column("paid_on", "paidOn", &SellPaymentLineDbEntity::paidOn, &SellPaymentLinesTableCompanion::paidOn),
        column("payment_ref_no", "paymentRefNo", &SellPaymentLineDbEntity::paymentRefNo, &SellPaymentLinesTableCompanion::paymentRefNo),
        column("card_transaction_number", "cardTransactionNumber", &SellPaymentLineDbEntity::cardTransactionNumber, &SellPaymentLinesTableCompanion::cardTransactionNumber),
        column("card_type", "cardType", &SellPaymentLineDbEntity::cardType, &SellPaymentLinesTableCompanion::cardType),
        column("note", "note", &SellPaymentLineDbEntity::note, &SellPaymentLinesTableCompanion::note),
        column("account_id", "accountId", &SellPaymentLineDbEntity::accountId, &SellPaymentLinesTableCompanion::accountId),
        column("is_synced", "isSynced", &SellPaymentLineDbEntity::isSynced, &SellPaymentLinesTableCompanion::isSynced).withDefault(QStringLiteral("1")),
        column("last_modified_offline", "lastModifiedOffline", &SellPaymentLineDbEntity::lastModifiedOffline, &SellPaymentLinesTableCompanion::lastModifiedOffline),
    }};

// isSynced is not nullable and so is carried over even when false; the column default of 1 does
// not apply to a row written from this result. An empty note, by contrast, is left out and an
// update would keep the stored one.
SellPaymentLinesTableCompanion SellPaymentLineDbEntity::toCompanion() const { return sellPaymentLinesTable.toCompanionWithoutNulls(*this); }
QJsonObject SellPaymentLineDbEntity::toJson() const { return sellPaymentLinesTable.json(*this); }
QString SellPaymentLineDbEntity::toString() const { return sellPaymentLinesTable.text(*this); }
size_t qHash(const SellPaymentLineDbEntity& row, size_t seed) { return sellPaymentLinesTable.hash(row, seed); }
QString SellPaymentLinesTableCompanion::toString() const { return sellPaymentLinesTable.text(*this); }
