#include "features/expenses/service/expense_category_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryService::getExpenseCategories()
{
    try {
        const ApiQuery query{{QStringLiteral("include_subcategories"), QStringLiteral("true")},
                             {QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/expense-categories"), query);
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
            throw AppException(QStringLiteral("Invalid expense categories list response."));
        QList<ExpenseCategory> list;
        for (const QJsonValue& v : r.data.toObject().value(QStringLiteral("data")).toArray()) {
            if (!v.isObject())
                throw AppException(QStringLiteral("Invalid expense categories list response."));
            list.append(ExpenseCategory::fromJson(v.toObject()));
        }
        co_return list;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryService] Error fetching categories: ")
                       + service_answers::errorText(e));
        throw;
    }
}
