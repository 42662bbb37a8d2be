#pragma once

#include "core/providers/provider.h"
#include "core/utils/app_exception.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

// A failure of the reset client itself: no connection, a time-out, or a
// server error (status 500 and above) on either request.
class PasswordResetTransportError : public AppException
{
public:
    PasswordResetTransportError(const QString& message, int statusCode)
        : AppException(message), statusCode_(statusCode)
    {
    }
    // 0 without an answer.
    int statusCode() const { return statusCode_; }

private:
    int statusCode_;
};

// Asks the server to e-mail a password-reset link through its web form, as a
// browser would: loads "/password/reset" for the form token and cookies, then
// posts "/password/email". Uses a client of its own (no API prefix, bearer or
// signature) that follows no redirects.
class PasswordResetService
{
public:
    explicit PasswordResetService(QString baseUrl, std::chrono::milliseconds timeout = std::chrono::seconds(20))
        : baseUrl_(std::move(baseUrl)), timeout_(timeout)
    {
    }
    virtual ~PasswordResetService() = default;

    // The confirmation to show; throws AppException with the reason, or
    // PasswordResetTransportError.
    virtual QCoro::Task<QString> sendResetLink(QString email);

    const QString& baseUrl() const { return baseUrl_; }

private:
    QString baseUrl_;
    std::chrono::milliseconds timeout_;
};

extern const Provider<PasswordResetService> passwordResetServiceProvider;
