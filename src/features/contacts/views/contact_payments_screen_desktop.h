#pragma once

#include "core/list_table/local_list_table.h"
#include "core/providers/provider_container.h"
#include "core/export/table_export_data.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/contact_payment.h"
#include "features/contacts/providers/contacts_providers.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

// The payments of one contact from the repository.
class ContactPaymentsNotifier : public AsyncNotifier<QList<ContactPayment>>
{
    Q_OBJECT
public:
    ContactPaymentsNotifier(CustomerRepository& repository, qint64 contactId);
    QCoro::Task<void> reload();

private:
    CustomerRepository& repository_;
    qint64 contactId_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

extern const ProviderFamily<ContactPaymentsNotifier, qint64> contactPaymentsProvider;

// {"total": sum, "count": n, "lastPayment": the first payment or null}.
QJsonObject contactPaymentsSummary(const QList<ContactPayment>& payments);
// The chip colour of a payment method.
QColor paymentMethodColor(const QString& method);

// One payment of the list with its place in it (the "#" column).
struct NumberedPayment {
    int number = 0;
    ContactPayment payment;
};

// The payments page of one contact: summary cards, the list (a
// LocalListTable with its export while it holds payments) and "Add Payment".
class ContactPaymentsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ContactPaymentsScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent = nullptr);

    void showAddPaymentDialog();
    LocalListTable<NumberedPayment>* table() const { return table_; }
    QString stateName() const; // "loading", "error", "empty", "data"
    // The list's export buttons.
    QWidget* exportButtons() const;
    // The payments the search keeps as an export: number, amount (a number),
    // method, date, reference (empty when there is none).
    TableExportData exportData() const;

Q_SIGNALS:
    void closed();

private:
    void render();
    void retranslate();

    ProviderContainer& container_;
    Contact contact_;
    ContactPaymentsNotifier* notifier_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* errorText_ = nullptr;
    QLabel* totalValue_ = nullptr;
    QLabel* countValue_ = nullptr;
    QLabel* lastValue_ = nullptr;
    LocalListTable<NumberedPayment>* table_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* first_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* countCaption_ = nullptr;
    QLabel* lastCaption_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
