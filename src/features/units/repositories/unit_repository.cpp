/*
 * Adds what the plain rows lack: the signed-in user's business on a create, and the base unit
 * objects on a read.
 */
#include "features/units/repositories/unit_repository.h"

#include <QHash>

void UnitRepository::prepareCreate(QJsonObject& data, UnitsTableCompanion& row)
{
    const std::optional<SignedInUser> user = signedInUser_ ? signedInUser_() : std::nullopt;
    // Checked before anything is written, so a refused create leaves both the payload and the row
    // as they were.
    if (!user || !user->businessId)
        throw AppException(QStringLiteral("Cannot create unit: Logged in user or businessId is not available."));
    data.insert(QStringLiteral("business_id"), *user->businessId);
    row.businessId = std::optional<qint64>(*user->businessId);
    row.createdBy = std::optional<qint64>(user->id);
}

QCoro::Task<QList<Unit>> UnitRepository::getUnits()
{
    QList<Unit> units = co_await getAll();
    // The map holds copies made before linking, so units that name each other as base can't form a
    // cycle of shared pointers.
    QHash<int, Unit> byId;
    for (const Unit& u : units)
        if (u.id)
            byId.insert(*u.id, u);
    for (Unit& u : units) {
        const auto it = u.baseUnitId ? byId.constFind(*u.baseUnitId) : byId.constEnd();
        if (it != byId.constEnd())
            u.baseUnit = std::make_shared<const Unit>(*it);
    }
    co_return units;
}
