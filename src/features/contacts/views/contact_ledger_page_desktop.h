#pragma once

#include "core/list_table/local_list_table.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/models/ledger_report.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStackedWidget;

// The statement of account of one contact, for all time or a date range,
// read from the server through CustomerRepository::getLedger and shown whole
// as a LocalListTable under its opening balance and balance due. Stands in
// for the reports' own ledger page until that one exists.
class ContactLedgerPageDesktop : public QWidget
{
    Q_OBJECT
public:
    ContactLedgerPageDesktop(ProviderContainer& container, Contact contact, QWidget* parent = nullptr);

    QCoro::Task<void> load();
    void setRange(std::optional<QDate> start, std::optional<QDate> end);
    LocalListTable<LedgerEntry>* table() const { return table_; }
    QString stateName() const; // "loading", "error", "empty", "data"
    QLabel* errorLabel() const { return error_; }

    // An amount as the page shows it: the business precision, no symbol.
    QString amount(double value) const;

private:
    void showReport(const LedgerReport& report);
    QString dateText(const LedgerEntry& entry) const;
    void retranslate();

    ProviderContainer& container_;
    Contact contact_;
    std::optional<QDate> start_, end_;
    quint64 seq_ = 0;
    QStackedWidget* stack_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* opening_ = nullptr;
    QLabel* due_ = nullptr;
    LocalListTable<LedgerEntry>* table_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* ranged_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QString failure_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
