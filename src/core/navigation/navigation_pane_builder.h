#pragma once

#include "core/navigation/models/navigation_config.h"
#include "core/navigation/navigation_item.h"

class S;

// The whole pane: every section in its order, separators cleaned up, and
// each header with at least two entries (one of them a plain entry) folded
// into a group that opens the screen of its first plain entry.
class NavigationPaneBuilder
{
public:
    static constexpr char16_t kGroupChevron = u'\uE70D';

    NavigationPaneBuilder(const NavigationConfig& config, const S& s) : config_(config), s_(s) {}

    PaneEntries build() const;

    // Drops separators that come first, follow another separator or come last.
    static PaneEntries cleanupSeparators(PaneEntries entries);
    static PaneEntries groupSections(PaneEntries entries);

private:
    const NavigationConfig& config_;
    const S& s_;
};

// The pane for a profile and the connectivity of the moment.
PaneEntries buildPaneItemsDesktop(const NavigationContext& context, const S& s, const QJsonObject& profile,
                                  bool connected);

// Pane entries in the order of the selectable list: each group is followed by
// its own entries.
struct FlattenedPane {
    std::vector<const PaneEntry*> actions;
    // Plain entries and groups: the selectable entries.
    std::vector<const PaneEntry*> screens;
};
FlattenedPane flattenPane(const PaneEntries& entries);

// (index, label) pairs for the pane search: screens by their position among
// the selectable entries (groups skipped but counted), then actions as the
// bitwise complement of their position (-1, -2, ...).
QList<std::pair<int, QString>> paneSearchEntries(const PaneEntries& entries);
