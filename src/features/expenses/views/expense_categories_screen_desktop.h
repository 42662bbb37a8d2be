#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/expenses/models/expense_category.h"

#include <QCoroTask>

class QPushButton;

// One row of the category list: a root, or a direct sub-category shown as
// "Root › Sub".
struct ExpenseCategoryRow {
    ExpenseCategory category;
    QString displayName;
};

// The rows of a tree: each root followed by its direct sub-categories.
QList<ExpenseCategoryRow> expenseCategoryRows(const QList<ExpenseCategory>& tree);

// "Manage Expense Categories": the category tree of the local table
// (downloaded first when connected) with add, edit, delete and refresh, as
// the user's rights allow ("expense.add", "expense.edit", "expense.delete").
class ExpenseCategoriesScreenDesktop : public ListShell<ExpenseCategoryRow>
{
    Q_OBJECT
public:
    explicit ExpenseCategoriesScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    // Opens the form (a category: edit it); the list reloads after a save.
    void showForm(std::optional<ExpenseCategory> category = std::nullopt);
    QCoro::Task<void> deleteCategory(ExpenseCategory category);
    void refreshList();
    bool allowed(const QString& permission) const;

protected:
    QString titleText() const override;

private:
    void retranslate();
    void render();

    ProviderContainer& container_;
    QPushButton* add_ = nullptr;
};
