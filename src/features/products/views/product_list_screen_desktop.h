#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/products/models/product.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class QCheckBox;
class S;
class QComboBox;
class QPushButton;

// The products of the local store, 20 a page: searched, filtered (type,
// category, unit, tax, brand, location, status, not for selling), ordered
// as chosen, exported whole. Rows open their details and stock history, and
// are edited, (de)activated and deleted; ticked rows are edited, moved
// between locations or deactivated together. Purchase prices show (and are
// exported) only with "view_purchase_price".
class ProductListScreenDesktop : public ListShell<Product>
{
    Q_OBJECT
public:
    explicit ProductListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    static constexpr int kPageSize = 20;

    QComboBox* typeFilter() const { return type_; }
    QComboBox* categoryFilter() const { return category_; }
    QComboBox* unitFilter() const { return unit_; }
    QComboBox* taxFilter() const { return tax_; }
    QComboBox* brandFilter() const { return brand_; }
    QComboBox* locationFilter() const { return location_; }
    QComboBox* statusFilter() const { return status_; }
    QCheckBox* notForSellingFilter() const { return notForSelling_; }
    QComboBox* orderFilter() const { return order_; }
    QComboBox* directionFilter() const { return direction_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* bulkEditButton() const { return bulkEdit_; }
    QPushButton* updateLocationsButton() const { return updateLocations_; }
    QPushButton* deactivateButton() const { return deactivate_; }
    QCheckBox* selectAllBox() const { return selectAll_; }
    // The row's tick box, while the row is on show.
    QCheckBox* selectionBox(int productId) const;

    bool canSeePurchasePrice() const;
    // What an export writes now.
    QCoro::Task<TableExportData> exportTable() { return buildExport(); }
    bool may(const QString& permission) const;
    // The query's further filters as the filter panel has them now.
    QJsonObject extraFilters() const;
    // The ids ticked, in the order they were ticked.
    const QList<int>& selectedProductIds() const { return selected_; }
    void setSelected(int productId, bool selected);

    // The row menu's commands and the selection's, as their buttons run them.
    void openDetails(int productId);
    // The picture dialog of a product with a picture of its own.
    void showPicture(const QString& name, const QString& url);
    void openStockHistory(const Product& product);
    QCoro::Task<void> openForm(std::optional<Product> product);
    QCoro::Task<void> deleteProduct(Product product);
    QCoro::Task<void> activateProduct(Product product);
    QCoro::Task<void> deactivateProduct(Product product);
    QCoro::Task<void> toggleWooCommerceSync(Product product, bool disable);
    QCoro::Task<void> massDeactivate();
    QCoro::Task<void> showBulkEditDialog();
    QCoro::Task<void> showBulkLocationUpdateDialog();
    // Downloads every product while the server can be reached, then reads the
    // list again; offline it only reads again.
    QCoro::Task<void> refreshList();

Q_SIGNALS:
    // A command finished (with its info bar shown).
    void commandFinished();

protected:
    QString titleText() const override;
    QCoro::Task<TableExportData> buildExport() override;

private:
    QCoro::Task<ListPage<Product>> readPage(ListRequest request);
    void buildFilters();
    void fillFilterChoices();
    void buildColumns();
    std::vector<ListRowAction<Product>> rowActions(const Product& product);
    void selectionChanged();
    // The ticked ids still in the catalogue; the rest are left out and said.
    QCoro::Task<QList<qint64>> listedSelection();
    // A command that calls the repository: its failure's bar, or its success's
    // bar (the selection cleared when it ran on it), then commandFinished and,
    // on success, the list read again.
    struct Command {
        std::function<QCoro::Task<void>()> call;
        std::function<QString(const S&, const QString&)> failed;
        std::function<QString(const S&)> done;
        bool onSelection = false;
    };
    QCoro::Task<void> run(Command command);
    bool connected() const;
    bool wooCommerceActive() const;

    ProviderContainer& container_;
    QComboBox* type_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* unit_ = nullptr;
    QComboBox* tax_ = nullptr;
    QComboBox* brand_ = nullptr;
    QComboBox* location_ = nullptr;
    QComboBox* status_ = nullptr;
    QCheckBox* notForSelling_ = nullptr;
    QComboBox* order_ = nullptr;
    QComboBox* direction_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* bulkEdit_ = nullptr;
    QPushButton* updateLocations_ = nullptr;
    QPushButton* deactivate_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QList<int> selected_;
    QHash<int, QPointer<QCheckBox>> rowBoxes_;
    bool syncing_ = false;
};
