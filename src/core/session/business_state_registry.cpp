/*
 * Keeps what must be dropped when the signed-in business changes. Providers and actions share one
 * list, so they run in the order they were registered, while the after-sign-in providers have
 * their own.
 */
#include "core/session/business_state_registry.h"

#include "core/providers/provider_container.h"

void BusinessStateRegistry::add(const ProviderBase& provider)
{
    // Only the address is kept, so the provider must outlive the registry.
    const ProviderBase* p = &provider;
    reset_.push_back([p](ProviderContainer& c) { c.invalidate(*p); });
}

void BusinessStateRegistry::addAction(Action action) { reset_.push_back(std::move(action)); }

void BusinessStateRegistry::addAfterSignIn(const ProviderBase& provider) { afterSignIn_.push_back(&provider); }

void BusinessStateRegistry::resetBusinessState(ProviderContainer& container) const
{
    for (const Action& action : reset_)
        action(container);
}

void BusinessStateRegistry::afterSignIn(ProviderContainer& container) const
{
    for (const ProviderBase* p : afterSignIn_)
        container.invalidate(*p);
}

const Provider<BusinessStateRegistry> businessStateRegistryProvider{
    QStringLiteral("businessStateRegistry"), [](Ref&) { return std::make_unique<BusinessStateRegistry>(); }};
