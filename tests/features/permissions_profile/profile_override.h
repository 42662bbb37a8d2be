#pragma once

// The signed-in user's rights profile set by a test instead of read from the
// server: the screens' suites give the rights they try.

#include <QJsonObject>

#include <functional>
#include <optional>

class ProviderContainer;

// A profile notifier that already holds `profile` (or nothing yet, when none
// is given) in place of the one that reads it.
void overrideUserAuthProfile(ProviderContainer& container, std::optional<QJsonObject> profile);

// The same, asking `profile` whenever the notifier is built: after an
// invalidate it holds the profile of that moment. This one is rebuilt with
// the profile's repository, as the real one is.
void overrideUserAuthProfile(ProviderContainer& container, std::function<std::optional<QJsonObject>()> profile);
