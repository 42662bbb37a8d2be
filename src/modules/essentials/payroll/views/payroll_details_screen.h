#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "modules/essentials/payroll/payroll_records.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

// One employee's payroll, read only: the employee, the salary with its
// allowances and deductions, the payments made, the month's attendance and
// the staff note.
class PayrollDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    PayrollDetailsScreen(ProviderContainer& container, int payrollId, QWidget* parent = nullptr);
    ~PayrollDetailsScreen() override;

    const std::optional<Payroll>& payroll() const { return payroll_; }
    QLabel* titleLabel() const { return title_; }
    QString errorText() const { return error_; }
    // Every text the details show, in order (what a reader sees).
    QStringList shownTexts() const;

    QCoro::Task<void> reload();

    // "dd/MM/yyyy hh:mm a" in the language's conventions; none "--".
    static QString dateTimeText(const std::optional<QDateTime>& at, const QLocale& locale);

Q_SIGNALS:
    void loaded();


private:
    void render();

    ProviderContainer& container_;
    int payrollId_;
    std::optional<Payroll> payroll_;
    MoneyFormat money_;
    bool loading_ = true;
    QString error_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
