#pragma once

#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "features/pos/models/product_filter.h"
#include "features/products/models/product.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PosProductCardDesktop;
class PriceGroupSelector;
class ProductImageCache;
class ProviderContainer;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QListWidget;
class UnsyncedSellsListViewDesktop;

// The product column of the selling screen: category and brand filters, the
// price-group box, the unsynced-sales toggle, the tile size, and the grid of
// product cards that loads further pages near the end of its scroll range.
class PosProductPanelDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    static constexpr double kTileRatio = 0.9;
    static int tileWidthFor(int gridSize);

    struct Inputs {
        ProductFilter filter;
        int selectedTab = 0;
        MoneyFormat money;
        int locationId = 0;
        std::optional<int> priceGroupId;
        bool allowOverselling = false;
    };

    PosProductPanelDesktop(ProviderContainer& container, ProductImageCache* images, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    // Chooses a category or brand: the picker's answer (an id, or none for all) or nothing.
    using Picker = std::function<std::optional<std::optional<int>>(const QString& title, const QList<QPair<int, QString>>& choices,
                                                                   std::optional<int> current)>;
    void setPicker(Picker picker) { picker_ = std::move(picker); }

    int gridSize() const { return gridSize_; }
    void setGridSize(int size);
    QList<PosProductCardDesktop*> cards() const { return cards_; }
    QPushButton* categoryButton() const { return categoryButton_; }
    QPushButton* brandButton() const { return brandButton_; }
    QToolButton* unsyncedToggle() const { return unsyncedToggle_; }
    QScrollArea* grid() const { return scroll_; }
    PriceGroupSelector* priceGroups() const { return priceGroups_; }
    UnsyncedSellsListViewDesktop* unsyncedList() const { return unsyncedList_; }

    // Loads the first page of the panel's filter again (a pull at the grid's
    // top); nothing while a first page is loading.
    void refreshGrid();
    // Applies a change to the loaded filter (or the given one) and loads its first page.
    void applyFilter(const std::function<ProductFilter(ProductFilter)>& change);
    // The chooser dialog: "All" first, then one chip per choice.
    static std::optional<std::optional<int>> pickWithDialog(QWidget* parent, const QString& title,
                                                            const QList<QPair<int, QString>>& choices,
                                                            std::optional<int> current);

Q_SIGNALS:
    void productTapped(const Product& product);
    void toggleUnsynced(bool on);
    void priceGroupChanged(std::optional<int> priceGroupId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildGrid();
    void layoutCards();
    void updateCartQuantities();
    void updateFilterButtons();
    void updateUnsynced();
    void onScroll();
    ProductFilter baseFilter() const;

    ProviderContainer& container_;
    ProductImageCache* images_;
    Inputs inputs_;
    int gridSize_ = 0;
    Picker picker_;
    QPushButton* categoryButton_ = nullptr;
    QPushButton* brandButton_ = nullptr;
    QToolButton* categoryClear_ = nullptr;
    QToolButton* brandClear_ = nullptr;
    PriceGroupSelector* priceGroups_ = nullptr;
    QToolButton* unsyncedToggle_ = nullptr;
    QButtonGroup* sizes_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* gridHost_ = nullptr;
    QLabel* gridMessage_ = nullptr;
    QPushButton* retry_ = nullptr;
    QWidget* messagePage_ = nullptr;
    UnsyncedSellsListViewDesktop* unsyncedList_ = nullptr;
    QList<PosProductCardDesktop*> cards_;
    QWidget* moreRing_ = nullptr;
    QList<Product> shownProducts_;
    std::optional<ProductFilter> lastFilter_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
