// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/contacts/sync/contact_payment_sync_handler.h"
#include "features/contacts/views/contacts_table_screen_desktop.h"
#include "features/users/providers/user_form_sources.h"
#include "generated/l10n/s.h"

namespace {

// The customers the user form links a customer user to, and the contacts
// made here that a replayed user names.
void provideUserFormSources(ProviderContainer& container)
{
    auto sources = std::make_unique<UserFormSources>();
    sources->customers = [](ProviderContainer& c) -> QCoro::Task<QList<UserContactChoice>> {
        // One page of at most 100 contacts in name order, without those deleted locally. The type
        // filter also lets through contacts stored as "both", since they are customers too.
        const QList<CustomerDbEntity> rows =
            co_await c.read(customerDaoProvider).getAllCustomers(100, 0, std::nullopt, QStringLiteral("customer"));
        QList<UserContactChoice> out;
        for (const CustomerDbEntity& row : rows) {
            const Contact contact = CustomerRepository::toModel(row);
            out.append({contact.id, contact.name});
        }
        co_return out;
    };
    sources->contactByLocalId = [](ProviderContainer& c, qint64 localId) -> QCoro::Task<UserContactLookup> {
        const std::optional<CustomerDbEntity> row = co_await c.read(customerDaoProvider).getCustomerByLocalId(localId);
        UserContactLookup found;
        // Two answers are kept apart: found without a serverId means the contact exists here but
        // has no server id yet, while not found means there is no such row at all.
        found.found = row.has_value();
        if (row)
            found.serverId = row->serverId;
        co_return found;
    };
    // The container takes over the sources; the callbacks capture nothing and use the container
    // passed to each call.
    container.overrideWith(userFormSourcesProvider, std::move(sources));
}

} // namespace

POS_FEATURE(feature_contacts)
{
    features.addSync(registerContactsSync);
    // One screen class serves both lists, and the flag picks suppliers when true.
    features.addScreen(QStringLiteral("customers_list"), [](ProviderContainer& c) { return new ContactsTableScreenDesktop(c, false); });
    features.addScreen(QStringLiteral("suppliers_list"), [](ProviderContainer& c) { return new ContactsTableScreenDesktop(c, true); });
    // The screen key must equal the one given to addScreen above, as it is what ties the entry to
    // its screen.
    features.addPaneEntry({PaneSection::contacts, 10, QStringLiteral("suppliers_list"), &S::home_pane_suppliers,
                           u'\uF03B', {.anyPermission = {"supplier.view", "supplier.view_own"}}});
    features.addPaneEntry({PaneSection::contacts, 20, QStringLiteral("customers_list"), &S::home_pane_customers,
                           u'\uEE7D', {.anyPermission = {"customer.view", "customer.view_own"}}});
    features.addContainerSetup(provideUserFormSources);
    // The keys are operation types as stored in the queue; CustomerDao looks for "createContact"
    // there by the same spelling, so renaming one needs the other.
    features.addOperationTexts({
        {QStringLiteral("createContact"), &S::op_createContact},
        {QStringLiteral("updateContact"), &S::op_updateContact},
        {QStringLiteral("deleteContact"), &S::op_deleteContact},
    });
}
