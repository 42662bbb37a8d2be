/*
 * Keeps the local contacts table and the server's contact list in step, and lets contacts and
 * contact payments be entered without a connection. Creates, updates and deletes try the server
 * first when online; when offline, or after a failure that may be queued, the change goes to the
 * local table and the operation queue for a later replay. Leads differ: they are created on the
 * server or not at all, and are taken out of what gets cached. Callers use one id for both worlds:
 * positive is the server's id, negative is the negated local id. A create whose answer was lost is
 * looked up on the server before it is sent again, using the time and the highest local id noted
 * before sending. Shared sets record which local ids are being sent and which contacts turned out
 * to be on the server already.
 */
#include "features/contacts/repositories/customer_repository.h"

#include "core/database/unknown_write_notes.h"
#include "generated/failure_text.h"

#include "core/database/connection.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/json/json_readers.h"
#include "core/json/json_fields.h"
#include "core/json/paged_download.h"
#include "core/sync/write_fallback.h"
#include "core/sync/sync_errors.h"
#include "core/entity/server_first_write.h"
#include "core/entity/signed_in_user.h"
#include "core/database/queued_operation_dao.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QCoroTimer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// A key of the request map as the kind its column needs; absent: not present;
// null: present as null. A value of another kind is a type error.
void readText(const QJsonObject& m, const char* key, Value<std::optional<QString>>& slot)
{
    const QString k = QString::fromLatin1(key);
    if (!m.contains(k))
        return;
    const QJsonValue v = m.value(k);
    if (v.isNull()) {
        slot = std::optional<QString>();
        return;
    }
    if (!v.isString())
        throw AppException(QStringLiteral("type error: \"%1\" must be a text").arg(k));
    slot = std::optional<QString>(v.toString());
}

// Follows the same three cases as readText. An absent key leaves the slot untouched, which lets an
// update skip that column, while an explicit null clears it.
void readInt(const QJsonObject& m, const char* key, Value<std::optional<qint64>>& slot)
{
    const QString k = QString::fromLatin1(key);
    if (!m.contains(k))
        return;
    const QJsonValue v = m.value(k);
    if (v.isNull()) {
        slot = std::optional<qint64>();
        return;
    }
    if (!v.isDouble())
        throw AppException(QStringLiteral("type error: \"%1\" must be a number").arg(k));
    // JSON numbers arrive as doubles, so the fraction is cut towards zero: 30.9 is stored as 30
    // and -30.9 as -30. A number sent as text, such as "30", does not get this far; it is a type
    // error above.
    slot = std::optional<qint64>(qint64(std::trunc(v.toDouble())));
}

// The columns that both a create and an update take from the map.
CustomersTableCompanion sharedColumns(const QJsonObject& m)
{
    // Starts with no column present. Each key found in the map makes its column present, so an
    // update built from {"city": "X"} touches the city and none of the other columns read here.
    CustomersTableCompanion c;
    if (m.contains(QStringLiteral("name"))) {
        const QJsonValue v = m.value(QStringLiteral("name"));
        if (!v.isNull() && !v.isString())
            throw AppException(QStringLiteral("type error: \"name\" must be a text"));
        // The name slot takes a plain text, not an optional one, so a null name cannot be stored
        // as null. It becomes the empty text instead, and the column still counts as present.
        c.name = v.toString();
    }
    readText(m, "first_name", c.firstName);
    readText(m, "last_name", c.lastName);
    readText(m, "supplier_business_name", c.supplierBusinessName);
    readText(m, "mobile", c.mobile);
    readText(m, "email", c.email);
    readText(m, "prefix", c.prefix);
    readText(m, "middle_name", c.middleName);
    readText(m, "tax_number", c.taxNumber);
    readInt(m, "pay_term_number", c.payTermNumber);
    readText(m, "pay_term_type", c.payTermType);
    readText(m, "address_line_1", c.addressLine1);
    readText(m, "city", c.city);
    readText(m, "state", c.state);
    readText(m, "country", c.country);
    readText(m, "zip_code", c.zipCode);
    readInt(m, "customer_group_id", c.customerGroupId);
    return c;
}

// Builds the full row for a contact made on this computer. It adds to the shared columns those
// that only a create takes from the map, fills the defaults, and sets the flags of a row that the
// server does not know yet.
CustomersTableCompanion createColumns(const QJsonObject& m, const QDateTime& now)
{
    CustomersTableCompanion c = sharedColumns(m);
    // A new row gets a name even when the request has none; an update, by contrast, leaves an
    // absent name alone.
    if (!c.name.present())
        c.name = QString();
    const QJsonValue type = m.value(QStringLiteral("type"));
    // Absent and null both lead to the default below. A number or a list is refused, so that a
    // malformed request does not quietly turn into a customer.
    if (!type.isUndefined() && !type.isNull() && !type.isString())
        throw AppException(QStringLiteral("type error: \"type\" must be a text"));
    c.type = type.isString() ? type.toString() : QStringLiteral("customer");
    const QJsonValue status = m.value(QStringLiteral("contact_status"));
    if (!status.isUndefined() && !status.isNull() && !status.isString())
        throw AppException(QStringLiteral("type error: \"contact_status\" must be a text"));
    // Same rule as for the type: absent or null gives "active", a text is taken as it is, and
    // other kinds have been refused just above.
    c.contactStatus = status.isString() ? status.toString() : QStringLiteral("active");
    readText(m, "contact_id", c.contactIdApi);
    readText(m, "address_line_2", c.addressLine2);
    readText(m, "dob", c.dob);
    readText(m, "landline", c.landline);
    readText(m, "alternate_number", c.alternateNumber);
    readText(m, "credit_limit", c.creditLimit);
    // Tested for presence first, because assigning the slot would make the column present even
    // when the request says nothing about a balance.
    if (m.contains(QStringLiteral("balance")))
        c.balance = doubleFromString(m.value(QStringLiteral("balance")));
    readText(m, "opening_balance", c.openingBalance);
    readText(m, "shipping_address", c.shippingAddress);
    readText(m, "position", c.position);
    readInt(m, "location_id", c.locationId);
    // Present as null, not left out: the row states that it has no server id. Until one is stored,
    // toModel shows the contact under its negated local id.
    c.serverId = std::optional<qint64>();
    // These flags together mean "made here, still to be sent", which toModel reports as syncing.
    c.isSynced = false;
    c.needsSync = true;
    c.isDeletedLocally = false;
    c.lastModifiedOffline = std::optional<QDateTime>(now);
    return c;
}

} // namespace

namespace {
// The notes of leads sent whose answers were lost (core/database/unknown_write_notes.h).
constexpr char kLeadNoteKey[] = "createLead";
} // namespace

CustomerRepository::CustomerRepository(ContactService& service, CustomerDao& dao, QueuedOperationDao& queue,
                                       ProviderContainer& container)
    : service_(service), dao_(dao), queue_(queue), container_(container)
{
}

CustomerRepository::~CustomerRepository() = default;

// Sets the waits of the downloads. The retry unit is multiplied by the number of the attempt that
// failed, and the batch pause lies between two batches of cacheContacts. Both are read at the
// moment of waiting, so a change also reaches a download that is already running.
void CustomerRepository::setDownloadPauses(std::chrono::milliseconds retryUnit, std::chrono::milliseconds batchPause)
{
    retryUnit_ = retryUnit;
    batchPause_ = batchPause;
}

// Reads the provider's current state without waiting for it. While that state holds no value, the
// answer is none, so callers need no case of their own for a state that is not known yet.
ConnectivityResult CustomerRepository::getConnectivity() const
{
    const ConnectivityState& state = container_.read(connectivityProvider).state();
    if (const ConnectivityResult* value = state.valueOrNull())
        return *value;
    return ConnectivityResult::none;
}

// --- download ------------------------------------------------------------

Contact CustomerRepository::toModel(const CustomerDbEntity& r)
{
    // Turns a stored row into the model the screens use. A row without a server id gets a negative
    // id, so local id 7 becomes -7, and findRow turns -7 back into local id 7. This keeps the two
    // kinds of id from colliding in one field.
    Contact c;
    c.id = r.serverId ? *r.serverId : -r.localId;
    c.localId = r.localId;
    c.isLocalOnly = !r.serverId.has_value();
    // The order decides when several flags are set. Work still to be sent wins, so a row deleted
    // here whose delete is waiting shows as syncing, not as failed. The synced flag counts only
    // when neither of the first two is set.
    if (r.needsSync)
        c.syncStatus = SyncStatus::syncing;
    else if (r.isDeletedLocally)
        c.syncStatus = SyncStatus::failed;
    else if (r.isSynced)
        c.syncStatus = SyncStatus::success;
    else
        c.syncStatus = SyncStatus::idle;
    // The model carries the balance as text with four decimals, so 12.5 becomes "12.5000". A
    // missing balance stays missing and does not become zero.
    c.balance = r.balance ? std::optional<QString>(QString::number(*r.balance, 'f', 4)) : std::nullopt;
    c.contactId = r.contactIdApi;
    c.name = r.name;
    c.type = r.type;
    c.prefix = r.prefix;
    c.firstName = r.firstName;
    c.middleName = r.middleName;
    c.lastName = r.lastName;
    c.email = r.email;
    c.contactStatus = r.contactStatus;
    c.taxNumber = r.taxNumber;
    // The model holds the mobile as a raw JSON value. A missing one becomes Undefined rather than
    // null or an empty text, and toCompanion asks hasMobile() before it reads the value back.
    c.mobile = r.mobile ? QJsonValue(*r.mobile) : QJsonValue(QJsonValue::Undefined);
    c.landline = r.landline;
    c.alternateNumber = r.alternateNumber;
    c.dob = r.dob;
    c.addressLine1 = r.addressLine1;
    c.addressLine2 = r.addressLine2;
    c.city = r.city;
    c.state = r.state;
    c.country = r.country;
    c.zipCode = r.zipCode;
    c.shippingAddress = r.shippingAddress;
    c.supplierBusinessName = r.supplierBusinessName;
    c.payTermNumber = r.payTermNumber;
    c.payTermType = r.payTermType;
    c.creditLimit = r.creditLimit;
    c.openingBalance = r.openingBalance;
    c.openingBalancePaid = r.openingBalancePaid;
    c.totalPurchase = r.totalPurchase;
    c.purchasePaid = r.purchasePaid;
    c.customerGroupId = r.customerGroupId;
    c.position = r.position;
    c.createdBy = r.createdBy;
    c.totalRp = r.totalRp;
    c.totalRpUsed = r.totalRpUsed;
    c.totalRpExpired = r.totalRpExpired;
    c.isDefault = r.isDefault;
    c.purchaseDue = r.purchaseDue;
    c.sellDue = r.sellDue;
    c.purchaseReturnDue = r.purchaseReturnDue;
    c.sellReturnDue = r.sellReturnDue;
    c.leadUsers = QList<User>{};
    return c;
}

// The opposite of toModel, for contacts that came from the server. The optional fields are
// assigned whether or not they hold a value, so a field the server left out is written as null.
// The location is not set, since this mapping has no value for it.
CustomersTableCompanion CustomerRepository::toCompanion(const Contact& contact)
{
    CustomersTableCompanion c;
    // A model without a server id carries zero or a negated local id. Neither may be written to
    // the server id column, so the column is then left out.
    if (contact.id > 0)
        c.serverId = std::optional<qint64>(contact.id);
    // Without a name, one is joined from the first and last name. Trimming removes the joining
    // space when a part is missing: "Ann" with no last name gives "Ann", and two missing parts
    // give an empty text.
    c.name = contact.name ? *contact.name
                          : (contact.firstName.value_or(QString()) + QLatin1Char(' ') + contact.lastName.value_or(QString())).trimmed();
    c.type = contact.type.value_or(QStringLiteral("customer"));
    c.prefix = contact.prefix;
    c.firstName = contact.firstName;
    c.middleName = contact.middleName;
    c.lastName = contact.lastName;
    c.email = contact.email;
    c.contactIdApi = contact.contactId;
    c.contactStatus = contact.contactStatus.value_or(QStringLiteral("active"));
    c.taxNumber = contact.taxNumber;
    c.mobile = contact.hasMobile() ? std::optional<QString>(jsonfields::textOrEmpty(contact.mobile)) : std::nullopt;
    c.landline = contact.landline;
    c.alternateNumber = contact.alternateNumber;
    c.dob = contact.dob;
    c.addressLine1 = contact.addressLine1;
    c.addressLine2 = contact.addressLine2;
    c.city = contact.city;
    c.state = contact.state;
    c.country = contact.country;
    c.zipCode = contact.zipCode;
    c.shippingAddress = contact.shippingAddress;
    c.supplierBusinessName = contact.supplierBusinessName;
    c.payTermNumber = contact.payTermNumber;
    c.payTermType = contact.payTermType;
    c.creditLimit = contact.creditLimit;
    // The model's balance is text while the column is a number, so it is parsed here; toModel
    // formats it back into text.
    c.balance = contact.balance ? doubleFromString(QJsonValue(*contact.balance)) : std::nullopt;
    c.openingBalance = contact.openingBalance;
    c.openingBalancePaid = contact.openingBalancePaid;
    c.totalPurchase = contact.totalPurchase;
    c.purchasePaid = contact.purchasePaid;
    c.customerGroupId = contact.customerGroupId;
    c.position = contact.position;
    c.createdBy = contact.createdBy;
    c.totalRp = contact.totalRp;
    c.totalRpUsed = contact.totalRpUsed;
    c.totalRpExpired = contact.totalRpExpired;
    c.isDefault = contact.isDefault;
    c.purchaseDue = contact.purchaseDue;
    c.sellDue = contact.sellDue;
    c.purchaseReturnDue = contact.purchaseReturnDue;
    c.sellReturnDue = contact.sellReturnDue;
    // The row now mirrors the server: nothing waits to be sent and it is not deleted here. toModel
    // reports this combination as success.
    c.isSynced = true;
    c.needsSync = false;
    c.isDeletedLocally = false;
    c.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
    return c;
}

// A contact whose type is missing counts as kept, because an empty optional differs from every
// text. Only the exact type "lead" is kept out of the table.
bool CustomerRepository::keptLocally(const Contact& contact) { return contact.type != QLatin1String("lead"); }

bool CustomerRepository::isLead(const QJsonObject& request)
{
    // A type that is missing or not a text reads as an empty text here, so such a request is not a
    // lead.
    return request.value(QStringLiteral("type")).toString() == QLatin1String("lead");
}

namespace {
// The server ids of the leads among `contacts`, which are taken out of it.
QSet<qint64> takeLeads(QList<Contact>& contacts)
{
    // The leads are removed from the caller's list, and their ids are returned so that stored rows
    // with those ids can be deleted. This matters for a contact that was stored as a customer and
    // has since become a lead. A lead without a positive id is taken out as well, but has no id to
    // report.
    QSet<qint64> leads;
    contacts.removeIf([&leads](const Contact& c) {
        if (CustomerRepository::keptLocally(c))
            return false;
        if (c.id > 0)
            leads.insert(c.id);
        return true;
    });
    return leads;
}
} // namespace

// Downloads the whole contact list page by page, then removes what the server no longer lists and
// upserts the rest. The removal is allowed only after a complete download, since a contact missing
// from a partial list may well be on a page that did not arrive. The ids in keep are handed on to
// that removal.
QCoro::Task<void> CustomerRepository::performFullCustomerSync(QSet<qint64> keep)
{
    if (!isOnline())
        throw l10n::failure([](const S& s) { return s.contacts_failure_offline(); });
    QList<Contact> fetched;
    QList<int> failedPages;
    // Each page is tried up to three times. With 500 contacts a page and at most 2000 pages, one
    // walk covers up to 1,000,000 contacts.
    constexpr int kAttempts = 3;
    constexpr int kPerPage = 500;
    constexpr int kMaxPages = 2000;
    // Ends on the last page the server names, and stops on a page that
    // repeats what came (a server that does not page) or at the bound.
    PagedDownload walk(QStringLiteral("the contacts"), {kPerPage, kMaxPages});
    // The last page number the server gave most recently. It stays empty until an answer names
    // one, and it decides whether the loop may go on past a page that failed.
    std::optional<int> lastKnown;
    for (int page = 1; !walk.finished(); ++page) {
        // Empty means that no attempt has succeeded so far. The inner loop ends at the first
        // answer or after the last attempt.
        std::optional<ContactService::ContactPage> answer;
        for (int attempt = 1; attempt <= kAttempts && !answer; ++attempt) {
            try {
                answer = co_await service_.getContacts(page, kPerPage);
            } catch (const std::exception& e) {
                logger().warning(QStringLiteral("CustomerRepository: page %1 attempt %2/%3 failed: %4")
                                     .arg(page)
                                     .arg(attempt)
                                     .arg(kAttempts)
                                     .arg(errorText(e)));
            }
            // The wait grows with the attempt: one unit after the first failure and two after the
            // second. Nothing is waited for after the third, as no further attempt follows. The
            // wait stands outside the handler because co_await is not allowed inside a catch
            // block.
            if (!answer && attempt < kAttempts)
                co_await QCoro::sleepFor(retryUnit_ * attempt);
        }
        if (!answer) {
            if (page == 1) {
                logger().error(QStringLiteral("CustomerRepository: the first page of contacts could not be fetched; "
                                              "local customers are left as they are."));
                // Reported to the caller: the sync must not count this download as done.
                throw l10n::failure([](const S& s) { return s.contacts_failure_downloadFailed(); });
            }
            // One lost page does not end the download. If page 4 fails and the server has named 6
            // as the last, pages 5 and 6 are still fetched. If page 6 itself fails, or no last
            // page is known, the loop ends here.
            failedPages.append(page);
            // The pages after it, up to the last the server named.
            if (!lastKnown || page >= *lastKnown || page >= kMaxPages)
                break;
            continue;
        }
        // Gives the walk one key per contact, in the order of the page, so that it can recognise
        // contacts that came before. A contact without a server id gets an empty key.
        QStringList keys;
        for (const Contact& c : answer->data)
            keys.append(c.id > 0 ? QString::number(c.id) : QString());
        // take() answers with positions in this page; just those contacts are added. It also sees
        // the page's meta data, from which the walk learns when it is finished.
        for (qsizetype i : walk.take(page, keys, answer->meta))
            fetched.append(answer->data.at(i));
        // The server may name the last page under either spelling. A page that names none leaves
        // the earlier value standing.
        const QJsonValue last = answer->meta.contains(QStringLiteral("last_page"))
                                    ? answer->meta.value(QStringLiteral("last_page"))
                                    : answer->meta.value(QStringLiteral("lastPage"));
        if (last.isDouble())
            lastKnown = int(std::trunc(last.toDouble()));
        logger().info(QStringLiteral("Fetched %1 customers on page %2/%3 (%4 total).")
                          .arg(answer->data.size())
                          .arg(page)
                          .arg(lastKnown ? QString::number(*lastKnown) : QStringLiteral("?"))
                          .arg(fetched.size()));
    }
    if (walk.finished())
        logger().info(QStringLiteral("CustomerRepository: ") + walk.reason());
    if (walk.finished() && !walk.complete()) {
        // Not all of the list came: nothing is removed for being missing from it.
        logger().warning(QStringLiteral("CustomerRepository: the contact list did not come whole; existing local "
                                        "customers are kept so none disappear."));
        // Marks the download as incomplete by adding the page after the last one walked. The
        // number itself is only logged; what counts is that the list of failed pages is no longer
        // empty, which blocks the removal of unlisted customers.
        failedPages.append(walk.pages() + 1);
    }
    if (!failedPages.isEmpty()) {
        QStringList pages;
        for (int p : failedPages)
            pages << QString::number(p);
        logger().warning(QStringLiteral("CustomerRepository: pages [%1] could not be fetched; existing local customers "
                                        "are kept so none disappear.")
                             .arg(pages.join(QStringLiteral(", "))));
    }
    // An empty answer is not taken as "all contacts were deleted". Going on with an empty list
    // would make every stored customer look unlisted.
    if (fetched.isEmpty()) {
        logger().info(QStringLiteral("CustomerRepository: the server sent no contacts; the local table is kept."));
        co_return;
    }
    // Leads leave the list before the ids are collected and the rows are cached. Deleting their
    // stored copies needs no complete download, because each of them was positively listed as a
    // lead. A failure here is logged and the sync goes on.
    const QSet<qint64> leads = takeLeads(fetched);
    try {
        co_await dao_.deleteStoredLeads(leads);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("CustomerRepository: Could not remove stored leads (%1).").arg(errorText(e)));
    }
    // Same protection as for an empty answer: with the leads gone, no id is left to compare the
    // stored customers with.
    if (fetched.isEmpty()) {
        logger().info(QStringLiteral("CustomerRepository: the server listed leads only; the local table is kept."));
        co_return;
    }
    if (failedPages.isEmpty()) {
        // Only rows the server no longer lists go; the others are refreshed in
        // place below and keep their local ids, which offline sales refer to.
        QSet<qint64> listed;
        for (const Contact& c : fetched)
            if (c.id > 0)
                listed.insert(c.id);
        try {
            // Must run before the caching below and after the leads were taken out. If it fails,
            // the sync still refreshes the listed contacts; the unlisted ones then stay in the
            // table until a later sync removes them.
            co_await dao_.deleteCustomersMissingFrom(listed, keep);
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("CustomerRepository: Could not clear local customers (%1). Will upsert on top "
                                            "of existing data instead.")
                                 .arg(errorText(e)));
        }
    }
    logger().info(QStringLiteral("CustomerRepository: Caching %1 customers in batches...").arg(fetched.size()));
    try {
        // A failure to store does not fail the sync. The caller sees a normal return, and the log
        // tells that not everything was saved.
        co_await cacheContacts(fetched);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("CustomerRepository: Caching failed (%1). Customers fetched from API but not all "
                                        "saved locally.")
                             .arg(errorText(e)));
    }
}

// Stores contacts in batches and waits for each of them, unlike cacheContactsInBackground. Leads
// are taken out again here for callers that pass a mixed list; after a full sync none are left to
// find.
QCoro::Task<void> CustomerRepository::cacheContacts(QList<Contact> contacts)
{
    if (const QSet<qint64> leads = takeLeads(contacts); !leads.isEmpty())
        co_await dao_.deleteStoredLeads(leads);
    if (contacts.isEmpty())
        co_return;
    // With 450 contacts the offsets are 0, 200 and 400, giving batches of 200, 200 and 50 with two
    // pauses between them. The pauses leave the event loop free for other work during a large
    // download.
    constexpr int kBatch = 200;
    int cached = 0;
    const int total = int(contacts.size());
    for (int offset = 0; offset < total; offset += kBatch) {
        if (offset > 0)
            co_await QCoro::sleepFor(batchPause_);
        QList<CustomersTableCompanion> batch;
        for (int i = offset; i < std::min(total, offset + kBatch); ++i)
            batch.append(toCompanion(contacts.at(i)));
        // Each batch fails on its own: the error is logged and the next batch is tried. The
        // closing log line may therefore show fewer cached than total, for example 250/450.
        try {
            co_await dao_.upsertCustomers(batch);
            cached += int(batch.size());
            logger().info(QStringLiteral("CustomerRepository: Cached %1/%2 contacts...").arg(cached).arg(total));
        } catch (const std::exception& e) {
            logger().info(QStringLiteral("CustomerRepository: WARNING - Failed to cache batch at offset %1: %2\n%3")
                              .arg(offset)
                              .arg(errorText(e), stackTraceOf(e)));
        }
    }
    logger().info(QStringLiteral("CustomerRepository: Finished caching %1/%2 contacts locally.").arg(cached).arg(total));
}

// Stores contacts without making the caller wait, after an online create or update. Errors are
// logged and not reported, because the server already holds the data and a later download can
// bring it again.
void CustomerRepository::cacheContactsInBackground(QList<Contact> contacts)
{
    if (contacts.isEmpty())
        return;
    std::shared_ptr<int> running = runningCaches_;
    // Counted before the timer is set, so that waitForOngoingCache called right after this method
    // already sees the work. The counter is held through a shared pointer, which keeps it valid
    // for the task even when this repository is gone.
    ++*running;
    CustomerDao* dao = &dao_;
    QPointer<AppDatabase> db(&dao_.database());
    std::shared_ptr<TaskScope> caches = caches_;
    // Starts at the next turn of the event loop, with the database as context object: if that is
    // destroyed first, Qt does not run the function. Everything needed is captured by value and
    // this object is not captured, so the task does not depend on the repository still existing.
    QTimer::singleShot(0, &dao_.database(), [db, dao, running, caches, contacts]() {
        // The coroutine receives its data as parameters instead of captures. Parameters are copied
        // into the coroutine's own frame, whereas captures live in the lambda object, which is
        // gone as soon as the timer function returns, possibly while the coroutine is still
        // suspended.
        auto work = [](QPointer<AppDatabase> db, CustomerDao* dao, std::shared_ptr<int> running,
                       QList<Contact> contacts) -> QCoro::Task<void> {
            try {
                // A contact the server now has as a lead leaves the table.
                const QSet<qint64> leads = takeLeads(contacts);
                // The database may be destroyed while the coroutine is suspended. The guarded
                // pointer is therefore tested before each use of the DAO, once here and again
                // before the upsert.
                if (db && !leads.isEmpty())
                    co_await dao->deleteStoredLeads(leads);
                QList<CustomersTableCompanion> rows;
                for (const Contact& c : contacts)
                    rows.append(toCompanion(c));
                if (db && !rows.isEmpty())
                    co_await dao->upsertCustomers(rows);
            } catch (const std::exception& e) {
                logger().info(QStringLiteral("CustomerRepository: Background cache error (non-fatal): ") + errorText(e));
            }
            // Reached after success and after a caught error alike, since the try block above ends
            // before it. A count that stayed up would keep waitForOngoingCache waiting.
            --*running;
        };
        // The scope takes over the task, so the coroutine is not dropped when the timer function
        // ends.
        caches->start(work(db, dao, running, contacts));
    });
}

// Waits until the background caches started so far, and those started while it waits, have ended.
// It polls the shared counter every 20 ms and keeps its own reference to it.
QCoro::Task<void> CustomerRepository::waitForOngoingCache()
{
    if (*runningCaches_ <= 0)
        co_return;
    logger().info(QStringLiteral("CustomerRepository: waiting for the background contact cache..."));
    std::shared_ptr<int> running = runningCaches_;
    while (*running > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    logger().info(QStringLiteral("CustomerRepository: background contact cache finished."));
}

// Compares counts before downloading everything. Returns true after a full download, and false
// when offline or when the counts agree. Equal counts are taken as "nothing changed", so an edit
// that leaves the number of contacts the same does not start a download here.
QCoro::Task<bool> CustomerRepository::syncCustomersIfChanged()
{
    if (!isOnline())
        co_return false;
    try {
        // Asks for a page with a single contact; only the total in its meta data matters.
        const ContactService::ContactPage probe = co_await service_.getContacts(1, 1);
        const QJsonValue totalValue = probe.meta.value(QStringLiteral("total"));
        // A total that is missing or not a number stays empty. Neither comparison below can then
        // succeed, and the download goes ahead.
        const std::optional<qint64> total =
            totalValue.isDouble() ? std::optional<qint64>(qint64(totalValue.toDouble())) : std::nullopt;
        const int local = co_await dao_.countSyncedContacts();
        // The server's total counts its leads, which are not stored here.
        if (total && *total != local && *total > local) {
            try {
                // Asked only when the server has more than is stored here. With a total of 120, 20
                // leads and 100 stored contacts, 120 - 20 equals 100 and the download is skipped.
                // If the lead count cannot be had, the plain comparison below decides.
                if (*total - co_await service_.countLeads() == local) {
                    logger().info(QStringLiteral("CustomerRepository: %1 contacts besides the leads already up to date; "
                                                 "skipping download.")
                                      .arg(local));
                    co_return false;
                }
            } catch (const std::exception& e) {
                logger().info(QStringLiteral("CustomerRepository: the lead count is not known (%1).").arg(errorText(e)));
            }
        }
        if (total && *total == local) {
            logger().info(QStringLiteral("CustomerRepository: %1 contacts already up to date; skipping download.").arg(local));
            co_return false;
        }
        logger().info(QStringLiteral("CustomerRepository: server has %1 contacts, local has %2; downloading.")
                          .arg(total ? QString::number(*total) : QStringLiteral("null"))
                          .arg(local));
    } catch (const std::exception& e) {
        // A failed check is no reason to skip: without a usable count the full download is the
        // cautious choice.
        logger().warning(QStringLiteral("CustomerRepository: count check failed (%1); downloading.").arg(errorText(e)));
    }
    // Stands outside the try block, so a failed download reaches the caller and is not mistaken
    // for a failed count check.
    co_await performFullCustomerSync();
    co_return true;
}

// --- writes --------------------------------------------------------------

QCoro::Task<std::optional<CustomerDbEntity>> CustomerRepository::findRow(qint64 id)
{
    // Undoes the id rule of toModel: -7 looks for local id 7, while 42 looks for server id 42. A
    // row that has since received its server id is still found under its old negative id, which a
    // screen may still hold.
    if (id < 0)
        co_return co_await dao_.getCustomerByLocalId(-id);
    co_return co_await dao_.getCustomerByServerId(id);
}

// Creates a contact on the server or, failing that, here. There are four ways out: the server's
// new contact, a contact found on the server after a lost answer, a local row with a queued
// create, or an exception when the server refused the request. Leads branch off to createLead.
QCoro::Task<Contact> CustomerRepository::createContact(QJsonObject data)
{
    const bool online = isOnline();
    logger().info(QStringLiteral("[CustomerRepository] createContact called (Online: %1)").arg(boolText(online)));
    if (!data.contains(QStringLiteral("type")))
        data.insert(QStringLiteral("type"), QStringLiteral("customer"));
    // The server's own checks, before anything is sent or saved: a contact that
    // fails them would only fail again in every sync.
    ContactService::checkNewContact(data);
    if (isLead(data))
        co_return co_await createLead(data);
    std::optional<QString> lostAnswer;
    if (online) {
        // Both marks are taken before the request goes out. If the answer is lost, the time bounds
        // the search on the server, and the highest local id tells contacts stored earlier from a
        // copy that was downloaded since.
        const QDateTime since = QDateTime::currentDateTimeUtc();
        const qint64 rowsBefore = co_await dao_.maxLocalId();
        try {
            const Contact created = co_await service_.createContact(data);
            logger().info(QStringLiteral("CustomerRepository: Contact created via API (Server ID: %1).").arg(created.id));
            // The contact is returned at once and its row follows in the background, so a read of
            // the table right after this call may not find it yet.
            cacheContactsInBackground({created});
            co_return created;
        } catch (const std::exception& e) {
            // A refusal goes to the form, since repeating it would not help. Two kinds of failure
            // continue: those that may be queued, and an answer that came but could not be read,
            // behind which the contact may well exist.
            if (!shouldQueueAfterFailure(e) && !mayBeBookedAnswer(e))
                throw;
            // Holds a text when the request may have reached the server, and stays empty when it
            // did not. An empty one skips the look-up and goes straight to the local save, whose
            // replay may then send without looking first.
            lostAnswer = server_first::lostAnswerOf(e);
            logger().warning(
                QStringLiteral("CustomerRepository: API createContact failed (%1). Saving locally and queuing.").arg(errorText(e)));
        }
        if (lostAnswer) {
            // It may be on the server already: looked for before anything is sent again.
            QCoro::Task<Settled> settling = settleLostCreate(data, since, rowsBefore, IfMissing::keep, *lostAnswer);
            const Settled settled = co_await std::move(settling);
            if (settled.server) {
                cacheContactsInBackground({*settled.server});
                // The form says the server had it, not that it was just added.
                foundOnServer_.insert(settled.server->id);
                co_return *settled.server;
            }
            // The contact was not found or the look-up failed. The reason is passed on with the
            // queued create, so that its replay searches before it sends.
            lostAnswer = settled.unknown;
        }
    }
    co_return co_await createContactOfflineAndQueue(data, lostAnswer);
}

// Creates a lead on the server, with no local fallback. When the outcome stays unknown it throws
// LeadMayHaveBeenSaved, and the request is remembered in memory and as a note in the database.
// Saving the same data again then starts with a search instead of a second create.
QCoro::Task<Contact> CustomerRepository::createLead(QJsonObject data)
{
    // No copy is kept here to fall back on: a failure reaches the form, which keeps what was typed.
    if (!isOnline())
        throw l10n::failure([](const S& s) { return s.contacts_failure_leadsServerOnly(); });
    const std::optional<UnsettledLead> unsettled = co_await unsettledLeadOf(data);
    if (unsettled) {
        // Copied, so that it stays usable after the list it came from is changed below.
        const UnsettledLead earlier = *unsettled;
        // Sent before with its answer lost: looked for on the server before it is sent again.
        std::optional<Contact> found;
        try {
            QCoro::Task<std::optional<Contact>> finding = findLostCreate(earlier.data, earlier.since, earlier.rowsBefore);
            found = co_await std::move(finding);
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("CustomerRepository: Could not confirm whether the lead was saved: ") + errorText(e));
            // The search itself failed, so nothing is known and nothing may be sent. The
            // remembered entry and the note stay as they are, and the next Save searches again.
            // The error text is cut to 150 characters.
            throw LeadMayHaveBeenSaved(QStringLiteral("The server could not confirm whether the lead was saved: ") +
                                       errorText(e).left(150));
        }
        // The search has given an answer, so the earlier attempt is settled either way: the lead
        // is returned below, or it is sent afresh with new marks.
        unsettledLeads_.removeIf([&data](const UnsettledLead& u) { return u.data == data; });
        co_await settleLeadNote(data);
        if (found) {
            logger().info(QStringLiteral("CustomerRepository: The lead is on the server already (ID %1).").arg(found->id));
            foundOnServer_.insert(found->id);
            co_return *found;
        }
    }
    // New marks for this attempt. Those of the earlier one would make the search after a lost
    // answer reach back too far.
    const QDateTime since = QDateTime::currentDateTimeUtc();
    const qint64 rowsBefore = co_await dao_.maxLocalId();
    // Kept outside the handler because the look-up that needs it must be awaited, and co_await is
    // not allowed inside a catch block.
    std::optional<QString> lostAnswer;
    try {
        const Contact created = co_await service_.createContact(data);
        logger().info(QStringLiteral("CustomerRepository: Lead created via API (Server ID: %1).").arg(created.id));
        co_return created;
    } catch (const std::exception& e) {
        if (!shouldQueueAfterFailure(e) && !mayBeBookedAnswer(e))
            throw; // refused on its merits
        lostAnswer = server_first::lostAnswerOf(e);
        if (!lostAnswer)
            throw; // it never reached the server
        logger().warning(QStringLiteral("CustomerRepository: API create of a lead answered nothing readable (%1).").arg(errorText(e)));
    }
    // Noted before the look-up: a program stopped while it runs still looks first next time.
    unsettledLeads_.append({data, since, rowsBefore});
    // The note holds a digest of the data and the time, so that unsettledLeadOf can find it after
    // a restart. If writing it fails, the entry in memory still protects a second Save during this
    // run.
    try {
        co_await unknown_write_notes::note(dao_.database(), QString::fromLatin1(kLeadNoteKey),
                                           unknown_write_notes::digest(data), since);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("CustomerRepository: The lead's unknown outcome is not kept for a restart: ") + errorText(e));
    }
    // With keep, a lead that is not found is not sent again within the same Save; the result then
    // carries a reason instead of a contact.
    QCoro::Task<Settled> settling = settleLostCreate(data, since, rowsBefore, IfMissing::keep, *lostAnswer);
    const Settled settled = co_await std::move(settling);
    // Found after all: the memory entry and the note are cleared, so the same data entered later
    // counts as a new lead. The id is remembered for outcomeOf.
    if (settled.server) {
        unsettledLeads_.removeIf([&data](const UnsettledLead& u) { return u.data == data; });
        co_await settleLeadNote(data);
        foundOnServer_.insert(settled.server->id);
        co_return *settled.server;
    }
    throw LeadMayHaveBeenSaved(settled.unknown.value_or(*lostAnswer));
}

// Finds an earlier attempt with exactly the same data whose outcome is unknown, first in memory
// and then in the stored notes. One changed field makes it a different lead. If the notes cannot
// be read, the answer is "none" and the lead is sent normally.
QCoro::Task<std::optional<CustomerRepository::UnsettledLead>> CustomerRepository::unsettledLeadOf(const QJsonObject& data)
{
    const auto held = std::find_if(unsettledLeads_.cbegin(), unsettledLeads_.cend(),
                                   [&data](const UnsettledLead& u) { return u.data == data; });
    if (held != unsettledLeads_.cend())
        co_return *held;
    // A note gives back only the time of sending, so the entry is rebuilt with rowsBefore 0. No
    // positive local id is at or below 0, which means findLostCreate rejects no candidate for
    // having been stored earlier.
    std::optional<QDateTime> since;
    try {
        since = co_await unknown_write_notes::notedAt(dao_.database(), QString::fromLatin1(kLeadNoteKey),
                                                      unknown_write_notes::digest(data), QDateTime::currentDateTimeUtc());
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("CustomerRepository: The notes of unknown outcomes could not be read: ") + errorText(e));
    }
    if (!since)
        co_return std::nullopt;
    logger().info(QStringLiteral("CustomerRepository: The same lead was sent before a restart and its outcome is unknown."));
    // Leads are not kept here: no local row can be taken for it.
    co_return UnsettledLead{data, *since, 0};
}

// Removes the stored note once the outcome is known. A failure is only logged, as the lead itself
// is settled; the note that stays makes the next identical lead begin with a search.
QCoro::Task<void> CustomerRepository::settleLeadNote(const QJsonObject& data)
{
    try {
        co_await unknown_write_notes::forget(dao_.database(), QString::fromLatin1(kLeadNoteKey), unknown_write_notes::digest(data));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("CustomerRepository: The note of the lead's unknown outcome stays: ") + errorText(e));
    }
}

std::optional<qint64> CustomerRepository::signedInUserId() const
{
    // Unknown (a container without the session): the look-up goes by the contact's own fields.
    try {
        if (const std::optional<entity_kit::SignedInUser> user = entity_kit::signedInUserOf(container_))
            return user->id;
    } catch (const std::exception& e) {
        logger().debug(QStringLiteral("CustomerRepository: No signed-in user to look contacts up by: ") + errorText(e));
    }
    return std::nullopt;
}

// Searches the server for a contact that an earlier create may have booked. Contacts that still
// hold what was sent are tried first, then those changed since. The two groups treat a contact
// that is not stored here in opposite ways, because the evidence in the second is weaker. Errors
// of the search reach the caller, so "not found" is not confused with "could not ask".
QCoro::Task<std::optional<Contact>> CustomerRepository::findLostCreate(QJsonObject data, QDateTime since, qint64 rowsBefore)
{
    const ContactService::CreatedContacts listed = co_await service_.findCreatedContacts(data, since, signedInUserId());
    for (const Contact& candidate : listed.holding) {
        // A contact stored here before this one was made is another that looks the same.
        const std::optional<CustomerDbEntity> held = co_await dao_.getCustomerByServerId(candidate.id);
        // With rowsBefore 40, a candidate stored here as local 12 existed before the create and is
        // passed over. One stored as local 41, or not stored at all, can be the lost create and is
        // adopted.
        if (held && held->localId <= rowsBefore)
            continue;
        logger().info(QStringLiteral("CustomerRepository: The contact is on the server already (ID %1); adopting it.").arg(candidate.id));
        co_return candidate;
    }
    // Booked with its answer lost, then downloaded as a copy of its own and
    // edited (here or on the server) before this look-up: it no longer holds
    // what was sent, and sending it again would book it twice. A contact the
    // same search finds, made since by this user, and stored here only after
    // this one was made is that copy.
    for (const Contact& candidate : listed.changed) {
        const std::optional<CustomerDbEntity> held = co_await dao_.getCustomerByServerId(candidate.id);
        // Here a stored copy is required. With rowsBefore 40, a candidate without a row is passed
        // over just like one stored as local 12; only one that arrived later, such as local 41, is
        // adopted.
        if (!held || held->localId <= rowsBefore)
            continue;
        logger().info(QStringLiteral("CustomerRepository: The contact is on the server already (ID %1), edited since; its copy "
                                     "here is local %2; adopting it.")
                          .arg(candidate.id)
                          .arg(held->localId));
        co_return candidate;
    }
    co_return std::nullopt;
}

// Looks for a copy of the contact that was downloaded after the given row was made and then
// deleted here. Such a copy may no longer be listed by the server, so findLostCreate can miss it.
// Returns the copy's server id, or nothing when no deleted row matches.
QCoro::Task<std::optional<qint64>> CustomerRepository::deletedCopyOf(qint64 localId, QJsonObject data)
{
    for (const CustomerDbEntity& row : co_await dao_.deletedCopiesAfter(localId)) {
        // Rebuilds the row in the server's field names, so that the service's own comparison with
        // the sent data can be used. Missing texts become empty ones.
        const QJsonObject fields{{QStringLiteral("contact_id"), row.contactIdApi.value_or(QString())},
                                 {QStringLiteral("first_name"), row.firstName.value_or(QString())},
                                 {QStringLiteral("last_name"), row.lastName.value_or(QString())},
                                 {QStringLiteral("supplier_business_name"), row.supplierBusinessName.value_or(QString())},
                                 {QStringLiteral("mobile"), row.mobile.value_or(QString())}};
        // The type is compared separately because it is not among the fields above. A request
        // without a type counts as a customer, the same default that createContact applies.
        const QString type = data.value(QStringLiteral("type")).toString(QStringLiteral("customer"));
        if (row.type == type && ContactService::holdsWhatWasSent(fields, data))
            co_return row.serverId;
    }
    co_return std::nullopt;
}

// Settles a create whose answer was lost. A contact in server with found set was already there;
// without found it was created by the second send. A text in unknown means the outcome is still
// open. With neither, the second send failed without reaching the server. A refusal of the second
// send is thrown.
QCoro::Task<CustomerRepository::Settled> CustomerRepository::settleLostCreate(QJsonObject data, QDateTime since,
                                                                               qint64 rowsBefore, IfMissing ifMissing,
                                                                               QString lostAnswer)
{
    Settled settled;
    try {
        QCoro::Task<std::optional<Contact>> finding = findLostCreate(data, since, rowsBefore);
        settled.server = co_await std::move(finding);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("CustomerRepository: Could not confirm whether the contact was saved: ") + errorText(e));
        // A failed search gives no permission to send again, whatever ifMissing says. The reason
        // is stored in the form that marks an operation as one to look up first.
        settled.unknown = QString(stored_reason::kAnswerLostUnconfirmed) + storedFailureDetail(e, 150);
        co_return settled;
    }
    if (settled.server) {
        settled.found = true;
        co_return settled;
    }
    if (ifMissing == IfMissing::keep) {
        // Not listed is not "not booked": the server may list it late, or the
        // look-up may miss it. The first Save sends once; the caller keeps it
        // unsettled, and whatever sends it next looks for it first.
        logger().info(QStringLiteral("CustomerRepository: The server lists no such contact yet; it is kept unsettled."));
        settled.unknown = std::move(lostAnswer);
        co_return settled;
    }
    // Reached only with sendAgain and after a search that succeeded and found nothing.
    logger().info(QStringLiteral("CustomerRepository: The server has no such contact; sending it once more."));
    try {
        settled.server = co_await service_.createContact(data);
        logger().info(QStringLiteral("CustomerRepository: Contact created via API (Server ID: %1).").arg(settled.server->id));
    } catch (const std::exception& e) {
        if (!shouldQueueAfterFailure(e) && !mayBeBookedAnswer(e))
            throw;
        // The second answer may be lost as well. The caller then stores the new reason and the
        // contact stays unsettled.
        settled.unknown = server_first::lostAnswerOf(e);
        logger().warning(QStringLiteral("CustomerRepository: API createContact failed again (%1).").arg(errorText(e)));
    }
    co_return settled;
}

// Recognises an answer that arrived but could not be read. It is tested beside
// shouldQueueAfterFailure, because the server may have saved the contact even though its reply was
// of no use.
bool CustomerRepository::mayBeBookedAnswer(const std::exception& e)
{
    return dynamic_cast<const ContactAnswerUnreadable*>(&e) != nullptr;
}

// Saves the contact in the local table and queues its create. The row comes first because the
// queued operation needs its local id. The contact returned has a negative id, and a failure at
// any step is reported to the form as a failed local save.
QCoro::Task<Contact> CustomerRepository::createContactOfflineAndQueue(QJsonObject data, std::optional<QString> lostAnswer)
{
    try {
        const QDateTime now = QDateTime::currentDateTime();
        // Also checks the kinds of the values: a number where a text belongs throws here, before a
        // row or an operation is written.
        const CustomersTableCompanion row = createColumns(data, now);
        const qint64 localId = co_await dao_.insertCustomer(row);
        logger().info(QStringLiteral("CustomerRepository: Contact saved locally with localId: %1").arg(localId));
        // The payload is the request as it was sent, not the row, so the replay can post the same
        // fields and compare them with what the server lists.
        QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
            QStringLiteral("createContact"), kEntityType, localId, std::optional<QString>(jsonfields::compactText(data)));
        // The same moment as the row's own time stamp. It later serves confirmContact and
        // replayCreate as the start of their search on the server.
        op.createdAt = now;
        // The request went out and no verdict came: its replay looks it up first.
        if (lostAnswer)
            op.failureReason = std::optional<QString>(*lostAnswer);
        co_await queue_.addOperation(op);
        logger().info(QStringLiteral("CustomerRepository: Contact creation queued (localId: %1).").arg(localId));
        const auto stored = co_await dao_.getCustomerByLocalId(localId);
        if (!stored)
            throw AppException(QStringLiteral("Failed to refetch local contact %1 after insert.").arg(localId));
        co_return toModel(*stored);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("CustomerRepository: Error during offline contact save/queue: ") + errorText(e));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_saveLocally(errorText(e)); });
    }
}

// Returns the first create of this row that is not completed. A failed one counts as open too,
// since the test excludes only the completed status.
QCoro::Task<std::optional<QueuedOperation>> CustomerRepository::openCreateOf(qint64 localId)
{
    auto work = [localId](Connection& c) -> std::optional<QueuedOperation> {
        for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, kEntityType, localId))
            if (op.operationType == QLatin1String("createContact") && op.status != QueuedOperation::kStatusCompleted)
                return op;
        return std::nullopt;
    };
    co_return co_await dao_.database().run(work);
}

// Tells the form what became of a contact it has just saved, judged by the stored state and not by
// the earlier call.
QCoro::Task<ContactSaveOutcome> CustomerRepository::outcomeOf(qint64 id)
{
    // Removing the id is also the test, so this outcome is reported once. A second call for the
    // same contact goes on to the row below.
    if (foundOnServer_.remove(id))
        co_return ContactSaveOutcome::foundOnServer;
    const std::optional<CustomerDbEntity> row = co_await findRow(id);
    // A contact without a row was not kept here, as with a lead or one whose background cache has
    // not run yet. A row with a server id has arrived there. Both count as sent.
    if (!row || row->serverId)
        co_return ContactSaveOutcome::sent;
    const std::optional<QueuedOperation> op = co_await openCreateOf(row->localId);
    if (!op)
        co_return row->needsSync ? ContactSaveOutcome::keptForLater : ContactSaveOutcome::sent;
    // The queued create tells the two cases apart: one marked with a lost answer may already be on
    // the server, while one that never went out is simply waiting.
    co_return entity_kit::mayHaveReachedServer(*op) ? ContactSaveOutcome::mayHaveBeenSaved : ContactSaveOutcome::keptForLater;
}

// Settles a contact that is kept here, when the user asks for it again instead of waiting for the
// queue. It searches first and, if the server has nothing, sends once more. The contact is
// returned in its present state whether or not it could be settled.
QCoro::Task<Contact> CustomerRepository::confirmContact(qint64 id)
{
    const std::optional<CustomerDbEntity> row = co_await findRow(id);
    if (!row)
        throw l10n::failure([&](const S& s) { return s.contacts_failure_notStored(QString::number(id)); });
    if (row->serverId)
        co_return toModel(*row);
    const qint64 localId = row->localId;
    const std::optional<QueuedOperation> op = co_await openCreateOf(localId);
    // Each of these leaves the contact to the queue: no open create, no payload to send, no
    // connection, or a send already under way. The last one prevents two creates of the same
    // contact at the same time.
    if (!op || !op->payload || !isOnline() || sending_.contains(localId)) {
        logger().info(QStringLiteral("CustomerRepository: Contact %1 stays kept for the queue.").arg(localId));
        co_return toModel(*row);
    }
    const QJsonObject data = jsonfields::decodeJsonMap(op->payload).value_or(QJsonObject());
    // From here until the removal below, replayCreate leaves this contact alone. There is no
    // co_await between the test above and this line, so no other coroutine of the same thread can
    // slip in between.
    sending_.insert(localId);
    std::exception_ptr failure;
    Settled settled;
    try {
        // The row itself marks the limit. For local id 12, rowsBefore is 11, so contacts stored as
        // 1 to 11 are ruled out, and a copy downloaded later as 13 can still be recognised.
        QCoro::Task<Settled> settling = settleLostCreate(data, op->createdAt, localId - 1, IfMissing::sendAgain);
        settled = co_await std::move(settling);
        if (settled.server) {
            // The server's data and id go into the existing row, which keeps its local id, and
            // then the queued create is closed. In this order, a stop between the two steps leaves
            // a row with a server id, at which replayCreate ends without sending.
            co_await dao_.adoptServerCopy(localId, toCompanion(*settled.server));
            co_await queue_.completeOpenOperations(kEntityType, localId, QStringLiteral("createContact"));
        } else if (settled.unknown) {
            // The status stays as it was and only the reason is replaced, so the next attempt
            // knows that it must search first.
            co_await queue_.updateOperationStatus(op->id, op->status, settled.unknown);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike. The exception is held back until then, because an id
    // left in the set would block later sends of this contact.
    sending_.remove(localId);
    if (failure)
        std::rethrow_exception(failure);
    // Read again, because adopting the server's copy changed the row. If it is gone by now, the
    // earlier state is returned.
    const std::optional<CustomerDbEntity> stored = co_await dao_.getCustomerByLocalId(localId);
    Contact confirmed = stored ? toModel(*stored) : toModel(*row);
    // The id is now the server's if the row took over the found contact. That is the id the form
    // will use when it asks outcomeOf.
    if (settled.found)
        foundOnServer_.insert(confirmed.id);
    co_return confirmed;
}

// Sends a queued create when the queue is worked off. True means that it is settled and can be
// closed, false that it must wait, and an exception that the attempt failed.
QCoro::Task<bool> CustomerRepository::replayCreate(QueuedOperation op)
{
    const qint64 localId = op.localEntityId;
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for createContact"));
    // Unreadable JSON and an empty object end in the same error, as neither can describe a
    // contact.
    QJsonObject data = jsonfields::decodeJsonMap(op.payload).value_or(QJsonObject());
    if (data.isEmpty())
        throw AppException(QStringLiteral("FormatException: the queued payload is not a JSON object"));
    const std::optional<CustomerDbEntity> row = co_await dao_.getCustomerByLocalId(localId);
    // The first guard against a double create: a row with a server id has nothing left to create.
    if (row && row->serverId) {
        // Created already (an online edit, a Save pressed again, or an earlier replay whose answer arrived).
        co_return true;
    }
    if (sending_.contains(localId)) {
        logger().info(QStringLiteral("CustomerRepository: Contact %1 is being sent from a screen; its replay waits.").arg(localId));
        co_return false;
    }
    // The location may have been stored in the row but not in the request. It is added only when
    // the payload does not name one, so a location that was sent is not replaced.
    if (row && row->locationId && !data.contains(QStringLiteral("location_id")))
        data.insert(QStringLiteral("location_id"), double(*row->locationId));
    sending_.insert(localId);
    std::exception_ptr failure;
    try {
        std::optional<Contact> found;
        // A create that never left this computer skips the search and is sent directly further
        // down.
        if (entity_kit::mayHaveReachedServer(op)) {
            // An earlier attempt may have saved it with its answer lost.
            std::optional<QString> unreadable;
            try {
                QCoro::Task<std::optional<Contact>> finding = findLostCreate(data, op.createdAt, localId - 1);
                found = co_await std::move(finding);
            } catch (const std::exception& e) {
                unreadable = errorText(e);
            }
            // Thrown outside the handler, with the error kept as text. This ends the replay before
            // anything is sent: without knowing whether the contact exists, sending could create
            // it twice.
            if (unreadable)
                throw TransientSyncError(QStringLiteral("The server could not confirm whether contact %1 is stored (%2). It "
                                                        "is asked again later.")
                                             .arg(localId)
                                             .arg(*unreadable));
        }
        // Not on the server, but its copy was here and is deleted since.
        std::optional<qint64> gone;
        // Checked only when the search found nothing and an earlier attempt may have arrived.
        // Otherwise a contact the user had deleted would be created on the server again.
        if (!found && entity_kit::mayHaveReachedServer(op))
            gone = co_await deletedCopyOf(localId, data);
        if (found) {
            // Without a local row there is nothing to merge into. The create still counts as
            // settled, since the server has the contact.
            if (row)
                co_await dao_.adoptServerCopy(localId, toCompanion(*found));
            logger().info(QStringLiteral("Marked local customer %1 as synced with server ID %2.").arg(localId).arg(found->id));
        } else if (gone) {
            // The copy merges into the row made here, which stays deleted
            // with it; the sweep of deleted records removes it.
            co_await dao_.markCustomerAsSynced(localId, *gone);
            logger().info(QStringLiteral("CustomerRepository: Contact %1 was booked as %2 and deleted since; it is not sent "
                                         "again.")
                              .arg(localId)
                              .arg(*gone));
        } else {
            logger().info(QStringLiteral("Syncing 'createContact' for Local ID: %1").arg(localId));
            const Contact created = co_await service_.createContact(data);
            logger().info(QStringLiteral("API createContact success. Server ID: %1").arg(created.id));
            // Stores only the new server id and the synced state in the row; the answer's other
            // fields are not written here.
            co_await dao_.markCustomerAsSynced(localId, created.id);
            logger().info(QStringLiteral("Marked local customer %1 as synced with server ID %2.").arg(localId).arg(created.id));
        }
    } catch (...) {
        // Held until the id has left the set, as in confirmContact. The queue then receives the
        // original exception and can judge what kind of failure it was.
        failure = std::current_exception();
    }
    sending_.remove(localId);
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

// Closes the edits still queued for a contact whose newer version has just reached the server.
// Left open, a later replay would send their older values.
QCoro::Task<void> CustomerRepository::completeQueuedOperations(qint64 localId)
{
    co_await queue_.completeOpenOperations(QStringLiteral("Customer"), localId, QStringLiteral("updateContact"));
}

// Updates on the server when it can, otherwise in the local row with a queued operation. Falling
// back needs a stored row, because the queue refers to a contact by its local id.
QCoro::Task<Contact> CustomerRepository::updateContact(qint64 id, QJsonObject data)
{
    const bool online = isOnline();
    logger().info(QStringLiteral("[CustomerRepository] updateContact ID %1 called (Online: %2)").arg(id).arg(boolText(online)));
    const std::optional<CustomerDbEntity> row = co_await findRow(id);
    // -1 stands for "no stored row", and updateContactOfflineAndQueue refuses it.
    const qint64 localId = row ? row->localId : -1;
    std::optional<qint64> serverId = row ? row->serverId : std::nullopt;
    // A positive id is a server id by the rule of toModel, so a contact that was not downloaded
    // can still be updated online.
    if (!serverId && id >= 1)
        serverId = id;
    if (!row && !online)
        throw l10n::failure([&](const S& s) { return s.contacts_failure_updateOfflineMissing(QString::number(id)); });
    // The type comes from the stored row when there is one, so that editing a supplier without
    // naming its type does not turn it into a customer.
    if (!data.contains(QStringLiteral("type")))
        data.insert(QStringLiteral("type"), row ? row->type : QStringLiteral("customer"));
    ContactService::checkContactUpdate(data);
    if (!online || !serverId) {
        logger().info(QStringLiteral("CustomerRepository: Offline or local-only record. Queuing update for local ID %1.")
                          .arg(localId));
        co_return co_await updateContactOfflineAndQueue(localId, serverId, data);
    }
    try {
        const Contact updated = co_await service_.updateContact(*serverId, data);
        logger().info(QStringLiteral("CustomerRepository: Contact updated via API (Server ID: %1).").arg(updated.id));
        cacheContactsInBackground({updated});
        // Uses the flag as it was read before the request. A row that had nothing waiting then has
        // no queued edits to close.
        if (row && row->needsSync)
            co_await completeQueuedOperations(localId);
        co_return updated;
    } catch (const std::exception& e) {
        // Without a stored row (a lead, a contact not downloaded yet) there is nothing to keep it in.
        if (!shouldQueueAfterFailure(e) || !row)
            throw;
        logger().warning(QStringLiteral("CustomerRepository: API updateContact failed (%1). Queuing update.").arg(errorText(e)));
    }
    co_return co_await updateContactOfflineAndQueue(localId, serverId, data);
}

// Writes the changed columns to the row and queues the same change. The contact is returned as now
// stored, so the form shows the edit although the server has not seen it.
QCoro::Task<Contact> CustomerRepository::updateContactOfflineAndQueue(qint64 localId, std::optional<qint64> serverId,
                                                                      QJsonObject data)
{
    if (localId < 0)
        throw AppException(QStringLiteral("Invalid local ID for offline update."));
    try {
        const QDateTime now = QDateTime::currentDateTime();
        // Only columns named in the request are written; the rest of the row keeps its values.
        CustomersTableCompanion changes = sharedColumns(data);
        if (changes.name.present() && !data.value(QStringLiteral("name")).isString())
            changes.name = QString();
        changes.needsSync = true;
        changes.lastModifiedOffline = std::optional<QDateTime>(now);
        const int changed = co_await dao_.updateCustomer(localId, changes);
        // No row was changed, so it has been removed in the meantime. This throws before the
        // operation is added, and no edit is queued for a contact that does not exist.
        if (changed == 0)
            throw AppException(QStringLiteral("Local contact record %1 not found for update.").arg(localId));
        logger().info(QStringLiteral("CustomerRepository: Updated local contact record %1.").arg(localId));
        // The server id is stored with the operation when it is known. A contact that was made
        // here and not yet sent has none at this point.
        QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
            QStringLiteral("updateContact"), kEntityType, localId, std::optional<QString>(jsonfields::compactText(data)),
            serverId ? std::optional<QString>(QString::number(*serverId)) : std::optional<QString>());
        op.createdAt = now;
        co_await queue_.addOperation(op);
        logger().info(QStringLiteral("CustomerRepository: Queued update operation for contact local ID %1.").arg(localId));
        const auto stored = co_await dao_.getCustomerByLocalId(localId);
        if (!stored)
            throw AppException(QStringLiteral("Failed to refetch local contact %1 after update.").arg(localId));
        // Of the two handlers that follow, the one for AppException must come first to be of use:
        // C++ takes the first that matches, and the general one would catch both kinds.
        co_return toModel(*stored);
    } catch (const AppException& e) {
        logger().error(QStringLiteral("CustomerRepository: Error during offline contact update/queue: ") + e.message());
        throw l10n::failure([&](const S& s) { return s.contacts_failure_saveLocally(QStringLiteral("Exception: ") + e.message()); });
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("CustomerRepository: Error during offline contact update/queue: ") + errorText(e));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_saveLocally(errorText(e)); });
    }
}

// Deletes on the server and then here, or marks the row and queues the delete. A contact without a
// stored row can only be deleted online, as there is no row to mark.
QCoro::Task<void> CustomerRepository::deleteContact(qint64 id)
{
    const bool online = isOnline();
    logger().info(QStringLiteral("[CustomerRepository] deleteContact ID %1 called (Online: %2)").arg(id).arg(boolText(online)));
    const std::optional<CustomerDbEntity> row = co_await findRow(id);
    if (!row && !online)
        throw l10n::failure([&](const S& s) { return s.contacts_failure_deleteOfflineMissing(QString::number(id)); });
    if (!row) {
        logger().info(QStringLiteral("CustomerRepository: Contact %1 not found locally, attempting API delete as device is "
                                     "online.")
                          .arg(id));
        try {
            co_await service_.deleteContact(id);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("CustomerRepository: API delete failed for contact %1: %2").arg(id).arg(errorText(e)));
            throw;
        }
        logger().info(QStringLiteral("CustomerRepository: Deleted contact via API (Server ID: %1).").arg(id));
        co_return;
    }
    const qint64 localId = row->localId;
    const std::optional<qint64> serverId = row->serverId;
    // Tested in this order, so the database is asked only for a contact that could be deleted
    // online right now. While an earlier create is unsettled, deleting what may be its copy on the
    // server would let that create be sent again.
    if (online && serverId && co_await deleteWaitsForCreate(localId)) {
        // Deleted here at once; sent once that create is settled.
        co_await markDeleteOfflineAndQueue(localId, serverId);
        co_return;
    }
    if (!online || !serverId) {
        logger().info(QStringLiteral("CustomerRepository: Offline or no server ID. Marking locally & queuing delete for "
                                     "local ID %1.")
                          .arg(localId));
        co_await markDeleteOfflineAndQueue(localId, serverId);
        co_return;
    }
    // Carries the result out of the try block, because the queuing below must be awaited and
    // co_await is not allowed inside a catch block.
    bool deleted = false;
    try {
        co_await service_.deleteContact(*serverId);
        deleted = true;
    } catch (const std::exception& e) {
        // A refusal by the server is reported and the row stays untouched. Only failures that may
        // be queued lead to the local mark.
        if (!shouldQueueAfterFailure(e))
            throw;
        logger().warning(QStringLiteral("CustomerRepository: API deleteContact failed (%1). Marking for local deletion and "
                                        "queuing.")
                             .arg(errorText(e)));
    }
    if (!deleted) {
        co_await markDeleteOfflineAndQueue(localId, serverId);
        co_return;
    }
    logger().info(QStringLiteral("CustomerRepository: Deleted contact via API (Server ID: %1).").arg(*serverId));
    // Edits still queued for this contact would be sent to a record that no longer exists, so its
    // operations are removed together with it.
    co_await queue_.deleteOperationByLocalEntity(kEntityType, localId);
    if (!sending_.isEmpty()) {
        // A contact made here is on its way to the server, and the one deleted
        // may be its booked copy, downloaded meanwhile: the row stays, deleted
        // here with nothing left to send, so that the create's answer merges
        // into a deleted record instead of bringing it back. The queue's sweep
        // of deleted records removes it.
        CustomersTableCompanion gone;
        // Deleted, synced and nothing to send: toModel would report this row as failed, but it is
        // only waiting for the sweep.
        gone.isDeletedLocally = true;
        gone.isSynced = true;
        gone.needsSync = false;
        co_await dao_.updateCustomer(localId, gone);
        logger().info(QStringLiteral("CustomerRepository: Contact %1 is kept deleted here while a create is on its way.")
                          .arg(localId));
        co_return;
    }
    co_await dao_.deleteCustomer(localId);
    logger().info(QStringLiteral("CustomerRepository: Permanently removed contact %1.").arg(localId));
}

// Asks whether an unsettled create exists that was made before this row was stored. Such a create
// may have produced exactly this contact, downloaded later as a row of its own.
QCoro::Task<bool> CustomerRepository::deleteWaitsForCreate(qint64 localId)
{
    const std::optional<qint64> create = co_await dao_.unsettledCreateBefore(localId);
    if (create)
        logger().info(QStringLiteral("CustomerRepository: Contact %1 may be the server's copy of contact %2 made here, whose "
                                     "create is not settled; its delete waits for it.")
                          .arg(localId)
                          .arg(*create));
    co_return create.has_value();
}

QCoro::Task<void> CustomerRepository::markDeleteOfflineAndQueue(qint64 localId, std::optional<qint64> serverId)
{
    try {
        // The server id decides. Without one the row is removed at once together with its queued
        // operations, so no create or update for it is replayed. With one the row must stay,
        // marked as deleted, until the queued delete has been sent.
        if (!serverId) {
            logger().info(QStringLiteral("CustomerRepository: Permanently deleting local-only contact %1.").arg(localId));
            co_await dao_.deleteCustomer(localId);
            co_await queue_.deleteOperationByLocalEntity(kEntityType, localId);
            co_return;
        }
        co_await dao_.markCustomerAsDeletedLocally(localId);
        logger().info(QStringLiteral("CustomerRepository: Marked contact %1 as deleted locally.").arg(localId));
        // Carries no payload: the server id is all that the delete needs, and it is stored with
        // the operation.
        const auto op = QueuedOperationsTableCompanion::insert(QStringLiteral("deleteContact"), kEntityType, localId, {},
                                                               std::optional<QString>(QString::number(*serverId)));
        co_await queue_.addOperation(op);
        logger().info(QStringLiteral("CustomerRepository: Queued delete operation for contact %1.").arg(localId));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("CustomerRepository: Error marking/queuing contact delete: ") + errorText(e));
        throw AppException(QStringLiteral("Failed to process contact deletion locally: ") + errorText(e));
    }
}

// --- the contacts list ------------------------------------------------------

ContactTableRow CustomerRepository::tableRowOf(const CustomerDbEntity& r, bool supplier)
{
    // Gives a stored row the same keys as a row of the server's list, so the table can show both
    // kinds alike. Missing values become JSON null, not empty texts or zeros, unless a fallback is
    // named.
    auto text = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    auto real = [](const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    // These amounts are stored as text. "150.50" becomes 150.5, while a missing or unreadable text
    // gives the fallback: null for the credit limit, 0 for the opening balance.
    auto number = [](const std::optional<QString>& v, QJsonValue fallback) {
        bool ok = false;
        const double d = v ? v->toDouble(&ok) : 0;
        return ok ? QJsonValue(d) : fallback;
    };
    QStringList address;
    // Empty parts are left out before joining, so a contact with only a city and a country reads
    // "City, Country", without stray commas.
    for (const auto& part : {r.addressLine1, r.addressLine2, r.city, r.state, r.country})
        if (part && !part->isEmpty())
            address << *part;
    ContactTableRow row;
    row.values = QJsonObject{
        {QStringLiteral("id"), double(r.serverId ? *r.serverId : -r.localId)},
        {QStringLiteral("contact_id"), text(r.contactIdApi)},
        {QStringLiteral("business_name"), text(r.supplierBusinessName)},
        {QStringLiteral("name"), r.name},
        {QStringLiteral("email"), text(r.email)},
        {QStringLiteral("mobile"), text(r.mobile)},
        {QStringLiteral("tax_number"), text(r.taxNumber)},
        {QStringLiteral("credit_limit"), number(r.creditLimit, QJsonValue())},
        {QStringLiteral("pay_term_number"), r.payTermNumber ? QJsonValue(double(*r.payTermNumber)) : QJsonValue()},
        {QStringLiteral("pay_term_type"), text(r.payTermType)},
        {QStringLiteral("opening_balance"), number(r.openingBalance, 0)},
        {QStringLiteral("advance_balance"), r.balance.value_or(0)},
        {QStringLiteral("address"), address.join(QStringLiteral(", "))},
        {QStringLiteral("due"), real(supplier ? r.purchaseDue : r.sellDue)},
        {QStringLiteral("return_due"), real(supplier ? r.purchaseReturnDue : r.sellReturnDue)},
    };
    return row;
}

// Translates the list's filters into the server's query. Filters that are off are left out instead
// of being sent as 0.
ApiQuery CustomerRepository::queryOf(const ContactListRequest& r)
{
    // Suppliers and customers have separate due and return filters: the same switch asks for
    // purchases with a supplier and for sales otherwise.
    const bool supplier = r.type == QLatin1String("supplier");
    ApiQuery q{{QStringLiteral("type"), r.type},
               {QStringLiteral("page"), QString::number(r.page)},
               {QStringLiteral("per_page"), QString::number(r.perPage)}};
    // Without a sort key the direction is not sent either, and the order is left to the server.
    if (!r.sortKey.isEmpty()) {
        q.append({QStringLiteral("sort_by"), r.sortKey});
        q.append({QStringLiteral("sort_dir"), r.ascending ? QStringLiteral("asc") : QStringLiteral("desc")});
    }
    if (r.search && !r.search->isEmpty())
        q.append({QStringLiteral("search"), *r.search});
    if (r.hasDue)
        q.append({supplier ? QStringLiteral("has_purchase_due") : QStringLiteral("has_sell_due"), QStringLiteral("1")});
    if (r.hasReturn)
        q.append({supplier ? QStringLiteral("has_purchase_return") : QStringLiteral("has_sell_return"), QStringLiteral("1")});
    if (r.hasAdvanceBalance)
        q.append({QStringLiteral("has_advance_balance"), QStringLiteral("1")});
    if (r.hasOpeningBalance)
        q.append({QStringLiteral("has_opening_balance"), QStringLiteral("1")});
    if (r.customerGroupId)
        q.append({QStringLiteral("customer_group_id"), QString::number(*r.customerGroupId)});
    if (r.contactStatus)
        q.append({QStringLiteral("contact_status"), *r.contactStatus});
    if (r.fresh)
        q.append({QStringLiteral("fresh"), QStringLiteral("1")});
    return q;
}

// Fetches one page of the list and checks its shape. A wrong shape throws, which makes
// getContactListPage fall back to the stored contacts.
QCoro::Task<ContactListPage> CustomerRepository::getServerContactPage(ContactListRequest request)
{
    const QJsonObject answer = co_await service_.getContactsList(queryOf(request));
    const QJsonValue data = answer.value(QStringLiteral("data"));
    const QJsonValue meta = answer.value(QStringLiteral("meta"));
    // A missing part is accepted, a part of the wrong kind is not. An absent data list gives an
    // empty page, while a null or a text in its place is an error.
    if ((!data.isUndefined() && !data.isArray()) || (!meta.isUndefined() && !meta.isObject()))
        throw l10n::failure([](const S& s) { return s.contacts_failure_unexpectedList(); });
    ContactListPage page;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject())
            throw l10n::failure([](const S& s) { return s.contacts_failure_rowNotMap(); });
        page.rows.push_back(ContactTableRow{v.toObject()});
    }
    const QJsonObject m = meta.toObject();
    // Without a total the number of rows received stands in for it, and without a last page this
    // one counts as the only page.
    page.total = m.contains(QStringLiteral("total")) ? int(m.value(QStringLiteral("total")).toDouble()) : int(page.rows.size());
    page.lastPage = m.contains(QStringLiteral("last_page")) ? int(m.value(QStringLiteral("last_page")).toDouble()) : 1;
    co_return page;
}

// Shows the server's page if it can be had, otherwise a page from the local table marked as
// offline. It does not ask for connectivity first: the failed request is what triggers the
// fallback.
QCoro::Task<ContactListPage> CustomerRepository::getContactListPage(ContactListRequest request)
{
    // Keeps the server's failure for the case that the local read fails too. That first error is
    // then the one reported, as it explains why the local table was needed at all.
    std::exception_ptr onlineFailure;
    try {
        co_return co_await getServerContactPage(request);
    } catch (...) {
        onlineFailure = std::current_exception();
    }
    const bool supplier = request.type == QLatin1String("supplier");
    const int limit = request.perPage;
    // Pages count from 1 and offsets from 0: page 3 with 25 rows a page starts at offset 50.
    const int offset = (request.page - 1) * limit;
    ContactListPage page;
    try {
        const QList<CustomerDbEntity> rows = co_await dao_.getAllCustomers(limit, offset, request.search, request.type);
        for (const CustomerDbEntity& r : rows)
            page.rows.push_back(tableRowOf(r, supplier));
        page.total = int(rows.size());
        if (!request.search)
            page.total = co_await dao_.getCustomerCount(request.type);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CustomerRepository] Local contacts page failed: ") + QString::fromUtf8(e.what()));
        std::rethrow_exception(onlineFailure);
    }
    // Rounded up, so that a partly filled page counts: 51 contacts at 25 a page give 3 pages. An
    // empty list still has one page, and a page size of zero does not divide by zero.
    page.lastPage = std::max(1, int(std::ceil(double(page.total) / std::max(1, limit))));
    page.offline = true;
    co_return page;
}

// Gives the full contact behind a row of the list. The stored contact is preferred because it has
// more fields; without one, a smaller contact is built from what the row shows.
QCoro::Task<Contact> CustomerRepository::contactOfRow(ContactTableRow row, QString type)
{
    const qint64 id = row.id();
    std::optional<CustomerDbEntity> local;
    if (id > 0)
        local = co_await dao_.getCustomerByServerId(id);
    else
        local = co_await dao_.getCustomerByLocalId(-id);
    if (local)
        co_return toModel(*local);
    // The row does not carry its type, so the caller supplies it. A row with an empty name uses
    // its display name, so that the contact is not left nameless.
    QJsonObject map{{QStringLiteral("id"), double(id)},
                    {QStringLiteral("type"), type},
                    {QStringLiteral("name"), row.name().isEmpty() ? row.displayName() : row.name()}};
    // Pairs the list's keys with those of a contact. Only the business name differs between the
    // two; values missing from the row are left out of the map.
    for (const auto& [from, to] : {std::pair{"business_name", "supplier_business_name"}, std::pair{"contact_id", "contact_id"},
                                   std::pair{"mobile", "mobile"}, std::pair{"email", "email"}, std::pair{"tax_number", "tax_number"}})
        if (auto v = row.s(QString::fromLatin1(from)))
            map.insert(QString::fromLatin1(to), *v);
    co_return Contact::fromJson(map);
}

// Reads from the local table only and does not ask the server. An id of 0 is neither a server id
// nor a negated local id and finds nothing.
QCoro::Task<std::optional<Contact>> CustomerRepository::storedContact(qint64 id)
{
    std::optional<CustomerDbEntity> local;
    if (id > 0)
        local = co_await dao_.getCustomerByServerId(id);
    else if (id < 0)
        local = co_await dao_.getCustomerByLocalId(-id);
    if (!local)
        co_return std::nullopt;
    co_return toModel(*local);
}

// --- payments and ledger ---------------------------------------------------

QCoro::Task<QList<ContactPayment>> CustomerRepository::getContactPayments(qint64 contactId)
{
    // A contact that is not on the server yet has no payments there, so the answer is an empty
    // list and no request is made.
    if (contactId <= 0)
        co_return QList<ContactPayment>{};
    const QJsonObject answer = co_await service_.getContactPayments(contactId);
    const QJsonValue data = answer.value(QStringLiteral("data"));
    // An answer without a list is treated as an error, so that a broken reply is not shown as "no
    // payments".
    if (!data.isArray())
        jsonfields::fail(QStringLiteral("data"), QStringLiteral("a list"), data);
    QList<ContactPayment> payments;
    for (const QJsonValue& v : data.toArray()) {
        if (!v.isObject())
            jsonfields::fail(QStringLiteral("data"), QStringLiteral("a list of maps"), v);
        payments.append(ContactPayment::fromJson(v.toObject()));
    }
    co_return payments;
}

// Posts a payment or queues it. The payment is checked before either path, so an invalid one does
// not enter the queue.
QCoro::Task<contacts::PaymentLine> CustomerRepository::addContactPayment(QJsonObject data)
{
    const bool online = isOnline();
    logger().info(QStringLiteral("[CustomerRepository] addContactPayment called (Online: %1)").arg(boolText(online)));
    ContactService::checkPayment(data);
    // The time is fixed once, so that a replay posts the same payment and can be recognised on the server.
    const QJsonValue paidOn = data.value(QStringLiteral("paid_on"));
    if (paidOn.isUndefined() || paidOn.isNull())
        data.insert(QStringLiteral("paid_on"), ContactService::paidOnText(QDateTime::currentDateTime()));
    const qint64 contactId = qint64(data.value(QStringLiteral("contact_id")).toDouble());
    std::optional<QString> reason;
    // A negative id belongs to a contact made here, which the server could not match to a payment.
    // Such a payment goes to the queue even when online.
    if (online && contactId > 0) {
        try {
            const contacts::PaymentLine line = co_await service_.addContactPayment(data);
            logger().info(QStringLiteral("[CustomerRepository] Contact payment added via API (Payment ID: %1).")
                              .arg(line.id ? QString::number(*line.id) : QStringLiteral("null")));
            co_return line;
        } catch (const std::exception& e) {
            // A refusal is thrown to the form. The other failures leave a reason behind, which
            // travels with the queued operation; a payment queued without any attempt has none.
            if (!shouldQueueAfterFailure(e))
                throw;
            logger().warning(QStringLiteral("CustomerRepository: API addContactPayment failed (%1). Saving to queue instead.")
                                 .arg(errorText(e)));
            // The server may have booked it before the answer was lost: the replay looks first.
            reason = QString(stored_reason::kWaiting) + storedFailureDetail(e, 180);
        }
    }
    co_return co_await queuePayment(data, reason);
}

// Stores the payment as a queued operation and returns a provisional line to show at once. There
// is no local payments table involved here, so the queued payload is the only copy.
QCoro::Task<contacts::PaymentLine> CustomerRepository::queuePayment(QJsonObject data, std::optional<QString> reason)
{
    const QDateTime now = QDateTime::currentDateTime();
    try {
        const qint64 contactId = qint64(data.value(QStringLiteral("contact_id")).toDouble());
        // A contact made on this computer: the payment names it by its local id and waits for its sync.
        const qint64 localEntityId = contactId < 0 ? -contactId : -1;
        QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
            QStringLiteral("addContactPayment"), kPaymentEntityType, localEntityId, std::optional<QString>(jsonfields::compactText(data)));
        op.createdAt = now;
        if (reason)
            op.failureReason = std::optional<QString>(*reason);
        co_await queue_.addOperation(op);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("CustomerRepository: Error during offline payment queue: ") + errorText(e));
        throw l10n::failure([&](const S& s) { return s.contacts_failure_queuePayment(errorText(e)); });
    }
    contacts::PaymentLine line;
    // Marks the line as not coming from the server, since a booked payment would carry the
    // server's own id.
    line.id = -1;
    line.isReturn = false;
    bool ok = false;
    // The amount may be a number or a text in the request, so it is read through its text form. An
    // unreadable one shows as 0.0 in this line, while the queued payload keeps what was entered.
    const double amount = jsonfields::textOrEmpty(data.value(QStringLiteral("amount"))).toDouble(&ok);
    line.amount = ok ? amount : 0.0;
    const QJsonValue method = data.value(QStringLiteral("method"));
    line.method = method.isString() ? method.toString() : QStringLiteral("unknown");
    line.paidOn = ContactService::paidOnText(now);
    co_return line;
}

QCoro::Task<LedgerAnswer> CustomerRepository::getLedger(qint64 contactId, std::optional<QDate> startDate,
                                                        std::optional<QDate> endDate)
{
    // The ledger exists only on the server. Unlike getContactPayments, this reports a contact that
    // is not synced as a failure, so the user learns why there is nothing to see.
    if (contactId <= 0)
        throw l10n::failure([](const S& s) { return s.ledger_failure_notSynced(); });
    co_return co_await service_.getLedger(contactId, startDate, endDate);
}

// Gives the choices for the contact form, or an empty object when they cannot be fetched, so that
// callers need no error handling for them.
QCoro::Task<QJsonObject> CustomerRepository::getContactFormOptions()
{
    try {
        co_return co_await service_.getContactFormOptions();
    } catch (const std::exception&) {
        // Offline or refused: the form works without the options.
    }
    co_return QJsonObject();
}
