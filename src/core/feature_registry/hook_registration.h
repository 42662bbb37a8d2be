#pragma once

// Hooks are what one feature's screens call and other features own: the
// selling screen's payment dialog, the register step of its entry, the sales
// lists' printing. The feature that calls them declares a struct of
// std::function members with a `missing()` that names the members left
// empty, and a provider of it; each feature that owns some of them registers
// them where it registers the rest of what it brings:
//
//   features.addHooks(posScreenHooksProvider, [](PosScreenHooks& hooks, ProviderContainer& c) {
//       hooks.receipt = ...;
//   });
//
// Every container gets a set of its own, made from the registrations when
// it is set up (FeatureRegistry::setUpContainer). There is no stand-in: a set
// with a member no feature registered fails the set-up, naming it.

#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"

#include <QStringList>

#include <memory>
#include <stdexcept>

// The set `fills` make, checked whole. Throws std::logic_error naming what no
// registration set.
template <class Hooks>
std::unique_ptr<Hooks> assembleHooks(const QString& name, const std::vector<std::function<void(Hooks&)>>& fills)
{
    auto hooks = std::make_unique<Hooks>();
    for (const auto& fill : fills)
        fill(*hooks);
    const QStringList missing = hooks->missing();
    if (!missing.isEmpty())
        throw std::logic_error((name + QStringLiteral(": no feature registers ") + missing.join(QStringLiteral(", ")))
                                   .toStdString());
    return hooks;
}

template <class Hooks>
void FeatureRegistry::addHooks(const Provider<Hooks>& provider,
                               std::type_identity_t<std::function<void(Hooks&, ProviderContainer&)>> fill)
{
    HookSet& set = hookSet(&provider);
    if (!set.install)
        set.install = [&provider](ProviderContainer& container, const std::vector<HookSet::Fill>& fills) {
            std::vector<std::function<void(Hooks&)>> each;
            for (const HookSet::Fill& f : fills)
                each.push_back([&f, &container](Hooks& hooks) { f(&hooks, container); });
            container.overrideWith(provider, assembleHooks<Hooks>(provider.name(), each));
        };
    set.fills.push_back([fill = std::move(fill)](void* hooks, ProviderContainer& container) {
        fill(*static_cast<Hooks*>(hooks), container);
    });
}
