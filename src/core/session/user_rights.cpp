/*
 * Provides a set of permission callbacks that starts out empty, and lists by name those still
 * unset so that set-up can report them.
 */
#include "core/session/user_rights.h"

QStringList UserRights::missing() const
{
    QStringList out;
    if (!problem)
        out << QStringLiteral("problem");
    if (!holds)
        out << QStringLiteral("holds");
    if (!onChange)
        out << QStringLiteral("onChange");
    return out;
}

const Provider<UserRights> userRightsProvider{QStringLiteral("userRights"),
                                              [](Ref&) { return std::make_unique<UserRights>(); }};
