#pragma once

#include "features/purchases/models/purchase_create_model.h"

#include <QWidget>

#include <functional>
#include <optional>

class CommitSpinBox;
class ProviderContainer;
class QLabel;
class QLineEdit;
class QPushButton;
struct PurchaseProductChoice;

// One product line of the purchase form. It never changes the form itself:
// each commit builds a new line and hands it, with the index, to the change
// action; the product button opens the product search for the line.
class PurchaseLineItemWidget : public QWidget
{
    Q_OBJECT
public:
    using ChangeAction = std::function<void(int index, const PurchaseLineInput& line)>;
    // Opens the product search; none when closed without a choice. Tests replace it.
    using ProductPicker = std::function<void(QWidget* parent, std::optional<qint64> locationId,
                                             std::function<void(const PurchaseProductChoice&)> chosen)>;

    PurchaseLineItemWidget(ProviderContainer& container, int index, ChangeAction change, std::function<void()> remove,
                           QWidget* parent = nullptr);

    // The flex of each column, left to right (shared with the header band).
    static QList<int> columnFlex();

    void setLine(const PurchaseLineInput& line, int index, const std::optional<QString>& error, bool enabled,
                 std::optional<qint64> locationId);
    const PurchaseLineInput& line() const { return line_; }
    // A row whose line left the form: its boxes commit nothing from now on
    // (not even the focus they lose as the row goes).
    void detach();
    void setProductPicker(ProductPicker picker) { picker_ = std::move(picker); }

    // The line with the product of `choice` (quantity 1, no discount, no tax).
    static PurchaseLineInput withProduct(const PurchaseLineInput& line, const PurchaseProductChoice& choice);
    // "1,234.50": the money text of the shared formatter without its symbol.
    static QString plainMoney(double value);

    QPushButton* productButton() const { return product_; }
    CommitSpinBox* quantityBox() const { return quantity_; }
    CommitSpinBox* costBox() const { return cost_; }
    CommitSpinBox* discountBox() const { return discount_; }
    CommitSpinBox* sellPriceBox() const { return sellPrice_; }
    QLineEdit* unitCostField() const { return unitCost_; }
    QLineEdit* lineTotalField() const { return lineTotal_; }
    QLineEdit* marginField() const { return margin_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* errorLabel() const { return error_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showProductName();
    void commit(std::function<void(PurchaseLineInput&)> change);
    void pickProduct();
    void refresh();

    ProviderContainer& container_;
    int index_;
    ChangeAction change_;
    std::function<void()> removeAction_;
    ProductPicker picker_;
    PurchaseLineInput line_;
    std::optional<qint64> locationId_;
    QPushButton* product_ = nullptr;
    CommitSpinBox* quantity_ = nullptr;
    CommitSpinBox* cost_ = nullptr;
    CommitSpinBox* discount_ = nullptr;
    QLineEdit* unitCost_ = nullptr;
    QLineEdit* lineTotal_ = nullptr;
    QLineEdit* margin_ = nullptr;
    CommitSpinBox* sellPrice_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* error_ = nullptr;
};
