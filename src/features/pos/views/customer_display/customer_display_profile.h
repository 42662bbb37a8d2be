#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

struct BusinessDetails;
struct CartState;

// What the customer display draws of the business: its name, logo, the
// currency symbol and precision, and the tax rates the cart's lines are
// priced with. This, not the whole profile, is what goes to the display's
// process, so no setting, secret or account detail leaves the main window.
struct CustomerDisplayProfile {
    QString name;
    std::optional<QString> logo;
    std::optional<QString> currencySymbol;
    std::optional<int> currencyPrecision;
    // Tax rate id to percent, for the products without a rate of their own.
    QHash<int, double> taxRates;

    // The profile for `cart`: only the tax rates its lines refer to.
    static CustomerDisplayProfile of(const BusinessDetails& details, const CartState& cart,
                                     const QHash<int, double>& taxRates);

    // {"name", "logo", "currency": {"symbol"}, "currencyPrecision", "taxRates"}.
    QJsonObject toJson() const;
    // Throws JsonReadError when a key holds a value of the wrong kind.
    static CustomerDisplayProfile fromJson(const QJsonObject& json);

    bool operator==(const CustomerDisplayProfile&) const = default;
};
