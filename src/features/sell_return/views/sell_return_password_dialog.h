#pragma once

#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>

class ProviderContainer;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for the business's return password. Online the server checks it;
// without a connection, or when the check call fails, it is matched against
// the lock's salted hash. Repeated wrong passwords wait a growing time.
// Accepted only for a right password; Cancel rejects.
class SellReturnPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    SellReturnPasswordDialog(ProviderContainer& container, QJsonObject lock, QWidget* parent = nullptr);

    QLineEdit* passwordBox() const { return password_; }
    QPushButton* continueButton() const { return continue_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* errorLabel() const { return error_; }
    bool isBusy() const { return busy_; }

Q_SIGNALS:
    // Each check that ended (right or wrong), for tests and the log.
    void checked(bool accepted);

private:
    QCoro::Task<void> submit();
    QCoro::Task<bool> check(QString password);
    void setBusy(bool busy);
    void setError(const QString& text);

    ProviderContainer& container_;
    QJsonObject lock_;
    QLineEdit* password_ = nullptr;
    QToolButton* reveal_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* continue_ = nullptr;
    ProgressRing* ring_ = nullptr;
    bool busy_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// Before a return screen opens: true when no lock is set (the server answers
// 404), when the lock does not ask for a password, or when the user gave the
// right one. A lock that cannot be read (no connection and no saved copy)
// is explained in a message and answers false; so does a `context` that is
// gone or hidden.
QCoro::Task<bool> confirmSellReturnPassword(QWidget* context, ProviderContainer& container);

// Opens the dialog and completes with whether it was accepted (false when it
// went away unanswered); the dialog is deleted afterwards.
QCoro::Task<bool> sellReturnDialogAnswer(QDialog* dialog);
