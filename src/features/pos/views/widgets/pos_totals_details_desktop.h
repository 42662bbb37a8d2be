#pragma once

#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_state.h"

#include <QHash>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SteadyLabel;

// The totals under the cart (items, discounts, shipping and tax) and the row
// of the order discount, its type, the shipping charge and the two option
// buttons. Typed values reach the cart only on Enter or when the box loses
// the focus.
class PosTotalsDetailsDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 650;

    explicit PosTotalsDetailsDesktop(QWidget* parent = nullptr);

    void setCart(const CartState& cart, const MoneyFormat& money);
    void setDiscountType(const QString& type);
    void setCanEditDiscount(bool can);

    QLineEdit* discountBox() const { return discount_; }
    QLineEdit* shippingBox() const { return shipping_; }
    QComboBox* discountTypeBox() const { return type_; }
    QToolButton* shippingDetailsButton() const { return shippingDetails_; }
    QToolButton* optionsButton() const { return options_; }
    // The value label of a row by its message key ("totals_itemsCount", ...), or null.
    QLabel* value(const QString& key) const;
    bool isCompact() const { return compact_; }

Q_SIGNALS:
    void discountChanged();
    void shippingChanged();
    void discountTypeChanged(const QString& type);
    void shippingDetailsRequested();
    void optionsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applySize();
    void colourDiscounts();

    QHash<QString, SteadyLabel*> values_;
    QHash<QString, QWidget*> rows_;
    QList<QLabel*> texts_;
    QLineEdit* discount_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* shipping_ = nullptr;
    QToolButton* shippingDetails_ = nullptr;
    QToolButton* options_ = nullptr;
    QList<QLayout*> groupsRows_;
    bool compact_ = false;
    int discountsDark_ = -1;
};
