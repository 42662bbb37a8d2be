#pragma once

#include "core/providers/provider_container.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>

#include <optional>

class CustomTextFormBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Adds an expense category, or edits one, optionally as the sub-category of
// a parent. Accepted after a save (also one only queued); a failed save shows
// its reason and keeps what was entered. An edited category keeps the parent
// it has, also one that is not a root.
class ExpenseCategoryFormScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    ExpenseCategoryFormScreenDesktop(ProviderContainer& container, std::optional<ExpenseCategory> category,
                                     QWidget* parent = nullptr);

    // "name", "code" (trimmed, empty kept) and "parent_id" (null unless a parent is chosen);
    // none when the name fails its check (the message is shown).
    std::optional<QJsonObject> requestMap();
    QCoro::Task<void> submitForm();

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* codeBox() const { return code_; }
    QCheckBox* subCategoryCheck() const { return asSub_; }
    QComboBox* parentBox() const { return parentBox_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* saveButton() const { return save_; }
    bool parentsLoaded() const { return parentsLoaded_; }

private:
    void retranslate();
    void renderParents();
    QCoro::Task<void> keepOwnParent(qint64 parentId);

    ProviderContainer& container_;
    std::optional<ExpenseCategory> category_;
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* code_ = nullptr;
    QCheckBox* asSub_ = nullptr;
    QLabel* parentLabel_ = nullptr;
    QComboBox* parentBox_ = nullptr;
    QLabel* parentState_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    bool submitting_ = false;
    bool parentsLoaded_ = false;
    std::optional<ExpenseCategory> ownParent_; // the edited category's parent when it is not a root
    std::optional<qint64> parentNow_;          // the id the edited category's parent has now
};
