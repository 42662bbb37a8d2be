#pragma once

// The ledger of one contact: its opening balance and balance due, and every
// movement with debit, credit and running balance (a LocalListTable handed
// the whole statement), for an optional date range picked in a dialog. The
// page shows ledgerReportProvider for the key of its contact and dates; a new
// range watches a new key.

#include "core/list_table/local_list_table.h"
#include "core/providers/provider_container.h"
#include "features/contacts/models/contact.h"
#include "features/web_reports/providers/ledger_report_provider.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class OptionalDateBox;
class QLabel;
class QPushButton;
class QStackedWidget;

// Picks a date range; Apply closes it only when both dates are set.
class DateRangePickerDialog : public QDialog
{
    Q_OBJECT
public:
    DateRangePickerDialog(std::optional<QDate> start, std::optional<QDate> end, QWidget* parent = nullptr);

    std::optional<QDate> startDate() const { return start_; }
    std::optional<QDate> endDate() const { return end_; }
    void setStartDate(std::optional<QDate> date);
    void setEndDate(std::optional<QDate> date);
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    OptionalDateBox* fromBox() const { return from_; }
    OptionalDateBox* toBox() const { return to_; }

private:
    std::optional<QDate> start_;
    std::optional<QDate> end_;
    OptionalDateBox* from_ = nullptr;
    OptionalDateBox* to_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

class LedgerScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    LedgerScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent = nullptr);
    ~LedgerScreenDesktop() override;

    LedgerReportParams key() const { return {contact_.id, start_, end_}; }
    void setRange(std::optional<QDate> start, std::optional<QDate> end);
    void clearDateFilter() { setRange(std::nullopt, std::nullopt); }
    void refresh();

    // "loading", "error" or "data".
    QString stateName() const;
    QString errorText() const;
    QString openingText() const;
    QString balanceDueText() const;
    QPushButton* filterButton() const { return filter_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* refreshButton() const { return refresh_; }
    // The movements, in the order the server gives until a header is clicked.
    LocalListTable<LedgerEntry>* table() const { return table_; }
    // When the ledger shown is the offline read cache's copy: when it was saved.
    QLabel* offlineNote() const { return offlineNote_; }
    // The dialog of the filter button while it is open.
    DateRangePickerDialog* pickerDialog() const { return picker_; }

    // The grid's texts of one entry: date, particulars, debit, credit, balance.
    static QStringList cellsOf(const LedgerEntry& entry, const QLocale& locale);
    static QString moneyText(double amount, const QLocale& locale);

Q_SIGNALS:
    void stateChanged();

private:
    void watch();
    void showState(const LedgerReportNotifier& notifier);
    void openPicker();
    void retranslate();

    ProviderContainer& container_;
    Contact contact_;
    std::optional<QDate> start_;
    std::optional<QDate> end_;
    QString state_ = QStringLiteral("loading");
    ProviderSubscription subscription_;

    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* filter_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* ringPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* dataPage_ = nullptr;
    QLabel* openingCaption_ = nullptr;
    QLabel* opening_ = nullptr;
    QLabel* dueCaption_ = nullptr;
    QLabel* due_ = nullptr;
    QLabel* offlineNote_ = nullptr;
    LocalListTable<LedgerEntry>* table_ = nullptr;
    QLocale locale_; // the language's own numbers and dates, of the ledger on show
    DateRangePickerDialog* picker_ = nullptr;
};
