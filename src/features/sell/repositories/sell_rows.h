#pragma once

#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sell_payment_lines_table.h"
#include "features/sell/database/sells_table.h"
#include "features/sell/models/sell_details_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

// The local rows of a sale the server answered with (see sell_server_copy.h
// for the one routine that stores them).
namespace sell_rows {

// A server date text as a date: the server's own forms, else ISO 8601; none
// when it is empty or unreadable.
std::optional<QDateTime> dateOf(const std::optional<QString>& text);

// The sale row of a server copy: synced, nothing waiting to be sent. The
// fields the server's copy does not carry (the local id, delivery texts it
// leaves out) come from `base`, the row here when there is one.
SellDbEntity saleRowOf(const SellDetailsModel& sale, qint64 customerLocalId, const QDateTime& modified,
                       SellDbEntity base = {});

// One line row of a server copy, for the local product `productLocalId`; its
// local ids are the caller's to give.
SellLineDbEntity lineRowOf(const SellDetailsModel& sale, const SellLine& line, qint64 productLocalId);

// The payment rows of a server copy: synced, each with the server's id. A
// payment date the row cannot read becomes `modified`.
QList<SellPaymentLineDbEntity> paymentRowsOf(const SellDetailsModel& sale, const QDateTime& modified);

// The sale row as a write that keeps the local id, and the delivery texts the
// server's copy leaves out, of a row it updates.
SellsTableCompanion saleCompanionOf(const SellDetailsModel& sale, qint64 customerLocalId, const QDateTime& modified);

// One line row of a server copy; `productLocalId` is the line's product here,
// when this computer has it.
SellLinesTableCompanion lineCompanionOf(const SellDetailsModel& sale, const SellLine& line,
                                        std::optional<qint64> productLocalId);

// Every line row, with the local product ids looked up in `products` (server
// id to local id).
QList<SellLinesTableCompanion> lineCompanionsOf(const SellDetailsModel& sale, const QHash<qint64, qint64>& products);

} // namespace sell_rows
