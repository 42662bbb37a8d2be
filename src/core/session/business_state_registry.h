#pragma once

#include "core/providers/provider.h"

#include <functional>
#include <vector>

class ProviderContainer;

// The providers whose state belongs to the signed-in business (locations,
// business profile, payment methods, lists, cart, registers, ...). They live
// in features that sign-in does not depend on, so each registers here (the
// application root does it at start-up, in the order they must be dropped);
// the sign-in drops them all on every sign-in and sign-out.
class BusinessStateRegistry
{
public:
    using Action = std::function<void(ProviderContainer&)>;

    // Invalidated on every sign-in and sign-out, in the order added.
    void add(const ProviderBase& provider);
    // Run in the same sequence (e.g. clearing the cart's remembered customer).
    void addAction(Action action);
    // Invalidated after every successful sign-in only (the permission profile).
    void addAfterSignIn(const ProviderBase& provider);

    void resetBusinessState(ProviderContainer& container) const;
    void afterSignIn(ProviderContainer& container) const;

private:
    std::vector<Action> reset_;
    std::vector<const ProviderBase*> afterSignIn_;
};

extern const Provider<BusinessStateRegistry> businessStateRegistryProvider;
