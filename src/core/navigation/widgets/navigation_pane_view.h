#pragma once

#include "core/navigation/navigation_item.h"

#include <QFrame>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SidebarLogoHeader;
class SidebarSearchBox;
class SidebarUserCard;

// The side pane of the main window: the logo, the search box, the entries
// (groups fold open and shut) and the user card at its foot. Open it shows
// titles; compact only icons, a search icon and no user card. It reports
// choices; the owner decides what is selected.
class NavigationPaneView : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kOpenWidth = 280;
    static constexpr int kCompactWidth = 64;

    explicit NavigationPaneView(QWidget* parent = nullptr);

    // Shows these entries with the selectable entry at `selectedIndex` selected.
    // Groups that were open stay open when they are still there.
    void setEntries(const PaneEntries& entries, int selectedIndex);
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }

    void setOpen(bool open);
    bool isOpen() const { return open_; }
    void applyTheme(bool dark);

    SidebarSearchBox* searchBox() const { return search_; }
    SidebarUserCard* userCard() const { return card_; }
    QTreeWidget* tree() const { return tree_; }
    QToolButton* searchIcon() const { return searchIcon_; }
    // The line of the selectable entry at `index`, or of the action at `actionIndex`.
    QTreeWidgetItem* itemForIndex(int index) const;
    QTreeWidgetItem* itemForAction(int actionIndex) const;

Q_SIGNALS:
    void selectionRequested(int index);
    void actionRequested(int actionIndex);
    void searchIconClicked();

private:
    void onItemClicked(QTreeWidgetItem* item);
    void relabel();

    QTreeWidget* tree_ = nullptr;
    SidebarLogoHeader* header_ = nullptr;
    SidebarSearchBox* search_ = nullptr;
    QToolButton* searchIcon_ = nullptr;
    SidebarUserCard* card_ = nullptr;
    QWidget* footer_ = nullptr;
    int selected_ = 0;
    bool open_ = true;
    bool dark_ = false;
    bool updating_ = false;
};
