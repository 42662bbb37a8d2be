#pragma once

#include "core/providers/provider_container.h"
#include "core/widgets/app_data_table.h"
#include "core/export/table_export_data.h"
#include "features/customer_groups/models/customer_group.h"

#include <QCoroTask>
#include <QWidget>

class PageSizeBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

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
class CustomerGroupListScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerGroupListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    AppDataTable<CustomerGroup>* table() const { return table_; }
    QLineEdit* searchBox() const { return search_; }
    QLabel* pagerLabel() const { return pager_; }
    QPushButton* addButton() const { return add_; }
    QString stateName() const; // "loading", "error", "denied", "table"
    void navigateToForm(std::optional<CustomerGroup> group);
    QCoro::Task<void> deleteGroup(CustomerGroup group);
    QCoro::Task<void> refreshGroups();
    // The export: every group the search keeps, of all pages, in the table's order.
    TableExportData exportData() const;
    QWidget* exportButtons() const { return exportButtons_; }
    QLabel* pageNumberLabel() const { return pageNumber_; }

private:
    QList<CustomerGroup> keptGroups() const;
    void retranslate();
    void render();
    void renderTable();
    bool allowed(const QString& permission) const;

    ProviderContainer& container_;
    QStackedWidget* stack_ = nullptr;
    QLabel* message_ = nullptr;
    AppDataTable<CustomerGroup>* table_ = nullptr;
    QLineEdit* search_ = nullptr;
    PageSizeBox* pageSize_ = nullptr;
    QLabel* pager_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* showLabel_ = nullptr;
    QLabel* entriesLabel_ = nullptr;
    QLabel* pageNumber_ = nullptr;
    QWidget* exportButtons_ = nullptr;
    QString sortKey_ = QStringLiteral("name");
    bool ascending_ = true;
    int page_ = 1;
    int perPage_ = 50;
};
