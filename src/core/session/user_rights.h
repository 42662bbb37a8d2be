#pragma once

// What the signed-in user may do, for screens that sit below the feature
// that reads the user's profile. That feature registers the three members
// (FeatureRegistry::addHooks); a container set up without it fails, naming
// them.

#include "core/providers/provider.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ProviderContainer;
class QObject;

struct UserRights {
    // The profile's failure, if it failed; `loading` tells it is still read.
    std::function<std::optional<QString>(ProviderContainer&, bool* loading)> problem;
    // Whether the user holds one of these permissions (the role "Admin"
    // holds all; an empty name is held by nobody).
    std::function<bool(ProviderContainer&, const QStringList& anyOf)> holds;
    // Calls `changed` whenever the profile changes, while `owner` lives.
    std::function<void(ProviderContainer&, QObject* owner, std::function<void()> changed)> onChange;

    QStringList missing() const;
};

// The container's set: empty until the profile's registration fills it.
extern const Provider<UserRights> userRightsProvider;
