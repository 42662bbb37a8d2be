#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A cart put aside on this computer. "cart" is the cart's JSON form.
struct HeldOrder {
    QString id; // microseconds since 1970-01-01 UTC at the time of holding
    QString label;
    QDateTime heldAt;
    QString customer;
    int items = 0;
    double total = 0.0;
    QJsonObject cart;

    // A "held_at" that does not read gives the current time; "cart" must be a map.
    static HeldOrder fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    bool operator==(const HeldOrder&) const = default;
};
