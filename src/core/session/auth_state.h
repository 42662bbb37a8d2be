/*
 * Holds the sign-in state as a variant with one alternative per state, so a user exists only while
 * authenticated and a message only while unauthenticated. Callers get Initial by default or build
 * a state with a static factory, and read it through the accessors or when(). These all look at
 * the one variant member, and a state changes by being assigned a new one.
 */
#pragma once

#include "core/session/user.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

// The sign-in state of the application: initial, loading, authenticated with
// the user, or unauthenticated with an optional message.
class AuthState
{
public:
    struct Initial {
        bool operator==(const Initial&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct Authenticated {
        User user;
        // Compares with User's own ==, so two states whose users both have id 7 are equal even if
        // the names differ.
        bool operator==(const Authenticated&) const = default;
    };
    struct Unauthenticated {
        std::optional<QString> message;
        bool operator==(const Unauthenticated&) const = default;
    };

    AuthState() = default;
    static AuthState initial() { return AuthState(Initial{}); }
    static AuthState loading() { return AuthState(Loading{}); }
    static AuthState authenticated(User user) { return AuthState(Authenticated{std::move(user)}); }
    static AuthState unauthenticated(std::optional<QString> message = std::nullopt)
    {
        return AuthState(Unauthenticated{std::move(message)});
    }

    bool isInitial() const { return std::holds_alternative<Initial>(v_); }
    bool isLoading() const { return std::holds_alternative<Loading>(v_); }
    bool isAuthenticated() const { return std::holds_alternative<Authenticated>(v_); }
    bool isUnauthenticated() const { return std::holds_alternative<Unauthenticated>(v_); }

    // The user while authenticated.
    const User* user() const;
    // The message while unauthenticated (none also in the other states).
    std::optional<QString> message() const;

    // Calls exactly one of the callbacks and returns its result. R can't be deduced from lambdas,
    // so a caller passing them names it, as in when<QString>(...).
    template <class R>
    R when(const std::function<R()>& initial, const std::function<R()>& loading,
           const std::function<R(const User&)>& authenticated,
           const std::function<R(const std::optional<QString>&)>& unauthenticated) const
    {
        if (const auto* a = std::get_if<Authenticated>(&v_))
            return authenticated(a->user);
        if (const auto* u = std::get_if<Unauthenticated>(&v_))
            return unauthenticated(u->message);
        return isLoading() ? loading() : initial();
    }

    // "initial", "loading", "authenticated", "unauthenticated".
    QString variantName() const;
    // "AuthState.initial()", "AuthState.authenticated(user: User(...))", ...
    QString toString() const;

    bool operator==(const AuthState&) const = default;

private:
    template <class V>
    explicit AuthState(V v) : v_(std::move(v))
    {
    }
    // The order matters twice: a default AuthState holds the first alternative, and variantName()
    // picks its text by the index.
    std::variant<Initial, Loading, Authenticated, Unauthenticated> v_;
};

size_t qHash(const AuthState& state, size_t seed = 0);
