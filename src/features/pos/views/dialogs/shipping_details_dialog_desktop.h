#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class CartNotifier;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// How the sale in the cart is shipped: a description, the address, the
// recipient and a status. It reads the cart once when opened and writes all
// four values back on "Save Details"; Cancel discards every edit.
class ShippingDetailsDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    ShippingDetailsDialogDesktop(CartNotifier& cart, QWidget* parent = nullptr);

    // The statuses in their order: the stored key and the text shown.
    static QList<QPair<QString, QString>> shippingStatuses(const QWidget* place);

    QPlainTextEdit* detailsBox() const { return details_; }
    QPlainTextEdit* addressBox() const { return address_; }
    QLineEdit* recipientBox() const { return deliveredTo_; }
    QComboBox* statusBox() const { return status_; }
    std::optional<QString> selectedStatus() const { return selectedStatus_; }

    void saveDetails();

private:
    CartNotifier& cart_;
    QPlainTextEdit* details_ = nullptr;
    QPlainTextEdit* address_ = nullptr;
    QLineEdit* deliveredTo_ = nullptr;
    QComboBox* status_ = nullptr;
    std::optional<QString> selectedStatus_;
};
