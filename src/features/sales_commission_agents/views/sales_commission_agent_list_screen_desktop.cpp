#include "features/sales_commission_agents/views/sales_commission_agent_list_screen_desktop.h"

#include "core/widgets/bidi_text.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "features/sales_commission_agents/views/sales_commission_agent_form_screen_desktop.h"
#include "generated/l10n/s.h"

namespace {

using Agent = SalesCommissionAgent;

QString nameOf(const Agent& a) { return a.calculatedFullName().trimmed(); }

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

QDialog* SalesCommissionAgentListScreenDesktop::makeForm(std::optional<Agent> row)
{
    return new SalesCommissionAgentFormScreenDesktop(container_, std::move(row), this);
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
