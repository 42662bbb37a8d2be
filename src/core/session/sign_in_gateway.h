#pragma once

#include "core/providers/required_provider.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <optional>

// What the sign-in state needs of the sign-in feature (tokens, keychain,
// offline logins), so that everything that only asks who is signed in links
// this session library and not the sign-in screens and their keychain.
class SignInGateway
{
public:
    virtual ~SignInGateway() = default;

    // The stored "signed in" flag of the last run.
    virtual QCoro::Task<bool> hasStoredSignIn() = 0;
    // Whether the last sign-in asked to stay signed in ("Keep me signed in");
    // a session whose sign-in left it unticked ends with the program.
    virtual QCoro::Task<bool> keepsSignedIn() = 0;
    // None when there is no stored access token (and then signed out).
    // Also none when the server ended the session while the user was fetched.
    virtual QCoro::Task<std::optional<User>> getLoggedInUser() = 0;
    // True when the last getLoggedInUser could not reach the server and
    // answered the user saved on this computer.
    virtual bool sessionIsOffline() const { return false; }
    // A stored sign-in is about to be checked: what the check will read from
    // the keyring (the token) may be asked for now, while other work goes on.
    virtual void readAhead() {}
    // Online unless `offline`. Throws the failure that failureText() words.
    virtual QCoro::Task<void> login(QString username, QString password, bool rememberMe, bool offline) = 0;
    virtual QCoro::Task<void> logout() = 0;
    virtual QCoro::Task<QVariantMap> getSavedCredentials() = 0;
    // The text a failed sign-in shows for `error`.
    virtual QString failureText(std::exception_ptr error) const = 0;
};

// Filled by the start-up from the sign-in feature (provideSignInGateway).
extern const Provider<SignInGateway> signInGatewayProvider;
