/*
 * Expands the field lists of the header into the models' definitions and sums a listed sale's
 * payments.
 */
#include "features/sell/models/sell.h"

SELL_MODEL_DEFINE(SellCategory, SELL_CATEGORY_FIELDS, false)
SELL_MODEL_DEFINE(SellProductVariation, SELL_PRODUCT_VARIATION_FIELDS, false)

namespace sell_list {
SELL_MODEL_DEFINE(SellLine, SELL_LIST_LINE_FIELDS, false)
SELL_MODEL_DEFINE(PaymentLine, SELL_LIST_PAYMENT_FIELDS, false)
} // namespace sell_list

SELL_MODEL_DEFINE(Sell, SELL_FIELDS, false)

double Sell::totalPaid() const
{
    double sum = 0.0;
    for (const PaymentLine& p : paymentLines) {
        // Refunds are skipped, not subtracted: payments of "100.00" and "20.00" with a refund of
        // "30.00" give 120.
        if (p.isReturn.value_or(false) || !p.amount)
            continue;
        bool ok = false;
        const double v = p.amount->trimmed().toDouble(&ok);
        // Text that does not parse leaves ok false and adds nothing.
        if (ok)
            sum += v;
    }
    return sum;
}
