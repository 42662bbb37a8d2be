#pragma once

#include "core/providers/provider_container.h"
#include "core/export/table_export_data.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/contact_payment.h"
#include "features/contacts/providers/contacts_providers.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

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
};

extern const ProviderFamily<ContactPaymentsNotifier, qint64> contactPaymentsProvider;

// {"total": sum, "count": n, "lastPayment": the first payment or null}.
QJsonObject contactPaymentsSummary(const QList<ContactPayment>& payments);
// The chip colour of a payment method.
QColor paymentMethodColor(const QString& method);

// The payments page of one contact: summary cards, the list, "Add Payment",
// and the export of the list while it holds payments.
class ContactPaymentsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ContactPaymentsScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent = nullptr);

    void showAddPaymentDialog();
    QTableWidget* table() const { return table_; }
    QString stateName() const; // "loading", "error", "empty", "data"
    // The export buttons (nullptr when the export feature is not installed).
    QWidget* exportButtons() const { return export_; }
    // The payments on show as an export: number, amount, method, date, reference.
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
    QTableWidget* table_ = nullptr;
    QWidget* export_ = nullptr;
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
};
