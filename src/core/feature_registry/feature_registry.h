#pragma once

// What each feature brings to the program, declared in the feature's own
// folder. A library whose pos_add_library call says FEATURE defines, in one of
// its sources, the function the program calls at start-up:
//
//   POS_FEATURE(feature_brands)
//   {
//       features.addSync(registerBrandSyncSteps);
//       registerBrands(features);
//   }
//
// where the part's views hold its declaration and its registration:
//
//   void registerBrands(FeatureRegistry& features)
//   {
//       features.addScreen(QStringLiteral("brands_list"),
//                          [](ProviderContainer& c) { return new BrandListScreen(c, brandList()); });
//       // The screen's pane entry: its section, its place there, its title
//       // and glyph, and who sees it (core/navigation/pane_entry_def.h).
//       features.addPaneEntry({PaneSection::inventory, 40, QStringLiteral("brands_list"), &S::brandList_paneTitle, u'\uEFD9',
//                              {.anyPermission = {"brand.view", "brand.create"}}});
//       features.addOperationTexts({{QStringLiteral("createBrand"), &S::op_createBrand}, ...});
//   }
//
// The build writes the list of these calls from the FEATURE libraries it
// finds, so adding a feature touches its own folder, its CMake call and the
// message catalogue (the texts of its pane entries and operations).
// A test that wants one feature's parts calls that feature's routines itself.

#include "core/feature_registry/operation_texts.h"
#include "core/navigation/pane_entry_def.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class NavigationScreens;
class ProviderContainer;
template <class T>
class Provider;
class QWidget;
class SyncRegistry;

class FeatureRegistry
{
public:
    using ScreenFactory = std::function<QWidget*(ProviderContainer&)>;

    // Run once per process, before the first container is built (the
    // feature's tables into the schema).
    void onProcessStart(std::function<void()> start) { processStarts_.push_back(std::move(start)); }
    // The feature's sync handlers, initial-sync steps and sync hooks.
    void addSync(std::function<void(SyncRegistry&)> registration) { syncs_.push_back(std::move(registration)); }
    // Values and hooks every container needs from the feature before anything
    // reads it (a source another feature's screen asks, a hook it calls).
    void addContainerSetup(std::function<void(ProviderContainer&)> setup) { setups_.push_back(std::move(setup)); }
    // Functions of one feature's `Hooks` (a struct of std::function members
    // whose `missing()` names those left empty) that this feature owns:
    // `fill` sets them on the container's set (core/feature_registry/
    // hook_registration.h). Each container gets the set the registrations
    // make; one left empty fails the container's set-up (std::logic_error).
    template <class Hooks>
    void addHooks(const Provider<Hooks>& provider, std::type_identity_t<std::function<void(Hooks&, ProviderContainer&)>> fill);
    // A screen the navigation pane opens by its entry key.
    void addScreen(QString key, ScreenFactory factory) { screens_.emplace_back(std::move(key), std::move(factory)); }
    // Screens a routine of the feature registers (several keys at once).
    void addScreens(std::function<void(NavigationScreens&)> registration) { screenRoutines_.push_back(std::move(registration)); }
    // The pane entry that opens one of the feature's screens.
    void addPaneEntry(PaneEntryDef entry) { paneEntries_.push_back(std::move(entry)); }
    // The feature's server reads answered from the offline read cache while
    // the server cannot be reached (patterns of the path behind the API
    // prefix). Without a copy of the very request, the closest copy of the
    // path answers, marked approximate.
    void addOfflineReads(QStringList cached);
    // Reads whose query decides the figures (a range of dates): only a copy
    // of the very same request answers them.
    void addExactOfflineReads(QStringList cached);
    // The rights of which the user must hold one before the warm-up fetches
    // each of its lists (what the list's screen asks): another user's pay or
    // leads are not read ahead for someone who may not open them.
    void addWarmupRights(QList<std::pair<QString, QStringList>> rights);
    // What the list of queued operations calls the operations the feature
    // queues: catalogue texts, or texts that read the same in every language.
    void addOperationTexts(std::initializer_list<std::pair<QString, OperationTexts::CatalogueText>> texts);
    void addFixedOperationTexts(std::initializer_list<std::pair<QString, QString>> texts);

    void startProcess() const;
    void registerSync(SyncRegistry& registry) const;
    // The feature values and the operation texts (operationTextsProvider).
    void setUpContainer(ProviderContainer& container) const;
    // The screens and their pane entries.
    void registerScreens(NavigationScreens& screens) const;
    // The pane entries alone: the pane with a placeholder behind each entry.
    void registerPaneEntries(NavigationScreens& screens) const;

private:
    // The registrations of one hooks provider, and how they make its set.
    struct HookSet {
        using Fill = std::function<void(void* hooks, ProviderContainer&)>;
        const void* provider = nullptr;
        std::function<void(ProviderContainer&, const std::vector<Fill>&)> install;
        std::vector<Fill> fills;
    };
    HookSet& hookSet(const void* provider);

    std::vector<HookSet> hookSets_;
    std::vector<std::function<void()>> processStarts_;
    std::vector<std::function<void(SyncRegistry&)>> syncs_;
    std::vector<std::function<void(ProviderContainer&)>> setups_;
    std::vector<std::pair<QString, ScreenFactory>> screens_;
    std::vector<std::function<void(NavigationScreens&)>> screenRoutines_;
    std::vector<PaneEntryDef> paneEntries_;
    OperationTexts operationTexts_;
};

// The function a feature library defines; `library` is its target name.
#define POS_FEATURE(library) void posFeature_##library(FeatureRegistry& features)
