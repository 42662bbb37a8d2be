/*
 * Turns a lead into a contact that the contact forms can edit, and requests the lead list page by
 * page. asContact lays the lead's values over the stored contact, if there is one, while read()
 * passes the request built by list() to the repository. The record's own members come from the
 * LEAD_FIELDS expansion.
 */
#include "modules/crm/leads/lead.h"

#include "modules/crm/repositories/crm_repository.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(Lead, LEAD_FIELDS)

Contact Lead::asContact(const std::optional<Contact>& stored) const
{
    // Without a stored copy the contact starts blank, and only the lead's values fill it.
    Contact c = stored.value_or(Contact{});
    c.id = id;
    c.type = QStringLiteral("lead");
    // What the lead list carries replaces the stored copy (it is the newer);
    // a field the list leaves out keeps the stored value.
    const auto take = [](std::optional<QString>& to, const std::optional<QString>& from) {
        if (from)
            to = from;
    };
    // Assigned outright, even when unset: a lead without an email clears the stored one, whereas
    // the fields passed to take() keep theirs.
    c.name = name;
    c.firstName = firstName;
    c.lastName = lastName;
    c.email = email;
    c.supplierBusinessName = supplierBusinessName;
    c.crmSourceId = crmSource;
    c.crmLifeStageId = crmLifeStage;
    // The contact holds its mobile as a JSON value, so a lead without one gives Undefined rather
    // than null.
    c.mobile = mobile ? QJsonValue(*mobile) : QJsonValue(QJsonValue::Undefined);
    take(c.prefix, prefix);
    take(c.middleName, middleName);
    take(c.contactId, contactId);
    take(c.contactStatus, contactStatus);
    take(c.taxNumber, taxNumber);
    take(c.city, city);
    take(c.state, state);
    take(c.country, country);
    take(c.addressLine1, addressLine1);
    take(c.addressLine2, addressLine2);
    take(c.zipCode, zipCode);
    take(c.dob, dob);
    take(c.landline, landline);
    take(c.alternateNumber, alternateNumber);
    // take() handles only texts, so the numbers are tested here; an unset one leaves the contact's
    // value.
    if (businessId)
        c.businessId = *businessId;
    if (createdBy)
        c.createdBy = *createdBy;
    // Set whatever the stored copy said, so its local-only mark and sync state do not carry over.
    c.isDefault = false;
    c.isLocalOnly = false;
    c.syncStatus = SyncStatus::idle;
    return c;
}

QString Lead::nameOrId() const
{
    // An empty name counts as none: "" with id 7 gives "7".
    return name && !name->isEmpty() ? *name : QString::number(id);
}

namespace lead_endpoints {
namespace {
const CrmOperation kListLeads{"ListLeads", &S::crm_failure_loadLeads, "Invalid paginated lead response format from API.",
                              &S::crm_failure_leadsUnexpected};
} // namespace

OnlineEndpoint list(int page, const std::optional<QString>& name)
{
    return {.operation = QString::fromLatin1(kListLeads.name),
            .path = QStringLiteral("/crm/leads"),
            .query = {{QStringLiteral("page"), page},
                      {QStringLiteral("per_page"), CrmRepository::kPerPage},
                      {QStringLiteral("name"), name && !name->isEmpty() ? QJsonValue(*name) : QJsonValue()},
                      {QStringLiteral("order_by"), QStringLiteral("name")},
                      {QStringLiteral("direction"), QStringLiteral("asc")}}};
}

QCoro::Task<OnlinePage<Lead>> read(const CrmRepository& repository, int page, std::optional<QString> name)
{
    return repository.page<Lead>(kListLeads, list(page, name), "leads");
}
} // namespace lead_endpoints
