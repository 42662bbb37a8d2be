#pragma once

#include <QCoroTask>
#include <QString>

class ProviderContainer;

// Asks the server to e-mail a password-reset link to `email`: the
// confirmation to show, or the reason in an exception.
QCoro::Task<QString> sendPasswordResetLink(ProviderContainer& container, QString email);
