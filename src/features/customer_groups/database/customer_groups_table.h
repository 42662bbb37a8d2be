#pragma once

#include "core/database/table.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One stored customer group of "customer_groups_table".
struct CustomerGroupDbEntity {
    qint64 localId = 0;
    std::optional<qint64> serverId;
    QString name;
    QString priceCalculationType;
    std::optional<double> amount;
    std::optional<qint64> sellingPriceGroupId;
    std::optional<qint64> businessId;
    bool needsSync = false;
    bool isDeletedLocally = false;

    bool operator==(const CustomerGroupDbEntity&) const = default;
};

struct CustomerGroupsTableCompanion {
    Value<qint64> localId;
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<QString> priceCalculationType;
    Value<std::optional<double>> amount;
    Value<std::optional<qint64>> sellingPriceGroupId;
    Value<std::optional<qint64>> businessId;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;

    // A new row: name and price calculation type are required.
    static CustomerGroupsTableCompanion insert(QString name, QString priceCalculationType)
    {
        CustomerGroupsTableCompanion c;
        c.name = std::move(name);
        c.priceCalculationType = std::move(priceCalculationType);
        return c;
    }

    bool operator==(const CustomerGroupsTableCompanion&) const = default;
};

extern const Table<CustomerGroupDbEntity, CustomerGroupsTableCompanion> customerGroupsTable;
