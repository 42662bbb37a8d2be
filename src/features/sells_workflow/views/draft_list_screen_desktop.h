#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/sells_workflow/models/sales_permissions.h"

#include <QWidget>

class PaginatedDraftsNotifier;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
struct SalesListItem;

// The drafts, or the quotations, 25 at a time with more as the list is
// scrolled. Read-only: no search, no filters, no row action. Opened from the
// point of sale's header; Cancel closes it.
class DraftListScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    DraftListScreenDesktop(ProviderContainer& container, DraftListType type, QWidget* parent = nullptr);
    ~DraftListScreenDesktop() override;

    DraftListType type() const { return type_; }
    PaginatedDraftsNotifier& notifier() const;
    QLabel* titleLabel() const { return title_; }
    QPushButton* cancelButton() const { return cancel_; }
    QScrollArea* list() const { return scroll_; }
    // The rows shown, in order.
    QList<QPushButton*> rowButtons() const { return rows_; }
    // The centred text shown instead of the list ("" while the list shows or a ring turns).
    QString messageText() const;
    // A row's second line: the customer (or "Walk-in"), " - " and the date.
    static QString subtitleOf(const SalesListItem& item);

Q_SIGNALS:
    void rendered();

private:
    void render();
    QPushButton* rowOf(const SalesListItem& item);

    ProviderContainer& container_;
    DraftListType type_;
    QLabel* title_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* ring_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* moreRow_ = nullptr;
    QList<QPushButton*> rows_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
