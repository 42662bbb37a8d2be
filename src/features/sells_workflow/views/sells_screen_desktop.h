#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/sync/sync_status.h"
#include "features/sell/models/sales_list_item.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class PaginatedSellsNotifier;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct PaginatedSellsState;
struct SellFilter;

// The paged list of final sales ("Sales List"): search, filters and refresh
// over a grid that loads 25 sales at a time and more as it is scrolled;
// a row opens the sale's details. Shown in the point of sale's recent
// transactions page.
class SellsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 400;

    explicit SellsScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~SellsScreenDesktop() override;

    // Page 1 again with the current filter.
    void refresh();
    // Opens the filter dialog and applies a changed answer.
    QCoro::Task<void> openFilters();
    // Opens the details of a sale and reloads after a deletion or an edit there.
    void openSale(qint64 saleId);

    const PaginatedSellsState& state() const;
    const SellFilter& filter() const;
    // Whether the signed-in user may see the list (the profile decides).
    static bool canSee(const QJsonObject& profile);

    QLineEdit* searchBox() const { return search_; }
    // Whether a typed search still waits for the pause before it loads.
    bool searchPending() const { return searchTimer_.isActive(); }
    QPushButton* filtersButton() const { return filters_; }
    QPushButton* refreshButton() const { return refresh_; }
    QScrollArea* grid() const { return scroll_; }
    // The rows shown, in order (each a button).
    QList<QPushButton*> rowButtons() const;
    // What the content area shows: "rows", "loading", "error", "empty", "denied", "profileError", "profileLoading".
    QString contentKind() const { return contentKind_; }
    QString emptyText() const;
    QString errorText() const;

    // How a payment status and a sync status look in the grid.
    struct Chip {
        QString text;
        QString color; // "#rrggbb"; empty for the theme's neutral colour
    };
    static Chip paymentChipOf(const std::optional<QString>& paymentStatus, const class S& s);
    static Chip syncChipOf(SyncStatus status, const class S& s);
    // The colour a chip's text is drawn in on a row of `palette`: its status
    // colour, lightened as far as it takes to read on a dark row.
    static QColor chipTextColour(const Chip& chip, const QPalette& palette);

Q_SIGNALS:
    // After every published state has been drawn (tests wait on it).
    void rendered();

private:
    void build();
    void render();
    void renderAccess();
    void renderRows(const PaginatedSellsState& state);
    QPushButton* rowOf(const SalesListItem& item, const PaginatedSellsState& state);
    void searchNow();
    void onScrolled(int value);
    PaginatedSellsNotifier& notifier() const;

    ProviderContainer& container_;
    QTimer searchTimer_;
    QString contentKind_;
    QLabel* title_ = nullptr;
    QWidget* commands_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* filters_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* card_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* moreRow_ = nullptr;
    QList<QPushButton*> rows_;
    QList<qint64> shownIds_;
    bool started_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
