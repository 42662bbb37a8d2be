#pragma once

#include <QJsonObject>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

// A unit of measure, optionally a multiple of a base unit; products nest it.
// The dates are kept as the texts received.
struct Unit {
    std::optional<int> localId;
    std::optional<int> id;
    std::optional<int> businessId;
    std::optional<QString> actualName;
    std::optional<QString> shortName;
    std::optional<bool> allowDecimal;
    std::optional<int> baseUnitId;
    std::optional<double> baseUnitMultiplier;
    std::optional<int> createdBy;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    // Shared, never changed through a unit; compared by value.
    std::shared_ptr<const Unit> baseUnit;
    bool needsSync = false;
    bool isDeletedLocally = false;

    // Throws JsonReadError on a value of the wrong kind; every key may be absent.
    static Unit fromJson(const QJsonObject& json);
    // All fifteen keys, nulls included, the base unit nested.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Unit& other) const;

    // A copy with the changes `change` makes to it; what it leaves alone
    // (the base unit included) is shared with this one.
    template <class F>
        requires std::invocable<F&, Unit&>
    Unit copyWith(F&& change) const
    {
        Unit copy = *this;
        std::invoke(change, copy);
        return copy;
    }
};

size_t qHash(const Unit& unit, size_t seed = 0);
