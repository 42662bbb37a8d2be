#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/products/models/product.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ProductPictureBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// One product as stored on this computer (so also offline): its picture,
// information, quick statistics and every variation's stock by location,
// with low stock marked. "Stock History" opens the product's history.
class ProductDetailsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ProductDetailsScreenDesktop(ProviderContainer& container, int productId, QWidget* parent = nullptr);

    // "loading", "error", "details".
    QString stateName() const;
    QString errorText() const { return error_; }
    QLabel* titleLabel() const { return title_; }
    QPushButton* historyButton() const { return history_; }
    QPushButton* backButton() const { return back_; }
    const std::optional<Product>& product() const { return product_; }
    // The picture card's picture (none before the product is shown).
    ProductPictureBox* picture() const { return picture_; }
    // The texts on show in the body, for tests.
    QStringList shownTexts() const;

    QCoro::Task<void> reload();

    // A quantity with no decimals, halves away from zero; a small negative
    // one keeps its minus sign ("-0").
    static QString quantityText(double quantity);
    // Low at or under the product's alert quantity; a product without one
    // (none, blank, unreadable) is low at 10 or less.
    static bool isLowStock(double quantity, const std::optional<QString>& alertQuantity);

Q_SIGNALS:
    void closed();

private:
    void showProduct(const Product& p);
    void renderStockRows();
    QWidget* variationStock(const VariationDetail& v, QWidget* parent);

    ProviderContainer& container_;
    int id_;
    std::optional<Product> product_;
    QString error_;
    QStackedWidget* pages_ = nullptr;
    QLabel* title_ = nullptr;
    ProductPictureBox* picture_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QPushButton* history_ = nullptr;
    QPushButton* back_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
