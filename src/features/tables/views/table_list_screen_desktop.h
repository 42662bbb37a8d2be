#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/tables/models/table_model.h"

#include <QCoroTask>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The tile of one restaurant table: its name and description, and the edit
// and delete buttons.
class TableListItemDesktop : public QFrame
{
    Q_OBJECT
public:
    TableListItemDesktop(const TableModel& table, std::function<void()> onEdit, std::function<void()> onDelete,
                         QWidget* parent = nullptr);
    QString nameText() const;
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }

private:
    QLabel* name_ = nullptr;
    QToolButton* edit_ = nullptr;
    QToolButton* delete_ = nullptr;
};

// The restaurant tables of the business as a grid of tiles, with their count
// and a location filter. Read-only: adding, editing and deleting announce that
// they are not available.
class TableListScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit TableListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~TableListScreenDesktop() override;

    enum class GridState { Loading, Error, Empty, Tiles };

    GridState gridState() const { return gridState_; }
    QComboBox* locationBox() const { return locationBox_; }
    QString countText() const;
    QString gridMessage() const;
    QList<TableListItemDesktop*> tiles() const;
    QPushButton* emptyAddButton() const { return emptyAdd_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* scrollTopButton() const { return scrollTop_; }
    bool scrollTopShown() const { return scrollTopShown_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QString lastNotice() const { return lastNotice_; }

    // Reloads the list of the current filter; completes with the new result.
    QCoro::Task<void> refresh();
    // The location filter (none: all locations).
    void setLocationFilter(std::optional<int> locationId);
    void navigateToForm();
    void deleteTable(const TableModel& table);
    // Shows or hides the scroll-to-top button for a scroll offset (shown above 400 px).
    void onScroll(int offset);
    void scrollToTop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFilter();
    void rebuildLocations();
    void rebuildGrid();
    void layoutTiles();
    void retranslate();
    void notify(const QString& title, const QString& text);

    ProviderContainer& container_;
    ProviderSubscription filterSub_;
    ProviderSubscription listSub_;
    ProviderSubscription locationsSub_;
    std::optional<int> filter_;
    GridState gridState_ = GridState::Loading;
    bool scrollTopShown_ = false;
    bool updatingBox_ = false;

    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* add_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QComboBox* locationBox_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QStackedWidget* countStack_ = nullptr;
    QLabel* count_ = nullptr;
    QStackedWidget* gridStack_ = nullptr;
    QWidget* messagePage_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* gridHost_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<TableListItemDesktop*> tiles_;
    QPushButton* emptyAdd_ = nullptr;
    QString gridMessage_;
    QPushButton* scrollTop_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QPropertyAnimation* fadeAnimation_ = nullptr;
    QString lastNotice_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
