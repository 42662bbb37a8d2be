#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ProviderContainer;

// One contact the user form may link a customer user to: its id (the
// server's, or the negated local id of one not sent yet) and its name.
struct UserContactChoice {
    qint64 id = 0;
    std::optional<QString> name;
};

// A contact made here, as the replay of a user finds it.
struct UserContactLookup {
    bool found = false;
    std::optional<qint64> serverId;
};

// What the users feature needs of the contacts, which it cannot reach
// itself (the contacts use the users): the start-up fills it.
struct UserFormSources {
    // The first 100 customers by name.
    std::function<QCoro::Task<QList<UserContactChoice>>(ProviderContainer&)> customers;
    // The contact stored under a local id, and its server id once it has one.
    std::function<QCoro::Task<UserContactLookup>(ProviderContainer&, qint64 localId)> contactByLocalId;
};

extern const Provider<UserFormSources> userFormSourcesProvider;
