#pragma once

#include "core/navigation/navigation_item.h"

#include <functional>

// Makes the pane's entries in one way: icons at 18 pixels, titles as plain
// text, every screen inside a page of at least 1,150 pixels.
class NavigationItemBuilder
{
public:
    static constexpr int kIconSize = 18;
    static constexpr double kPageMinWidth = 1150;

    // A plain entry; its body is a MinWidthTable named "page_<key>" around a
    // box named "body_<key>" around the screen.
    PaneEntry buildPaneItem(ScreenFactory screen, char16_t glyph, const QString& key, const QString& title) const;
    PaneEntry buildActionItem(char16_t glyph, const QString& key, std::function<void()> onTap,
                              const QString& title) const;
    // A section start (SectionHeader): consumed when the pane groups its sections.
    PaneEntry buildHeader(const QString& title, char16_t glyph) const;
    // The header and the entries when `gate` holds and the builder yields any; else nothing.
    PaneEntries buildSection(char16_t glyph, const QString& title, const std::function<PaneEntries()>& entries,
                             bool gate) const;

    static PaneEntry separator();
};
