/*
 * Declares the customer groups feature to the application: its list screen, its pane entry and the
 * names of its queued operations. The screen is a generic catalogue screen driven by the
 * description that customerGroupList builds, with columns, form, permissions and texts given as
 * data. Registration stores a factory, so a description is built each time a screen is created.
 * The column texts are separate functions, so that other code can derive the same text from a
 * group.
 */
#include "features/customer_groups/views/customer_groups.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_number.h"
#include "core/forms/form_rules.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "generated/l10n/s.h"

// The one explicit instantiation that matches the extern template in the header. Files that
// include the header rely on it and would fail to link without it.
template class CatalogueListScreen<CustomerGroup>;

namespace customer_group_text {

// A missing calculation type is read as percentage; the two text functions below depend on this
// one test and so cannot disagree about a group.
bool isPercent(const CustomerGroup& g)
{
    return !g.priceCalculationType || *g.priceCalculationType == QLatin1String("percentage");
}

// Two decimals in the C locale: 7 gives "7.00", a missing amount "0.00". Groups of another type
// give an empty text.
QString percent(const CustomerGroup& g) { return isPercent(g) ? QString::number(g.amount.value_or(0), 'f', 2) : QString(); }

// Empty for a percentage group, and also for another group whose price group name is absent.
QString priceGroup(const CustomerGroup& g) { return isPercent(g) ? QString() : g.sellingPriceGroupName.value_or(QString()); }

} // namespace customer_group_text

namespace {

using Group = CustomerGroup;

std::vector<FormField> customerGroupFields()
{
    using K = FormField::Kind;
    // Labels and messages are given as members of S, not as finished strings, so the description
    // itself is not bound to one language. The number field has a check besides being required,
    // since a filled box may still hold something that is not a number.
    return {{.kind = K::text, .key = QStringLiteral("name"), .label = &S::customerGroupForm_nameLabel,
             .placeholder = &S::customerGroupForm_namePlaceholder, .required = &S::customerGroupForm_validation_nameRequired},
            {.kind = K::number, .key = QStringLiteral("amount"), .label = &S::customerGroupForm_amountLabel,
             .placeholder = &S::customerGroupForm_amountPlaceholder, .required = &S::customerGroupForm_validation_amountRequired,
             .check = form_fields::numberCheck(&S::customerGroupForm_validation_amountInvalid)}};
}

} // namespace

CatalogueList<CustomerGroup> customerGroupList()
{
    // Designated initializers have to follow the order in which the members are declared, so a new
    // entry belongs at its member's place and not simply at the end.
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
        .texts = {.title = &S::customerGroupList_title,
                  .add = &S::customerGroupList_addButton,
                  .deleteTitle = &S::contacts_confirmDelete,
                  .deleteQuestion = &S::customerGroupList_deleteConfirmContent,
                  .deleted = &S::customerGroupList_deleteSuccessContent,
                  .deleteFailed = &S::customerGroupList_deleteErrorContent},
        .fields = customerGroupFields(),
        .formTexts = {.addTitle = &S::customerGroupForm_addTitle,
                      .editTitle = &S::customerGroupForm_editTitle,
                      .added = &S::customerGroupForm_success_added,
                      .edited = &S::customerGroupForm_success_updated},
        .values = [](const Group& g) {
            // Fills the form from an existing group under the same keys that the fields use. A
            // missing amount becomes an empty text, which keeps it apart from a real zero.
            return QJsonObject{{QStringLiteral("name"), g.name},
                               {QStringLiteral("amount"), g.amount ? form_fields::decimalText(*g.amount) : QString()}};
        },
        // A group made here is a percentage group: the form has no price group.
        .record = [](const QJsonObject& v, bool) {
            // Works in the other direction and builds the request: " Retail " with "12.5" becomes
            // the name "Retail" and the number 12.5. The fallback of 0.0 applies when the amount
            // does not read as a number.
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
    // Attaching the repository takes the description by move, so it has to be the last step.
    return catalogue::withServerRepository(std::move(list), customerGroupRepositoryProvider);
}

void registerCustomerGroups(FeatureRegistry& features)
{
    // With the customer rights: a group is a set of customers.
    features.addScreen(QStringLiteral("customer_groups"),
                       [](ProviderContainer& c) { return new CustomerGroupListScreen(c, customerGroupList()); });
    // The pane entry carries the same key as the screen registered above, so the two have to be
    // renamed together. Either of the two permissions listed is enough for the entry.
    features.addPaneEntry({PaneSection::contacts, 30, QStringLiteral("customer_groups"), &S::customerGroupList_paneTitle, u'\uF056',
                           {.anyPermission = {"customer.view", "customer.view_own"}}});
    // These keys are the operation types that the sync handler compares against, so a new
    // operation needs a branch there and a text here.
    features.addOperationTexts({{QStringLiteral("createGroup"), &S::op_createGroup},
                                {QStringLiteral("updateGroup"), &S::op_updateGroup},
                                {QStringLiteral("deleteGroup"), &S::op_deleteGroup}});
}
