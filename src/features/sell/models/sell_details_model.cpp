/*
 * Expands the details' field lists into definitions, nets a sale's payments and holds the model's
 * special members.
 */
#include "features/sell/models/sell_details_model.h"

SELL_MODEL_DEFINE(SellLine, SELL_LINE_FIELDS, false)
SELL_MODEL_DEFINE(SellDetailsModel, SELL_DETAILS_FIELDS, false)

double SellDetailsModel::totalPaid() const
{
    // Unlike Sell::totalPaid, refunds lower the sum: payments of 100 and 20 with a refund of 30
    // give 90. Without payments it is 0.
    double sum = 0.0;
    for (const PaymentLine& p : paymentLines)
        sum += p.isReturn ? -p.amountValue() : p.amountValue();
    return sum;
}

SellDetailsModel::SellDetailsModel() = default;
SellDetailsModel::SellDetailsModel(const SellDetailsModel&) = default;
SellDetailsModel::SellDetailsModel(SellDetailsModel&&) noexcept = default;
SellDetailsModel& SellDetailsModel::operator=(const SellDetailsModel&) = default;
SellDetailsModel& SellDetailsModel::operator=(SellDetailsModel&&) noexcept = default;
SellDetailsModel::~SellDetailsModel() = default;
