#pragma once

#include "core/providers/task_scope.h"
#include "core/sync/sync_status.h"
#include "features/business_details/models/money_format.h"
#include "features/sell/models/sales_list_item.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class ProgressRing;
class QLabel;
class QScrollArea;
class QToolButton;
class QStackedWidget;
class QVBoxLayout;

// The sales made here that the server has not received yet, each with its
// sync state, a delete button and, after a failed attempt, a retry button.
// Deleting a local sale needs the right to delete sales and a confirmation
// that names the invoice and its amount; the deletion is logged.
class UnsyncedSellsListViewDesktop : public QWidget
{
    Q_OBJECT
public:
    UnsyncedSellsListViewDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    void setMoney(MoneyFormat money);
    // The rows' titles ("invoice - customer"), in order.
    QStringList titles() const;
    QWidget* rowOf(qint64 localId) const;
    QString message() const;

    QCoro::Task<void> retry(qint64 localId);
    // Reads the pending sales again (the reload button, F5, or pulling the
    // list down past its top with the wheel); one read at a time.
    QCoro::Task<void> reload();
    bool isReloading() const { return reloading_; }
    QToolButton* reloadButton() const { return reload_; }
    QCoro::Task<void> remove(qint64 localId);

    // Asks to confirm the deletion (title, text); replaceable for tests.
    std::function<bool(const QString& title, const QString& text)> askDelete;
    // Shows an information bar (severity, title, text); replaceable for tests.
    std::function<void(const QString& severity, const QString& title, const QString& text)> notify;

private:
    void redraw();
    void setReloading(bool on);
    bool canDelete() const;

    ProviderContainer& container_;
    MoneyFormat money_;
    QStackedWidget* body_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* listHost_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QToolButton* reload_ = nullptr;
    ProgressRing* reloadRing_ = nullptr;
    bool reloading_ = false;
    // Something other than the loading ring was drawn: a later read of the
    // store (it follows every change) keeps what is shown until it is done.
    bool drawn_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    ~UnsyncedSellsListViewDesktop() override { *alive_ = false; }
private:
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
