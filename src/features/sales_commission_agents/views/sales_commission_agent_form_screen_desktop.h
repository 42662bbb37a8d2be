/*
 * Declares the dialog for one commission agent as a pair of parts: form_ stands for the agent and
 * its saving, and the boxes hold the typed texts until they are collected on submit. The base
 * class supplies the frame and calls back through the two overrides.
 */
#pragma once

#include "features/master_data/views/master_data_form_dialog.h"
#include "features/sales_commission_agents/providers/agent_form.h"

#include <optional>

// Adds or edits a sales commission agent: names, e-mail, contact number,
// address and commission percentage.
class SalesCommissionAgentFormScreenDesktop : public MasterDataFormDialog
{
    Q_OBJECT
public:
    // Without an agent the dialog adds a new one.
    SalesCommissionAgentFormScreenDesktop(ProviderContainer& container, std::optional<SalesCommissionAgent> agent,
                                          QWidget* parent = nullptr);

    // The accessors give out the dialog's own boxes, so a text set through them is what the next
    // submit sends.
    CustomTextFormBox* firstNameBox() const { return firstName_; }
    CustomTextFormBox* lastNameBox() const { return lastName_; }
    CustomTextFormBox* surnameBox() const { return surname_; }
    CustomTextFormBox* emailBox() const { return email_; }
    CustomTextFormBox* contactNoBox() const { return contactNo_; }
    CustomTextFormBox* addressBox() const { return address_; }
    CustomTextFormBox* percentBox() const { return percent_; }
    AgentForm& form() { return form_; }
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    // Needs all the boxes to exist, as it sets the texts of each.
    void retranslate();
    AgentFormValues values() const;

    // Initialised before the constructor's body runs, which reads the agent from it to fill the
    // boxes.
    AgentForm form_;
    // The boxes are null until the constructor's body creates them with addField(); this class
    // does not delete them itself.
    CustomTextFormBox* firstName_ = nullptr;
    CustomTextFormBox* lastName_ = nullptr;
    CustomTextFormBox* surname_ = nullptr;
    CustomTextFormBox* email_ = nullptr;
    CustomTextFormBox* contactNo_ = nullptr;
    CustomTextFormBox* address_ = nullptr;
    CustomTextFormBox* percent_ = nullptr;
};
