#pragma once

#include "features/business_details/models/money_format.h"
#include "features/products/models/product.h"

#include <QFrame>

#include <optional>

class ProductImageCache;
class QLabel;

// One tile of the product grid: picture, name, SKU and the stock left after
// what the cart already holds. An out-of-stock tile is dimmed and refuses clicks.
class PosProductCardDesktop : public QFrame
{
    Q_OBJECT
public:
    struct Inputs {
        Product product;
        MoneyFormat money;
        int locationId = 0;
        std::optional<int> priceGroupId;
        bool allowOverselling = false;
        // Sum of the cart lines of this product, all variations together, in
        // base units (a box of 12 counts 12), as the stock is counted.
        double inCartQuantity = 0;
    };

    static constexpr int kMinPictureHeight = 40;

    PosProductCardDesktop(Inputs inputs, ProductImageCache* images, QWidget* parent = nullptr);

    QLabel* pictureLabel() const { return picture_; }
    QLabel* nameLabel() const { return name_; }

    const Product& product() const { return inputs_.product; }
    bool isOutOfStock() const { return outOfStock_; }
    double remainingStock() const;
    double price() const;
    QString stockText() const;
    // The unit's short name, else its actual name, else "UN".
    static QString unitLabel(const Product& product);
    // The cart changed: the stock line and the dimming follow.
    void setInCartQuantity(double quantity);

Q_SIGNALS:
    void tapped(const Product& product);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLines();
    void applyLook();
    void applyStock();
    void showPicture(const QPixmap& pixmap);

    Inputs inputs_;
    bool outOfStock_ = false;
    bool hovered_ = false;
    QLabel* picture_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* sku_ = nullptr;
    QLabel* stock_ = nullptr;
    QPixmap pixmap_;
};
