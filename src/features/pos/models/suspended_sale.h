#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One cart put aside at a location, as the store hands it to the screens:
// the cart as its JSON text, the cashier's note, when it was put aside.
struct SuspendedSale {
    qint64 id = 0;
    qint64 locationId = 0;
    std::optional<QString> referenceNote;
    QString cartStateJson;
    QDateTime suspendedAt;

    bool operator==(const SuspendedSale&) const = default;
};
