#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/products/providers/bulk_edit_provider.h"

#include <QDialog>
#include <QList>

#include <memory>

class FormFooter;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// Changes the category, brand, tax and business locations of the selected
// products together, in one bulk update on the server (online only). Only
// what differs from a product's own values is sent; Save without a change
// sends nothing and says so; a failed save keeps every row and choice.
class BulkEditDialog : public QDialog
{
    Q_OBJECT
public:
    BulkEditDialog(ProviderContainer& container, QList<qint64> productIds, QWidget* parent = nullptr);
    ~BulkEditDialog() override;

    BulkEditNotifier& notifier() const { return *notifier_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* messageLabel() const { return message_; }
    int rowCount() const { return int(rows_.size()); }
    // The pickers of a row: category, brand, tax.
    QComboBox* picker(int row, const QString& key) const;
    // The remove buttons of a row's location chips, by location id.
    QPushButton* locationChip(int row, int locationId) const;
    // The margin a row shows.
    QString marginText(int row) const;

    QCoro::Task<void> save();

private:
    struct Row;
    void render();
    void renderRows();
    void renderRow(Row& row);
    static QString margin(const Product& product);

    ProviderContainer& container_;
    std::unique_ptr<BulkEditNotifier> notifier_;
    QLabel* message_ = nullptr;
    QLabel* loading_ = nullptr;
    QWidget* rowsArea_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    FormFooter* footer_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::vector<std::unique_ptr<Row>> rows_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
