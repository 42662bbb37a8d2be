#pragma once

#include "features/sell/models/payment_line.h"

#include <QWidget>

#include <functional>
#include <utility>

class ProviderContainer;
class QComboBox;
class QLineEdit;
class QPushButton;

// One payment of the purchase form: method, amount and note. Every choice
// and keystroke builds a new payment and hands it, with the index, to the
// update action; the boxes are refilled from outside only while they do
// not have focus.
class PaymentLineItemWidget : public QWidget
{
    Q_OBJECT
public:
    using UpdateAction = std::function<void(int index, const PaymentLine& payment)>;

    PaymentLineItemWidget(ProviderContainer& container, int index, UpdateAction update, std::function<void()> remove,
                          QWidget* parent = nullptr);

    void setPayment(const PaymentLine& payment, int index, bool enabled);
    // The offered methods (key, label): the business's, else the six fixed ones.
    QList<std::pair<QString, QString>> methods() const;
    // The leading number of a typed amount: "12.3.4" gives "12.3", "12a3" gives "12".
    static QString leadingNumber(const QString& text);
    // The shortest text that reads back as `value`, with at least one decimal ("12.5", "100.0").
    static QString amountText(double value);

    QComboBox* methodBox() const { return method_; }
    QLineEdit* amountBox() const { return amount_; }
    QLineEdit* noteBox() const { return note_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void fillMethods();
    void commit(const QString& method);
    void fillBoxes();

    ProviderContainer& container_;
    int index_;
    UpdateAction update_;
    std::function<void()> removeAction_;
    PaymentLine payment_;
    bool hasPayment_ = false;
    QComboBox* method_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* remove_ = nullptr;
};
