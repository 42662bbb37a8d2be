#pragma once

#include "core/providers/task_scope.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AuthPrimaryButton;
class ProviderContainer;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QToolButton;

// Asks the server to e-mail a password-reset link: checks the address here,
// sends it trimmed, then shows the server's confirmation or the reason it failed.
// Leaves by popping itself.
class ForgotPasswordScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit ForgotPasswordScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~ForgotPasswordScreenDesktop() override;

    void submit();
    // One or more non-blank characters, "@", the same, a dot, the same, and nothing else.
    static bool isValidEmail(const QString& email);

    QLineEdit* emailField() const { return email_; }
    QLabel* errorLabel() const { return error_; }
    AuthPrimaryButton* sendButton() const { return send_; }
    bool isSubmitting() const { return submitting_; }
    // Set once the server confirmed; the sent card then replaces the form.
    std::optional<QString> sentMessage() const { return sent_; }
    QLabel* sentAddressLabel() const { return sentAddress_; }
    QWidget* sentCard() const { return sentCard_; }

    // Called when the request is done (also after the screen is gone: it checks).
    static void finish(QPointer<ForgotPasswordScreenDesktop> screen, std::optional<QString> sent, QString error);

private:
    void setError(const QString& error);
    void leave();
    void showSent(const QString& message, const QString& email);

    ProviderContainer& container_;
    QStackedLayout* cards_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLabel* error_ = nullptr;
    AuthPrimaryButton* send_ = nullptr;
    QWidget* sentCard_ = nullptr;
    QLabel* sentTitle_ = nullptr;
    QLabel* sentSubtitle_ = nullptr;
    QLabel* sentAddress_ = nullptr;
    bool submitting_ = false;
    std::optional<QString> sent_;
    QString pendingEmail_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
