#pragma once

#include "core/providers/task_scope.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class ProviderContainer;
class CustomDatePicker;
class FormFooter;
class ProgressRing;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStringListModel;

// An expense paid at the till, recorded without leaving the selling screen.
// It is saved through the expense repository (posted online, or stored and
// queued); the dialog is accepted once it is saved and stays open with its
// values and the error line when saving fails.
class AddExpenseDialog : public QDialog
{
    Q_OBJECT
public:
    AddExpenseDialog(ProviderContainer& container, int locationId, QWidget* parent = nullptr);

    QLineEdit* amountBox() const { return amount_; }
    QLineEdit* refNoBox() const { return refNo_; }
    QPlainTextEdit* notesBox() const { return notes_; }
    QLineEdit* beneficiaryBox() const { return beneficiary_; }
    QComboBox* categoryBox() const { return category_; }
    QComboBox* methodBox() const { return method_; }
    CustomDatePicker* datePicker() const { return date_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString errorText() const;
    bool isSaving() const { return saving_; }
    // Once saved: kept here and queued, for want of the server.
    bool keptForLater() const { return keptForLater_; }
    QString paymentMethod() const { return paymentMethod_; }
    QDateTime transactionDate() const { return transactionDate_; }
    void setTransactionDate(const QDateTime& value);

    // The map sent for `amount`, keys in the server's order.
    QJsonObject expenseMap(double amount) const;
    // The amount as typed ("," read as "."); nothing when unreadable or not above 0.
    static std::optional<double> amountOf(const QString& text);
    // Keeps "cash" when offered, else the first method; nothing changes for an empty list.
    static QString chosenMethod(const QString& current, const QList<QPair<QString, QString>>& methods);

    void saveExpense();

private:
    void loadPaymentMethods();
    void applyCategories();
    void applyContacts();
    void setMessage(const std::optional<QString>& message);
    void setSaving(bool saving);
    QCoro::Task<void> runSave(QJsonObject map);

    ProviderContainer& container_;
    int locationId_;
    QDateTime transactionDate_;
    std::optional<ExpenseCategory> selectedCategory_;
    QList<ExpenseCategory> categories_;
    QString paymentMethod_ = QStringLiteral("cash");
    bool loadingMethods_ = false;
    QList<QPair<QString, QString>> paymentMethods_;
    bool saving_ = false;
    bool keptForLater_ = false;

    QLineEdit* amount_ = nullptr;
    QLineEdit* refNo_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLineEdit* beneficiary_ = nullptr;
    QStringListModel* beneficiaryNames_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* method_ = nullptr;
    CustomDatePicker* date_ = nullptr;
    QStackedWidget* categoryStack_ = nullptr;
    QStackedWidget* methodStack_ = nullptr;
    QStackedWidget* beneficiaryStack_ = nullptr;
    QLabel* categoryError_ = nullptr;
    QLabel* beneficiaryError_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FormFooter* footer_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
