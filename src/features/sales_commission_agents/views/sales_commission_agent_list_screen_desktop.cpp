/*
 * Describes the commission agents' list and its form as data and leaves the running of both to
 * CatalogueListScreen. agentList() gathers the columns, fields, rights and texts into one
 * description, which the constructor hands to the base class. Two static functions join the form
 * to the agents: formValues() turns an agent into the form's values, and record() turns the form's
 * values into the record to send. Both build on agentFields(), so its keys and their order are the
 * contract between them.
 */
#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"

#include "core/forms/form_number.h"
#include "core/forms/form_record.h"
#include "core/forms/form_rules.h"
#include "core/utils/validators.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"

namespace {

using Agent = SalesCommissionAgent;

// A commission is a number from 0 to 100, a decimal comma read as the point.
const form_fields::NumberRule kAgentPercent{.min = 0, .max = 100, .commaDecimal = true};

// Serves both the name column and the list's own name for a record, so that the two agree.
QString agentName(const Agent& a) { return a.calculatedFullName().trimmed(); }

std::vector<ListColumn<Agent>> agentColumns()
{
    // The cell shows two decimals, so 7.5 reads "7.50" and 12.3456 reads "12.35".
    ListColumn<Agent> percent = listColumn<Agent>(
        QStringLiteral("percent"), QStringLiteral("Sales Commission Percentage (%)"), 200,
        [](const Agent& a) { return QString::number(a.cmmsnPercent, 'f', 2); }, QStringLiteral("percent"), true);
    // An export gets the number itself, not the cell's text: 12.3456 keeps its digits and stays a
    // number. The column is held in a variable so that this can be set before it joins the others.
    percent.exportValue = [](const Agent& a) { return QVariant(a.cmmsnPercent); };
    // The key "name" is also the list's sortKey in agentList(); renaming it means changing both.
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
    // Fits the validator to the form's checks, which pass a JSON value and the translations; a
    // value that is not a string is checked as an empty text.
    const auto email = [](const S& s, const QJsonValue& v, const QJsonObject&) {
        return Validators::isValidEmail(v.toString(), s.validation_emailInvalid());
    };
    // formValues() supplies its values by position, so a field added, removed or moved here needs
    // the same change there. The keys are the ones SalesCommissionAgentEntity::fromForm reads; a
    // key spelled differently would not reach the local row. The e-mail is the one optional text
    // without blankLeftOutOnCreate, in line with AgentForm::dataMap, which sends a blank e-mail as
    // null on a create too.
    return {{.kind = K::text, .key = QStringLiteral("first_name"), .label = &S::roleScreens_firstNameRequired,
             .placeholder = &S::salesCommissionAgents_form_firstNamePlaceholder, .required = &S::roleScreens_firstNameIsRequired},
            {.kind = K::text, .key = QStringLiteral("last_name"), .label = &S::roleScreens_lastName,
             .placeholder = &S::salesCommissionAgents_form_lastNamePlaceholder, .half = true,
             .blankLeftOutOnCreate = true},
            {.kind = K::text, .key = QStringLiteral("surname"), .label = &S::salesCommissionAgents_form_surnameLabel,
             .placeholder = &S::salesCommissionAgents_form_surnamePlaceholder, .half = true,
             .blankLeftOutOnCreate = true},
            {.kind = K::text, .key = QStringLiteral("email"), .label = &S::common_email, .placeholder = &S::roleScreens_enterEmailAddress,
             .check = email},
            {.kind = K::text, .key = QStringLiteral("contact_no"), .label = &S::salesCommissionAgents_form_contactNoLabel,
             .placeholder = &S::salesCommissionAgents_form_contactNoPlaceholder, .blankLeftOutOnCreate = true},
            {.kind = K::multiline, .key = QStringLiteral("address"), .label = &S::roleScreens_address,
             .placeholder = &S::salesCommissionAgents_form_addressPlaceholder, .lines = 2,
             .blankLeftOutOnCreate = true},
            {.kind = K::number, .key = QStringLiteral("cmmsn_percent"), .label = &S::salesCommissionAgents_form_cmmsnPercentLabel,
             .placeholder = &S::salesCommissionAgents_form_cmmsnPercentPlaceholder,
             .required = &S::salesCommissionAgents_form_cmmsnPercentRequired,
             .check = form_fields::numberCheck(&S::salesCommissionAgents_form_cmmsnPercentInvalid, kAgentPercent)}};
}

// A person's details: logged at debug level only; a cleared text is sent as
// null on an edit.
CatalogueList<Agent> agentList()
{
    // The rows are named by the address of their provider, so the description holds no agents
    // itself. The values and record entries are static functions of the screen class, which can be
    // named here before a screen exists. Adding, editing and deleting each have a right of their
    // own, and viewing lists all three of them.
    CatalogueList<Agent> list{
        .entity = QStringLiteral("SalesCommissionAgent"),
        .phrase = QStringLiteral("Sales Commission Agents"),
        .view = {QStringLiteral("user.create"), QStringLiteral("user.update"), QStringLiteral("user.delete")},
        .add = {QStringLiteral("user.create")},
        .edit = {QStringLiteral("user.update")},
        .remove = {QStringLiteral("user.delete")},
        .columns = agentColumns(),
        .rows = &salesCommissionAgentListProvider,
        .texts = {&S::salesCommissionAgents_manageTitle, &S::salesCommissionAgents_addButton,
                  &S::salesCommissionAgents_deleteConfirmTitle, &S::salesCommissionAgents_deleteConfirmContent,
                  &S::salesCommissionAgents_deleteSuccessContent, &S::salesCommissionAgents_deleteErrorContent},
        .fields = agentFields(),
        .formTexts = {&S::salesCommissionAgents_form_addTitle, &S::salesCommissionAgents_form_editTitle,
                      &S::salesCommissionAgents_form_success_add, &S::salesCommissionAgents_form_success_edit,
                      &S::salesCommissionAgents_form_error_submitting, &S::roleScreens_correctFormErrors},
        .values = &SalesCommissionAgentListScreenDesktop::formValues,
        .record = &SalesCommissionAgentListScreenDesktop::record,
        .name = &agentName,
        .prefs = ListPrefsKeys{QStringLiteral("agents"), QStringLiteral("agents_hidden_cols")},
        .objectName = QStringLiteral("SalesCommissionAgentListScreen"),
        .sortKey = QStringLiteral("name"),
        .ascending = true,
        .formWidth = 400,
        .personal = true};
    // The list is moved, not copied, as it is not used here again; the repository is joined to it
    // in this last step.
    return catalogue::withServerRepository(std::move(list), salesCommissionAgentRepositoryProvider);
}

} // namespace

// The description is built anew for each screen and passed to the base class, so the constructor
// has nothing left to set up.
SalesCommissionAgentListScreenDesktop::SalesCommissionAgentListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<SalesCommissionAgent>(container, agentList(), parent)
{
}

// Missing optional values become empty texts, so that each field gets a value and the positions
// stay aligned. An agent with no last name still passes an empty second entry; leaving it out
// would move the surname into the last name's field.
QJsonObject SalesCommissionAgentListScreenDesktop::formValues(const SalesCommissionAgent& a)
{
    // In the order of the form's fields.
    return form_fields::valuesInOrder(agentFields(), {a.firstName, a.lastName.value_or(QString()), a.surname.value_or(QString()),
                                                      a.email.value_or(QString()), a.contactNo.value_or(QString()),
                                                      a.address.value_or(QString()), form_fields::decimalText(a.cmmsnPercent, 15)});
}

// Uses the same rule as the check of the form's commission field, so a changed range holds for
// both. The result is turned round: true means that the text does not pass, as with "101", which
// is above the maximum of 100.
bool SalesCommissionAgentListScreenDesktop::percentInvalid(const QString& text)
{
    return !form_fields::numberPasses(text, kAgentPercent);
}

// The field descriptions decide how a value is sent, and the editing flag how a blank one is
// treated: a blank surname is left out on a create but sent as null on an edit, so that the stored
// one is cleared.
QJsonObject SalesCommissionAgentListScreenDesktop::record(const QJsonObject& values, bool editing)
{
    return form_fields::recordOf(agentFields(), values, editing);
}
