// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/expenses/providers/expense_form_sources.h"
#include "features/expenses/sync/expense_sync_handler.h"
#include "features/expenses/views/expense_categories.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/payment_methods/repositories/payment_methods_repository.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"

namespace {

// The lists of the expense form, from the features that keep them.
void provideExpenseFormSources(ProviderContainer& container)
{
    // Each source is a function that gets the container when it is called, so nothing is fetched
    // during setup. The lambdas are coroutines and capture nothing: captures would live in the
    // lambda object, not in the coroutine. The container is held by reference across co_await and
    // has to outlive the call.
    auto sources = std::make_unique<ExpenseFormSources>();
    sources->users = [](ProviderContainer& c) -> QCoro::Task<QList<ExpenseFormChoice>> {
        const QList<User> users = co_await c.read(userRepositoryProvider).getBusinessUsers();
        QList<ExpenseFormChoice> out;
        for (const User& u : users)
            out.append({u.id, u.fullName()});
        co_return out;
    };
    sources->locations = [](ProviderContainer& c) -> QCoro::Task<QList<ExpenseFormChoice>> {
        const QList<BusinessLocation> locations = co_await c.read(businessLocationsProvider).future();
        // A location without a name stays in the list with an empty label, so its id can still be
        // chosen.
        QList<ExpenseFormChoice> out;
        for (const BusinessLocation& l : locations)
            out.append({l.id, l.name.value_or(QString())});
        co_return out;
    };
    sources->contacts = [](ProviderContainer& c) -> QCoro::Task<QList<ExpenseFormChoice>> {
        const QList<CustomerDbEntity> rows = co_await c.read(customerDaoProvider).getAllCustomers(-1);
        QList<ExpenseFormChoice> out;
        for (const CustomerDbEntity& row : rows) {
            // The id offered is the one toModel gives the contact, not a column read from the row
            // here.
            const Contact contact = CustomerRepository::toModel(row);
            out.append({contact.id, contact.name.value_or(QString())});
        }
        co_return out;
    };
    sources->paymentMethods = [](ProviderContainer& c) -> QCoro::Task<QList<std::pair<QString, QString>>> {
        co_return co_await c.read(paymentMethodsRepositoryProvider).getPaymentMethods();
    };
    // Ownership passes to the container, so all four functions have to be set before this line.
    container.overrideWith(expenseFormSourcesProvider, std::move(sources));
}

} // namespace

POS_FEATURE(feature_expenses)
{
    features.addSync(registerExpenseSync);
    registerExpenseCategories(features);
    // Handed over as a function to be run on a container; no form source exists yet at this point.
    features.addContainerSetup(provideExpenseFormSources);
    // The keys have to equal the names under which the operations are queued, such as
    // "createExpense". The texts are member pointers into S, not strings, so registering them
    // fixes no wording.
    features.addOperationTexts({{QStringLiteral("createExpense"), &S::op_createExpense},
                                {QStringLiteral("updateExpense"), &S::op_updateExpense},
                                {QStringLiteral("deleteExpense"), &S::op_deleteExpense}});
}
