/*
 * Sends queued contact payments to the server and enters the contacts feature in the sync
 * registry. A replay checks the queued JSON, swaps a local contact ID for the server's, asks the
 * server about payments it may already hold, and only then posts. The result of handle is true
 * once the payment is on the server and false while its contact has no server ID; unusable data
 * and failed requests leave as exceptions. The registration function hands over lambdas that
 * resolve handlers, DAO and repository from the Ref they are given when run, so registering does
 * no sync work itself.
 */
#include "features/contacts/sync/contact_payment_sync_handler.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/sync/sync_registry.h"
#include "features/contacts/models/contact_payment.h"
#include "core/json/json_fields.h"
#include "core/sync/sync_errors.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/sync/customer_sync_handler.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cmath>

namespace {

// Tries the two space-separated forms first, read as local time, then ISO 8601, so "2024-05-01
// 10:30" and "2024-05-01T10:30:00Z" are both understood. Text in none of these forms, the empty
// string included, gives nullopt instead of an invalid QDateTime.
std::optional<QDateTime> parseTime(const QString& text)
{
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime t = QDateTime::fromString(text.trimmed(), format);
        if (t.isValid())
            return t;
    }
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (t.isValid())
        return t.toLocalTime();
    return std::nullopt;
}

} // namespace

// Amount, method and time must all agree. The first mismatch ends the comparison, so times are
// parsed only for payments that already match in amount and method.
bool ContactPaymentSyncHandler::samePayment(const ContactPayment& booked, const QJsonObject& request)
{
    const double amount = request.value(QStringLiteral("amount")).toDouble();
    // Amounts are doubles, so they are compared within half a cent: 100.004 matches 100.00, while
    // 100.01 does not.
    if (std::abs(booked.amount - amount) > 0.005)
        return false;
    if (booked.method != request.value(QStringLiteral("method")).toString())
        return false;
    // Identical text settles the time without parsing, which also covers values that parseTime
    // cannot read.
    const QString wanted = request.value(QStringLiteral("paid_on")).toString();
    if (booked.paidOn == wanted)
        return true;
    const auto a = parseTime(booked.paidOn);
    const auto b = parseTime(wanted);
    // The tolerance lets a time stored without seconds match: 10:30 against 10:30:45 is 45 seconds
    // apart and matches, while a full 60 seconds does not. If either side cannot be parsed, the
    // payments count as different.
    return a && b && std::abs(a->secsTo(*b)) < 60;
}

QCoro::Task<bool> ContactPaymentSyncHandler::handle(const QueuedOperation& op)
{
    logger().debug(QStringLiteral("--- Syncing ContactPayment Operation: %1 ---").arg(op.operationType));
    if (op.operationType != QLatin1String("addContactPayment"))
        throw LocalSyncFault(QStringLiteral("Unsupported ContactPayment operation: ") + op.operationType);
    // The payload checks come before any request, so an operation that fails them has sent
    // nothing.
    if (!op.payload)
        throw LocalSyncFault(QStringLiteral("Payload missing for addContactPayment"));
    const QJsonDocument doc = QJsonDocument::fromJson(op.payload->toUtf8());
    if (!doc.isObject())
        throw LocalSyncFault(QStringLiteral("FormatException: the queued payment is not a JSON object"));
    QJsonObject data = doc.object();
    ContactService& api = ref_.read(contactServiceProvider);

    // A negative contact_id is a local ID with its sign flipped: -42 stands for the customer row
    // with local ID 42. Zero and positive values skip this branch and are sent as they are.
    const qint64 contactId = qint64(data.value(QStringLiteral("contact_id")).toDouble());
    if (contactId < 0) {
        // A contact made on this computer: its payment goes once the server knows it.
        const auto row = co_await ref_.read(customerDaoProvider).getCustomerByLocalId(-contactId);
        // A missing row is an error and not a reason to wait, because without the row no server ID
        // can turn up for this payment.
        if (!row)
            throw l10n::failure([](const S& s) { return s.contacts_failure_paymentContactGone(); });
        if (!row->serverId) {
            logger().info(QStringLiteral("Payment op %1 waits for its contact's sync (local ID %2).").arg(op.id).arg(-contactId));
            co_return false;
        }
        // Only this decoded copy changes; the queued payload keeps the negative ID, so a later
        // replay resolves it again. The swap must precede the look-up below, which needs the
        // server's ID.
        data.insert(QStringLiteral("contact_id"), double(*row->serverId));
    }

    // A recorded failure is what triggers the look-up; a first attempt goes straight to sending.
    if (op.failureReason) {
        // An earlier attempt may have reached the server although its answer was lost.
        const qint64 serverContact = qint64(data.value(QStringLiteral("contact_id")).toDouble());
        // If this request throws, the exception leaves handle before anything is posted, so an
        // unanswered look-up cannot lead to a second booking.
        const QJsonObject answer = co_await api.getContactPayments(serverContact);
        for (const QJsonValue& v : answer.value(QStringLiteral("data")).toArray()) {
            // The try sits inside the loop so that one unreadable entry does not stop the search
            // through the rest.
            try {
                if (v.isObject() && samePayment(ContactPayment::fromJson(v.toObject()), data)) {
                    logger().info(QStringLiteral("Payment of op ID %1 is already on the server; not sent again.").arg(op.id));
                    co_return true;
                }
            } catch (const std::exception&) {
                // An entry we cannot read is not ours to compare.
            }
        }
    }
    logger().info(QStringLiteral("Syncing 'addContactPayment' for local op ID: %1").arg(op.id));
    co_await api.addContactPayment(data);
    logger().info(QStringLiteral("Successfully synced 'addContactPayment' for op ID %1.").arg(op.id));
    co_return true;
}

// Both handlers are registered as factories under the entity names used in the queue.
void registerContactsSync(SyncRegistry& registry)
{
    registry.addHandler(QStringLiteral("Customer"), [](Ref& ref) { return std::make_unique<CustomerSyncHandler>(ref); });
    registry.addHandler(QStringLiteral("ContactPayment"),
                        [](Ref& ref) { return std::make_unique<ContactPaymentSyncHandler>(ref); });
    // The first lambda lists the local IDs of customers whose deletion is synced, the second
    // removes one such row by its ID.
    registry.addPermanentDeletion({QStringLiteral("Customer"), [](Ref& ref) -> QCoro::Task<QList<qint64>> {
                                       co_return co_await ref.read(customerDaoProvider).syncedDeletedLocalIds();
                                   },
                                   [](Ref& ref, qint64 localId) -> QCoro::Task<int> {
                                       co_return co_await ref.read(customerDaoProvider).deleteSyncedDeletedCustomer(localId);
                                   }});

    // No clearing before the download: the full customer download removes the
    // customers the server no longer lists only once it has every page, so an
    // offline or failed download leaves the customers there are.
    // A contact caching still running ends before the queued rows are read.
    InitialSyncStep settle;
    settle.phase = InitialSyncPhase::BeforeClearing;
    settle.key = QStringLiteral("sync_step_initializing_local");
    settle.task = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<void> {
        co_await ref.read(customerRepositoryProvider).waitForOngoingCache();
    };
    registry.addInitialSyncStep(std::move(settle));

    // After the first group, before the catalogue.
    InitialSyncStep step;
    step.phase = InitialSyncPhase::Downloads;
    step.key = QStringLiteral("sync_step_fetching_customers");
    step.pct = 0.75;
    step.rights = {QStringLiteral("customer.view")};
    // Returns true whether or not there were changes to fetch; a failure shows only as an
    // exception.
    step.incremental = [](Ref& ref, InitialSyncRun&) -> QCoro::Task<bool> {
        co_await ref.read(customerRepositoryProvider).syncCustomersIfChanged();
        co_return true;
    };
    // The IDs of customers with unsent operations go along with the full download, taken here from
    // the run's own record.
    step.full = [](Ref& ref, InitialSyncRun& run) -> QCoro::Task<void> {
        co_await ref.read(customerRepositoryProvider).performFullCustomerSync(run.unsent.idsOf(QStringLiteral("Customer")));
    };
    registry.addInitialSyncStep(std::move(step));

    // Last of the full refresh's data parts.
    FullRefreshPart refresh;
    refresh.name = QStringLiteral("Customer");
    refresh.order = 3;
    refresh.essential = QStringLiteral("customers");
    refresh.incremental = [](Ref& ref, FullRefreshRun&) -> QCoro::Task<bool> {
        co_await ref.read(customerRepositoryProvider).syncCustomersIfChanged();
        co_return true;
    };
    // Unlike the initial sync step, this one reads the unsent operations itself, and it must do so
    // before the download that takes their IDs.
    refresh.full = [](Ref& ref, FullRefreshRun& run) -> QCoro::Task<void> {
        const UnsentOperations keep = co_await run.readUnsent();
        co_await ref.read(customerRepositoryProvider).performFullCustomerSync(keep.idsOf(QStringLiteral("Customer")));
    };
    registry.addFullRefreshPart(std::move(refresh));
}
