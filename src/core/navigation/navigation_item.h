#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// Builds the screen of a pane entry when it is first shown.
using ScreenFactory = std::function<QWidget*()>;

// One entry of the navigation pane.
struct PaneEntry {
    enum class Kind {
        Item,      // a selectable line that shows `body`
        Action,    // a line that runs `onTap` and is never selected
        Header,    // a section start while building; none is left in the finished list
        Separator, // a thin line
        Group,     // an expandable line with `entries`; choosing it shows `body`
    };

    Kind kind = Kind::Item;
    QString key;
    char16_t glyph = 0;
    QString title;
    ScreenFactory body;
    std::function<void()> onTap;
    std::vector<PaneEntry> entries;
    // The small mark drawn after a group's title (a chevron).
    char16_t trailingGlyph = 0;

    bool isItem() const { return kind == Kind::Item; }
    bool isAction() const { return kind == Kind::Action; }
    bool isHeader() const { return kind == Kind::Header; }
    bool isSeparator() const { return kind == Kind::Separator; }
    bool isGroup() const { return kind == Kind::Group; }
};

using PaneEntries = std::vector<PaneEntry>;
