#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/sells_workflow/models/sale_list_row.h"
#include "features/sells_workflow/models/sales_permissions.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class FormFooter;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Changes a sale's shipping details, address, status, recipient and note on
// the server. Closes with accepted once the server took the change.
class EditShippingDialog : public QDialog
{
    Q_OBJECT
public:
    EditShippingDialog(ProviderContainer& container, SaleListRow row, const SalesListOptions& options, QWidget* parent = nullptr);

    QPlainTextEdit* detailsField() const { return details_; }
    QPlainTextEdit* addressField() const { return address_; }
    QComboBox* statusBox() const { return status_; }
    QLineEdit* deliveredToField() const { return deliveredTo_; }
    QLineEdit* noteField() const { return note_; }
    QPushButton* updateButton() const { return update_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Whether an update succeeded, also one that ended after Cancel.
    bool saved() const { return saved_; }
    QJsonObject body() const;

Q_SIGNALS:
    // An update went through (also after the dialog was cancelled).
    void shippingSaved();

private:
    QCoro::Task<void> submit();

    ProviderContainer& container_;
    SaleListRow row_;
    std::optional<QString> statusKey_;
    bool busy_ = false;
    bool saved_ = false;
    QPlainTextEdit* details_ = nullptr;
    QPlainTextEdit* address_ = nullptr;
    QComboBox* status_ = nullptr;
    QLineEdit* deliveredTo_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* update_ = nullptr;
    QPushButton* cancel_ = nullptr;
    FormFooter* footer_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// Opens the dialog for the row once the list options are known. Calls
// `onSaved` when the server took the change, even when the user cancelled
// while it was on its way, so that the list is reloaded either way.
QCoro::Task<void> showEditShippingDialog(QWidget* context, ProviderContainer& container, SaleListRow row,
                                         std::function<void()> onSaved);
