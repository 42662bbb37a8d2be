#pragma once

#include "core/online_resource/online_record.h"
#include "core/session/user.h"
#include "features/contacts/models/contact.h"

#include "core/online_resource/online_endpoint.h"

#include <QCoroTask>
#include <QDateTime>

class CrmRepository;

// One follow-up as the server's follow-up list gives it. Its keys are
// camelCase except the assigned user, "assigned_to", and the contact, which
// lives under "customer" in the contact's own snake_case keys.
// F(member, Type, JSON key or nullptr for a member no answer carries)
#define VISIT_FIELDS(F)                                                                                                \
    F(id, int, "id")                                                                                                   \
    F(businessId, std::optional<int>, "businessId")                                                                    \
    F(contactId, std::optional<int>, "contactId")                                                                      \
    F(visitIdString, std::optional<QString>, "visitIdString")                                                          \
    F(visitFor, std::optional<QString>, "visitFor")                                                                    \
    F(visitTo, std::optional<QString>, "visitTo")                                                                      \
    F(visitAddress, std::optional<QString>, "visitAddress")                                                            \
    F(title, std::optional<QString>, "title")                                                                          \
    F(description, std::optional<QString>, "description")                                                              \
    F(scheduleType, std::optional<QString>, "scheduleType")                                                            \
    F(assignedTo, std::optional<int>, "assigned_to")                                                                   \
    F(users, QList<User>, "users")                                                                                     \
    F(userIdsToAssign, std::optional<QList<int>>, nullptr)                                                             \
    F(status, std::optional<QString>, "status")                                                                        \
    F(startDatetime, std::optional<QDateTime>, "startDatetime")                                                        \
    F(endDatetime, std::optional<QDateTime>, "endDatetime")                                                            \
    F(visitedOn, std::optional<QDateTime>, "visitedOn")                                                                \
    F(visitOn, std::optional<QDateTime>, "visitOn")                                                                    \
    F(allowNotification, bool, "allowNotification")                                                                    \
    F(notifyVia, QJsonObject, "notifyVia")                                                                             \
    F(notifyBefore, std::optional<int>, "notifyBefore")                                                                \
    F(notifyType, QString, "notifyType")                                                                               \
    F(reasonToNotMeetContact, std::optional<QString>, "reasonToNotMeetContact")                                        \
    F(visitedAddress, std::optional<QString>, "visitedAddress")                                                        \
    F(latitude, std::optional<double>, "latitude")                                                                     \
    F(longitude, std::optional<double>, "longitude")                                                                   \
    F(comments, std::optional<QString>, "comments")                                                                    \
    F(photo, std::optional<QString>, "photo")                                                                          \
    F(meetWith, std::optional<QString>, "meetWith")                                                                    \
    F(meetWith2, std::optional<QString>, "meetWith2")                                                                  \
    F(meetWith3, std::optional<QString>, "meetWith3")                                                                  \
    F(meetWithMobileno, std::optional<QString>, "meetWithMobileno")                                                    \
    F(meetWithMobileno2, std::optional<QString>, "meetWithMobileno2")                                                  \
    F(meetWithMobileno3, std::optional<QString>, "meetWithMobileno3")                                                  \
    F(meetWithDesignation, std::optional<QString>, "meetWithDesignation")                                              \
    F(meetWithDesignation2, std::optional<QString>, "meetWithDesignation2")                                            \
    F(meetWithDesignation3, std::optional<QString>, "meetWithDesignation3")                                            \
    F(createdBy, std::optional<int>, "createdBy")                                                                      \
    F(followupAdditionalInfo, std::optional<QJsonObject>, "followupAdditionalInfo")                                    \
    F(followupCategoryId, std::optional<int>, "followupCategoryId")                                                    \
    F(createdAt, std::optional<QString>, "createdAt")                                                                  \
    F(updatedAt, std::optional<QString>, "updatedAt")                                                                  \
    F(deletedAt, std::optional<QString>, "deletedAt")                                                                  \
    F(contact, std::optional<Contact>, "customer")                                                                     \
    F(assignedUser, std::optional<User>, nullptr)

#define VISIT_MEMBER(member, Type, key) Type member{};

struct Visit {
    VISIT_FIELDS(VISIT_MEMBER)
    Visit();

    // Strict: "id" a number; texts, numbers, date-times and the contact of the
    // right type; "notifyVia" a map of flags. allowNotification, notifyVia and
    // notifyType take their defaults when missing or null. Throws JsonReadError.
    static Visit fromJson(const QJsonObject& o);
    // "id", "users", "allowNotification", "notifyVia" and "notifyType" always;
    // the rest only when set.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Visit&) const = default;

    // The title, or the id when there is none (the delete texts).
    QString nameOrId() const;
};
size_t qHash(const Visit& r, size_t seed = 0);

// The server's vocabulary of follow-ups: key (what the server understands)
// to label, each in the order the server listed it.
using CrmDictionary = QList<std::pair<QString, QString>>;

struct FollowUpResources {
    CrmDictionary statuses;
    CrmDictionary followUpTypes;
    CrmDictionary notifyType;
    CrmDictionary notifyVia;

    // Each key a map of texts; missing or null: empty. Entries in the map's
    // (sorted) order: fromAnswer keeps the server's.
    static FollowUpResources fromJson(const QJsonObject& o);
    // The resources of the answer text `document` whose "data" holds them,
    // each dictionary in the order the text lists it.
    static FollowUpResources fromAnswer(const QJsonObject& data, const QByteArray& document);
    QJsonObject toJson() const;
    QString toString() const;
    // Same entries, whatever their order.
    bool operator==(const FollowUpResources& o) const;
};
size_t qHash(const FollowUpResources& r, size_t seed = 0);

namespace follow_up_endpoints {
// GET "/crm/follow-ups" ?page, per_page 15, contact_id, assigned_to, status,
// start_date, end_date ("yyyy-MM-dd"), follow_up_type (each only when given
// and not empty), order_by start_datetime, direction desc.
OnlineEndpoint list(int page, std::optional<int> assignedTo = std::nullopt, std::optional<qint64> contactId = std::nullopt,
                    const std::optional<QString>& status = std::nullopt, std::optional<QDate> startDate = std::nullopt,
                    std::optional<QDate> endDate = std::nullopt,
                    const std::optional<QString>& followUpType = std::nullopt);
QCoro::Task<OnlinePage<Visit>> read(const CrmRepository& repository, OnlineEndpoint list);
// GET "/crm/follow-up-resources": the "data" map, each dictionary in the server's order.
QCoro::Task<FollowUpResources> resources(const CrmRepository& repository);
} // namespace follow_up_endpoints
