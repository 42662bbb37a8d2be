#pragma once

#include "core/online_resource/online_record.h"
#include "core/session/user.h"
#include "features/categories/models/category.h"
#include "features/contacts/models/contact.h"

#include "core/online_resource/online_endpoint.h"

#include <QCoroTask>
#include <QDateTime>

class CrmRepository;

// A prospective customer as the server's lead list gives it: the contact
// fields the list shows and edits, its source and life stage, the users
// linked to it and its last and next follow-up. The server keeps a lead as a
// contact of type "lead".
#define LEAD_FIELDS(F)                                                                                                 \
    F(id, int)                                                                                                         \
    F(businessId, std::optional<int>)                                                                                  \
    F(type, std::optional<QString>)                                                                                    \
    F(supplierBusinessName, std::optional<QString>)                                                                    \
    F(name, std::optional<QString>)                                                                                    \
    F(prefix, std::optional<QString>)                                                                                  \
    F(firstName, std::optional<QString>)                                                                               \
    F(middleName, std::optional<QString>)                                                                              \
    F(lastName, std::optional<QString>)                                                                                \
    F(email, std::optional<QString>)                                                                                   \
    F(contactId, std::optional<QString>)                                                                               \
    F(contactStatus, std::optional<QString>)                                                                           \
    F(taxNumber, std::optional<QString>)                                                                               \
    F(city, std::optional<QString>)                                                                                    \
    F(state, std::optional<QString>)                                                                                   \
    F(country, std::optional<QString>)                                                                                 \
    F(addressLine1, std::optional<QString>)                                                                            \
    F(addressLine2, std::optional<QString>)                                                                            \
    F(zipCode, std::optional<QString>)                                                                                 \
    F(dob, std::optional<QString>)                                                                                     \
    F(mobile, std::optional<QString>)                                                                                  \
    F(landline, std::optional<QString>)                                                                                \
    F(alternateNumber, std::optional<QString>)                                                                         \
    F(createdBy, std::optional<int>)                                                                                   \
    F(customField1, std::optional<QString>)                                                                            \
    F(customField2, std::optional<QString>)                                                                            \
    F(customField3, std::optional<QString>)                                                                            \
    F(customField4, std::optional<QString>)                                                                            \
    F(customField5, std::optional<QString>)                                                                            \
    F(customField6, std::optional<QString>)                                                                            \
    F(customField7, std::optional<QString>)                                                                            \
    F(customField8, std::optional<QString>)                                                                            \
    F(customField9, std::optional<QString>)                                                                            \
    F(customField10, std::optional<QString>)                                                                           \
    F(deletedAt, std::optional<QString>)                                                                               \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)                                                                               \
    F(crmSource, std::optional<QString>)                                                                               \
    F(crmLifeStage, std::optional<QString>)                                                                            \
    F(lastFollowUpId, std::optional<int>)                                                                              \
    F(upcomingFollowUpId, std::optional<int>)                                                                          \
    F(lastFollowUp, std::optional<QDateTime>)                                                                          \
    F(upcomingFollowUp, std::optional<QDateTime>)                                                                      \
    F(lastFollowUpAdditionalInfo, std::optional<QJsonObject>)                                                          \
    F(upcomingFollowUpAdditionalInfo, std::optional<QJsonObject>)                                                      \
    F(source, std::optional<Category>)                                                                                 \
    F(lifeStage, std::optional<Category>)                                                                              \
    F(leadUsers, QList<User>)

struct Lead {
    // Strict reading: a missing or non-number "id", a value of the wrong type,
    // an unreadable date-time ("T" or a blank between date and time) or a
    // failing category or user fails the read (JsonReadError). Written back
    // with the same keys; "id" and "leadUsers" always, the rest when set.
    ONLINE_RECORD(Lead, LEAD_FIELDS)

    // The contact the contact forms edit for this lead: the fields the lead
    // carries, type "lead". `stored` is the whole contact when this computer
    // holds it, so that what the lead list does not carry survives a save.
    Contact asContact(const std::optional<Contact>& stored = std::nullopt) const;
    // The lead's name, or its id when it has none (the delete texts).
    QString nameOrId() const;
};
size_t qHash(const Lead& r, size_t seed = 0);

namespace lead_endpoints {
// GET "/crm/leads" ?page, per_page 15, name (when not empty), order_by name, direction asc.
OnlineEndpoint list(int page, const std::optional<QString>& name = std::nullopt);
// One page of the leads named so.
QCoro::Task<OnlinePage<Lead>> read(const CrmRepository& repository, int page, std::optional<QString> name);
} // namespace lead_endpoints
