#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/expenses/models/expense.h"
#include "features/expenses/models/expense_category.h"
#include "features/expenses/providers/expense_form_sources.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <utility>

class CustomDatePicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// The form of the expense dialog: it loads the expense with the category,
// user, location and contact lists and the payment methods, shows one form
// and saves the changes through the expense repository's update. Every
// failure shows in the error line above the buttons; the form keeps what was
// entered.
class ExpenseFormBodyDesktop : public QWidget
{
    Q_OBJECT
public:
    ExpenseFormBodyDesktop(ProviderContainer& container, qint64 expenseId, QWidget* parent = nullptr);

    // The amount text after the input filter: its longest beginning of
    // digits, at most one "." or ",", and at most two digits after it.
    static QString filteredAmount(const QString& text);
    // The method an expense is saved with: the preferred one when offered,
    // else "cash" when offered, else the first offered; `current` when none is offered.
    static QString chosenPaymentMethod(const QString& preferred, const QList<std::pair<QString, QString>>& methods,
                                       const QString& current);

    // The update's payload; none when a check fails (the error line says why).
    std::optional<QJsonObject> buildPayload();
    QCoro::Task<void> saveExpense();

    bool isLoaded() const { return loaded_; }
    bool paymentMethodsLoaded() const { return methodsLoaded_; }
    QString paymentMethod() const { return paymentMethod_; }
    QString errorText() const;
    QLineEdit* amountEdit() const { return amount_; }
    QLineEdit* refNoEdit() const { return refNo_; }
    QPlainTextEdit* notesEdit() const { return notes_; }
    QComboBox* categoryBox() const { return category_; }
    QComboBox* subCategoryBox() const { return subCategory_; }
    QComboBox* locationBox() const { return location_; }
    QComboBox* beneficiaryBox() const { return beneficiary_; }
    QComboBox* contactBox() const { return contact_; }
    QComboBox* paymentMethodBox() const { return method_; }
    QCheckBox* refundCheck() const { return refund_; }
    QCheckBox* recurringCheck() const { return recurring_; }
    QLineEdit* intervalEdit() const { return interval_; }
    QComboBox* intervalTypeBox() const { return intervalType_; }
    QLineEdit* repetitionsEdit() const { return repetitions_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    CustomDatePicker* datePicker() const { return date_; }

Q_SIGNALS:
    void saved();
    void cancelled();

private:
    void build();
    void retranslate();
    void setError(const QString& text);
    void setSaving(bool saving);
    // The method box offers the loaded methods with the one it is saved with chosen.
    void showPaymentMethods();
    // An expense that names no employee (one recorded at the point of sale)
    // is saved without one: its box is then not marked as required.
    bool beneficiaryNeeded() const;
    QCoro::Task<void> loadPaymentMethods();
    QCoro::Task<void> loadExpenseData();
    QCoro::Task<void> loadSubCategories(qint64 categoryId);
    void fill(const Expense& expense, const QList<ExpenseCategory>& categories, const QList<ExpenseFormChoice>& users,
              const QList<ExpenseFormChoice>& locations, const QList<ExpenseFormChoice>& contacts);

    ProviderContainer& container_;
    qint64 expenseId_;
    std::optional<Expense> expense_;
    QList<std::pair<QString, QString>> methods_;
    QString paymentMethod_ = QStringLiteral("cash");
    std::optional<QString> expenseMethod_; // the expense's own method, whichever load ends first
    bool loaded_ = false;
    bool methodsLoaded_ = false;
    bool saving_ = false;
    int subCategoryLoad_ = 0;

    QStackedWidget* pages_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QLineEdit* amount_ = nullptr;
    CustomDatePicker* date_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* method_ = nullptr;
    QWidget* subCategoryCell_ = nullptr;
    QComboBox* subCategory_ = nullptr;
    QComboBox* location_ = nullptr;
    QLineEdit* refNo_ = nullptr;
    QComboBox* beneficiary_ = nullptr;
    QComboBox* contact_ = nullptr;
    QCheckBox* refund_ = nullptr;
    QCheckBox* recurring_ = nullptr;
    QWidget* recurringCard_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QComboBox* intervalType_ = nullptr;
    QLineEdit* repetitions_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QList<std::pair<QLabel*, std::function<QString()>>> labels_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
