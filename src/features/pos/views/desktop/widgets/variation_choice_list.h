#pragma once

#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_state.h"
#include "features/products/models/product.h"

#include <QDialog>
#include <QFrame>
#include <QList>

#include <functional>

class QVBoxLayout;

// One variation of the choice list: stock at the location less what the cart
// already holds, whether it can be chosen, and its price for the cart's group.
struct VariationChoice {
    VariationDetail variation;
    double remaining = 0;
    bool selectable = true;
    bool lowStock = false;
    bool showStock = false;
    double price = 0;

    static QList<VariationChoice> of(const Product& product, const CartState& cart, int locationId, bool allowOverselling);
};

class VariationChoiceEntry : public QFrame
{
    Q_OBJECT
public:
    VariationChoiceEntry(const VariationChoice& choice, const MoneyFormat& money, QWidget* parent = nullptr);
    const VariationChoice& choice() const { return choice_; }
    QString stockText() const { return stockText_; }

Q_SIGNALS:
    void chosen(const VariationDetail& variation);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VariationChoice choice_;
    QString stockText_;
};

// The dialog in which the cashier picks one variation of a variable product.
// The list follows the cart while it is open. A selection that fails is
// logged and the dialog stays open.
class VariationSelectionDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    struct Inputs {
        Product product;
        int locationId = 0;
        bool allowOverselling = false;
        MoneyFormat money;
        std::function<CartState()> cart;
        std::function<void(const VariationDetail&)> onSelected;
    };

    explicit VariationSelectionDialogDesktop(Inputs inputs, QWidget* parent = nullptr);
    // Rebuilds the entries from the current cart.
    void refresh();
    QList<VariationChoiceEntry*> entries() const { return entries_; }

private:
    Inputs inputs_;
    QVBoxLayout* list_ = nullptr;
    QList<VariationChoiceEntry*> entries_;
};
