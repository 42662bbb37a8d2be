#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/database/expense_dao.h"
#include "features/expenses/models/expense_category.h"
#include "features/expenses/repositories/expense_category_repository.h"
#include "features/expenses/repositories/expense_repository.h"

#include <QList>

extern const MemberProvider<ExpenseDao> expenseDaoProvider;
extern const MemberProvider<ExpenseCategoryDao> expenseCategoryDaoProvider;

// Both read the connection at the time of each call.
extern const Provider<ExpenseRepository> expenseRepositoryProvider;
extern const Provider<ExpenseCategoryRepository> expensecategoryRepositoryProvider;

// The category tree as one list for drop-downs (names prefixed "-- " per
// level); dropped when nobody watches it.
extern const Provider<FetchNotifier<QList<ExpenseCategory>>> flatExpenseCategoriesProvider;
// The tree of the category screen (downloaded first when connected).
extern const Provider<FetchNotifier<QList<ExpenseCategory>>> expenseCategoriesTreeProvider;
// The roots, for the parent choice of the category form.
extern const Provider<FetchNotifier<QList<ExpenseCategory>>> parentExpenseCategoriesProvider;
// The direct sub-categories of a category (model id).
extern const ProviderFamily<FetchNotifier<QList<ExpenseCategory>>, qint64> subCategoriesProvider;
// One expense by id (server id or negated local id), for the expense form.
extern const ProviderFamily<FetchNotifier<Expense>, qint64> expenseDetailsProvider;
