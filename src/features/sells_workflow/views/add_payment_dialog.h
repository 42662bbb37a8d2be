#pragma once

#include "core/providers/provider_container.h"
#include "features/business_details/models/money_format.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Collects one payment against a sale that still owes money: amount (at most
// the due amount), method and note. Answers {"amount", "method", "note",
// "paid_on"} or nothing; it sends nothing itself.
class AddPaymentDialog : public QDialog
{
    Q_OBJECT
public:
    AddPaymentDialog(ProviderContainer& container, double dueAmount, MoneyFormat format, QWidget* parent = nullptr);

    // The amount rule: the error text, or none when the text is a valid amount.
    static std::optional<QString> amountError(const QString& text, double due);
    // The amount a text stands for: "," read as the decimal point, a thousands
    // separator of the due amount's locale accepted; 0 when unreadable.
    static double parseAmount(const QString& text);
    // The prefilled amount: the due amount with two decimals, never above it.
    static QString prefillOf(double due);

    std::optional<QJsonObject> answer() const { return answer_; }
    QLineEdit* amountField() const { return amount_; }
    QComboBox* methodBox() const { return method_; }
    QPlainTextEdit* noteField() const { return note_; }
    QLabel* amountErrorLabel() const { return error_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Shows the dialog over `parent` and waits for its answer.
    static QCoro::Task<std::optional<QJsonObject>> ask(QWidget* parent, ProviderContainer& container, double dueAmount,
                                                       MoneyFormat format);

private:
    void confirm();

    double due_;
    QString method_key_ = QStringLiteral("cash");
    std::optional<QJsonObject> answer_;
    QLineEdit* amount_ = nullptr;
    QComboBox* method_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
