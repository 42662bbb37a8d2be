#pragma once

// Each feature plugs its sync handlers, initial-sync steps and screens into the
// shared registries from its own folder; this is the one place that calls them
// all, before the provider container builds anything.
void registerFeatures();

class ProviderContainer;

// The values each container needs from the features before anything reads
// it (the sign-in behind the session, ...). Reading one that was not filled
// throws UnfilledProviderError.
void provideFeatureValues(ProviderContainer& container);

// The screens the navigation pane opens, by entry key.
void registerScreens(ProviderContainer& container);
