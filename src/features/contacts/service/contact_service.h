#pragma once

#include "core/http/base_service.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/ledger_report.h"
#include "features/contacts/models/payment_line.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QList>

#include <optional>

// A check of the data that failed before anything was sent.
class ContactArgumentError : public AppException
{
public:
    using AppException::AppException;
};

// An answer that came with a success status and could not be read: the
// server may have done what was asked (a contact booked), so the caller looks
// before it sends the request again.
class ContactAnswerUnreadable : public AppException
{
public:
    using AppException::AppException;
};

// The server side of contacts, their payments and their ledger. Failures are
// exceptions with this feature's messages; a transport failure keeps its kind
// and answer (an ApiError with the new message), so callers can still tell a
// lost connection from a refusal.
class ContactService : public BaseService
{
public:
    using BaseService::BaseService;

    struct ContactPage {
        QList<Contact> data;
        QJsonObject links;
        QJsonObject meta;
    };

    QCoro::Task<ContactPage> getContacts(int page, int perPage, std::optional<QString> type = std::nullopt);
    // How many leads the server keeps ("/crm/leads", its "meta"."total"):
    // the contacts of the download that are not stored here. Throws when the
    // server does not say.
    QCoro::Task<qint64> countLeads();
    // Puts "type" = "customer" into the map when it has none. "/contacts" is
    // tried only when the server has no "/contacts-web" (404); an answer of a
    // success status that cannot be read is ContactAnswerUnreadable.
    QCoro::Task<Contact> createContact(QJsonObject& data);
    // The contacts the server lists, found by what a create sent (`sent`: its
    // contact id, else its mobile, else its first name), of its type and made
    // by `userId` (when known) no earlier than `since`, as far as the list
    // says: those that hold what was sent (its contact id, or else its name
    // and mobile), and those that no longer do (edited since). Newest first.
    // Throws when the list cannot be read: then nothing is known.
    struct CreatedContacts {
        QList<Contact> holding;
        QList<Contact> changed;
    };
    QCoro::Task<CreatedContacts> findCreatedContacts(QJsonObject sent, QDateTime since, std::optional<qint64> userId);
    // Whether a row of the server's contact list holds what a create sent.
    static bool isCreatedContact(const QJsonObject& row, const QJsonObject& sent, const QDateTime& since,
                                 std::optional<qint64> userId);
    // Whether a contact's fields (the list's keys: "contact_id", "first_name",
    // "last_name", "supplier_business_name", "mobile") hold what a create
    // sent: its contact id, or else its name and mobile.
    static bool holdsWhatWasSent(const QJsonObject& row, const QJsonObject& sent);
    // Whether a row of the server's contact list is of the create's type and
    // was made by `userId` (when known) no earlier than `since`.
    static bool isMadeSince(const QJsonObject& row, const QJsonObject& sent, const QDateTime& since,
                            std::optional<qint64> userId);
    QCoro::Task<Contact> updateContact(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteContact(qint64 id);

    // One page of the contacts screen's list ("/contacts-list"), the answer body as it came.
    QCoro::Task<QJsonObject> getContactsList(ApiQuery query);

    QCoro::Task<QJsonObject> getContactPayments(qint64 contactId);
    // Fills "paid_on" in the map when it is missing.
    QCoro::Task<contacts::PaymentLine> addContactPayment(QJsonObject& data);

    QCoro::Task<LedgerAnswer> getLedger(qint64 contactId, std::optional<QDate> startDate = std::nullopt,
                                        std::optional<QDate> endDate = std::nullopt);

    // The new-contact form's options ("/contacts-web/form": "custom_labels",
    // "users"): the answer's "data" map, empty when a 200 answer holds none.
    QCoro::Task<QJsonObject> getContactFormOptions();

    // The checks createContact makes before any request (throws ContactArgumentError).
    static void checkNewContact(const QJsonObject& data);
    static void checkContactUpdate(const QJsonObject& data);
    // The checks of a payment before any request (throws ContactArgumentError).
    static void checkPayment(const QJsonObject& data);
    static QString paidOnText(const QDateTime& time);
};

extern const Provider<ContactService> contactServiceProvider;
