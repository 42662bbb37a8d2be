/*
 * Fetches the direct sub-categories of one parent and turns the JSON list into ExpenseCategory
 * values, logging a failure before it is passed on with its type unchanged.
 */
#include "features/expenses/service/expense_category_service.h"

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryService::getSubCategories(qint64 parentId)
{
    try {
        logger().info(QStringLiteral("[ExpenseCategoryService] Fetching sub-categories for parent ID: %1").arg(parentId));
        const ApiResponse r = co_await dio().get(ExpenseCategoryEntity::names().path + QStringLiteral("/sub-categories/%1").arg(parentId));
        const QString invalid = QStringLiteral("Invalid sub-categories list response.");
        // Two body shapes end in the same variable: [{...}] is taken as it is, {"data": [{...}]}
        // is unwrapped. An object without "data" gives an undefined value, which fails the isArray
        // test below, while an empty list passes and returns no categories.
        QJsonValue list = r.data;
        if (r.data.isObject())
            list = r.data.toObject().value(QStringLiteral("data"));
        if (r.statusCode != 200 || !list.isArray())
            throw AppException(invalid);
        QList<ExpenseCategory> out;
        for (const QJsonValue& v : list.toArray()) {
            if (!v.isObject())
                throw AppException(invalid);
            out.append(ExpenseCategory::fromJson(v.toObject()));
        }
        co_return out;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryService] Error fetching sub-categories: ") + entity_kit::failureText(e));
        throw;
    }
}

const Provider<ExpenseCategoryService> expenseCategoryServiceProvider{QStringLiteral("expenseCategoryService"),
                                                                      &createService<ExpenseCategoryService>};
