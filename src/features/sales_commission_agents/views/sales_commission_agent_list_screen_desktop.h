#pragma once

#include "core/catalogue/views/master_data_list_screen.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

// "Manage Sales Commission Agents": the agents of the local table
// (downloaded first while connected). The user rights "user.create",
// "user.update" and "user.delete" open it, each for its own action.
class SalesCommissionAgentListScreenDesktop : public MasterDataListScreen<SalesCommissionAgent>
{
    Q_OBJECT
public:
    explicit SalesCommissionAgentListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    QString titleText() const override;
    QString addText() const override;
    AsyncValue<std::vector<SalesCommissionAgent>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(SalesCommissionAgent row) override;
    QDialog* makeForm(std::optional<SalesCommissionAgent> row) override;
    MasterDataDeleteTexts deleteTexts(const SalesCommissionAgent& row) const override;
};
