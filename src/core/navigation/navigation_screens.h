#pragma once

#include "core/navigation/pane_entry_def.h"
#include "core/providers/provider.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class ProviderContainer;
class QWidget;

// The screens the pane's entries open, registered by the features (each from
// its own folder, through core/feature_registry) under the entries' keys
// ("user_list", "queued_ops", ...), and the pane entries the features declare
// for them, so that the navigation does not depend on the features that build
// them. An entry whose key has no screen yet shows a placeholder.
class NavigationScreens
{
public:
    using Factory = std::function<QWidget*(ProviderContainer&)>;

    void registerScreen(const QString& key, Factory factory) { factories_.insert(key, std::move(factory)); }
    void addPaneEntry(PaneEntryDef entry) { paneEntries_.push_back(std::move(entry)); }

    bool has(const QString& key) const { return factories_.contains(key); }

    // The registered screen, or null when none is registered.
    QWidget* create(const QString& key, ProviderContainer& container) const;
    // The declared pane entries, in the order of their declaration (each section places its own).
    const std::vector<PaneEntryDef>& paneEntries() const { return paneEntries_; }

private:
    QHash<QString, Factory> factories_;
    std::vector<PaneEntryDef> paneEntries_;
};

extern const Provider<NavigationScreens> navigationScreensProvider;
