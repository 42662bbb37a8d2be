#include "features/contacts/providers/contacts_providers.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

ContactListNotifier::ContactListNotifier(CustomerDao& dao, Query query) : dao_(dao), query_(std::move(query))
{
    QPointer<ContactListNotifier> self(this);
    connect(&dao_.database(), &AppDatabase::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(customersTable.name()))
            reload();
    });
    reload();
}

QList<Contact> ContactListNotifier::uniqueSortedByName(const QList<Contact>& contacts)
{
    QList<Contact> unique;
    QHash<qint64, qsizetype> at;
    for (const Contact& c : contacts) {
        const auto it = at.constFind(c.id);
        if (it != at.constEnd()) {
            unique[*it] = c;
        } else {
            at.insert(c.id, unique.size());
            unique.append(c);
        }
    }
    std::stable_sort(unique.begin(), unique.end(), [](const Contact& a, const Contact& b) {
        return QString::compare(a.name.value_or(QString()), b.name.value_or(QString()), Qt::CaseSensitive) < 0;
    });
    return unique;
}

QCoro::Task<void> ContactListNotifier::reload()
{
    CustomerDao* dao = &dao_;
    const Query q = query_;
    std::function<QCoro::Task<QList<Contact>>()> work = [dao, q]() -> QCoro::Task<QList<Contact>> {
        const QList<CustomerDbEntity> rows = co_await dao->getAllCustomers(q.limit, 0, q.searchTerm, q.type);
        QList<Contact> contacts;
        contacts.reserve(rows.size());
        for (const CustomerDbEntity& row : rows)
            contacts.append(Contact::fromDbEntity(row));
        co_return q.sortByName ? uniqueSortedByName(contacts) : contacts;
    };
    co_await load(work);
}

std::unique_ptr<ContactListNotifier> makeContactList(Ref& ref, ContactListNotifier::Query query)
{
    return std::make_unique<ContactListNotifier>(ref.watch(customerDaoProvider), std::move(query));
}

size_t qHash(const CustomerSearchParams& p, size_t seed) { return qHashMulti(seed, p.locationId, p.searchText); }
