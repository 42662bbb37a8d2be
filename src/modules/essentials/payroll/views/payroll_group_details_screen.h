#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "modules/essentials/payroll/payroll_records.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// One payroll group: its summary, badges and employees' payrolls, read from
// the server (or its offline copy). A row opens that employee's payroll;
// Add Payment records payments for a "final" group, offered to "Admin" or
// essentials.create_payroll while the server can be reached.
class PayrollGroupDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    PayrollGroupDetailsScreen(ProviderContainer& container, int groupId, QWidget* parent = nullptr);
    ~PayrollGroupDetailsScreen() override;

    int groupId() const { return groupId_; }
    const std::optional<PayrollGroup>& group() const { return group_; }
    QPushButton* addPaymentButton() const { return addPayment_; }
    QPushButton* refreshButton() const { return refresh_; }
    QLabel* titleLabel() const { return title_; }
    // The page's state as shown: a ring, an error or the details.
    bool loading() const { return loading_; }
    QString errorText() const { return error_; }
    // The rows of the transactions table, in order.
    QList<QWidget*> transactionRows() const { return rows_; }

    QCoro::Task<void> reload();
    QCoro::Task<void> addPayment();

Q_SIGNALS:
    void loaded();
    // A payment was recorded (or may have been): the payroll list is stale.
    void paymentsRecorded();


private:
    void render();
    void renderHeader();
    bool mayPay() const;

    ProviderContainer& container_;
    int groupId_;
    std::optional<PayrollGroup> group_;
    MoneyFormat money_;
    bool loading_ = true;
    QString error_;
    QList<QWidget*> rows_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* addPayment_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* content_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
