#pragma once

#include "features/purchases/models/purchase_create_model.h"

#include <optional>

// The totals of a purchase as stored here.
struct PurchaseTotals {
    double totalBeforeTax = 0.0; // sum of purchase price x quantity
    double lineTax = 0.0;        // sum of item tax x quantity
    double discount = 0.0;       // the discount as money
    double orderTax = 0.0;       // the order tax rate on the total before tax less the discount
    double taxAmount = 0.0;      // line tax + order tax
    double finalTotal = 0.0;     // never below 0
};

// A "fixed" discount is an amount, a "percentage" one a percent of the total
// before tax (letter case counts); any other type gives none.
double purchaseDiscount(const std::optional<QString>& type, const std::optional<double>& amount, double totalBeforeTax);

// `orderTaxPercent`: the rate of the purchase's "tax_id", none without one.
PurchaseTotals purchaseTotals(const PurchaseCreateModel& model, std::optional<double> orderTaxPercent);
