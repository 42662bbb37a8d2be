/*
 * Generates the payment record's JSON, comparison, hash and text functions, and turns its loosely
 * typed amount into a number.
 */
#include "features/sell/models/payment_line.h"

SELL_MODEL_DEFINE(PaymentLine, PAYMENT_LINE_FIELDS, true)

double PaymentLine::amountValue() const
{
    if (amount.isDouble())
        return amount.toDouble();
    if (amount.isString()) {
        bool ok = false;
        const double v = amount.toString().trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    }
    return 0.0;
}
