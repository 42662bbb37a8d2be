/*
 * Checks how several features fill one set of hooks in a container. Features add their parts to a
 * registry first; setting up a container then runs those parts on that container's own set, which
 * is read back through the provider. A hook that is still empty after this makes the set-up throw,
 * with the name of the set and of the hook.
 */
#include "core/feature_registry/hook_registration.h"

#include "core/providers/provider.h"
#include "core/providers/provider_container.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A screen's hooks that two features own between them.
struct ShelfHooks {
    std::function<QString()> label;
    std::function<int(int)> restock;
    std::function<void()> clear;

    // Lists the hooks that hold no function, in a fixed order; an empty list means the set is
    // complete.
    QStringList missing() const
    {
        QStringList out;
        if (!label)
            out << QStringLiteral("label");
        if (!restock)
            out << QStringLiteral("restock");
        if (!clear)
            out << QStringLiteral("clear");
        return out;
    }
};

// The set starts with empty hooks, so whatever it can do comes from the features. The name given
// here is what the set-up error begins with.
const Provider<ShelfHooks> shelfHooksProvider{QStringLiteral("shelfHooks"), [](Ref&) { return std::make_unique<ShelfHooks>(); }};

void registerLabels(FeatureRegistry& features)
{
    features.addHooks(shelfHooksProvider, [](ShelfHooks& h, ProviderContainer&) { h.label = [] { return QStringLiteral("A1"); }; });
}

void registerStock(FeatureRegistry& features)
{
    // Fills the two hooks that the labels' feature leaves alone. The hook keeps a plain pointer to
    // the container, so it may be called only while that container lives.
    features.addHooks(shelfHooksProvider, [](ShelfHooks& h, ProviderContainer& c) {
        ProviderContainer* container = &c;
        h.restock = [container](int n) { return container ? n + 1 : 0; };
        h.clear = [] {};
    });
}

TEST(HookRegistration, EachContainerGetsTheSetItsFeaturesRegister)
{
    FeatureRegistry features;
    registerLabels(features);
    registerStock(features);
    ProviderContainer first;
    ProviderContainer second;
    features.setUpContainer(first);
    features.setUpContainer(second);
    EXPECT_EQ(first.read(shelfHooksProvider).label(), QStringLiteral("A1"));
    EXPECT_EQ(first.read(shelfHooksProvider).restock(2), 3);
    // Emptying the hook in one container would show up in the other if both read the same set.
    first.read(shelfHooksProvider).restock = nullptr;
    EXPECT_TRUE(bool(second.read(shelfHooksProvider).restock)) << "one container's set is its own";
}

TEST(HookRegistration, AHookNoFeatureRegistersFailsTheSetUpAndIsNamed)
{
    FeatureRegistry features;
    registerStock(features); // the labels' feature is left out
    ProviderContainer container;
    try {
        features.setUpContainer(container);
        ADD_FAILURE() << "the set-up went through without the labels";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("shelfHooks: no feature registers label"));
        // Only the hook that was left out is named; restock was registered and must not appear.
        EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr("restock")));
    }
}

} // namespace
