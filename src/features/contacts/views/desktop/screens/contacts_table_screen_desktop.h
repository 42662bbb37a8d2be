#pragma once

#include "core/providers/provider_container.h"
#include "core/http/api_request.h"
#include "core/widgets/app_data_table.h"
#include "core/export/table_export_data.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/contact_table_row.h"
#include "features/contacts/repositories/customer_repository.h"
#include "core/providers/async_value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <optional>

class PageSizeBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The back-office list of customers (or suppliers): one page at a time from
// the server's list, or from the local table when the server cannot answer,
// with search, filters, sorting, a column chooser, export and print, a pager
// and the row actions (edit, payments, ledger, delete).
class ContactsTableScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ContactsTableScreenDesktop(ProviderContainer& container, bool isSupplier, QWidget* parent = nullptr);
    ~ContactsTableScreenDesktop() override;

    // The query of a page request.
    ApiQuery query(bool fresh = false, std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt) const;
    QCoro::Task<void> fetch(bool fresh = false);
    int rowsPerPage() const { return perPage_ == -1 ? 500 : perPage_; }
    bool can(const QString& action) const;

    // State, for tests and the views that follow it.
    bool isSupplier() const { return isSupplier_; }
    bool offline() const { return offline_; }
    int total() const { return total_; }
    int lastPage() const { return lastPage_; }
    int page() const { return page_; }
    bool hasLoaded() const { return updatedAt_.has_value() || error_.has_value(); }
    const std::vector<ContactTableRow>& rows() const { return rows_; }
    AppDataTable<ContactTableRow>* table() const { return table_; }
    QLineEdit* searchBox() const { return search_; }
    QLabel* pagerLabel() const { return pagerText_; }
    QPushButton* filtersButton() const { return filtersToggle_; }
    QWidget* offlineBar() const { return offlineBar_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* refreshButton() const { return refresh_; }
    void setHiddenColumns(QSet<QString> keys);
    static constexpr int kExportPageSize = 500;
    static constexpr int kExportMaxPages = 60;
    // What an export holds: offline the rows on show, online every page of the
    // current search, filters and sort read again; the columns not hidden.
    QCoro::Task<TableExportData> exportData();
    // The export of these rows: numbers unformatted, other cells as shown.
    TableExportData exportDataOf(const std::vector<ContactTableRow>& rows) const;
    QWidget* exportButtons() const { return exportButtons_; }
    // An amount in the business money format.
    QString money(double value) const;
    QCoro::Task<Contact> contactOf(ContactTableRow row);

private:
    struct ColumnDef {
        QString key, title;
        double width;
        std::optional<QString> sortKey;
        bool numeric;
        bool money;
    };
    std::vector<ColumnDef> allColumns() const;
    QString cellText(const ColumnDef& c, const ContactTableRow& row) const;
    ContactListRequest request(bool fresh) const;
    void showPage(const AsyncValue<ContactListPage>& state);
    void build();
    void rebuildTable();
    void updatePager();
    void updatePermissions();
    void goToPage(int p);
    void loadPrefs();
    void savePrefs() const;
    QString prefsKey() const;
    void edit(const ContactTableRow& row);
    void payments(const ContactTableRow& row);
    void ledger(const ContactTableRow& row);
    QCoro::Task<void> remove(ContactTableRow row);
    void addContact();
    QWidget* actionCell(const ContactTableRow& row, QWidget* parent);

    ProviderContainer& container_;
    bool isSupplier_;
    QString typeWord_, title_;
    std::vector<ContactTableRow> rows_;
    int page_ = 1;
    int perPage_ = 50;
    int total_ = 0;
    int lastPage_ = 1;
    bool loading_ = false;
    bool offline_ = false;
    std::optional<QString> error_;
    std::optional<QDateTime> updatedAt_;
    QString sortBy_ = QStringLiteral("created_at");
    bool sortAsc_ = false;
    QSet<QString> hiddenCols_;
    bool hasDue_ = false, hasReturn_ = false, hasAdvanceBalance_ = false, hasOpeningBalance_ = false;
    std::optional<qint64> customerGroupId_;
    std::optional<QString> contactStatus_;

    QTimer debounce_;
    AppDataTable<ContactTableRow>* table_ = nullptr;
    QLineEdit* search_ = nullptr;
    PageSizeBox* pageSize_ = nullptr;
    QLabel* updated_ = nullptr;
    QLabel* pagerText_ = nullptr;
    QHBoxLayout* pageButtons_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* filtersToggle_ = nullptr;
    QWidget* exportButtons_ = nullptr;
    QToolButton* columns_ = nullptr;
    QFrame* filterCard_ = nullptr;
    QComboBox* groupBox_ = nullptr;
    QWidget* offlineBar_ = nullptr;
};
