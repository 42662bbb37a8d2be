#pragma once

#include "core/connectivity/connectivity_service.h"
#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/database/customer_dao.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/contacts/repositories/stored_contact_repository.h"
#include "features/contacts/service/contact_service.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

extern const MemberProvider<CustomerDao> customerDaoProvider;

extern const Provider<CustomerRepository> customerRepositoryProvider;

// The page the contacts list shows (CustomerRepository::getContactListPage),
// one per kind of list. The latest request wins. When the connection returns,
// or the server answers again after a failed exchange, while the page is the
// local copy (or failed), it reads the server again by itself, with a fresh
// answer; a read still running then is followed by one.
class ContactListPageNotifier : public AsyncNotifier<ContactListPage>
{
    Q_OBJECT
public:
    ContactListPageNotifier(CustomerRepository& repository, ProviderContainer& container);

    QCoro::Task<void> request(ContactListRequest request);
    const std::optional<ContactListRequest>& lastRequest() const { return last_; }

private:
    bool needsServer() const;
    void readFresh();

    CustomerRepository& repository_;
    std::optional<ContactListRequest> last_;
    int running_ = 0;
    // The hook every screen that reads the server shares.
    ReadAgainOnReturn* readAgain_ = nullptr;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

// Keyed by "is a supplier list".
extern const ProviderFamily<ContactListPageNotifier, bool> contactListPageProvider;

// A list of local contacts from CustomerDao::getAllCustomers. It loads when
// made and again whenever "customers_table" changes, so a contact saved
// offline shows in every list at once.
class ContactListNotifier : public AsyncNotifier<QList<Contact>>
{
    Q_OBJECT
public:
    struct Query {
        int limit = -1;
        std::optional<QString> searchTerm;
        std::optional<QString> type;
        bool sortByName = false; // again, by UTF-16 code units, ids made unique
    };

    ContactListNotifier(StoredContactRepository& repository, Query query);
    QCoro::Task<void> reload();
    const Query& query() const { return query_; }

    // Unique by id (a later one replaces an earlier one in its place), sorted by name.
    static QList<Contact> uniqueSortedByName(const QList<Contact>& contacts);

private:
    StoredContactRepository& repository_;
    Query query_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

std::unique_ptr<ContactListNotifier> makeContactList(Ref& ref, ContactListNotifier::Query query);

extern const Provider<StoredContactRepository> storedContactRepositoryProvider;

// At most 100 customers (type "customer" or "both").
extern const Provider<ContactListNotifier> customerListProvider;

// Every supplier (type "supplier" or "both").
extern const Provider<ContactListNotifier> supplierListProvider;

// Every customer, kept per key (a location id; the query does not use it).
extern const ProviderFamily<ContactListNotifier, qint64> customerListProviderFamily;

// Every contact of every type, leads included, sorted by name.
extern const Provider<ContactListNotifier> contactListProvider;

// The key of the point-of-sale customer search.
struct CustomerSearchParams {
    qint64 locationId = 0;
    QString searchText;

    bool operator==(const CustomerSearchParams&) const = default;
    bool operator<(const CustomerSearchParams& o) const
    {
        return locationId != o.locationId ? locationId < o.locationId : searchText < o.searchText;
    }
};

size_t qHash(const CustomerSearchParams& params, size_t seed = 0);

// Text given: at most 50 matches; empty text: the first 100 customers.
extern const ProviderFamily<ContactListNotifier, CustomerSearchParams> customerSearchProvider;

// The page a contact's ledger opens in, put in by the feature that draws
// ledgers; unset: the contacts' own page.
using ContactLedgerPage = std::function<QWidget*(ProviderContainer&, const Contact&)>;
extern const Provider<ValueNotifier<ContactLedgerPage>> contactLedgerPageProvider;
