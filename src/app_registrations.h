#pragma once

// Each feature plugs its sync handlers, initial-sync steps and screens into the
// shared registries from its own folder; this is the one place that calls them
// all, before the provider container builds anything.
void registerFeatures();

class ProviderContainer;

// The screens the navigation pane opens, by entry key.
void registerScreens(ProviderContainer& container);
