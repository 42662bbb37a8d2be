/*
 * Loads contact lists and pages for the screens and wires up the objects they need. One notifier
 * reads stored contacts again whenever the repository reports a change; the other runs page
 * requests and remembers the last one, so that it can be repeated when the connection returns. The
 * providers below build the chain from DAO to repository to notifier through ref.watch(). The
 * stored lists share one notifier class and differ in their query and lifetime.
 */
#include "features/contacts/providers/contacts_providers.h"

#include "core/database/core_dao_providers.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

ContactListNotifier::ContactListNotifier(StoredContactRepository& repository, Query query)
    : repository_(repository), query_(std::move(query))
{
    // Registered before the first load, so a change reported while that load runs starts another.
    repository_.whenChanged(this, [this] { calls_.start(reload()); });
    calls_.start(reload());
}

QList<Contact> ContactListNotifier::uniqueSortedByName(const QList<Contact>& contacts)
{
    QList<Contact> unique;
    // Maps an id to its index in `unique`. For ids 5, 8, 5 the last contact overwrites index 0,
    // leaving 5, 8 with the newer 5.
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
    // Contacts without a name compare as empty text and come first. Case counts, so "Zed" precedes
    // "adam"; the stable sort keeps equal names in the order they were first met.
    std::stable_sort(unique.begin(), unique.end(), [](const Contact& a, const Contact& b) {
        return QString::compare(a.name.value_or(QString()), b.name.value_or(QString()), Qt::CaseSensitive) < 0;
    });
    return unique;
}

QCoro::Task<void> ContactListNotifier::reload()
{
    StoredContactRepository* repository = &repository_;
    const Query q = query_;
    // A coroutine lambda reads its captures from the lambda object, so that object must outlive
    // the task; the named local stays in this frame until load() ends. The captures leave out
    // `this`, so the read itself does not touch the notifier.
    std::function<QCoro::Task<QList<Contact>>()> work = [repository, q]() -> QCoro::Task<QList<Contact>> {
        const QList<Contact> contacts = co_await repository->contacts(q.limit, q.searchTerm, q.type);
        co_return q.sortByName ? uniqueSortedByName(contacts) : contacts;
    };
    co_await load(work);
}

ContactListPageNotifier::ContactListPageNotifier(CustomerRepository& repository, ProviderContainer& container)
    : repository_(repository)
{
    // The three callbacks tell the hook whether a new read is wanted, whether one is still
    // running, and how to start one. Before the first request there is nothing to repeat, hence
    // the test of last_.
    readAgain_ = readAgainWhenConnectionReturns(
        container, this, [this] { return last_.has_value() && needsServer(); }, [this] { return running_ > 0; },
        [this] { readFresh(); });
}

bool ContactListPageNotifier::needsServer() const
{
    return state().hasError() || (state().hasValue() && state().value().offline);
}

QCoro::Task<void> ContactListPageNotifier::request(ContactListRequest request)
{
    // The notifier can be destroyed while load() is suspended; `self` then turns null and the
    // members below must not be touched.
    QPointer<ContactListPageNotifier> self(this);
    // Stored before the load, so a request that fails can still be repeated.
    last_ = request;
    // A count, not a flag, because requests can overlap: with two running, the first to end leaves
    // 1, and just the last one reports to the hook.
    ++running_;
    CustomerRepository* repository = &repository_;
    std::function<QCoro::Task<ContactListPage>()> work = [repository, request] {
        return repository->getContactListPage(request);
    };
    co_await load(work);
    if (!self)
        co_return;
    --running_;
    // The connection came back, or the server answered again, while this read
    // may still have seen it gone.
    if (running_ == 0)
        readAgain_->readEnded();
}

void ContactListPageNotifier::readFresh()
{
    if (!last_)
        return;
    // Changes a copy; request() then stores it, so last_ carries the fresh flag from here on until
    // another request replaces it.
    ContactListRequest fresh = *last_;
    fresh.fresh = true;
    calls_.start(request(fresh));
}

std::unique_ptr<ContactListNotifier> makeContactList(Ref& ref, ContactListNotifier::Query query)
{
    return std::make_unique<ContactListNotifier>(ref.watch(storedContactRepositoryProvider), std::move(query));
}

// Mixes the same two fields that operator== compares, as equal keys must have equal hashes.
size_t qHash(const CustomerSearchParams& p, size_t seed) { return qHashMulti(seed, p.locationId, p.searchText); }

const MemberProvider<CustomerDao> customerDaoProvider =
    databaseMemberProvider<CustomerDao>(QStringLiteral("customerDao"));

const Provider<StoredContactRepository> storedContactRepositoryProvider{
    QStringLiteral("storedContactRepository"),
    [](Ref& ref) { return std::make_unique<StoredContactRepository>(ref.watch(customerDaoProvider)); }};

const Provider<CustomerRepository> customerRepositoryProvider{
    QStringLiteral("customerRepository"), [](Ref& ref) {
        ContactService& service = ref.watch(contactServiceProvider);
        CustomerDao& dao = ref.watch(customerDaoProvider);
        QueuedOperationDao& queue = ref.watch(queuedOperationDaoProvider);
        return std::make_unique<CustomerRepository>(service, dao, queue, ref.container());
    }};

// The builder ignores the key, yet each key has its own notifier, so the supplier and customer
// lists keep separate pages and last requests.
const ProviderFamily<ContactListPageNotifier, bool> contactListPageProvider{
    QStringLiteral("contactListPage"),
    [](Ref& ref, const bool&) {
        return std::make_unique<ContactListPageNotifier>(ref.watch(customerRepositoryProvider), ref.container());
    },
    ProviderOptions{.autoDispose = true}};

const Provider<ContactListNotifier> customerListProvider{
    QStringLiteral("customerList"),
    [](Ref& ref) { return makeContactList(ref, {100, std::nullopt, QStringLiteral("customer")}); },
    ProviderOptions{.autoDispose = true}};

const Provider<ContactListNotifier> supplierListProvider{
    QStringLiteral("supplierList"),
    [](Ref& ref) { return makeContactList(ref, {-1, std::nullopt, QStringLiteral("supplier")}); },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<ContactListNotifier, qint64> customerListProviderFamily{
    QStringLiteral("customerListFamily"),
    [](Ref& ref, const qint64&) { return makeContactList(ref, {-1, std::nullopt, QStringLiteral("customer")}); }};

// The one list that asks for sortByName, so its contacts pass through uniqueSortedByName(); the
// others keep the repository's order.
const Provider<ContactListNotifier> contactListProvider{
    QStringLiteral("contactList"),
    [](Ref& ref) { return makeContactList(ref, {-1, std::nullopt, std::nullopt, true}); },
    ProviderOptions{.autoDispose = true}};

const ProviderFamily<ContactListNotifier, CustomerSearchParams> customerSearchProvider{
    QStringLiteral("customerSearch"),
    [](Ref& ref, const CustomerSearchParams& p) {
        // Each distinct text is a key with its own notifier, so typing "an" and then "ann" makes
        // two; autoDispose lets those no longer used go. Empty text is passed as no search term at
        // all.
        return p.searchText.isEmpty()
                   ? makeContactList(ref, {100, std::nullopt, QStringLiteral("customer")})
                   : makeContactList(ref, {50, p.searchText, QStringLiteral("customer")});
    },
    ProviderOptions{.autoDispose = true}};

// Starts without a function set. Test it before calling, since calling an empty std::function
// throws std::bad_function_call.
const Provider<ValueNotifier<ContactLedgerPage>> contactLedgerPageProvider{
    QStringLiteral("contactLedgerPage"), [](Ref&) { return std::make_unique<ValueNotifier<ContactLedgerPage>>(); }};

#include "moc_contacts_providers.cpp"
