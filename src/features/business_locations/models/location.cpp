/*
 * Converts the short location record to and from JSON, and derives its debug text and its hash.
 * The hash is built from the JSON form, so toJson() also decides which fields the hash covers.
 */
#include "features/business_locations/models/location.h"

#include "core/json/json_fields.h"
#include "core/json/json_hash.h"

#include <QHash>

using namespace jsonfields;

Location Location::fromJson(const QJsonObject& json)
{
    Location l;
    // The two required fields are read first, and a throw from any reader discards the local
    // record, so a caller gets a whole location or none.
    l.id = requiredInt(json, QStringLiteral("id"));
    l.name = requiredString(json, QStringLiteral("name"));
    l.locationAddress = optionalString(json, QStringLiteral("locationAddress"));
    l.landmark = optionalString(json, QStringLiteral("landmark"));
    l.city = optionalString(json, QStringLiteral("city"));
    l.state = optionalString(json, QStringLiteral("state"));
    l.zipCode = optionalString(json, QStringLiteral("zipCode"));
    l.country = optionalString(json, QStringLiteral("country"));
    l.mobile = optionalString(json, QStringLiteral("mobile"));
    l.alternateNumber = optionalString(json, QStringLiteral("alternateNumber"));
    l.email = optionalString(json, QStringLiteral("email"));
    l.website = optionalString(json, QStringLiteral("website"));
    l.businessId = optionalInt(json, QStringLiteral("businessId"));
    return l;
}

QJsonObject Location::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("locationAddress"), orNull(locationAddress)},
            {QStringLiteral("landmark"), orNull(landmark)},
            {QStringLiteral("city"), orNull(city)},
            {QStringLiteral("state"), orNull(state)},
            {QStringLiteral("zipCode"), orNull(zipCode)},
            {QStringLiteral("country"), orNull(country)},
            {QStringLiteral("mobile"), orNull(mobile)},
            {QStringLiteral("alternateNumber"), orNull(alternateNumber)},
            {QStringLiteral("email"), orNull(email)},
            {QStringLiteral("website"), orNull(website)},
            {QStringLiteral("businessId"), orNull(businessId)}};
}

QString Location::toString() const
{
    // The first call fills the nine lowest markers, %1 to %9, all at once. The second then finds
    // %10 to %13 as the lowest left. Arguments are matched by marker number, so a new field needs
    // its marker and its argument in the same position.
    return QStringLiteral("Location(id: %1, name: %2, locationAddress: %3, landmark: %4, city: %5, state: %6, "
                          "zipCode: %7, country: %8, mobile: %9, alternateNumber: %10, email: %11, website: %12, "
                          "businessId: %13)")
        .arg(QString::number(id), name, text(locationAddress), text(landmark), text(city), text(state), text(zipCode),
             text(country), text(mobile))
        .arg(text(alternateNumber), text(email), text(website), text(businessId));
}

size_t qHash(const Location& location, size_t seed)
{
    // Equal locations give equal JSON and so equal hashes, as a hash key needs. A field missing
    // from toJson() would still count in operator== but no longer in the hash.
    return jsonfields::hashOfJson(location.toJson(), seed);
}
