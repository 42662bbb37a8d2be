#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"

#include "core/forms/form_number.h"
#include "core/utils/formatters.h"
#include "core/utils/validators.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"

namespace {

using Agent = SalesCommissionAgent;

// The form's texts by key, in the order of its fields.
const char* const kAgentFormKeys[] = {"first_name", "last_name", "surname", "email", "contact_no", "address", "cmmsn_percent"};

QString agentName(const Agent& a) { return a.calculatedFullName().trimmed(); }

std::vector<ListColumn<Agent>> agentColumns()
{
    ListColumn<Agent> percent = listColumn<Agent>(
        QStringLiteral("percent"), QStringLiteral("Sales Commission Percentage (%)"), 200,
        [](const Agent& a) { return QString::number(a.cmmsnPercent, 'f', 2); }, QStringLiteral("percent"), true);
    percent.exportValue = [](const Agent& a) { return QVariant(a.cmmsnPercent); };
    // A phone number has no letters to take its direction from: isolated, it
    // keeps its order in a right-to-left table ("+49 40 555 0201", not "0201 555 40 +49").
    ListColumn<Agent> contact = listColumn<Agent>(
        QStringLiteral("contact"), QStringLiteral("Contact Number"), 160,
        [](const Agent& a) { return a.contactNo && !a.contactNo->isEmpty() ? bidi::isolate(*a.contactNo) : QString(); },
        QStringLiteral("contact"));
    contact.sortText = [](const Agent& a) { return a.contactNo.value_or(QString()); };
    contact.exportValue = [](const Agent& a) { return QVariant(a.contactNo.value_or(QString())); };
    return {listColumn<Agent>(QStringLiteral("name"), QStringLiteral("Name"), 220, &agentName, QStringLiteral("name")),
            listColumn<Agent>(QStringLiteral("email"), QStringLiteral("Email"), 220,
                              [](const Agent& a) { return a.email.value_or(QString()); }, QStringLiteral("email")),
            contact,
            listColumn<Agent>(QStringLiteral("address"), QStringLiteral("Address"), 240,
                              [](const Agent& a) { return a.address.value_or(QString()); }),
            percent};
}

// Names, e-mail, phone, address and the commission.
std::vector<FormField> agentFields()
{
    using K = FormField::Kind;
    const auto email = [](const S& s, const QJsonValue& v, const QJsonObject&) {
        return Validators::isValidEmail(v.toString(), s.validation_emailInvalid());
    };
    const auto percent = [](const S& s, const QJsonValue& v, const QJsonObject&) -> std::optional<QString> {
        if (SalesCommissionAgentListScreenDesktop::percentInvalid(v.toString()))
            return s.salesCommissionAgents_form_cmmsnPercentInvalid();
        return std::nullopt;
    };
    return {{.kind = K::text, .key = QStringLiteral("first_name"), .label = &S::roleScreens_firstNameRequired,
             .placeholder = &S::salesCommissionAgents_form_firstNamePlaceholder, .required = &S::roleScreens_firstNameIsRequired},
            {.kind = K::text, .key = QStringLiteral("last_name"), .label = &S::roleScreens_lastName,
             .placeholder = &S::salesCommissionAgents_form_lastNamePlaceholder, .half = true},
            {.kind = K::text, .key = QStringLiteral("surname"), .label = &S::salesCommissionAgents_form_surnameLabel,
             .placeholder = &S::salesCommissionAgents_form_surnamePlaceholder, .half = true},
            {.kind = K::text, .key = QStringLiteral("email"), .label = &S::common_email, .placeholder = &S::roleScreens_enterEmailAddress,
             .check = email},
            {.kind = K::text, .key = QStringLiteral("contact_no"), .label = &S::salesCommissionAgents_form_contactNoLabel,
             .placeholder = &S::salesCommissionAgents_form_contactNoPlaceholder},
            {.kind = K::multiline, .key = QStringLiteral("address"), .label = &S::roleScreens_address,
             .placeholder = &S::salesCommissionAgents_form_addressPlaceholder, .lines = 2},
            {.kind = K::text, .key = QStringLiteral("cmmsn_percent"), .label = &S::salesCommissionAgents_form_cmmsnPercentLabel,
             .placeholder = &S::salesCommissionAgents_form_cmmsnPercentPlaceholder,
             .required = &S::salesCommissionAgents_form_cmmsnPercentRequired, .check = percent}};
}

// A person's details: logged at debug level only; a cleared text is sent as
// null on an edit.
CatalogueList<Agent> agentList()
{
    CatalogueList<Agent> list{
        .entity = QStringLiteral("SalesCommissionAgent"),
        .phrase = QStringLiteral("Sales Commission Agents"),
        .rights = {{QStringLiteral("user.create"), QStringLiteral("user.update"), QStringLiteral("user.delete")},
                   QStringLiteral("user.create"), QStringLiteral("user.update"), QStringLiteral("user.delete")},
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
    return catalogue::withServerRepository(std::move(list), salesCommissionAgentRepositoryProvider);
}

} // namespace

SalesCommissionAgentListScreenDesktop::SalesCommissionAgentListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : CatalogueListScreen<SalesCommissionAgent>(container, agentList(), parent)
{
}

QJsonObject SalesCommissionAgentListScreenDesktop::formValues(const SalesCommissionAgent& a)
{
    const QString texts[] = {a.firstName,
                             a.lastName.value_or(QString()),
                             a.surname.value_or(QString()),
                             a.email.value_or(QString()),
                             a.contactNo.value_or(QString()),
                             a.address.value_or(QString()),
                             form_fields::decimalText(a.cmmsnPercent, 15)};
    QJsonObject values;
    for (int i = 0; i < 7; ++i)
        values.insert(QLatin1String(kAgentFormKeys[i]), texts[i]);
    return values;
}

bool SalesCommissionAgentListScreenDesktop::percentInvalid(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    const std::optional<double> v = Formatters::parseDecimal(text);
    return !v || *v < 0 || *v > 100;
}

QJsonObject SalesCommissionAgentListScreenDesktop::record(const QJsonObject& values, bool editing)
{
    const auto text = [&values](const char* key) { return values.value(QLatin1String(key)).toString().trimmed(); };
    QJsonObject data;
    data.insert(QStringLiteral("first_name"), text("first_name"));
    for (const char* key : {"last_name", "surname", "email", "contact_no", "address"}) {
        const QString t = text(key);
        // The e-mail is always sent, null when blank.
        if (!t.isEmpty())
            data.insert(QLatin1String(key), t);
        else if (editing || qstrcmp(key, "email") == 0)
            data.insert(QLatin1String(key), QJsonValue());
    }
    data.insert(QStringLiteral("cmmsn_percent"), Formatters::parseDecimal(text("cmmsn_percent")).value_or(0.0));
    return data;
}
