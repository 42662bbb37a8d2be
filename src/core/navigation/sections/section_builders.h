#pragma once

#include "core/navigation/models/navigation_config.h"
#include "core/navigation/navigation_item_builder.h"
#include "core/navigation/pane_entry_def.h"

#include <vector>

class S;

// The common ground of the pane's section builders: the rules, the item
// builder, the catalogue, and the screens and pane entries the features
// registered.
class SectionBuilder
{
public:
    SectionBuilder(const NavigationConfig& config, const NavigationItemBuilder& items, const S& s)
        : config_(config), items_(items), s_(s)
    {
    }
    virtual ~SectionBuilder() = default;
    virtual PaneEntries build() const = 0;

protected:
    // An entry with its place among the section's entries.
    struct PlacedEntry {
        int order;
        PaneEntry entry;
    };
    // The section's entries in their order: its own and those the features
    // declared for it (PaneEntryDef) whose rules the user meets.
    PaneEntries entriesOf(PaneSection section, std::vector<PlacedEntry> own) const;

    // A plain entry opening the screen registered under `key` (a placeholder until there is one).
    PaneEntry item(const QString& key, const QString& title, char16_t glyph) const;
    // A plain entry that always shows a placeholder with these texts.
    PaneEntry placeholder(const QString& key, const QString& title, char16_t glyph, const QString& placeholderTitle,
                          const QString& description) const;
    PaneEntry action(const QString& key, const QString& title, char16_t glyph, std::function<void()> onTap) const;
    std::function<void()> openPos() const;

    bool has(const char* permission) const;
    bool any(std::initializer_list<const char*> permissions) const;
    bool module(const char* name) const;
    bool online() const { return config_.isConnected(); }

    const NavigationConfig& config_;
    const NavigationItemBuilder& items_;
    const S& s_;
};

#define POS_SECTION_BUILDER(Name)                                                                                      \
    class Name : public SectionBuilder                                                                                 \
    {                                                                                                                  \
    public:                                                                                                            \
        using SectionBuilder::SectionBuilder;                                                                          \
        PaneEntries build() const override;                                                                            \
    };

POS_SECTION_BUILDER(CoreSectionBuilder)
POS_SECTION_BUILDER(UserManagementSectionBuilder)
POS_SECTION_BUILDER(ContactSectionBuilder)
POS_SECTION_BUILDER(InventorySectionBuilder)
POS_SECTION_BUILDER(PurchaseSectionBuilder)
POS_SECTION_BUILDER(SalesSectionBuilder)
POS_SECTION_BUILDER(StockSectionBuilder)
POS_SECTION_BUILDER(ExpenseSectionBuilder)
POS_SECTION_BUILDER(AccountingSectionBuilder)
POS_SECTION_BUILDER(ReportsSectionBuilder)
POS_SECTION_BUILDER(SettingsSectionBuilder)
POS_SECTION_BUILDER(EssentialsCrmSectionBuilder)
POS_SECTION_BUILDER(FooterSectionBuilder)

#undef POS_SECTION_BUILDER
