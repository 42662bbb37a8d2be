#pragma once

#include "core/providers/provider_container.h"
#include "modules/crm/follow_ups/follow_up_providers.h"

#include <QDialog>

class CustomDatePicker;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class SuggestBox;

// Edits a working copy of the follow-up filter: assigned user, contact
// (auto-suggest over the local customers), the server's statuses and types,
// and a date range. Apply hands the copy back (refused while the end date is
// before the start date); Cancel returns nothing; Clear All resets the copy
// and keeps the dialog open.
class FollowUpFilterDialog : public QDialog
{
    Q_OBJECT
public:
    FollowUpFilterDialog(ProviderContainer& container, FollowUpFilter filter, QWidget* parent = nullptr);

    const FollowUpFilter& workingFilter() const { return temp_; }
    QComboBox* userBox() const { return users_; }
    SuggestBox* contactBox() const { return contact_; }
    QComboBox* statusBox() const { return statuses_; }
    QComboBox* typeBox() const { return types_; }
    CustomDatePicker* startPicker() const { return start_; }
    CustomDatePicker* endPicker() const { return end_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* statusProblem() const { return statusProblem_; }
    QLabel* userProblem() const { return userProblem_; }
    QLabel* contactProblem() const { return contactProblem_; }

    // The end date before the start date: the warning, and nothing is returned.
    void applyNow();
    void clearAll();
    void setStartDate(std::optional<QDate> day);
    void setEndDate(std::optional<QDate> day);

Q_SIGNALS:
    void applied(const FollowUpFilter& filter);

private:
    void fillUsers();
    void fillContacts();
    void fillResources();
    void retranslate();
    void showContactName();

    ProviderContainer& container_;
    FollowUpFilter temp_;
    QList<Contact> contacts_;
    QLabel* title_ = nullptr;
    QLabel* userLabel_ = nullptr;
    QLabel* contactLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QStackedWidget* userStack_ = nullptr;
    QStackedWidget* contactStack_ = nullptr;
    QStackedWidget* statusStack_ = nullptr;
    QStackedWidget* typeStack_ = nullptr;
    QComboBox* users_ = nullptr;
    SuggestBox* contact_ = nullptr;
    QComboBox* statuses_ = nullptr;
    QComboBox* types_ = nullptr;
    QLabel* userProblem_ = nullptr;
    QLabel* contactProblem_ = nullptr;
    QLabel* statusProblem_ = nullptr;
    CustomDatePicker* start_ = nullptr;
    CustomDatePicker* end_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* clear_ = nullptr;
    bool filling_ = false;
    bool contactNamed_ = false;
};
