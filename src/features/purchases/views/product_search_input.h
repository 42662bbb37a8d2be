#pragma once

#include "core/providers/task_scope.h"
#include "features/purchases/providers/purchase_form_state.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class QCompleter;
class QLineEdit;
class QStandardItemModel;

// The purchase form's type-ahead box: searches the local products of the
// chosen location 350 ms after the last keystroke (from 2 characters, at most
// 25) and hands the picked variation to its owner.
class ProductSearchInput : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 350;
    static constexpr int kLimit = 25;
    using Search = std::function<QCoro::Task<QList<Product>>(qint64 locationId, QString term, int limit)>;

    ProductSearchInput(ProviderContainer& container, std::function<void(const PurchaseProductChoice&)> onProductSelected,
                       QWidget* parent = nullptr);

    void setLocation(std::optional<qint64> locationId, bool enabled);
    void setSearch(Search search) { search_ = std::move(search); }

    // One suggestion row: its text and, for a pickable row, the choice.
    struct Suggestion {
        QString text;
        QString detail;
        std::optional<PurchaseProductChoice> choice;
    };
    // The rows of the current results (information rows included).
    QList<Suggestion> suggestions() const;
    // Picks the suggestion at `row` (what choosing it in the popup does).
    void pick(int row);
    // Stock rows of the product at the location, over its variations in order.
    static QList<VariationLocationDetail> variationsForLocation(const Product& product, qint64 locationId);

    QLineEdit* box() const { return box_; }
    QCompleter* completer() const { return completer_; }
    const QList<Product>& results() const { return results_; }
    bool isLoading() const { return loading_; }
    int searches() const { return searches_; }

Q_SIGNALS:
    void resultsChanged();

private:
    void onEdited(const QString& text);
    QCoro::Task<void> fetch();
    void showSuggestions();

    ProviderContainer& container_;
    std::function<void(const PurchaseProductChoice&)> onSelected_;
    Search search_;
    std::optional<qint64> locationId_;
    bool enabled_ = false;
    QLineEdit* box_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTimer timer_;
    QList<Product> results_;
    bool loading_ = false;
    std::optional<QString> error_;
    QString term_;
    QString pending_;
    int searches_ = 0;
    QList<Suggestion> rows_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
