#pragma once

#include "core/providers/provider_container.h"
#include "features/customer_groups/models/customer_group.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>

#include <optional>

class CustomTextFormBox;
class QLabel;
class QPushButton;

// Adds or edits one customer group (name and percentage). Accepted after a
// save, also one that was only queued; a refusal stays on screen.
class CustomerGroupFormScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    CustomerGroupFormScreenDesktop(ProviderContainer& container, std::optional<CustomerGroup> group,
                                   QWidget* parent = nullptr);

    // The request map of a save; none when a field fails its check (the message is shown).
    std::optional<QJsonObject> requestMap();
    QCoro::Task<void> submitForm();
    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* amountBox() const { return amount_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* saveButton() const { return save_; }
    // The amount as the box first shows it: the shortest form, a whole amount with ".0".
    static QString amountText(double amount);

private:
    void retranslate();

    ProviderContainer& container_;
    std::optional<CustomerGroup> group_;
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* amount_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* title_ = nullptr;
};
