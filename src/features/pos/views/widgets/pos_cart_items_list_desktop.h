#pragma once

#include "features/pos/models/cart_item.h"
#include "features/pos/views/widgets/cart_table_row_desktop.h"
#include "features/units/models/unit.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class QStackedWidget;
class QToolButton;

// The cart table: its header with the clear-cart button, then one row per
// line (rows belong to positions and follow the line now at theirs), or the
// invitation to start selling when the cart is empty.
//
// The rows stand one below the other in a scroll area; the list places them
// itself from each row's height for the width, so a scan that appends or
// changes one row sets that row's place and the rows' height only, and the
// rows in sight that did not change are neither laid out nor painted again.
class PosCartItemsListDesktop : public QWidget
{
    Q_OBJECT
public:
    // What every row gets besides its line.
    struct Inputs {
        MoneyFormat money;
        int locationId = 0;
        bool allowOverselling = false;
        bool canEditPrice = false;
        bool canViewPurchasePrice = false;
        QList<Unit> allUnits;
        std::function<void(int variationId)> remove;
        std::function<void(int variationId, double quantity)> setQuantity;
        std::function<void(int variationId, const Unit& unit, int baseUnitId)> setUnit;
        std::function<void(int variationId, double price)> setPrice;
        std::function<void(const QString&)> showError;
        // The most the variation's line may hold in its unit; none: no limit.
        std::function<std::optional<double>(int variationId)> maxQuantity;
    };

    explicit PosCartItemsListDesktop(QWidget* parent = nullptr);

    // The product's own unit first, then its sub-units (listed ids, else the
    // units based on it), each once.
    static QList<Unit> availableUnits(const CartItem& item, const QList<Unit>& allUnits);

    // Updates the rows whose line changed and appends or drops the rest (a
    // scan touches one row); a line just added (or raised by a scan) is
    // scrolled into view.
    void setItems(const QList<CartItem>& items, const Inputs& inputs);
    QList<CartTableRowDesktop*> rows() const { return rows_; }
    // The hidden row kept for the next new line; none while there is none.
    CartTableRowDesktop* spareRow() const { return spare_; }
    // How long the list waits after a change before it makes a spare row.
    static constexpr int kSpareDelayMs = 300;
    QScrollArea* rowsArea() const { return scroll_; }

    // The position of the line to bring into view after the cart went from
    // `before` to `after`: a new last line, or the one line whose quantity
    // grew; -1 for anything else (a removal, an edit of price, a restore).
    static int lineToShow(const QList<CartItem>& before, const QList<CartItem>& after);
    // Whether a row drawn from `before` shows `after` as it is: the same
    // product and variation records and the same figures.
    static bool sameLine(const CartItem& before, const CartItem& after);
    QToolButton* clearButton() const { return clear_; }

Q_SIGNALS:
    void clearCartRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sets the places of the rows from `first` on (their heights measured
    // again when `measure`) and the height of what they fill.
    void placeRows(int first, bool measure);
    void bringIntoView(int line);
    CartTableRowDesktop::Inputs rowInputs(const CartItem& item, const Inputs& inputs) const;
    // A row for a new line: the spare one when there is one, else a new one.
    CartTableRowDesktop* rowFor(const CartItem& item, const Inputs& inputs);
    void makeSpareRow();
    // The parts of the inputs a row shows (the callbacks do the same each time).
    static bool sameShownInputs(const Inputs& a, const Inputs& b);

    QToolButton* clear_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QList<CartTableRowDesktop*> rows_;
    // Each row's height at the rows' width, as placed.
    QList<int> heights_;
    // Making a row (its boxes and buttons, styled and measured) is most of
    // what a scan's new line costs: a row the cart gave up, or one made
    // while the till waits, takes the next new line instead.
    CartTableRowDesktop* spare_ = nullptr;
    QTimer* spareTimer_ = nullptr;
    bool replacePending_ = false;
    QList<CartItem> shown_;
    std::optional<Inputs> shownInputs_;
};
