#pragma once

#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_item.h"
#include "features/units/models/unit.h"

#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

class CartNotifier;
class QComboBox;
class QLineEdit;
class QPaintEvent;
class QToolButton;

// One cart line as the cashier edits it: quantity with step buttons and a
// typed quantity, the unit of sale, the unit price, the margin badge, the
// line total and the remove button. Every change goes to the cart; the row
// redraws from the line it is given next.
//
// A cart holds dozens of rows and a scan adds one, so a row is cheap to make:
// only what the cashier types into or presses is a widget (the quantity's
// buttons and box, the unit choice when the line has units, the price box,
// the remove button), placed by the row itself without a layout; the name,
// the details line, the margin badge, the total and the narrow layout's
// captions are painted. The row's height for a width is known from its fonts
// and boxes, so the cart places rows without laying out the others.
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
    static constexpr int kRemoveColumnWidth = 40;
    // The row's margins and the gap between its columns.
    static constexpr int kSideMargin = 6;
    static constexpr int kColumnGap = 6;
    // A long name wraps over at most this many lines, the last one cut.
    static constexpr int kNameLines = 2;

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
    // Hidden and deaf to its boxes and buttons, kept for another line: its
    // callbacks are dropped and a box being edited gives up the focus (as
    // a deleted row's would) without committing.
    void setAside();
    // A row set aside takes a new line: boxes, texts and places as a row
    // made for it shows them.
    void startOver(CartItem item, Inputs inputs);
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
    // None while the line has no unit to show.
    QComboBox* unitBox() const { return unit_; }
    bool isWide() const { return wide_; }

    // What the painted parts show: the name's lines as drawn, the details
    // line (whole, and as drawn at the row's width), the margin badge and
    // the line total; every text the row paints, in drawing order.
    QStringList nameLines() const { return nameLines_; }
    QString detailsText() const { return details_; }
    QString shownDetails() const { return shownDetails_; }
    QString marginText() const { return marginText_; }
    QString totalText() const { return total_; }
    QStringList paintedTexts() const;
    // Where the margin badge is drawn, in the row's coordinates.
    QRect marginRect() const { return marginRect_; }
    // How many times the row took new contents (for the cart's own checks).
    int redraws() const { return redraws_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Places;
    Places places(int width) const;
    void place();
    void refresh();
    void takeItem(CartItem item);
    void commitQuantity();
    void commitPrice();
    void makeUnitBox();
    QFont nameFont() const;
    QFont totalFont() const;
    QFont badgeFont() const;

    CartItem item_;
    Inputs inputs_;
    bool wide_ = true;
    bool editingQty_ = false;
    bool editingPrice_ = false;
    bool pricePending_ = false;
    std::optional<Unit> selectedUnit_;
    QToolButton* minus_ = nullptr;
    QLineEdit* qty_ = nullptr;
    QToolButton* plus_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* price_ = nullptr;
    QToolButton* remove_ = nullptr;
    // The painted texts and where they go.
    QString name_;
    QString details_;
    QString detailsTip_;
    QString marginText_;
    QString marginTip_;
    enum class MarginLevel { plain, good, low };
    MarginLevel marginLevel_ = MarginLevel::plain;
    QString total_;
    QStringList nameLines_;
    QString shownDetails_;
    QRect nameRect_;
    QRect detailsRect_;
    QRect marginRect_;
    QRect totalRect_;
    QList<QRect> captionRects_;
    // The name cut to lines at a width, kept while name, width and font stay.
    mutable QString cutName_;
    mutable int cutWidth_ = -1;
    mutable QFont cutFont_;
    mutable QStringList cutLines_;
    // What the unit choice shows now: filled again only when it changes.
    QStringList unitLabels_;
    int unitIndex_ = -1;
    int redraws_ = 0;
};
