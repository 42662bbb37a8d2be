#pragma once

#include "core/database/table.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One cached tax rate. The table is a plain copy of the server's list: no
// row is made or changed here, every refresh replaces the whole content.
struct TaxRateDbEntity {
    qint64 localId{};
    qint64 serverId{};
    QString name{};
    double amount{};
    bool isTaxGroup{};
    bool forTaxGroup{};
    std::optional<qint64> businessId;
    std::optional<qint64> createdBy;

    bool operator==(const TaxRateDbEntity&) const = default;
};

struct TaxRatesTableCompanion {
    Value<qint64> localId;
    Value<qint64> serverId;
    Value<QString> name;
    Value<double> amount;
    Value<bool> isTaxGroup;
    Value<bool> forTaxGroup;
    Value<std::optional<qint64>> businessId;
    Value<std::optional<qint64>> createdBy;

    bool operator==(const TaxRatesTableCompanion&) const = default;
};

inline const Table<TaxRateDbEntity, TaxRatesTableCompanion> taxRatesTable{
    QStringLiteral("tax_rates_table"),
    {
        column("local_id", "localId", &TaxRateDbEntity::localId, &TaxRatesTableCompanion::localId, kPrimaryKeyAuto),
        column("server_id", "serverId", &TaxRateDbEntity::serverId, &TaxRatesTableCompanion::serverId, kUnique),
        column("name", "name", &TaxRateDbEntity::name, &TaxRatesTableCompanion::name),
        column("amount", "amount", &TaxRateDbEntity::amount, &TaxRatesTableCompanion::amount),
        column("is_tax_group", "isTaxGroup", &TaxRateDbEntity::isTaxGroup, &TaxRatesTableCompanion::isTaxGroup),
        column("for_tax_group", "forTaxGroup", &TaxRateDbEntity::forTaxGroup, &TaxRatesTableCompanion::forTaxGroup),
        column("business_id", "businessId", &TaxRateDbEntity::businessId, &TaxRatesTableCompanion::businessId),
        column("created_by", "createdBy", &TaxRateDbEntity::createdBy, &TaxRatesTableCompanion::createdBy),
    }};

inline const QString kTaxRateServerIdIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX taxrate_server_id_idx ON tax_rates_table (server_id)");
