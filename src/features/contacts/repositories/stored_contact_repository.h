#pragma once

#include "features/contacts/database/customer_dao.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/repositories/customer_repository.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The contacts as stored on this machine, for the lists that never ask the
// server (the point of sale's customer search, the pickers of other screens).
class StoredContactRepository
{
public:
    explicit StoredContactRepository(CustomerDao& dao) : dao_(dao) {}

    // Not deleted locally, as the screens show them; see CustomerDao::getAllCustomers.
    QCoro::Task<QList<Contact>> contacts(int limit, std::optional<QString> searchTerm, std::optional<QString> type)
    {
        const QList<CustomerDbEntity> rows = co_await dao_.getAllCustomers(limit, 0, std::move(searchTerm), std::move(type));
        QList<Contact> out;
        out.reserve(rows.size());
        for (const CustomerDbEntity& row : rows)
            out.append(CustomerRepository::toModel(row));
        co_return out;
    }

    // Calls `changed` after each write to the stored contacts, while `context` lives.
    void whenChanged(QObject* context, std::function<void()> changed)
    {
        QObject::connect(&dao_.database(), &AppDatabase::tablesChanged, context,
                         [changed = std::move(changed)](const QStringList& tables) {
                             if (tables.contains(customersTable.name()))
                                 changed();
                         });
    }

private:
    CustomerDao& dao_;
};
