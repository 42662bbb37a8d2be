/*
 * Makes pane entries of each kind and wraps screens in pages of a minimum width. No widget is
 * created while the pane is being built: an entry carries a body function that makes the page when
 * it is called. buildSection() puts a header before its entries, and the pane builder later folds
 * or drops that header.
 */
#include "core/navigation/navigation_item_builder.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/min_width_table.h"

#include <QVBoxLayout>
#include <QWidget>

PaneEntry NavigationItemBuilder::buildPaneItem(ScreenFactory screen, char16_t glyph, const QString& key,
                                               const QString& title) const
{
    PaneEntry e;
    e.kind = PaneEntry::Kind::Item;
    e.key = key;
    e.glyph = glyph;
    e.title = title;
    // The factory and the key are captured by value, so the entry can be copied and can outlive
    // this builder. Each call makes a new page; the key "user_list" names its widgets
    // "page_user_list" and "body_user_list".
    e.body = [screen = std::move(screen), key]() -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("body_") + key);
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        // An empty factory, or one that returns null, leaves an empty page instead of failing.
        QWidget* content = screen ? screen() : nullptr;
        if (content)
            layout->addWidget(content);
        auto* page = new MinWidthTable(body, kPageMinWidth);
        page->setObjectName(QStringLiteral("page_") + key);
        // A change of language keeps the page of a screen that relabels
        // itself (with what was typed in it) and builds the others anew.
        l10n::followLanguageOf(page, content);
        return page;
    };
    return e;
}

PaneEntry NavigationItemBuilder::buildActionItem(char16_t glyph, const QString& key, std::function<void()> onTap,
                                                 const QString& title) const
{
    PaneEntry e;
    e.kind = PaneEntry::Kind::Action;
    e.key = key;
    e.glyph = glyph;
    e.title = title;
    e.onTap = std::move(onTap);
    return e;
}

// A header gets no key; grouping later makes one from its title.
PaneEntry NavigationItemBuilder::buildHeader(const QString& title, char16_t glyph) const
{
    PaneEntry e;
    e.kind = PaneEntry::Kind::Header;
    e.title = title;
    e.glyph = glyph;
    return e;
}

PaneEntries NavigationItemBuilder::buildSection(char16_t glyph, const QString& title,
                                                const std::function<PaneEntries()>& entries, bool gate) const
{
    // A closed gate returns before entries() is called, so that function may rely on the gate's
    // condition.
    if (!gate)
        return {};
    PaneEntries built = entries();
    // A section whose entries are all hidden must not leave a lone header behind.
    if (built.empty())
        return {};
    PaneEntries out;
    out.reserve(built.size() + 1);
    out.push_back(buildHeader(title, glyph));
    for (PaneEntry& e : built)
        out.push_back(std::move(e));
    return out;
}

PaneEntry NavigationItemBuilder::separator()
{
    PaneEntry e;
    e.kind = PaneEntry::Kind::Separator;
    return e;
}
