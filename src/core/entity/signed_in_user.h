#pragma once

// Who makes a record here: the signed-in user and their business, for what a
// create adds from the session (a unit's business and maker).

#include <QtGlobal>

#include <optional>

class ProviderContainer;

namespace entity_kit {

struct SignedInUser {
    qint64 id = 0;
    std::optional<qint64> businessId;
};

// Read at the call; none while signed out or loading.
std::optional<SignedInUser> signedInUserOf(ProviderContainer& container);

} // namespace entity_kit
