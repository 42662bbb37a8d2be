#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the reference under which the cart is suspended (a customer's
// name, a table). Enter suspends, Escape cancels; an empty reference is
// allowed. These texts are the point of sale's fixed English ones.
class SuspendSaleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SuspendSaleDialog(QWidget* parent = nullptr);

    QString reference() const;
    QLineEdit* referenceBox() const { return box_; }
    QPushButton* suspendButton() const { return suspend_; }

private:
    QLineEdit* box_ = nullptr;
    QPushButton* suspend_ = nullptr;
};
