#include "features/expenses/service/expense_category_service.h"

#include "core/http/service_answers.h"
#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>

using namespace service_answers;

namespace {

const QString kPath = QStringLiteral("/expense-categories");

QList<ExpenseCategory> categoriesOf(const QJsonArray& array, const QString& invalid)
{
    QList<ExpenseCategory> list;
    for (const QJsonValue& v : array) {
        if (!v.isObject())
            throw AppException(invalid);
        list.append(ExpenseCategory::fromJson(v.toObject()));
    }
    return list;
}

ExpenseCategory recordOf(const ApiResponse& r)
{
    if (!wellFormedObject(r))
        throw AppException(QStringLiteral("Invalid expense category response."));
    return ExpenseCategory::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
}

// A refusal on the merits carries the server's words: the user sees why.
[[noreturn]] void rethrowWrite(const std::exception& e, const QString& what)
{
    logger().error(QStringLiteral("[ExpenseCategoryService] Error %1 category: ").arg(what) + errorText(e));
    if (const auto* api = dynamic_cast<const ApiError*>(&e)) {
        const std::optional<int> status = api->statusCode();
        if (status && (*status == 400 || *status == 403 || *status == 409 || *status == 422)) {
            QString words = answerMessage(*api).value_or(QString());
            const std::optional<ApiResponse>& answer = api->response();
            if (words.isEmpty() && answer && answer->data.isObject())
                words = jsonValueText(answer->data.toObject().value(QStringLiteral("errors")));
            throw ExpenseCategoryRefusedException(words.isEmpty() ? QString::fromUtf8(api->what()) : words);
        }
        if (status == 404)
            throw NotFoundException(answerMessage(*api).value_or(QStringLiteral("Category not found.")));
    }
    throw;
}

} // namespace

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryService::getExpenseCategories()
{
    try {
        // Every page the server names; a list that does not come whole fails,
        // so that no part of it replaces the stored tree.
        QList<ExpenseCategory> all;
        PagedDownload walk(QStringLiteral("the expense categories"), {kListPageSize, kMaxListPages});
        for (int page = 1; !walk.finished(); ++page) {
            ApiQuery query{{QStringLiteral("include_subcategories"), QStringLiteral("true")},
                           {QStringLiteral("per_page"), QString::number(kListPageSize)}};
            if (page > 1)
                query.append({QStringLiteral("page"), QString::number(page)});
            const ApiResponse r = co_await dio().get(kPath, query);
            const QString invalid = QStringLiteral("Invalid expense categories list response.");
            if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray())
                throw AppException(invalid);
            const QJsonObject body = r.data.toObject();
            const QJsonArray data = body.value(QStringLiteral("data")).toArray();
            const QList<ExpenseCategory> listed = categoriesOf(data, invalid);
            for (qsizetype i : walk.take(page, PagedDownload::keysOf(data), PagedDownload::metaOf(body)))
                all.append(listed.at(i));
        }
        if (!walk.complete())
            throw AppException(walk.reason());
        co_return all;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryService] Error fetching categories: ") + errorText(e));
        throw;
    }
}

QCoro::Task<QList<ExpenseCategory>> ExpenseCategoryService::getSubCategories(qint64 parentId)
{
    try {
        logger().info(QStringLiteral("[ExpenseCategoryService] Fetching sub-categories for parent ID: %1").arg(parentId));
        const ApiResponse r = co_await dio().get(kPath + QStringLiteral("/sub-categories/%1").arg(parentId));
        const QString invalid = QStringLiteral("Invalid sub-categories list response.");
        if (r.statusCode != 200)
            throw AppException(invalid);
        if (r.data.isArray())
            co_return categoriesOf(r.data.toArray(), invalid);
        if (r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isArray())
            co_return categoriesOf(r.data.toObject().value(QStringLiteral("data")).toArray(), invalid);
        throw AppException(invalid);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ExpenseCategoryService] Error fetching sub-categories: ") + errorText(e));
        throw;
    }
}

QCoro::Task<ExpenseCategory> ExpenseCategoryService::createExpenseCategory(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[ExpenseCategoryService] Creating category with data: ") + compactJson(data));
        const ApiResponse r = co_await dio().post(kPath, ApiBody::json(data));
        co_return recordOf(r);
    } catch (const std::exception& e) {
        rethrowWrite(e, QStringLiteral("creating"));
    }
}

QCoro::Task<ExpenseCategory> ExpenseCategoryService::updateExpenseCategory(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[ExpenseCategoryService] Updating category ID %1 with data: ").arg(id) + compactJson(data));
        const ApiResponse r = co_await dio().put(kPath + QStringLiteral("/%1").arg(id), ApiBody::json(data));
        co_return recordOf(r);
    } catch (const std::exception& e) {
        rethrowWrite(e, QStringLiteral("updating"));
    }
}

QCoro::Task<void> ExpenseCategoryService::deleteExpenseCategory(qint64 id)
{
    try {
        logger().info(QStringLiteral("[ExpenseCategoryService] Deleting category ID: %1").arg(id));
        co_await dio().del(kPath + QStringLiteral("/%1").arg(id));
    } catch (const std::exception& e) {
        rethrowWrite(e, QStringLiteral("deleting"));
    }
}

const Provider<ExpenseCategoryService> expenseCategoryServiceProvider{
    QStringLiteral("expenseCategoryService"), &createService<ExpenseCategoryService>};
