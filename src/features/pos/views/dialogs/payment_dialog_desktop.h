#pragma once

#include "features/business_details/models/money_format.h"
#include "features/payment_methods/models/payment_method_map.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DialogScrollBody;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The cashier splits the amount of a sale over one or more payment lines.
// Confirming closes the dialog only when the lines reach the amount (an
// excess is change); cancelling returns nothing.
class PaymentDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    // The dialog's own line; not the sale's payment record.
    struct PaymentLine {
        QString id;
        QString selectedMethod;
        double amount = 0.0;
    };

    // `totalAmount` is what this dialog must collect; `originallyPaid` is what
    // an edited sale already holds, only shown.
    PaymentDialogDesktop(double totalAmount, double originallyPaid, MoneyFormat money, QWidget* parent = nullptr);
    ~PaymentDialogDesktop() override;

    // The methods of the location, in order; the lines on an unknown method
    // move to the map's default.
    void setMethods(const PaymentMethodMap& methods);
    // The methods could not be loaded: the lines keep "cash".
    void setMethodsFailed(const QString& error);
    // Whether the methods are still awaited (the lines area shows a ring).
    void setLoading(bool loading);
    bool isLoading() const { return loading_; }

    // "cash" when the map has it, else its first key, else "cash".
    static QString defaultMethod(const PaymentMethodMap& methods);

    // What was confirmed: "amount", "method", "paid_on", one per counted line.
    const QList<QJsonObject>& payments() const { return result_; }
    const QList<PaymentLine>& lines() const { return lines_; }
    double remainingAmount() const;

    void addPaymentLine();
    void removePaymentLine(const QString& id);
    void confirmPayment();

    // The hook for the on-screen keyboard while an amount box has focus.
    std::function<void(bool shown)> keyboardHook;

private:
    struct Row {
        QString id;
        QWidget* frame = nullptr;
        QLineEdit* amount = nullptr;
        QComboBox* method = nullptr;
        QToolButton* remove = nullptr;
        QLabel* error = nullptr;
    };

    void rebuildRows();
    void fillMethodBox(QComboBox* box, const QString& selected) const;
    void commitAmounts();
    bool validateAllLines();
    void setError(const QString& id, const QString& error);
    void updateFigures();
    void retranslate();

    double totalAmount_;
    double originallyPaid_;
    MoneyFormat money_;
    PaymentMethodMap methods_;
    bool loading_ = false;
    QList<PaymentLine> lines_;
    QList<Row> rows_;
    QMap<QString, QString> errors_;
    QList<QJsonObject> result_;
    int nextId_ = 1;

    QLabel* title_ = nullptr;
    QWidget* originallyPaidBar_ = nullptr;
    QLabel* originallyPaidText_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    QLabel* dueLabel_ = nullptr;
    QWidget* loadingRing_ = nullptr;
    DialogScrollBody* body_ = nullptr;
    QWidget* rowsArea_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
};
