#pragma once

#include "features/contacts/models/contact.h"
#include "features/pos/models/cart_item.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The order being sold. Every total is computed from the lines on demand;
// the JSON form carries only the inputs. Changes go through copyWith.
struct CartState {
    QList<CartItem> items;
    std::optional<Contact> customer{};
    std::optional<QString> saleNote{};
    QString overallDiscountType = CartItem::kFixed;
    double overallDiscountValue = 0.0;
    std::optional<int> overallTaxId{};
    double overallTaxPercent = 0.0;
    double shippingCharges = 0.0;
    double packingCharges = 0.0;
    std::optional<QString> shippingDetails{};
    std::optional<QString> shippingAddress{};
    std::optional<QString> shippingStatus{};
    std::optional<QString> deliveredTo{};
    // Each map holds "amount", "method" and "paid_on" as the payment dialog builds them.
    std::optional<QList<QJsonObject>> payments{};
    std::optional<QString> staffNote{};
    std::optional<int> commissionAgentId{};
    std::optional<int> serviceStaffId{};
    std::optional<int> sellingPriceGroupId{};
    double exchangeRate = 1.0;
    double originallyPaidAmount = 0.0;

    double subtotalBeforeDiscounts() const;
    double totalLineDiscount() const;
    double subtotalAfterLineDiscounts() const;
    double overallDiscountAmount() const;
    double subtotalAfterOverallDiscount() const;
    double overallTaxAmount() const;
    double totalItemTax() const;
    double totalTax() const;
    double finalTotal() const;

    // Base units of the variation over every line that sells it.
    double baseQuantityOf(int variationId) const;
    // The first line of the variation, or null.
    const CartItem* lineOf(int variationId) const;

    template <class F>
    CartState copyWith(F&& change) const
    {
        CartState copy = *this;
        change(copy);
        return copy;
    }

    // All twenty keys; absent values as null.
    QJsonObject toJson() const;
    // Throws JsonReadError (or the contact's and product's own format errors).
    static CartState fromJson(const QJsonObject& json);

    bool operator==(const CartState&) const = default;

private:
    struct Totals {
        double gross = 0, lineDiscount = 0, taxFreeAfterDiscount = 0, itemTax = 0;
    };
    Totals sums() const;
};

size_t qHash(const CartState& state, size_t seed = 0);
