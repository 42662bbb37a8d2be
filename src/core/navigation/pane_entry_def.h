#pragma once

#include <QString>
#include <QStringList>

class NavigationConfig;
class S;

// The sections of the navigation pane, in the pane's order.
enum class PaneSection {
    core,
    userManagement,
    contacts,
    inventory,
    purchases,
    sales,
    stock,
    expenses,
    accounting,
    reports,
    settings,
    essentials,
    crm,
};

// Who sees a pane entry: every part that is set must hold. (Each member has
// an initializer so that a declaration names only the parts it sets.)
struct PaneEntryRule {
    // One of these permissions (an admin holds every one); empty: no permission is needed.
    QStringList anyPermission{};
    // A module the business has enabled ("tables"); empty: none is needed.
    QString module{};
    // Only while the server is reachable.
    bool onlineOnly = false;
    // Only for a user with the role "Admin".
    bool adminOnly = false;

    bool shows(const NavigationConfig& config) const;
};

// The pane entry that opens a feature's screen, declared by the feature that
// registers the screen under `key` (FeatureRegistry::addPaneEntry). The
// section places it among its entries by `order`, lowest first; the entries
// the section makes itself (actions, placeholders, web reports) stand on the
// same scale. The section's header, and the rights that open the section,
// stay with the section.
struct PaneEntryDef {
    PaneSection section = PaneSection::core;
    int order = 0;
    QString key;
    // A text of the message catalogue, read in the pane's language.
    QString (S::*title)() const = nullptr;
    char16_t glyph = 0;
    // None: whoever sees the section sees the entry.
    PaneEntryRule rule{};
    // The title when `title` is none: a text that reads the same in every
    // language (a report the server names).
    QString fixedTitle{};
};
