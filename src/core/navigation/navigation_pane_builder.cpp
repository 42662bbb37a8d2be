/*
 * Assembles the pane in three passes: the sections are joined into one flat list, surplus
 * separators are dropped, and each header with the entries after it is folded into a group where
 * there is enough to fold. flattenPane() then turns the finished tree into the order of the
 * selectable list, and paneSearchEntries() derives its indexes from that same order. The two must
 * stay in step, since a search result is just a position in the flattened lists.
 */
#include "core/navigation/navigation_pane_builder.h"

#include "core/navigation/navigation_item_builder.h"
#include "core/navigation/sections/section_builders.h"

#include <memory>

PaneEntries NavigationPaneBuilder::build() const
{
    const NavigationItemBuilder items;
    std::vector<std::unique_ptr<SectionBuilder>> sections;
    // The order of these lines is the order of the sections in the pane.
    sections.push_back(std::make_unique<CoreSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<UserManagementSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<ContactSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<InventorySectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<PurchaseSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<SalesSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<StockSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<ExpenseSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<AccountingSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<ReportsSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<SettingsSectionBuilder>(config_, items, s_));
    sections.push_back(std::make_unique<EssentialsCrmSectionBuilder>(config_, items, s_));

    PaneEntries all;
    for (const auto& section : sections) {
        for (PaneEntry& e : section->build())
            all.push_back(std::move(e));
    }
    // This separator also ends the last section: without it, groupSections() would take the footer
    // entries that follow into that section's group. If there is nothing before or after it, the
    // cleanup drops it.
    all.push_back(NavigationItemBuilder::separator());
    for (PaneEntry& e : FooterSectionBuilder(config_, items, s_).build())
        all.push_back(std::move(e));

    return groupSections(cleanupSeparators(std::move(all)));
}

// With "-" for a separator, [-, A, -, -, B, -] becomes [A, -, B]: the first and the doubled one
// are skipped in the loop, and the last one is popped afterwards.
PaneEntries NavigationPaneBuilder::cleanupSeparators(PaneEntries entries)
{
    PaneEntries out;
    out.reserve(entries.size());
    for (PaneEntry& e : entries) {
        if (e.isSeparator() && (out.empty() || out.back().isSeparator()))
            continue;
        out.push_back(std::move(e));
    }
    while (!out.empty() && out.back().isSeparator())
        out.pop_back();
    return out;
}

// Entries outside a section pass through unchanged. For [H, a, b, -, c] with H a header, j stops
// at 3, a and b become a group, and the walk goes on at the separator, giving [group, -, c].
PaneEntries NavigationPaneBuilder::groupSections(PaneEntries entries)
{
    PaneEntries out;
    std::size_t i = 0;
    while (i < entries.size()) {
        if (!entries[i].isHeader()) {
            out.push_back(std::move(entries[i]));
            ++i;
            continue;
        }
        PaneEntry header = std::move(entries[i]);
        std::size_t j = i + 1;
        // The end marker is not consumed, so the next round handles that header or separator
        // itself.
        while (j < entries.size() && !entries[j].isHeader() && !entries[j].isSeparator())
            ++j;
        PaneEntries collected;
        for (std::size_t k = i + 1; k < j; ++k)
            collected.push_back(std::move(entries[k]));
        i = j;

        const PaneEntry* firstItem = nullptr;
        for (const PaneEntry& e : collected) {
            if (e.isItem()) {
                firstItem = &e;
                break;
            }
        }
        // A group needs a plain entry to supply its screen, so a section of actions alone is not
        // folded. A header without entries disappears.
        if (collected.size() < 2 || !firstItem) {
            // Too little to fold: the entries stand on their own, without the header.
            for (PaneEntry& e : collected)
                out.push_back(std::move(e));
            continue;
        }
        PaneEntry group;
        group.kind = PaneEntry::Kind::Group;
        // The key comes from the title, so sections need different titles to get different group
        // keys.
        group.key = QStringLiteral("group_") + header.title;
        group.glyph = header.glyph;
        group.title = header.title;
        // Copied, not moved: the first plain entry stays in the group and still needs its own
        // screen.
        group.body = firstItem->body;
        group.trailingGlyph = kGroupChevron;
        group.entries = std::move(collected);
        out.push_back(std::move(group));
    }
    return out;
}

PaneEntries buildPaneItemsDesktop(const NavigationContext& context, const S& s, const QJsonObject& profile,
                                  bool connected)
{
    // The pane builder keeps a reference to this local object, so an entry must not refer to it
    // after the return; what it needs later has to be copied.
    const NavigationConfig config(profile, connected, context);
    return NavigationPaneBuilder(config, s).build();
}

// The result points into `entries`, which must outlive it and stay unchanged. [a, G(b, x), -, y],
// with G a group and x and y actions, gives the screens a, G, b and the actions x, y. Separators
// are left out, and entries of a group inside a group are not visited.
FlattenedPane flattenPane(const PaneEntries& entries)
{
    FlattenedPane flat;
    const auto add = [&flat](const PaneEntry& e) {
        if (e.isAction())
            flat.actions.push_back(&e);
        else if (e.isItem() || e.isGroup())
            flat.screens.push_back(&e);
    };
    for (const PaneEntry& e : entries) {
        add(e);
        if (e.isGroup()) {
            for (const PaneEntry& child : e.entries)
                add(child);
        }
    }
    return flat;
}

QList<std::pair<int, QString>> paneSearchEntries(const PaneEntries& entries)
{
    const FlattenedPane flat = flattenPane(entries);
    QList<std::pair<int, QString>> out;
    for (int i = 0; i < int(flat.screens.size()); ++i) {
        const PaneEntry* e = flat.screens[i];
        // Skipped entries still use up their index, so the numbers match the positions in
        // flat.screens: for the screens a, G, b the result holds 0 and 2.
        if (e->isGroup() || e->title.isEmpty())
            continue;
        out.append({i, e->title});
    }
    for (int i = 0; i < int(flat.actions.size()); ++i) {
        const PaneEntry* e = flat.actions[i];
        if (e->title.isEmpty())
            continue;
        // The complement keeps actions apart from screens even at position 0, where ~0 is -1.
        // Applying ~ again gives the position back.
        out.append({~i, e->title});
    }
    return out;
}
