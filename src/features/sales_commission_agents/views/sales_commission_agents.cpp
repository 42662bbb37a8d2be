/*
 * Describes the list and the edit form of the sales commission agents as data and leaves the work
 * to the generic catalogue screen. Columns, rights, texts and form fields are joined into one
 * CatalogueList, which the registered factory hands to a new screen. The form has a single
 * definition, agentFields(): values() fills it from an agent and record() turns the edited texts
 * back into what is sent, so both depend on its order and flags. The percentage rule is shared in
 * the same way by the form's check and percentInvalid().
 */
#include "features/sales_commission_agents/views/sales_commission_agents.h"

#include "core/feature_registry/feature_registry.h"
#include "core/forms/form_number.h"
#include "core/forms/form_record.h"
#include "core/forms/form_rules.h"
#include "core/utils/validators.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "generated/l10n/s.h"

// The one instantiation behind the header's "extern template"; without it, units that include the
// header would find no code for the screen at link time.
template class CatalogueListScreen<SalesCommissionAgent>;

namespace {

using Agent = SalesCommissionAgent;

// A commission is a number from 0 to 100, a decimal comma read as the point.
const form_fields::NumberRule kAgentPercent{.min = 0, .max = 100, .commaDecimal = true};

// Serves both as the text of the "name" column and as the list's .name, so the two cannot differ.
// Trimming drops blanks at either end of the joined name.
QString agentName(const Agent& a) { return a.calculatedFullName().trimmed(); }

std::vector<ListColumn<Agent>> agentColumns()
{
    // Built apart from the other columns because its export value is set afterwards. The cell
    // shows two decimals: 7.5 reads "7.50".
    ListColumn<Agent> percent = listColumn<Agent>(
        QStringLiteral("percent"), QStringLiteral("Sales Commission Percentage (%)"), 200,
        [](const Agent& a) { return QString::number(a.cmmsnPercent, 'f', 2); }, QStringLiteral("percent"), true);
    // The export gets the number itself, not the cell's text, so 12.345 leaves unrounded.
    percent.exportValue = [](const Agent& a) { return QVariant(a.cmmsnPercent); };
    return {listColumn<Agent>(QStringLiteral("name"), QStringLiteral("Name"), 220, &agentName, QStringLiteral("name")),
            listColumn<Agent>(QStringLiteral("email"), QStringLiteral("Email"), 220, catalogue::textOf(&Agent::email),
                              QStringLiteral("email")),
            catalogue::phoneColumn(QStringLiteral("contact"), QStringLiteral("Contact Number"), 160, &Agent::contactNo,
                                   QStringLiteral("contact")),
            listColumn<Agent>(QStringLiteral("address"), QStringLiteral("Address"), 240, catalogue::textOf(&Agent::address)),
            percent};
}

// Names, e-mail, phone, address and the commission.
std::vector<FormField> agentFields()
{
    using K = FormField::Kind;
    // Only the field's own value is looked at; the form's other values, the third argument, play
    // no part.
    const auto email = [](const S& s, const QJsonValue& v, const QJsonObject&) {
        return Validators::isValidEmail(v.toString(), s.validation_emailInvalid());
    };
    // The order is a contract: agent_form::values() supplies its texts by position, so a field
    // added, removed or moved here needs the same change there. Fields without
    // blankLeftOutOnCreate (first name, e-mail, commission) are part of the record even when a new
    // agent is created with them blank.
    return {{.kind = K::text, .key = QStringLiteral("first_name"), .label = &S::salesCommissionAgentForm_firstNameRequired,
             .placeholder = &S::salesCommissionAgentForm_firstNamePlaceholder, .required = &S::salesCommissionAgentForm_firstNameIsRequired},
            {.kind = K::text, .key = QStringLiteral("last_name"), .label = &S::salesCommissionAgentForm_lastName,
             .placeholder = &S::salesCommissionAgentForm_lastNamePlaceholder, .half = true,
             .blankLeftOutOnCreate = true},
            {.kind = K::text, .key = QStringLiteral("surname"), .label = &S::salesCommissionAgentForm_surnameLabel,
             .placeholder = &S::salesCommissionAgentForm_surnamePlaceholder, .half = true,
             .blankLeftOutOnCreate = true},
            {.kind = K::text, .key = QStringLiteral("email"), .label = &S::common_email, .placeholder = &S::salesCommissionAgentForm_enterEmailAddress,
             .check = email},
            {.kind = K::text, .key = QStringLiteral("contact_no"), .label = &S::salesCommissionAgentForm_contactNoLabel,
             .placeholder = &S::salesCommissionAgentForm_contactNoPlaceholder, .blankLeftOutOnCreate = true},
            {.kind = K::multiline, .key = QStringLiteral("address"), .label = &S::salesCommissionAgentForm_address,
             .placeholder = &S::salesCommissionAgentForm_addressPlaceholder, .lines = 2,
             .blankLeftOutOnCreate = true},
            {.kind = K::number, .key = QStringLiteral("cmmsn_percent"), .label = &S::salesCommissionAgentForm_cmmsnPercentLabel,
             .placeholder = &S::salesCommissionAgentForm_cmmsnPercentPlaceholder,
             .required = &S::salesCommissionAgentForm_validation_cmmsnPercentRequired,
             .check = form_fields::numberCheck(&S::salesCommissionAgentForm_validation_cmmsnPercentInvalid, kAgentPercent)}};
}

} // namespace

// A person's details: logged at debug level only; a cleared text is sent as
// null on an edit.
CatalogueList<SalesCommissionAgent> salesCommissionAgentList()
{
    // The sort key repeats the "name" key of the first column, so the list opens sorted by the
    // trimmed full name, ascending.
    CatalogueList<Agent> list{
        .entity = QStringLiteral("SalesCommissionAgent"),
        .phrase = QStringLiteral("Sales Commission Agents"),
        .view = {QStringLiteral("user.create"), QStringLiteral("user.update"), QStringLiteral("user.delete")},
        .add = {QStringLiteral("user.create")},
        .edit = {QStringLiteral("user.update")},
        .remove = {QStringLiteral("user.delete")},
        .columns = agentColumns(),
        .rows = &salesCommissionAgentListProvider,
        .texts = {.title = &S::salesCommissionAgentList_title,
                  .add = &S::salesCommissionAgentList_addButton,
                  .deleteTitle = &S::salesCommissionAgentList_deleteConfirmTitle,
                  .deleteQuestion = &S::salesCommissionAgentList_deleteConfirmContent,
                  .deleted = &S::salesCommissionAgentList_deleteSuccessContent,
                  .deleteFailed = &S::salesCommissionAgentList_deleteErrorContent},
        .fields = agentFields(),
        .formTexts = {.addTitle = &S::salesCommissionAgentForm_addTitle,
                      .editTitle = &S::salesCommissionAgentForm_editTitle,
                      .added = &S::salesCommissionAgentForm_success_added,
                      .edited = &S::salesCommissionAgentForm_success_updated,
                      .saveFailed = &S::salesCommissionAgentForm_error_submitting,
                      .invalid = &S::salesCommissionAgentForm_correctFormErrors},
        .values = &agent_form::values,
        .record = &agent_form::record,
        .name = &agentName,
        .prefs = ListPrefsKeys{QStringLiteral("agents"), QStringLiteral("agents_hidden_cols")},
        .objectName = QStringLiteral("SalesCommissionAgentListScreen"),
        .sortKey = QStringLiteral("name"),
        .ascending = true,
        .formWidth = 400,
        .personal = true};
    // The finished description is moved in, and the one that comes back is tied to the agents'
    // repository; `list` must not be used after this.
    return catalogue::withServerRepository(std::move(list), salesCommissionAgentRepositoryProvider);
}

// An agent's missing optional texts become empty strings, so each field gets an entry and the
// seven positions stay aligned with agentFields().
QJsonObject agent_form::values(const SalesCommissionAgent& a)
{
    // In the order of the form's fields.
    return form_fields::valuesInOrder(agentFields(), {a.firstName, a.lastName.value_or(QString()), a.surname.value_or(QString()),
                                                      a.email.value_or(QString()), a.contactNo.value_or(QString()),
                                                      a.address.value_or(QString()), form_fields::decimalText(a.cmmsnPercent, 15)});
}

// Uses the same rule as the form's own check, so both give the same verdict: "12,5" is read as
// 12.5 and passes (false), "101" is above the maximum (true).
bool agent_form::percentInvalid(const QString& text)
{
    return !form_fields::numberPasses(text, kAgentPercent);
}

// The field flags decide what happens to a blank text: a new agent with an empty last name is sent
// without "last_name", while an edit that empties it sends "last_name" as null.
QJsonObject agent_form::record(const QJsonObject& values, bool editing)
{
    return form_fields::recordOf(agentFields(), values, editing);
}

void registerSalesCommissionAgents(FeatureRegistry& features)
{
    // The list description is built anew each time the factory runs, so no screen shares its
    // columns or fields with another.
    features.addScreen(QStringLiteral("sales_commission_agents"),
                       [](ProviderContainer& c) { return new SalesCommissionAgentListScreen(c, salesCommissionAgentList()); });
    // The id must equal the one given to addScreen() above, since it is what links the pane entry
    // to the screen.
    features.addPaneEntry({PaneSection::userManagement, 30, QStringLiteral("sales_commission_agents"), &S::salesCommissionAgentList_paneTitle,
                           u'\uF067', {.anyPermission = {"user.create"}}});
    // The keys are the names of the queued operations, so renaming an operation means changing its
    // key here too.
    features.addOperationTexts({{QStringLiteral("createAgent"), &S::op_createAgent},
                                {QStringLiteral("updateAgent"), &S::op_updateAgent},
                                {QStringLiteral("deleteAgent"), &S::op_deleteAgent}});
}
