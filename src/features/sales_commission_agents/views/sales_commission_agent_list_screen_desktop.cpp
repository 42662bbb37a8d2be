#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"

#include "core/widgets/bidi_text.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "core/utils/validators.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "features/sales_commission_agents/providers/agent_form.h"
#include "generated/l10n/s.h"

namespace {

using Agent = SalesCommissionAgent;

QString nameOf(const Agent& a) { return a.calculatedFullName().trimmed(); }

// An edit of the agent of `id`, else a new agent.
QCoro::Task<void> saveAgent(SalesCommissionAgentRepository* agents, std::optional<qint64> id, QJsonObject data)
{
    if (id)
        co_await agents->updateAgent(*id, std::move(data));
    else
        co_await agents->createAgent(std::move(data));
}

} // namespace

SalesCommissionAgentListScreenDesktop::SalesCommissionAgentListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<Agent>(container, QStringLiteral("Sales Commission Agents"),
                                  {{QStringLiteral("user.create"), QStringLiteral("user.update"), QStringLiteral("user.delete")},
                                   QStringLiteral("user.create"), QStringLiteral("user.update"), QStringLiteral("user.delete")},
                                  parent)
{
    setObjectName(QStringLiteral("SalesCommissionAgentListScreen"));
    setPrefsKeys({QStringLiteral("agents"), QStringLiteral("agents_hidden_cols")});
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
    setColumns({listColumn<Agent>(QStringLiteral("name"), QStringLiteral("Name"), 220, &nameOf, QStringLiteral("name")),
                listColumn<Agent>(QStringLiteral("email"), QStringLiteral("Email"), 220,
                                  [](const Agent& a) { return a.email.value_or(QString()); }, QStringLiteral("email")),
                contact,
                listColumn<Agent>(QStringLiteral("address"), QStringLiteral("Address"), 240,
                                  [](const Agent& a) { return a.address.value_or(QString()); }),
                percent});
    setSort(QStringLiteral("name"), true);
    setNewSortAscending(true);
    begin(salesCommissionAgentListProvider);
}

QString SalesCommissionAgentListScreenDesktop::titleText() const { return S::of(this).salesCommissionAgents_manageTitle(); }

QString SalesCommissionAgentListScreenDesktop::addText() const { return S::of(this).salesCommissionAgents_addButton(); }

AsyncValue<std::vector<Agent>> SalesCommissionAgentListScreenDesktop::rowsState() const
{
    return master_data::rowsFrom<Agent>(container_.read(salesCommissionAgentListProvider).state(),
                                        &master_data::allOf<Agent, QList<Agent>>);
}

void SalesCommissionAgentListScreenDesktop::reloadRows() { container_.invalidate(salesCommissionAgentListProvider); }

QCoro::Task<void> SalesCommissionAgentListScreenDesktop::downloadRows()
{
    co_await container_.read(salesCommissionAgentRepositoryProvider).syncAndCacheAgents();
}

QCoro::Task<void> SalesCommissionAgentListScreenDesktop::removeRow(Agent row)
{
    co_await container_.read(salesCommissionAgentRepositoryProvider).deleteAgent(row.id.value_or(0));
}

// Names, e-mail, phone, address and the commission: the record a person's
// details, logged at debug level only; a cleared text is sent as null on an edit.
QDialog* SalesCommissionAgentListScreenDesktop::makeForm(std::optional<Agent> row)
{
    using K = FormField::Kind;
    const auto email = [](const S& s, const QJsonValue& v, const QJsonObject&) {
        return Validators::isValidEmail(v.toString(), s.validation_emailInvalid());
    };
    const auto percent = [](const S& s, const QJsonValue& v, const QJsonObject&) -> std::optional<QString> {
        if (AgentForm::percentError(v.toString()) == AgentForm::PercentError::invalid)
            return s.salesCommissionAgents_form_cmmsnPercentInvalid();
        return std::nullopt;
    };
    std::vector<FormField> fields{
        {.kind = K::text, .key = QStringLiteral("first_name"), .label = &S::roleScreens_firstNameRequired,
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
    const CatalogueFormTexts texts{&S::salesCommissionAgents_form_addTitle, &S::salesCommissionAgents_form_editTitle,
                                   &S::salesCommissionAgents_form_success_add, &S::salesCommissionAgents_form_success_edit,
                                   &S::salesCommissionAgents_form_error_submitting, &S::roleScreens_correctFormErrors};
    std::optional<QJsonObject> initial;
    if (row)
        initial = AgentForm::valuesOf(AgentForm::initialValues(row));
    ProviderContainer* c = &container_;
    const std::optional<qint64> id = row ? std::optional<qint64>(row->id.value_or(0)) : std::nullopt;
    CatalogueForm::Save save = [c, id](QJsonObject data) {
        return saveAgent(&c->read(salesCommissionAgentRepositoryProvider), id, std::move(data));
    };
    auto* form = new CatalogueFormDialog(container_, QStringLiteral("SalesCommissionAgent"), std::move(fields), texts,
                                         std::move(initial), std::move(save), this);
    form->setRecord([](const QJsonObject& values, bool editing) { return AgentForm::dataMap(AgentForm::fromValues(values), editing); });
    form->form().setPersonalData(true);
    form->setMinimumWidth(400);
    return form;
}

MasterDataDeleteTexts SalesCommissionAgentListScreenDesktop::deleteTexts(const Agent& row) const
{
    const S& s = S::of(this);
    const QString name = bidi::embed(nameOf(row), this);
    return {s.salesCommissionAgents_deleteConfirmTitle(), s.salesCommissionAgents_deleteConfirmContent(name),
            s.salesCommissionAgents_deleteSuccessContent(name),
            [&s](const QString& error) { return s.salesCommissionAgents_deleteErrorContent(error); }};
}

#include "moc_sales_commission_agent_list_screen_desktop.cpp"
