#pragma once

#include "core/providers/provider_container.h"
#include "core/list_table/list_shell.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/contact_table_row.h"
#include "features/contacts/repositories/customer_repository.h"

#include <QCoroTask>
#include <QSet>

#include <optional>

class QComboBox;
class QPushButton;

// The back-office list of customers (or suppliers): one page at a time from
// the server's list, or from the local table when the server cannot answer,
// with search, filters, sorting, a column chooser, export and print, a pager
// and the row actions (edit, payments, ledger, delete).
class ContactsTableScreenDesktop : public ListShell<ContactTableRow>
{
    Q_OBJECT
public:
    ContactsTableScreenDesktop(ProviderContainer& container, bool isSupplier, QWidget* parent = nullptr);
    ~ContactsTableScreenDesktop() override;

    // What a page read asks the contact repository for.
    ContactListRequest listRequest(bool fresh = false, std::optional<int> page = std::nullopt,
                                   std::optional<int> perPage = std::nullopt) const;
    QCoro::Task<void> fetch(bool fresh = false);
    bool can(const QString& action) const;

    // State, for tests and the views that follow it.
    bool isSupplier() const { return isSupplier_; }
    bool offline() const { return isOffline(); }
    QPushButton* addButton() const { return add_; }
    void setHiddenColumns(QSet<QString> keys);
    static constexpr int kExportPageSize = 500;
    static constexpr int kExportMaxPages = 60;
    // An amount in the business money format.
    QString money(double value) const;
    QCoro::Task<Contact> contactOf(ContactTableRow row);

private:
    std::vector<ListColumn<ContactTableRow>> columnsOf() const;
    QString cellText(const QString& key, bool isMoney, const ContactTableRow& row) const;
    ContactListRequest request(const ListRequest& list) const;
    void buildFilters();
    void updatePermissions();
    void edit(const ContactTableRow& row);
    void payments(const ContactTableRow& row);
    void ledger(const ContactTableRow& row);
    QCoro::Task<void> remove(ContactTableRow row);
    void addContact();

    ProviderContainer& container_;
    bool isSupplier_;
    QString typeWord_, title_;
    bool hasDue_ = false, hasReturn_ = false, hasAdvanceBalance_ = false, hasOpeningBalance_ = false;
    std::optional<qint64> customerGroupId_;
    std::optional<QString> contactStatus_;

    QPushButton* add_ = nullptr;
    QComboBox* groupBox_ = nullptr;
};
