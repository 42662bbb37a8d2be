#pragma once

#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "features/pos/models/product_filter.h"
#include "features/products/models/product.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class ProviderContainer;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

// Tells scanner input from typing: a change that adds 3 or more characters at
// once, or at least 6 changes each less than 50 ms after the one before; a
// pause of more than 300 ms starts a new measurement.
class ScanDetector
{
public:
    static constexpr int kScannerMinKeys = 6;
    void textChanged(int newLength, qint64 nowUs);
    void reset();
    bool typedByScanner() const;
    int keyCount() const { return int(keyTimesUs_.size()); }

private:
    QList<qint64> keyTimesUs_;
    int lastLength_ = 0;
    bool burstInput_ = false;
};

// One row of the search drop-down; chosen on the press of the pointer.
class ProductSearchResultTile : public QFrame
{
    Q_OBJECT
public:
    // `inCartQuantity`: what the cart holds of the product, which its stock
    // is shown without, as on its card in the grid.
    ProductSearchResultTile(const Product& product, const MoneyFormat& money, int locationId, double inCartQuantity = 0,
                            QWidget* parent = nullptr);
    const Product& product() const { return product_; }
    // (sell − purchase) ÷ purchase × 100, both without tax; none without both prices.
    static std::optional<double> marginOf(const VariationDetail& variation);

Q_SIGNALS:
    void chosen(const Product& product);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Product product_;
};

// The search-and-scan box of the cart column. Typing narrows the product
// pages 150 ms after the last key (the query runs on the database worker and
// a newer one supersedes an older); scanner input is looked up as a SKU,
// sub-SKU or weighing-scale label 80 ms after the last character or on
// Enter; a listed product whose SKU or sub-SKU equals the term is added at once.
class ProductSearchBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 150;
    static constexpr int kScanDelayMs = 80;
    static constexpr int kHideDelayMs = 200;

    struct Actions {
        std::function<void()> clearSearch;
        std::function<void(const Product&)> productSelected;
        std::function<void(const Product&, const VariationDetail&, double)> addScannedItem;
        // A code or search that matched nothing: submitted with Enter, or the
        // search for the text settled on no product.
        std::function<void(const QString&)> noMatch;
    };

    ProductSearchBox(ProviderContainer& container, Actions actions, QWidget* parent = nullptr);
    ~ProductSearchBox() override;

    void setLocation(int locationId, bool onlyInStock);
    QLineEdit* field() const { return field_; }
    QFrame* dropdown() const { return dropdown_; }
    QList<ProductSearchResultTile*> tiles() const { return tiles_; }
    // Microseconds of a monotonic clock; tests pass their own.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    // The filter a search for `term` loads: the box's location and stock
    // choice, with the brand and category the product pages hold now.
    ProductFilter filterWithSearchTerm(const QString& term) const;
    // The last add by code (scanner or Enter): true when an item was added.
    QCoro::Task<bool> addByCode(QString code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void onSubmitted();
    void afterScan();
    void selectProduct(const Product& product);
    void pagesChanged();
    void updateDropdown();
    void autoAddExactMatch();
    void placeDropdown();
    // Enter on `code` once the list for it is known: one product is chosen, none is reported.
    void settleSubmitted(const QString& code);
    void sayNoMatch(const QString& code, bool select);

    ProviderContainer& container_;
    Actions actions_;
    int locationId_ = 0;
    bool onlyInStock_ = false;
    QLineEdit* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    QFrame* dropdown_ = nullptr;
    QScrollArea* dropdownArea_ = nullptr;
    QVBoxLayout* dropdownList_ = nullptr;
    QList<ProductSearchResultTile*> tiles_;
    QTimer searchTimer_;
    QTimer scanTimer_;
    QTimer hideTimer_;
    ScanDetector detector_;
    std::function<qint64()> clock_;
    QElapsedTimer monotonic_;
    bool dropdownVisible_ = false;
    bool addingByCode_ = false;
    QList<Product> products_;
    bool isLoading_ = false;
    QString term_;
    std::optional<QString> lastAutoAddedTerm_;
    std::optional<QString> pendingSubmit_;
    std::optional<QString> noMatchSaidFor_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
