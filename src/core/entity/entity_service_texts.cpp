/*
 * Words the failure texts of services that show the underlying error to the user, as a set that
 * EntityServiceCore lays over the kit's own.
 */
#include "core/entity/entity_service_texts.h"

namespace entity_kit {

EntityServiceTexts detailedServiceTexts(const QString& noun, const QString& plural, const QString& inUse)
{
    EntityServiceTexts t;
    // Makes EntityServiceCore::unexpected append the failure's own text, which is why the
    // `unexpected` texts below end in a colon and a space.
    t.unexpectedNamesTheError = true;
    t.inUse = inUse;
    t.list = {QStringLiteral("Invalid %1 list response format or error status.").arg(noun), QStringLiteral("Failed to load ") + plural,
              QStringLiteral("An unexpected error occurred fetching %1: ").arg(plural),
              QStringLiteral("Failed to parse %1 data from API response.").arg(noun),
              QStringLiteral("Error processing %1 list data from server.").arg(noun)};
    // The empty fourth text is `unreadable`: createRecord does not use one, as it reports an
    // answer it cannot read as an UnjudgedCallError.
    t.create = {QStringLiteral("Invalid create %1 response format or error status.").arg(noun), QStringLiteral("Failed to create ") + noun,
                QStringLiteral("An unexpected error occurred creating the %1: ").arg(noun), QString(),
                QStringLiteral("Error processing created %1 data received from server.").arg(noun)};
    t.update = {QStringLiteral("Invalid update %1 response format or error status.").arg(noun), QStringLiteral("Failed to update ") + noun,
                QStringLiteral("An unexpected error occurred updating the %1: ").arg(noun),
                QStringLiteral("Failed to parse updated %1 data from API response.").arg(noun),
                QStringLiteral("Error processing updated %1 data received from server.").arg(noun)};
    // A deletion reads no record from its answer, so both reading texts stay empty.
    t.remove = {QStringLiteral("Unexpected status code during %1 deletion.").arg(noun), QStringLiteral("Failed to delete ") + noun,
                QStringLiteral("An unexpected error occurred deleting the %1: ").arg(noun), QString(), QString()};
    return t;
}

} // namespace entity_kit
