#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"

#include <QCoroTask>
#include <QDateTime>
#include <QDialog>
#include <QJsonObject>

#include <optional>

class CustomDatePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class FormFooter;
class ProgressRing;

// Records one payment of a contact: amount, date, method and a note. Accepted
// after the payment was posted or queued; a refusal stays on screen.
class ContactPaymentDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    ContactPaymentDialogDesktop(ProviderContainer& container, Contact contact, QWidget* parent = nullptr);

    // The amount as typed, cut to digits, one "." or "," and two decimals.
    static QString filterAmount(const QString& text);
    // The payment data of the request; none (and the error set) when the input is invalid.
    std::optional<QJsonObject> paymentData();
    QCoro::Task<void> submitPayment();
    QCoro::Task<void> loadPaymentMethods();

    QLineEdit* amountBox() const { return amount_; }
    QComboBox* methodBox() const { return method_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* saveButton() const { return save_; }
    QString method() const { return methodKey_; }
    void setPaymentDate(const QDateTime& when) { paidOn_ = when; }

private:
    // What the error line says, so that it can be said again in another language.
    enum class ErrorKind { none, methods, amount, date, server };
    void setError(const QString& message, ErrorKind kind = ErrorKind::server);
    void retranslate();
    void setSaving(bool saving);

    ProviderContainer& container_;
    Contact contact_;
    QDateTime paidOn_;
    QString methodKey_ = QStringLiteral("cash");
    QLineEdit* amount_ = nullptr;
    CustomDatePicker* date_ = nullptr;
    QComboBox* method_ = nullptr;
    ProgressRing* methodsRing_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* error_ = nullptr;
    FormFooter* footer_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* methodLabel_ = nullptr;
    QLabel* notesLabel_ = nullptr;
    ErrorKind errorKind_ = ErrorKind::none;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
