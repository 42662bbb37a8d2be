#pragma once

#include "features/discounts/models/discount.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

class S;

// What the discount form holds when the user submits it.
struct DiscountFormInput {
    QString name;
    std::optional<int> locationId;
    DiscountType discountType = DiscountType::percentage;
    QString amount;   // as typed
    QString priority; // as typed
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    bool isActive = true;
    bool applicableInCustomerGroup = false;
    DiscountAppliesTo appliesTo = DiscountAppliesTo::all;
    std::optional<int> brandId;
    std::optional<int> categoryId;
    std::vector<int> variationIds; // in the order they were picked
    std::optional<qint64> priceGroupId;
};

// The outcome of checking the form: the request body, or the messages to show.
struct DiscountFormOutcome {
    std::optional<QJsonObject> body;
    std::optional<QString> formError; // at the top of the dialog
    std::optional<QString> nameError;
    std::optional<QString> amountError;
    std::optional<QString> priorityError;
    std::optional<QString> targetError; // the brand, category or products of the chosen mode
    std::optional<QString> datesError;
};

// Checks the input and builds the body the server takes. A rule aimed at a
// brand, a category or products is refused without its choice (it would
// otherwise reach every product of the location), and so are an end before
// the start, a percentage above 100 and a priority that is not a whole number.
DiscountFormOutcome buildDiscountBody(const DiscountFormInput& input, const S& s);
