#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One cart put aside at a location ("suspended_sales_table"). The cart is
// its JSON text. Rows belong to the business of the local data when they
// were suspended, so that another business signed in on this computer
// neither lists nor deletes them.
struct SuspendedSaleDbEntity {
    qint64 id = 0;
    qint64 locationId = 0;
    std::optional<QString> referenceNote;
    QString cartStateJson;
    QDateTime suspendedAt;
    std::optional<QString> businessId;

    bool operator==(const SuspendedSaleDbEntity&) const = default;
};

struct SuspendedSalesTableCompanion {
    Value<qint64> id;
    Value<qint64> locationId;
    Value<std::optional<QString>> referenceNote;
    Value<QString> cartStateJson;
    Value<QDateTime> suspendedAt;
    Value<std::optional<QString>> businessId;

    // The database assigns the id and the time; an empty reference is stored as NULL.
    static SuspendedSalesTableCompanion insert(QString cartStateJson, qint64 locationId,
                                               std::optional<QString> referenceNote = std::nullopt)
    {
        SuspendedSalesTableCompanion c;
        c.cartStateJson = std::move(cartStateJson);
        c.locationId = locationId;
        if (referenceNote && !referenceNote->isEmpty())
            c.referenceNote = referenceNote;
        return c;
    }
    bool operator==(const SuspendedSalesTableCompanion&) const = default;
};

extern const Table<SuspendedSaleDbEntity, SuspendedSalesTableCompanion> suspendedSalesTable;
