/*
 * Takes the signed-in user's ids out of the session provider as plain values, so the result stays
 * usable when that state later changes.
 */
#include "core/entity/signed_in_user.h"

#include "core/providers/provider.h"
#include "core/session/auth_provider.h"

namespace entity_kit {

std::optional<SignedInUser> signedInUserOf(ProviderContainer& container)
{
    const std::optional<User>* user = container.read(loggedInUserProvider).state().valueOrNull();
    // Either level may be empty: the pointer, or the optional behind it.
    if (!user || !*user)
        return std::nullopt;
    SignedInUser out;
    out.id = (*user)->id;
    if ((*user)->businessId)
        out.businessId = qint64(*(*user)->businessId);
    return out;
}

} // namespace entity_kit
