#include "features/brands/models/brand.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>

using namespace jsonfields;

Brand Brand::fromJson(const QJsonObject& o)
{
    Brand b;
    b.localId = optionalInt(o, QStringLiteral("localId"));
    b.id = optionalInt(o, QStringLiteral("id"));
    b.name = requiredString(o, QStringLiteral("name"));
    b.description = optionalString(o, QStringLiteral("description"));
    b.businessId = optionalInt(o, QStringLiteral("businessId"));
    b.createdBy = optionalInt(o, QStringLiteral("createdBy"));
    b.createdAt = optionalDate(o, QStringLiteral("createdAt"));
    b.updatedAt = optionalDate(o, QStringLiteral("updatedAt"));
    b.needsSync = boolOr(o, QStringLiteral("needsSync"), false);
    b.isDeletedLocally = boolOr(o, QStringLiteral("isDeletedLocally"), false);
    return b;
}

QJsonObject Brand::toJson() const
{
    return {{QStringLiteral("localId"), orNull(localId)},
            {QStringLiteral("id"), orNull(id)},
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), orNull(description)},
            {QStringLiteral("businessId"), orNull(businessId)},
            {QStringLiteral("createdBy"), orNull(createdBy)},
            {QStringLiteral("createdAt"), orNull(createdAt)},
            {QStringLiteral("updatedAt"), orNull(updatedAt)},
            {QStringLiteral("needsSync"), needsSync},
            {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString Brand::toString() const
{
    return QStringLiteral("Brand(localId: %1, id: %2, name: %3, description: %4, businessId: %5, createdBy: %6, "
                          "createdAt: %7, updatedAt: %8, needsSync: %9, ")
               .arg(text(localId), text(id), name, text(description), text(businessId), text(createdBy),
                    text(createdAt), text(updatedAt), text(needsSync))
           + QStringLiteral("isDeletedLocally: ") + text(isDeletedLocally) + QLatin1Char(')');
}

size_t qHash(const Brand& b, size_t seed)
{
    // Dates by instant, as their equality compares them.
    const auto ms = [](const std::optional<QDateTime>& d) { return d ? d->toMSecsSinceEpoch() : -1; };
    return qHashMulti(seed, text(b.localId), text(b.id), b.name, text(b.description), text(b.businessId),
                      text(b.createdBy), ms(b.createdAt), ms(b.updatedAt), b.needsSync, b.isDeletedLocally);
}
