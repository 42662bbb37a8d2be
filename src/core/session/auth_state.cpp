/*
 * Reads the sign-in variant for callers: its content as a pointer or a copy, its text form, and a
 * hash that agrees with ==.
 */
#include "core/session/auth_state.h"

#include <QHashFunctions>

// The pointer leads into this state's own variant, so it holds only until the state is assigned or
// destroyed.
const User* AuthState::user() const
{
    const auto* a = std::get_if<Authenticated>(&v_);
    return a ? &a->user : nullptr;
}

std::optional<QString> AuthState::message() const
{
    const auto* u = std::get_if<Unauthenticated>(&v_);
    return u ? u->message : std::nullopt;
}

QString AuthState::variantName() const
{
    // Indexed by the variant's alternative, so both orders must match: index 2 is Authenticated.
    static const char* names[] = {"initial", "loading", "authenticated", "unauthenticated"};
    return QLatin1String(names[v_.index()]);
}

QString AuthState::toString() const
{
    if (const User* u = user())
        return QStringLiteral("AuthState.authenticated(user: ") + u->toString() + QLatin1Char(')');
    if (isUnauthenticated())
        return QStringLiteral("AuthState.unauthenticated(message: ") + message().value_or(QStringLiteral("null")) +
               QLatin1Char(')');
    return QStringLiteral("AuthState.") + variantName() + QStringLiteral("()");
}

size_t qHash(const AuthState& state, size_t seed)
{
    size_t h = qHash(state.variantName(), seed);
    // Only the id goes in, because equal users may differ in their other fields.
    if (const User* u = state.user())
        h = qHashMulti(h, u->id);
    if (const auto m = state.message())
        h = qHashMulti(h, *m);
    return h;
}
