#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

class ProviderContainer;

// One choice of the expense form's lists: an id and the name shown.
struct ExpenseFormChoice {
    qint64 id = 0;
    QString name;
};

// What the expense form lists that other features keep: the users an
// expense may be for, the business locations, the contacts and the payment
// methods (key, label). The start-up fills it from those features.
struct ExpenseFormSources {
    std::function<QCoro::Task<QList<ExpenseFormChoice>>(ProviderContainer&)> users;
    std::function<QCoro::Task<QList<ExpenseFormChoice>>(ProviderContainer&)> locations;
    std::function<QCoro::Task<QList<ExpenseFormChoice>>(ProviderContainer&)> contacts;
    std::function<QCoro::Task<QList<std::pair<QString, QString>>>(ProviderContainer&)> paymentMethods;
};

extern const Provider<ExpenseFormSources> expenseFormSourcesProvider;
