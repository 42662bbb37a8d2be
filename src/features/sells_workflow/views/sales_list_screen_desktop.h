#pragma once

#include "core/providers/provider_container.h"
#include "core/list_table/list_shell.h"
#include "features/contacts/models/contact.h"
#include "features/sell/models/sell_details_model.h"
#include "features/sells_workflow/models/sale_list_row.h"
#include "features/sells_workflow/models/sales_permissions.h"
#include "features/sells_workflow/views/sale_row_menu.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;

// How the row actions reach features that are built elsewhere: printing a
// sale's documents and reopening a sale in the point of sale. One set per
// container, made from those features' registrations
// (FeatureRegistry::addHooks); a program without one of them fails its
// start-up. Unset in a test's container: the entries that need them are left
// out (edit) or say so (print).
struct SalesListHooks {
    std::function<QCoro::Task<void>(QWidget* context, ProviderContainer&, qint64 saleId, QString invoiceNo,
                                    std::optional<qint64> locationId, std::optional<qint64> layoutId, bool packingSlip,
                                    bool deliveryNote)>
        printSaleDocument;
    // Opens the sale in the point of sale; true once the edit there is done
    // (saved or cancelled), so that the caller reloads.
    std::function<QCoro::Task<bool>(QWidget* context, ProviderContainer&, SellDetailsModel sale)> openSaleInPos;
    // The server's invoice page of a sale in the invoice web view, until it is closed.
    std::function<QCoro::Task<void>(QWidget* context, ProviderContainer&, QString invoiceUrl, QString title, qint64 saleId)>
        showInvoicePage;

    // The members no feature has set.
    QStringList missing() const;
};
extern const Provider<SalesListHooks> salesListHooksProvider;

// The back-office list of sales of one kind (all, point of sale, drafts,
// quotations, shipments): a page at a time through the workflow gateway (the
// server, or the offline copy), with filters, search, page size, sorting,
// column chooser, export of every filtered row, and the row actions.
class SalesListScreenDesktop : public ListShell<SaleListRow>
{
    Q_OBJECT
public:
    static constexpr int kExportPageSize = 500;
    static constexpr int kExportMaxPages = 40;

    struct Column {
        QString key, title;
        double width;
        std::optional<QString> sortKey;
        bool numeric;
        bool money;
    };

    SalesListScreenDesktop(ProviderContainer& container, SalesListKind kind, QWidget* parent = nullptr);
    ~SalesListScreenDesktop() override;

    // The query of a load (or of one export page).
    QJsonObject query(bool fresh = false, std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt) const;
    QCoro::Task<void> fetch(bool fresh = false);
    // The two dates of the date preset, "yyyy-MM-dd".
    std::optional<std::pair<QString, QString>> dateRange(const QDate& today = QDate::currentDate()) const;
    void setKind(SalesListKind kind);

    // The columns of a kind, the action column first.
    static std::vector<Column> columnDefs(SalesListKind kind);
    // A cell's raw value (text, number or null) and its text.
    QVariant value(const Column& column, const SaleListRow& row) const;
    QString display(const Column& column, const QVariant& value) const;

    // State, for tests and for the views that follow it.
    SalesListKind kind() const { return kind_; }
    const SalesPermissions& permissions() const { return permissions_; }
    QList<SaleMenuEntry> menuOf(const SaleListRow& row) const;
    void runEntry(const SaleMenuEntry& entry, const SaleListRow& row);

    // Filters (the panel's values).
    void setPaymentStatusFilter(std::optional<QString> status) { paymentStatus_ = std::move(status); }
    void setDatePreset(const QString& key) { datePreset_ = key; }
    void setCustomDates(std::optional<QDate> from, std::optional<QDate> to) { customFrom_ = from; customTo_ = to; }
    void setCustomerFilter(std::optional<Contact> customer) { customer_ = std::move(customer); }
    void clearFilters();

    QCoro::Task<void> deleteSale(SaleListRow row);
    QCoro::Task<void> addPayment(SaleListRow row);

protected:
    QString titleText() const override;

private:
    QJsonObject queryOf(const ListRequest& request) const;
    void buildFilters();
    void applyKind();
    std::vector<ListColumn<SaleListRow>> listColumns();
    QWidget* cellOf(const Column& column, const SaleListRow& row, QWidget* parent);
    void view(const SaleListRow& row);
    void copyUrl(const SaleListRow& row);
    QCoro::Task<void> simple(std::function<QCoro::Task<QJsonObject>()> call);
    QCoro::Task<void> print(SaleListRow row, SaleMenuEntry entry);
    QCoro::Task<void> sellReturn(SaleListRow row);
    QCoro::Task<void> edit(SaleListRow row);
    void fillOptions();

    ProviderContainer& container_;
    SalesListKind kind_;
    SalesPermissions permissions_;
    SaleMenuContext menuContext_;

    std::optional<qint64> location_;
    std::optional<Contact> customer_;
    std::optional<QString> paymentStatus_;
    std::optional<QString> paymentMethod_;
    std::optional<QString> shippingStatus_;
    std::optional<qint64> addedBy_;
    QString datePreset_ = QStringLiteral("today");
    std::optional<QDate> customFrom_, customTo_;

    QComboBox* locationBox_ = nullptr;
    QComboBox* paymentStatusBox_ = nullptr;
    QComboBox* paymentMethodBox_ = nullptr;
    QComboBox* shippingStatusBox_ = nullptr;
    QComboBox* addedByBox_ = nullptr;
    QComboBox* dateBox_ = nullptr;
    QDateEdit* fromBox_ = nullptr;
    QDateEdit* toBox_ = nullptr;
    QList<QWidget*> saleOnlyFilters_;
    QWidget* customerBox_ = nullptr;
};
