#pragma once

#include "core/database/queued_operation_dao.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/connectivity/network_status_source.h"
#include "core/utils/app_exception.h"
#include "features/contacts/database/customer_dao.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/contact_payment.h"
#include "features/contacts/models/contact_table_row.h"
#include "features/contacts/models/payment_line.h"
#include "features/contacts/service/contact_service.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>

#include <chrono>
#include <memory>

// What the contacts list asks for: the page, its search, sort and filters.
// The repository makes the server's query of it, and the local table gives
// the same page (by type, search and paging) when the server cannot answer.
struct ContactListRequest {
    QString type = QStringLiteral("customer"); // "customer" or "supplier"
    int page = 1;
    int perPage = 50;
    std::optional<QString> search;
    // The server's column to sort by; empty: the server's own order.
    QString sortKey;
    bool ascending = false;
    // Only contacts with a sale (purchase) due, a return due, an advance or
    // an opening balance; of one customer group; of one status ("active", ...).
    bool hasDue = false;
    bool hasReturn = false;
    bool hasAdvanceBalance = false;
    bool hasOpeningBalance = false;
    std::optional<qint64> customerGroupId;
    std::optional<QString> contactStatus;
    // Asks the server past the copies it keeps.
    bool fresh = false;
    bool operator==(const ContactListRequest&) const = default;
};

// What became of a contact write, as a screen says it: the server has it,
// it is kept here for the queue, or it went out and no verdict came back (the
// server may have saved it; it is looked up there before it is sent again).
// foundOnServer: its answer was lost, and the server was found to hold it.
enum class ContactSaveOutcome { sent, keptForLater, mayHaveBeenSaved, foundOnServer };

// A lead sent whose answer was lost and that the server could not be shown
// to hold: it may have been saved. Leads are not kept here, so nothing is
// queued; the same lead given to createContact again is looked up on the
// server before it is sent.
class LeadMayHaveBeenSaved : public AppException
{
public:
    using AppException::AppException;
};

// Contacts for the whole client: the download into "customers_table", the
// server-first writes with their local fallback and queue ("Customer"), the
// contact payments ("ContactPayment") and the ledger.
//
// Leads are the customer-relationship module's records and stay on the
// server: none is stored in "customers_table" (the till's offline contacts)
// nor queued, so that their names and mobile numbers are in no file; their
// lists are read through the sealed offline read cache.
//
// A write falls back to the local table and the queue only when the server
// could not judge it (no connection, a time-out, a server-side failure); a
// refusal on the merits reaches the caller with the server's message.
class CustomerRepository
{
public:
    static inline const QString kEntityType = QStringLiteral("Customer");
    static inline const QString kPaymentEntityType = QStringLiteral("ContactPayment");

    CustomerRepository(ContactService& service, CustomerDao& dao, QueuedOperationDao& queue, ProviderContainer& container);
    ~CustomerRepository();

    // A stored row as the screens show it: id = server id, or the negated
    // local id while the row has none; the sync state from the row's flags.
    static Contact toModel(const CustomerDbEntity& row);
    // The row of a contact as the server has it: synced, nothing to send.
    static CustomersTableCompanion toCompanion(const Contact& contact);
    // Whether a contact is kept in the local table: every type but "lead".
    static bool keptLocally(const Contact& contact);
    static bool isLead(const QJsonObject& request);

    // --- download ---
    // Fails with "Offline" without a connection; otherwise always completes.
    // A complete download removes the rows without a pending change that the
    // server no longer lists (sparing `keep` and the contacts of unsynced
    // sales); every other row keeps its local id.
    QCoro::Task<void> performFullCustomerSync(QSet<qint64> keep = {});
    // True when a full download ran.
    QCoro::Task<bool> syncCustomersIfChanged();
    QCoro::Task<void> waitForOngoingCache();
    QCoro::Task<void> cacheContacts(QList<Contact> contacts);
    void cacheContactsInBackground(QList<Contact> contacts);
    ConnectivityResult getConnectivity() const;
    bool isOnline() const { return getConnectivity() != ConnectivityResult::none; }

    // --- the contacts list ---
    // The page from the server; when the server cannot answer (or answers
    // nonsense), the same page of the local table, marked offline. When the
    // local read fails too, the server's failure reaches the caller.
    QCoro::Task<ContactListPage> getContactListPage(ContactListRequest request);
    // One page of the server's list. Throws AppException on a malformed answer.
    QCoro::Task<ContactListPage> getServerContactPage(ContactListRequest request);
    // The server's query of a list request ("/contacts-list").
    static ApiQuery queryOf(const ContactListRequest& request);
    // The contact a list row stands for: the stored row when there is one,
    // else one built from what the row shows.
    QCoro::Task<Contact> contactOfRow(ContactTableRow row, QString type);
    // The whole contact this computer holds for `id` (a server id, or minus a
    // local one), of any type; nothing when none is stored.
    QCoro::Task<std::optional<Contact>> storedContact(qint64 id);
    // A local row in the list's keys; a supplier's dues are the purchase dues.
    static ContactTableRow tableRowOf(const CustomerDbEntity& row, bool supplier);

    // --- writes ---
    // A create whose answer was lost, cut or unreadable may have been saved:
    // the contact is looked up on the server and adopted when found; only
    // when the server lists none is it sent again, once. When even that
    // leaves the outcome unknown, it is kept here and queued, and its replay
    // looks first (outcomeOf says mayHaveBeenSaved).
    QCoro::Task<Contact> createContact(QJsonObject data);
    // What became of the last write of the contact of `id`.
    QCoro::Task<ContactSaveOutcome> outcomeOf(qint64 id);
    // A contact kept here whose create may have been saved (Save pressed
    // again): looked up on the server and adopted, else sent once. Answers
    // the contact as it then stands; outcomeOf tells whether it is settled.
    QCoro::Task<Contact> confirmContact(qint64 id);
    // The replay of a queued "createContact" (the sync handler): looks first
    // when an earlier attempt may have reached the server. False while the
    // same create is being sent from a screen. Found nowhere on the server
    // but held here by a copy deleted since (here or on the server), the
    // record was booked and deleted: the contact is settled deleted and
    // nothing is sent.
    QCoro::Task<bool> replayCreate(QueuedOperation op);
    // Whether the delete of the downloaded contact `localId` waits: it may be
    // the server's copy of a contact made here whose create is not settled,
    // and sent first it would leave that create's look-up nothing to find.
    QCoro::Task<bool> deleteWaitsForCreate(qint64 localId);
    QCoro::Task<Contact> updateContact(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteContact(qint64 id);

    // --- payments and ledger ---
    // A contact that only this computer has has no payments on the server yet: an empty list.
    QCoro::Task<QList<ContactPayment>> getContactPayments(qint64 contactId);
    QCoro::Task<contacts::PaymentLine> addContactPayment(QJsonObject data);
    QCoro::Task<LedgerAnswer> getLedger(qint64 contactId, std::optional<QDate> startDate = std::nullopt,
                                        std::optional<QDate> endDate = std::nullopt);

    // The new-contact form's options from the server; empty when offline or
    // refused (the form works without them). Never fails.
    QCoro::Task<QJsonObject> getContactFormOptions();

    // Waits between attempts of a failed download page (2 s, then 4 s) and between cache batches (50 ms).
    void setDownloadPauses(std::chrono::milliseconds retryUnit, std::chrono::milliseconds batchPause);

private:
    QCoro::Task<Contact> createContactOfflineAndQueue(QJsonObject data, std::optional<QString> lostAnswer = std::nullopt);
    QCoro::Task<Contact> createLead(QJsonObject data);
    struct Settled {
        std::optional<Contact> server; // found on the server, or sent and answered
        bool found = false;             // `server` was found there, not sent now
        std::optional<QString> unknown; // still not known; why
    };
    // What a look-up that lists nothing leads to: the create kept unsettled
    // with `lostAnswer` as its reason (after the form's own send), or sent
    // once more (Save pressed again on a contact said to be maybe saved).
    enum class IfMissing { keep, sendAgain };
    // After a lost answer: the server's copy when it lists one that no row
    // up to `rowsBefore` holds, else as `ifMissing` says.
    QCoro::Task<Settled> settleLostCreate(QJsonObject data, QDateTime since, qint64 rowsBefore, IfMissing ifMissing,
                                          QString lostAnswer = {});
    QCoro::Task<std::optional<Contact>> findLostCreate(QJsonObject data, QDateTime since, qint64 rowsBefore);
    // The server id of a copy of the contact `localId` (stored after it,
    // holding what its create sent) that is deleted since and kept.
    QCoro::Task<std::optional<qint64>> deletedCopyOf(qint64 localId, QJsonObject data);
    QCoro::Task<std::optional<QueuedOperation>> openCreateOf(qint64 localId);
    std::optional<qint64> signedInUserId() const;
    // An answer of a success status that could not be read.
    static bool mayBeBookedAnswer(const std::exception& e);
    QCoro::Task<Contact> updateContactOfflineAndQueue(qint64 localId, std::optional<qint64> serverId, QJsonObject data);
    QCoro::Task<void> markDeleteOfflineAndQueue(qint64 localId, std::optional<qint64> serverId);
    QCoro::Task<std::optional<CustomerDbEntity>> findRow(qint64 id);
    QCoro::Task<contacts::PaymentLine> queuePayment(QJsonObject data, std::optional<QString> reason);
    QCoro::Task<void> completeQueuedOperations(qint64 localId);

    ContactService& service_;
    CustomerDao& dao_;
    QueuedOperationDao& queue_;
    ProviderContainer& container_;
    std::chrono::milliseconds retryUnit_{2000};
    std::chrono::milliseconds batchPause_{50};
    // Local ids whose create is on its way to the server (a screen's Save
    // again, or the sync): the other waits instead of sending it a second time.
    QSet<qint64> sending_;
    // Leads sent whose answers were lost and that no look-up found: looked
    // for again before the same lead is sent a second time.
    struct UnsettledLead {
        QJsonObject data;
        QDateTime since;
        qint64 rowsBefore = 0;
    };
    QList<UnsettledLead> unsettledLeads_;
    // The earlier unsettled send of `data`, in this session or (from the
    // local database's notes) before a restart.
    QCoro::Task<std::optional<UnsettledLead>> unsettledLeadOf(const QJsonObject& data);
    QCoro::Task<void> settleLeadNote(const QJsonObject& data);
    // Leads found on the server after a lost answer, until outcomeOf tells it.
    QSet<qint64> foundOnServer_;
    // Background caches still running; shared with the scheduled work, which may outlive this object.
    std::shared_ptr<int> runningCaches_ = std::make_shared<int>(0);
    // Where those caches run: shared with the scheduled work for the same reason.
    std::shared_ptr<TaskScope> caches_ = std::make_shared<TaskScope>();
};
