#pragma once

#include "core/providers/provider_container.h"
#include "features/contacts/models/contact.h"
#include "features/sells_workflow/models/sell_filter.h"

#include <QCoroTask>
#include <QDate>
#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class ProgressRing;

// Narrows the sells screen by location, payment status, customer and dates.
// Answers a new filter (Apply, keeping the input's search) or nothing.
//
// The chosen customer is kept by id: while the customer list loads, or when
// the customer is not among the hundred it holds, Apply still answers that
// customer; only the box's clear control or Clear Filters remove it.
class SellsFilterDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    SellsFilterDialogDesktop(ProviderContainer& container, SellFilter current, QWidget* parent = nullptr);
    ~SellsFilterDialogDesktop() override;

    // The filter Apply answers with the dialog's present values.
    SellFilter result() const;
    std::optional<SellFilter> answer() const { return answer_; }

    // Chooses a customer as picking its suggestion does.
    void chooseCustomer(const Contact& contact);
    void clearFilters();
    std::optional<QString> selectedContactId() const { return contactId_; }
    const QList<Contact>& customers() const { return customers_; }

    QComboBox* locationBox() const { return locationBox_; }
    QComboBox* paymentStatusBox() const { return statusBox_; }
    QLineEdit* customerBox() const { return customerBox_; }
    QDateEdit* fromDateBox() const { return fromBox_; }
    QDateEdit* toDateBox() const { return toBox_; }
    QLabel* locationError() const { return locationError_; }
    QLabel* customerError() const { return customerError_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* clearButton() const { return clear_; }

    // Opens the dialog over `parent` and waits for its answer.
    static QCoro::Task<std::optional<SellFilter>> ask(QWidget* parent, ProviderContainer& container, SellFilter current);

    // The label of a customer's suggestion and the text shown for it.
    static QString labelOf(const Contact& contact, const class S& s);
    static QString suggestionOf(const Contact& contact, const class S& s);

private:
    void fillLocations();
    void fillCustomers();
    void showSelectedCustomer();

    ProviderContainer& container_;
    SellFilter input_;
    std::optional<qint64> locationId_;
    std::optional<QString> paymentStatus_;
    std::optional<QString> contactId_;
    std::optional<Contact> contact_;
    std::optional<QDate> startDate_;
    std::optional<QDate> endDate_;
    std::optional<SellFilter> answer_;
    QList<Contact> customers_;

    QComboBox* locationBox_ = nullptr;
    ProgressRing* locationRing_ = nullptr;
    QLabel* locationError_ = nullptr;
    QComboBox* statusBox_ = nullptr;
    QLineEdit* customerBox_ = nullptr;
    QStringListModel* suggestions_ = nullptr;
    ProgressRing* customerRing_ = nullptr;
    QLabel* customerError_ = nullptr;
    QLabel* noMatch_ = nullptr;
    QDateEdit* fromBox_ = nullptr;
    QDateEdit* toBox_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* clear_ = nullptr;
};
