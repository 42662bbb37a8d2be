#pragma once

#include "features/pos/models/cart_state.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The sale payload: the snake_case map the server receives inside "sells" and
// the offline path stores and queues. Prices and discounts go without tax, as
// text with four decimals; this is the only place the cart is rounded.
class SellPayloadMapper
{
public:
    // Throws AppException for an empty cart or a cart without customer.
    static QJsonObject fromCartState(const CartState& cart, const std::optional<QString>& invoiceNo, int locationId,
                                     const QString& status);

    // x rounded to four decimals, halves away from zero.
    static double round4(double x);
    // Fixed-point text with exactly four decimals ("9.0000").
    static QString fourDecimals(double x);
    // "paid", "partial" or "due" for a total and the amount paid (0.001 tolerance).
    static QString paymentStatus(double total, double paid);
    // The sum of the payment maps' "amount" (numbers, or texts with "," or ".").
    static double paidAmount(const QList<QJsonObject>& payments);
};
