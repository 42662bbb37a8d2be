/*
 * Describes the customer group list as data and hands it to a generic list screen, which the class
 * here merely constructs. The description names the permissions, columns, form fields and texts,
 * together with two conversions: one turns a group into form values, the other turns form values
 * into a request. Rows come from the list provider, while the server repository is attached as the
 * last step.
 */
#include "features/customer_groups/views/customer_group_list_screen_desktop.h"

#include "core/forms/form_number.h"
#include "core/forms/form_rules.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/repositories/customer_group_repository.h"

namespace customer_group_text {

// A group that carries no calculation type counts as a percentage group, so both column texts
// below treat it as one.
bool isPercent(const CustomerGroup& g)
{
    return !g.priceCalculationType || *g.priceCalculationType == QLatin1String("percentage");
}

// An amount of 12.5 reads "12.50" and a missing one "0.00". A group of another type gives an empty
// text, so the column never shows a percentage that does not apply.
QString percent(const CustomerGroup& g) { return isPercent(g) ? QString::number(g.amount.value_or(0), 'f', 2) : QString(); }

// The counterpart of percent: for a given group at most one of the two columns has text.
QString priceGroup(const CustomerGroup& g) { return isPercent(g) ? QString() : g.sellingPriceGroupName.value_or(QString()); }

} // namespace customer_group_text

namespace {

using Group = CustomerGroup;

std::vector<FormField> customerGroupFields()
{
    using K = FormField::Kind;
    // The keys "name" and "amount" are the ones that the values and record conversions below use,
    // so a renamed key has to change in all three places.
    return {{.kind = K::text, .key = QStringLiteral("name"), .label = &S::customerGroups_form_nameLabel,
             .placeholder = &S::customerGroups_form_namePlaceholder, .required = &S::customerGroups_form_nameRequired},
            {.kind = K::number, .key = QStringLiteral("amount"), .label = &S::customerGroups_form_amountLabel,
             .placeholder = &S::customerGroups_form_amountPlaceholder, .required = &S::customerGroups_form_amountRequired,
             .check = form_fields::numberCheck(&S::customerGroups_form_amountInvalid)}};
}

CatalogueList<Group> customerGroupList()
{
    // The entries of texts and formTexts are told apart by position alone, so their order carries
    // the meaning: two of the same type swapped would still compile and show the wrong text.
    CatalogueList<Group> list{
        .entity = QStringLiteral("CustomerGroup"),
        .phrase = QStringLiteral("Customer Groups"),
        .view = {QStringLiteral("customer.view")},
        .add = {QStringLiteral("customer.create")},
        .edit = {QStringLiteral("customer.update")},
        .remove = {QStringLiteral("customer.delete")},
        .columns = {listColumn<Group>(QStringLiteral("name"), QStringLiteral("Customer Group Name"), 280,
                                      [](const Group& g) { return g.name; }, QStringLiteral("name")),
                    listColumn<Group>(QStringLiteral("percent"), QStringLiteral("Calculation Percentage (%)"), 200,
                                      &customer_group_text::percent, QStringLiteral("percent"), true),
                    listColumn<Group>(QStringLiteral("price_group"), QStringLiteral("Selling Price Group"), 220,
                                      &customer_group_text::priceGroup, QStringLiteral("price_group"))},
        .rows = &customerGroupListProvider,
        .texts = {&S::customerGroups_manageTitle, &S::customerGroups_addButton, &S::contacts_confirmDelete,
                  &S::customerGroups_deleteConfirmContent, &S::customerGroups_deleteSuccessContent,
                  &S::customerGroups_deleteErrorContent},
        .fields = customerGroupFields(),
        .formTexts = {&S::customerGroups_form_addTitle, &S::customerGroups_form_editTitle, &S::customerGroups_form_success_add,
                      &S::customerGroups_form_success_edit},
        .values = [](const Group& g) {
            // The amount enters the form as text, and a missing one as an empty text, not as zero.
            return QJsonObject{{QStringLiteral("name"), g.name},
                               {QStringLiteral("amount"), g.amount ? form_fields::decimalText(*g.amount) : QString()}};
        },
        // A group made here is a percentage group: the form has no price group.
        .record = [](const QJsonObject& v, bool) {
            // Turns the form's values into the request: the name is trimmed, and an amount that
            // does not read as a number is sent as 0.0. The second argument is ignored, so the
            // request has the same shape whatever it says.
            return QJsonObject{{QStringLiteral("name"), v.value(QStringLiteral("name")).toString().trimmed()},
                               {QStringLiteral("price_calculation_type"), QStringLiteral("percentage")},
                               {QStringLiteral("amount"), form_fields::numberOf(v.value(QStringLiteral("amount"))).value_or(0.0)},
                               {QStringLiteral("selling_price_group_id"), QJsonValue()}};
        },
        .prefs = ListPrefsKeys{QStringLiteral("customer_groups"), QStringLiteral("customer_groups_hidden_cols")},
        .sortKey = QStringLiteral("name"),
        .ascending = true,
        .pageCount = true,
        .formWidth = 340};
    // The finished description is moved into the call, so list must not be used after this line.
    return catalogue::withServerRepository(std::move(list), customerGroupRepositoryProvider);
}

} // namespace

CustomerGroupListScreenDesktop::CustomerGroupListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<CustomerGroup>(container, customerGroupList(), parent)
{
}
