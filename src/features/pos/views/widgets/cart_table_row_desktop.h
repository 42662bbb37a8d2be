#pragma once

#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_item.h"
#include "features/units/models/unit.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <limits>
#include <optional>

class CartNotifier;
class QComboBox;
class QGridLayout;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QToolButton;

// One cart line as the cashier edits it: quantity with step buttons and a
// typed quantity, the unit of sale, the unit price, the margin badge, the
// line total and the remove button. Every change goes to the cart; the row
// redraws from the line it is given next.
class CartTableRowDesktop : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 400;
    static constexpr double kMinimumMargin = 5.0;
    // Fixed columns of the wide layout; the cart header sizes its titles to them.
    static constexpr int kQuantityColumnWidth = 150;
    static constexpr int kPriceColumnWidth = 120;
    static constexpr int kMarginColumnWidth = 95;

    struct Inputs {
        MoneyFormat money;
        int locationId = 0;
        bool allowOverselling = false;
        bool canEditPrice = false;
        bool canViewPurchasePrice = false;
        // The units this line can be sold in; none when there are none.
        std::optional<QList<Unit>> units;
        bool unitChoice = false;
        std::function<void()> remove;
        std::function<void(double)> setQuantity;
        std::function<void(const Unit&)> setUnit;
        std::function<void(int variationId, double price)> setPrice;
        std::function<void(const QString&)> showError;
        // The most the line may hold, counted in its own unit (the cart's
        // stock rule); none: no limit.
        std::function<std::optional<double>()> maxQuantity;
    };

    CartTableRowDesktop(CartItem item, Inputs inputs, QWidget* parent = nullptr);

    // A new line (after a cart change): the boxes follow unless being edited.
    void setItem(CartItem item);
    void setInputs(Inputs inputs);
    // Both at once, drawn once.
    void update(CartItem item, Inputs inputs);
    const CartItem& item() const { return item_; }

    // The most the line may hold in its unit; infinite without a limit.
    double maxQuantity() const;
    // Margin in percent of the cost, both without tax; none without a cost.
    static std::optional<double> profitMargin(const CartItem& item);
    static QString unitLabel(const Unit& unit);
    // The unit of `units` the line is sold in, else the first, else the product's unit.
    static std::optional<Unit> unitForItem(const CartItem& item, const std::optional<QList<Unit>>& units);

    QLineEdit* quantityBox() const { return qty_; }
    QLineEdit* priceBox() const { return price_; }
    QToolButton* increaseButton() const { return plus_; }
    QToolButton* decreaseButton() const { return minus_; }
    QToolButton* removeButton() const { return remove_; }
    QComboBox* unitBox() const { return unit_; }
    QLabel* marginBadge() const { return margin_; }
    QLabel* totalLabel() const { return total_; }
    bool isWide() const { return wide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange(bool wide);
    void refresh();
    void takeItem(CartItem item);
    void commitQuantity();
    void commitPrice();

    CartItem item_;
    Inputs inputs_;
    bool wide_ = true;
    bool editingQty_ = false;
    bool editingPrice_ = false;
    bool pricePending_ = false;
    std::optional<Unit> selectedUnit_;
    QGridLayout* grid_ = nullptr;
    QWidget* info_ = nullptr;
    QLabel* name_ = nullptr;
    ElidedLabel* details_ = nullptr;
    QWidget* qtyControls_ = nullptr;
    QToolButton* minus_ = nullptr;
    QLineEdit* qty_ = nullptr;
    QToolButton* plus_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* price_ = nullptr;
    QLabel* margin_ = nullptr;
    QLabel* total_ = nullptr;
    QToolButton* remove_ = nullptr;
    QList<QLabel*> narrowLabels_;
    // What the unit choice and the margin badge show now: set again only
    // when they change (a style sheet set again restyles the badge).
    QStringList unitLabels_;
    int unitIndex_ = -1;
    QString marginStyle_;
};
