#pragma once

#include "core/navigation/pane_entry_def.h"
#include "core/providers/provider.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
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

    // What a screen reads first, started before the screen is built (the
    // main window's first page, while the user's rights are still on their
    // way): the handle keeps the read alive, and its answer for the screen,
    // until it is let go; a screen built meanwhile finds the read under way
    // or answered. Let go unused, the read and its answer go with it.
    using ReadAhead = std::function<std::shared_ptr<void>(ProviderContainer&)>;
    void registerReadAhead(const QString& key, ReadAhead readAhead) { readAheads_.insert(key, std::move(readAhead)); }
    // The read of the screen under `key` started; null when it registered none.
    std::shared_ptr<void> readAhead(const QString& key, ProviderContainer& container) const;

    bool has(const QString& key) const { return factories_.contains(key); }

    // The registered screen, or null when none is registered.
    QWidget* create(const QString& key, ProviderContainer& container) const;
    // The declared pane entries, in the order of their declaration (each section places its own).
    const std::vector<PaneEntryDef>& paneEntries() const { return paneEntries_; }

private:
    QHash<QString, Factory> factories_;
    QHash<QString, ReadAhead> readAheads_;
    std::vector<PaneEntryDef> paneEntries_;
};

extern const Provider<NavigationScreens> navigationScreensProvider;
