/*
 * Hands the address to the container's password reset service and passes its text or its exception
 * on to the awaiting caller.
 */
#include "features/auth/providers/password_reset.h"

#include "core/providers/provider_container.h"
#include "features/auth/service/password_reset_service.h"

QCoro::Task<QString> sendPasswordResetLink(ProviderContainer& container, QString email)
{
    PasswordResetService& service = container.read(passwordResetServiceProvider);
    co_return co_await service.sendResetLink(std::move(email));
}
