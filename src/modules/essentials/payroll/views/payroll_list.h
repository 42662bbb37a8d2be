#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/payroll/payroll_records.h"

#include <QWidget>

class FeatureRegistry;
class QCheckBox;
class QStackedWidget;

extern template class OnlineListScreen<PayrollGroup>;
extern template class OnlineListScreen<Payroll>;

// The payrolls one server page at a time: by group (the default) or one
// row per employee's payroll. "View" opens the details, online or not;
// "Create Payroll Group" opens the form for "Admin" or
// essentials.create_payroll while the server can be reached.
OnlineList<PayrollGroup> payrollGroupList(ProviderContainer& container);
OnlineList<Payroll> individualPayrollList(ProviderContainer& container);

// Pane "ess_payrolls": the two lists behind the view switch. Each new visit
// starts in the group view; switching reads the other view afresh.
class PayrollListScreen : public QWidget
{
public:
    explicit PayrollListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    bool individual() const { return individual_; }
    void setIndividual(bool on);
    OnlineListScreen<PayrollGroup>* groupList() const { return groups_; }
    OnlineListScreen<Payroll>* individualList() const { return payrolls_; }
    // The switch on the page on show.
    QCheckBox* viewSwitch() const;

private:
    QCheckBox* makeSwitch(QWidget* list);
    void render();

    ProviderContainer& container_;
    QStackedWidget* stack_ = nullptr;
    OnlineListScreen<PayrollGroup>* groups_ = nullptr;
    OnlineListScreen<Payroll>* payrolls_ = nullptr;
    QCheckBox* groupSwitch_ = nullptr;
    QCheckBox* individualSwitch_ = nullptr;
    bool individual_ = false;
};

class PayrollFormScreen;
// When `form` closes with a group saved, or perhaps saved (no answer came),
// `list` reads the payrolls again and says which it was.
void followPayrollForm(PayrollFormScreen* form, QWidget* list, std::function<void()> reload);

// Pushes the details of a group or of one payroll over the current page.
// `changed` runs when payments were recorded there.
void openPayrollGroupDetails(ProviderContainer& container, int groupId, std::function<void()> changed = {});
void openPayrollDetails(ProviderContainer& container, int payrollId);

void registerPayroll(FeatureRegistry& features);
