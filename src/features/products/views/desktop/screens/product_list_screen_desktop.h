#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/products/models/product.h"

#include <QCoroTask>

class QComboBox;
class QPushButton;

// The products of the local store, 20 a page, searched, filtered by type and
// state, ordered as chosen, exported whole; add, edit and delete offline too.
// Purchase prices show (and are exported) only with "view_purchase_price".
class ProductListScreenDesktop : public ListShell<Product>
{
    Q_OBJECT
public:
    explicit ProductListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    QComboBox* typeFilter() const { return type_; }
    QComboBox* orderFilter() const { return order_; }
    QPushButton* addButton() const { return add_; }
    static constexpr int kPageSize = 20;
    bool canSeePurchasePrice() const;
    // What an export writes now.
    QCoro::Task<TableExportData> exportTable() { return buildExport(); }

protected:
    QString titleText() const override;

private:
    QCoro::Task<ListPage<Product>> readPage(ListRequest request, int perPage);
    QCoro::Task<void> openForm(std::optional<Product> product);
    QCoro::Task<void> remove(Product product);
    void buildColumns();
    bool may(const QString& permission) const;

    ProviderContainer& container_;
    QComboBox* type_ = nullptr;
    QComboBox* order_ = nullptr;
    QPushButton* add_ = nullptr;
};
