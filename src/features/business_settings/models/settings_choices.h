#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The records the settings carry for their choices: the business currency,
// the tax rates the default sales tax is chosen from, and the units the
// default unit is chosen from. Read strictly (settings_json); every key is
// written back, nulls included.

struct CurrencyDetail {
    qint64 id = 0;
    QString country;
    QString currency;
    QString code;
    QString symbol;
    QString thousandSeparator;
    QString decimalSeparator;

    static CurrencyDetail fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const CurrencyDetail&) const = default;
};

struct TaxRateOption {
    qint64 id = 0;
    QString name;
    double amount = 0.0;

    static TaxRateOption fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const TaxRateOption&) const = default;
};

struct UnitOption {
    qint64 id = 0;
    qint64 businessId = 0;
    QString actualName;
    QString shortName;
    bool allowDecimal = false;
    std::optional<qint64> baseUnitId;
    std::optional<double> baseUnitMultiplier;
    qint64 createdBy = 0;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    static UnitOption fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const UnitOption&) const = default;
};
