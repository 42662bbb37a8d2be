#pragma once

// What the features bring (core/feature_registry), gathered from every
// FEATURE library of the build.

// Every feature's tables in the schema, before the provider container builds
// anything.
void registerFeatures();

class ProviderContainer;
class SyncRegistry;

// Each feature's sync handlers and initial-sync steps into `registry`.
void registerSyncHandlers(SyncRegistry& registry);

// The values each container needs from the features before anything reads
// it: the sign-in behind the session, the sync registry, the source of the
// signed-in user's permission profile. Reading one that was not filled throws
// UnfilledProviderError.
void provideFeatureValues(ProviderContainer& container);

// The screens the navigation pane opens, by entry key, and their pane entries.
void registerScreens(ProviderContainer& container);

// The features' pane entries without their screens: the program's pane, each
// entry opening a placeholder (for tests of the pane itself).
void registerPaneEntries(ProviderContainer& container);
