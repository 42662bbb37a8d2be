#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/expenses/database/expense_category_dao.h"
#include "features/expenses/database/expense_dao.h"
#include "features/expenses/models/expense_category.h"
#include "features/expenses/repositories/expense_category_repository.h"
#include "features/expenses/repositories/expense_repository.h"

#include <QList>

inline const MemberProvider<ExpenseDao> expenseDaoProvider = databaseMemberProvider<ExpenseDao>(QStringLiteral("expenseDao"));
inline const MemberProvider<ExpenseCategoryDao> expenseCategoryDaoProvider =
    databaseMemberProvider<ExpenseCategoryDao>(QStringLiteral("expenseCategoryDao"));

// Both read the connection at the time of each call.
extern const Provider<ExpenseRepository> expenseRepositoryProvider;
extern const Provider<ExpenseCategoryRepository> expensecategoryRepositoryProvider;

// The category tree as one list for drop-downs (names prefixed "-- " per
// level); dropped when nobody watches it.
extern const Provider<FetchNotifier<QList<ExpenseCategory>>> flatExpenseCategoriesProvider;
