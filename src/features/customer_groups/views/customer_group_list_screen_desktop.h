#pragma once

#include "core/providers/provider_container.h"
#include "core/list_table/list_shell.h"
#include "features/customer_groups/models/customer_group.h"

#include <QCoroTask>

class QLabel;
class QPushButton;

// The derived texts of a group that the table shows, filters and exports.
namespace customer_group_text {
bool isPercent(const CustomerGroup& g);
QString percent(const CustomerGroup& g);    // "12.50" for a percentage group, else empty
QString priceGroup(const CustomerGroup& g); // the selling price group's name of another group
// Kept by the search `text` (trimmed, any case), sorted by `sortKey` ("name", "percent", "price_group").
QList<CustomerGroup> filterAndSort(const QList<CustomerGroup>& groups, const QString& text, const QString& sortKey,
                                   bool ascending);
} // namespace customer_group_text

// "Manage Customer Groups": the groups of the local table (refreshed from the
// server when connected), searched, sorted and paged here, with add, edit and
// delete as the user's permissions allow.
class CustomerGroupListScreenDesktop : public ListShell<CustomerGroup>
{
    Q_OBJECT
public:
    explicit CustomerGroupListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    QString stateName() const; // "loading", "error", "denied", "table"
    void navigateToForm(std::optional<CustomerGroup> group);
    QCoro::Task<void> deleteGroup(CustomerGroup group);
    QCoro::Task<void> refreshGroups();
    // The export: every group the search keeps, of all pages, in the table's order.
    TableExportData exportData() const { return heldRowsExport(); }
    QLabel* pageNumberLabel() const { return pageCountLabel(); }

protected:
    QString titleText() const override;

private:
    void retranslate();
    void render();
    bool allowed(const QString& permission) const;

    ProviderContainer& container_;
    QPushButton* add_ = nullptr;
    bool denied_ = false;
};
