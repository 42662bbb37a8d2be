#pragma once

#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_state.h"
#include "features/products/models/product.h"

#include <QDialog>
#include <QPushButton>
#include <QFrame>
#include <QList>

#include <functional>

class ProviderContainer;
class QLabel;
class QScrollArea;
class QStackedWidget;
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

// The dialog in which the cashier picks one variation of a variable product:
// a header with the product and the number of options, the choice list (or a
// progress ring while the business profile loads, or its error), and Cancel.
// The list follows the cart and the profile while it is open. A selection
// that fails is logged and the dialog stays open.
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
        // When set, the body follows the business profile: loading, failed,
        // or the list with the profile's overselling setting.
        ProviderContainer* container = nullptr;
    };

    explicit VariationSelectionDialogDesktop(Inputs inputs, QWidget* parent = nullptr);
    // Rebuilds the entries from the current cart.
    void refresh();
    QList<VariationChoiceEntry*> entries() const { return entries_; }
    // 0: loading, 1: the list, 2: the profile's error.
    int bodyState() const;
    QString errorText() const;
    QPushButton* cancelButton() const { return cancel_; }

private:
    void followBusiness();
    void focusFirstChoice();
    int variationCount() const;

    Inputs inputs_;
    QVBoxLayout* list_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QList<VariationChoiceEntry*> entries_;
};
