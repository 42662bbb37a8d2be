#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "modules/essentials/payroll/payroll_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDialog>
#include <QSet>

#include <functional>
#include <optional>

class FormFooter;
class ProgressRing;
class QComboBox;
class QFrame;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
struct Payroll;

// Where the dialog reads and sends (the providers by default).
struct PayrollPaymentSources {
    // Method keys and labels in their order.
    std::function<QCoro::Task<QList<std::pair<QString, QString>>>()> methods;
    // One payroll with its payments (what a partly paid one still owes).
    std::function<QCoro::Task<Payroll>(int payrollId)> payroll;
    std::function<QCoro::Task<void>(int groupId, QJsonObject body)> send;

    static PayrollPaymentSources of(ProviderContainer& container);
};

// Records payments for the employees' payrolls of one group: one date, one
// method, a note and an amount per payroll, proposed from what it still
// owes. The server keys each entry by the employee, so two payrolls of one
// employee go in successive requests; when a later one fails, the dialog
// says which payrolls were paid, and saving again sends only the others.
// Without payment methods nothing can be sent.
class AddPayrollPaymentDialog : public QDialog
{
    Q_OBJECT
public:
    // done() result of a payment whose answer was lost.
    static constexpr int kMaybeSaved = 2;

    AddPayrollPaymentDialog(ProviderContainer& container, PayrollGroup group, QWidget* parent = nullptr);
    AddPayrollPaymentDialog(ProviderContainer& container, PayrollGroup group, PayrollPaymentSources sources,
                            QWidget* parent = nullptr);
    ~AddPayrollPaymentDialog() override;

    const QList<QLineEdit*>& amountBoxes() const { return amounts_; }
    // The note under a box ("still due unknown"), empty when none.
    QString amountNote(int index) const;
    QComboBox* methodBox() const { return method_; }
    QPlainTextEdit* noteBox() const { return note_; }
    QDateEdit* dateBox() const { return date_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QToolButton* errorCloseButton() const { return errorClose_; }
    QString errorText() const;
    bool methodsLoading() const { return loadingMethods_; }
    // The methods and what the partly paid payrolls still owe were read.
    bool isSettled() const { return !loadingMethods_ && remaindersPending_ == 0; }
    bool methodsFailed() const { return methodsFailed_; }
    QString method() const;
    QDateTime paidOn() const { return paidOn_; }
    int sends() const { return sends_; }
    // The payrolls this dialog has paid (their request was answered).
    const QSet<int>& paid() const { return paid_; }

    QCoro::Task<void> submit();
    // Once a payment went through, closing counts as saved: the group is read again.
    void reject() override;

Q_SIGNALS:
    // The methods and the partly paid payrolls were read.
    void settled();

private:
    void build();
    void retranslate();
    void setError(const QString& text);
    void setSaving(bool saving);
    QCoro::Task<void> loadMethods();
    QCoro::Task<void> loadRemainders();
    void checkSettled();
    QString payrollName(int transactionId) const;

    ProviderContainer& container_;
    PayrollGroup group_;
    QList<PayrollTransactionSummary> transactions_;
    PayrollPaymentSources sources_;
    QDateTime paidOn_;
    QString methodKey_ = QStringLiteral("cash");
    bool loadingMethods_ = false;
    bool methodsFailed_ = false;
    int remaindersPending_ = 0;
    bool saving_ = false;
    int sends_ = 0;
    QSet<int> paid_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QLabel* title_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* methodLabel_ = nullptr;
    QComboBox* method_ = nullptr;
    ProgressRing* methodRing_ = nullptr;
    QLabel* methodProblem_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QLabel* amountsHeader_ = nullptr;
    QLabel* noEmployees_ = nullptr;
    QList<QLineEdit*> amounts_;
    QList<QLabel*> amountNotes_;
    QList<bool> edited_;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    FormFooter* footer_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
