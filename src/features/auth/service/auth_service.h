#pragma once

#include "core/providers/provider.h"
#include "features/auth/models/auth_response.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class ApiClient;

// The two server calls of a sign-in: the OAuth2 password grant and the
// signed-in user. Transport failures of the token request become LoginFailure,
// which tells the repository whether the offline sign-in may take over.
class AuthService
{
public:
    // Reads a configuration value ("OAUTH_CLIENT_ID", ...); empty when missing.
    using ConfigReader = std::function<QString(const QString&)>;

    AuthService(ApiClient& dio, ConfigReader config) : dio_(dio), config_(std::move(config)) {}
    virtual ~AuthService() = default;

    // Throws LoginFailure, or AppException "An unexpected error occurred during login.".
    virtual QCoro::Task<AuthResponse> login(QString username, QString password);
    // Throws AppException "Failed to get user details: ..." or
    // "An unexpected error occurred fetching user details.".
    virtual QCoro::Task<User> getLoggedInUser();

private:
    ApiClient& dio_;
    ConfigReader config_;
};

extern const Provider<AuthService> authServiceProvider;
