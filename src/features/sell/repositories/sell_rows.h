#pragma once

#include "features/sell/database/sell_lines_table.h"
#include "features/sell/database/sell_payment_lines_table.h"
#include "features/sell/database/sells_table.h"
#include "features/sell/models/sell_details_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <optional>

// The local rows of a sale the server answered with: the sales repository,
// the point of sale and the sale sync handler all store server copies the
// same way.
namespace sell_rows {

// A server date text as a date: the server's own forms, else ISO 8601; none
// when it is empty or unreadable.
std::optional<QDateTime> dateOf(const std::optional<QString>& text);

// The sale row of a server copy: synced, nothing waiting to be sent.
SellsTableCompanion saleCompanionOf(const SellDetailsModel& sale, qint64 customerLocalId, const QDateTime& modified);

// One line row of a server copy; `productLocalId` is the line's product here,
// when this computer has it.
SellLinesTableCompanion lineCompanionOf(const SellDetailsModel& sale, const SellLine& line,
                                        std::optional<qint64> productLocalId);

// Every line row, with the local product ids looked up in `products` (server
// id to local id).
QList<SellLinesTableCompanion> lineCompanionsOf(const SellDetailsModel& sale, const QHash<qint64, qint64>& products);

// The payment rows of a server copy: synced, each with the server's id. A
// payment date the row cannot read becomes `modified`.
QList<SellPaymentLinesTableCompanion> paymentCompanionsOf(const SellDetailsModel& sale, const QDateTime& modified);

} // namespace sell_rows
