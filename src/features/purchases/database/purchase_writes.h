#pragma once

#include "features/purchases/database/purchase_lines_table.h"
#include "features/purchases/database/purchases_table.h"
#include "features/purchases/models/purchase_create_model.h"
#include "features/purchases/models/purchase_records.h"

#include <QDateTime>
#include <QList>

#include <optional>

class Connection;

// The table work of saving, showing and downloading purchases, across the
// purchase, product, unit, tax rate, contact and location tables. Every
// function runs in the caller's transaction on the database worker.
namespace purchase_writes {

// A line of the model with what it names here.
struct ResolvedLine {
    PurchaseLineInput input;
    qint64 productLocalId = 0;
    qint64 variationLocalId = 0;
    // Base units in one unit of the line's sub-unit (1 without one).
    double multiplier = 1.0;
};

// Throws AppException naming the first product, variation or sub-unit of the
// lines that is not stored here.
QList<ResolvedLine> resolveLinesIn(Connection& c, const QList<PurchaseLineInput>& lines);
// The order tax's rate; none without a tax. Throws when the rate is not stored.
std::optional<double> orderTaxPercentIn(Connection& c, const std::optional<qint64>& taxId);

// The line rows of purchase `purchaseId`, each line as given (lot, dates, sub-unit included).
QList<PurchaseLinesTableCompanion> lineRows(qint64 purchaseId, const QList<ResolvedLine>& lines);
// Adds (sign 1) or takes out (sign -1) the stock of stored lines at the
// location: quantity x the multiplier of the line's sub-unit.
void moveStockIn(Connection& c, const QList<DbPurchaseLine>& lines, qint64 locationId, double sign);
// Adds the stock of lines just resolved (their variation and multiplier known).
void addStockIn(Connection& c, const QList<ResolvedLine>& lines, qint64 locationId);
// The lines' purchase and selling prices on their variations (each kept when
// a line has none), logged in one line.
void writePricesIn(Connection& c, const QList<ResolvedLine>& lines);

// The payments kept with a purchase row: card numbers cut to their last four
// digits, no card security code, expiry or holder; none without payments.
std::optional<QString> storedPaymentsText(const QList<PaymentLine>& payments);
QList<PaymentLine> storedPayments(const std::optional<QString>& text);
// "paid" when the payments cover the total, "partial" when they cover part
// of it, "due" without any.
QString paymentStatusOf(const QList<PaymentLine>& payments, double finalTotal);

// "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd" or ISO 8601, as local time.
std::optional<QDateTime> parseLocalDateTime(const std::optional<QString>& text);

// The purchase shown from the local tables; none when it is not stored.
// `purchaseId` < 0 is a negated row id, else a server id.
std::optional<PurchaseDetails> localDetailsIn(Connection& c, qint64 purchaseId);

// Stores the server's copy of one purchase as a synced row with its lines
// (no stock moves: the local stock already counts it). Answers the row id;
// a stored row of that server id is updated in place.
qint64 storeServerCopyIn(Connection& c, const PurchaseData& purchase);
// The refresh's recent purchases; see PurchaseRepository::storeDownloadedPurchases.
int storeDownloadedIn(Connection& c, const QList<PurchaseWithDetails>& purchases);

} // namespace purchase_writes
