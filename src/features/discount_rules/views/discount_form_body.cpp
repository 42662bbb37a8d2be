/*
 * Turns the discount form's raw input into either a request body or the messages to show, without
 * touching a widget. All checks after the location run before it decides, so the user sees every
 * refused field at once. The body is built only when no message was set, which is why the later
 * code can read the chosen optionals directly.
 */
#include "features/discount_rules/views/discount_form_body.h"

#include "core/utils/date_time_utils.h"
#include "generated/l10n/s.h"

#include <QJsonArray>

#include <cmath>

DiscountFormOutcome buildDiscountBody(const DiscountFormInput& in, const S& s)
{
    DiscountFormOutcome out;
    // A missing location ends the check at once: only the form error is set and the other fields
    // get no message.
    if (!in.locationId) {
        out.formError = s.discounts_form_locationRequired();
        return out;
    }
    const QString name = in.name.trimmed();
    if (name.isEmpty())
        out.nameError = s.discounts_form_nameRequired();

    const QString amountText = in.amount.trimmed();
    bool amountOk = false;
    const double amount = amountText.toDouble(&amountOk);
    if (amountText.isEmpty())
        out.amountError = s.discounts_form_discountAmountRequired();
    else if (!amountOk || amount < 0 || !std::isfinite(amount))
        out.amountError = s.discounts_form_discountAmountInvalid();
    else if (in.discountType == DiscountType::percentage && amount > 100)
        out.amountError = s.discounts_form_percentageTooHigh();

    const QString priorityText = in.priority.trimmed();
    bool priorityOk = true;
    // An empty box is valid and is sent as null, not as 0. "-1" is accepted, while "1.5" or a
    // number too large for int is refused.
    const int priority = priorityText.isEmpty() ? 0 : priorityText.toInt(&priorityOk);
    if (!priorityOk)
        out.priorityError = s.discounts_form_priorityInvalid();

    switch (in.appliesTo) {
    case DiscountAppliesTo::all:
        break;
    case DiscountAppliesTo::brand:
        if (!in.brandId)
            out.targetError = s.discounts_form_brandRequired();
        break;
    case DiscountAppliesTo::category:
        if (!in.categoryId)
            out.targetError = s.discounts_form_categoryRequired();
        break;
    case DiscountAppliesTo::specificVariations:
        if (in.variationIds.empty())
            out.targetError = s.discounts_form_variationsRequired();
        break;
    }

    // Compared only when both dates are set; equal times pass.
    if (in.startsAt && in.endsAt && *in.endsAt < *in.startsAt)
        out.datesError = s.discounts_form_endBeforeStart();

    if (out.nameError || out.amountError || out.priorityError || out.targetError || out.datesError) {
        out.formError = s.discounts_form_error_generic();
        return out;
    }

    auto when = [](const std::optional<QDateTime>& d) {
        return d ? QJsonValue(DateTimeUtils::toApiDateTimeFormat(*d)) : QJsonValue();
    };
    QJsonObject body{
        {QStringLiteral("name"), name},
        {QStringLiteral("location_id"), *in.locationId},
        {QStringLiteral("discount_type"), discountTypeName(in.discountType)},
        {QStringLiteral("discount_amount"), amount},
        {QStringLiteral("starts_at"), when(in.startsAt)},
        {QStringLiteral("ends_at"), when(in.endsAt)},
        {QStringLiteral("priority"), priorityText.isEmpty() ? QJsonValue() : QJsonValue(priority)},
        {QStringLiteral("is_active"), in.isActive},
        {QStringLiteral("applicable_in_cg"), in.applicableInCustomerGroup},
        {QStringLiteral("spg_id"), in.priceGroupId && *in.priceGroupId > 0 ? QJsonValue(*in.priceGroupId) : QJsonValue()},
    };
    // Only the chosen mode adds its key, so a brand left over from an earlier choice is not sent
    // in category mode.
    switch (in.appliesTo) {
    case DiscountAppliesTo::all:
        break;
    case DiscountAppliesTo::brand:
        body.insert(QStringLiteral("brand_id"), *in.brandId);
        break;
    case DiscountAppliesTo::category:
        body.insert(QStringLiteral("category_id"), *in.categoryId);
        break;
    case DiscountAppliesTo::specificVariations: {
        QJsonArray ids;
        for (int id : in.variationIds)
            ids.append(id);
        body.insert(QStringLiteral("variation_ids"), ids);
        break;
    }
    }
    out.body = body;
    return out;
}
