/*
 * Looks up what the features registered under a key and runs it with the given container; an
 * unknown key gives null, so callers must check the result.
 */
#include "core/navigation/navigation_screens.h"

QWidget* NavigationScreens::create(const QString& key, ProviderContainer& container) const
{
    // Each call runs the factory anew.
    const auto it = factories_.constFind(key);
    return it == factories_.cend() ? nullptr : (*it)(container);
}

std::shared_ptr<void> NavigationScreens::readAhead(const QString& key, ProviderContainer& container) const
{
    const auto it = readAheads_.constFind(key);
    return it == readAheads_.cend() ? nullptr : (*it)(container);
}

// The registry starts empty, so features must register before lookups.
const Provider<NavigationScreens> navigationScreensProvider{
    QStringLiteral("navigationScreens"), [](Ref&) { return std::make_unique<NavigationScreens>(); }};
