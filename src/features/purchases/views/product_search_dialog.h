#pragma once

#include "core/providers/task_scope.h"
#include "features/purchases/providers/purchase_form_state.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class ProviderContainer;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

// Pages through every product of the local store (15 a page, more on
// scrolling to the end), filtered by a typed term, and closes with a chosen
// variation, with a whole variable product, or with nothing.
class ProductSearchDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    static constexpr int kSearchDelayMs = 400;

    using PageSource = std::function<QCoro::Task<QList<Product>>(int page, int perPage, QString term)>;

    ProductSearchDialog(ProviderContainer& container, std::optional<qint64> locationId, QWidget* parent = nullptr);

    // Shows the dialog and calls `chosen` with the choice once it closes with one.
    static void pick(ProviderContainer& container, QWidget* parent, std::optional<qint64> locationId,
                     std::function<void(const PurchaseProductChoice&)> chosen, bool closeOnOutsideClick);

    const std::optional<PurchaseProductChoice>& choice() const { return choice_; }
    void setPageSource(PageSource source) { source_ = std::move(source); }
    // The first page with the empty term (what opening does).
    void start();

    // One made-up stock row per variation of the product, for the dialog's location (0 when none).
    static QList<VariationLocationDetail> variationsForLocation(const Product& product, std::optional<qint64> locationId);
    static const VariationDetail* findParentVariation(const Product& product, const VariationLocationDetail& row);
    // The variation's default purchase price with two decimals, "N/A" without one.
    static QString priceText(const VariationDetail& variation);

    QLineEdit* searchBox() const { return search_; }
    QListWidget* list() const { return list_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* retryButton() const { return retry_; }
    const QList<Product>& products() const { return products_; }
    bool hasMore() const { return hasMore_; }
    bool isLoading() const { return loading_ || loadingMore_; }
    int currentPage() const { return page_; }
    // Loads the next page (as scrolling to the end does).
    void loadMore();

Q_SIGNALS:
    void pageLoaded();

private:
    QCoro::Task<void> fetch(bool next);
    void onSearchTimer();
    void render();
    void choose(QListWidgetItem* item);

    ProviderContainer& container_;
    std::optional<qint64> locationId_;
    PageSource source_;
    QLineEdit* search_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer timer_;
    QList<Product> products_;
    QString term_;
    std::optional<QString> error_;
    int page_ = 1;
    bool loading_ = false;
    bool loadingMore_ = false;
    bool hasMore_ = true;
    // Each new search starts a new generation; a page of an older one is dropped.
    quint64 generation_ = 0;
    // The search whose first page is loading.
    quint64 loadingGeneration_ = 0;
    std::optional<PurchaseProductChoice> choice_;
    QList<PurchaseProductChoice> rowChoices_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
