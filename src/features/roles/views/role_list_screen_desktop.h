#pragma once

#include "core/catalogue/views/master_data_list_screen.h"
#include "features/roles/models/role.h"

// "Manage Roles": the roles of the local table (downloaded first while
// connected), with Add, Edit and Delete by the user's role rights. Default
// roles other than a cashier role cannot be changed.
class RoleListScreenDesktop : public MasterDataListScreen<Role>
{
    Q_OBJECT
public:
    explicit RoleListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    QString titleText() const override;
    QString addText() const override;
    AsyncValue<std::vector<Role>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(Role row) override;
    QDialog* makeForm(std::optional<Role> row) override;
    MasterDataDeleteTexts deleteTexts(const Role& row) const override;
    std::optional<QString> deleteRefusal(const Role& row) const override;
};
