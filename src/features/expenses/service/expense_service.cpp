#include "features/expenses/service/expense_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>

using namespace service_answers;

namespace {

// What the server said about a refused create: its "message", else its
// "errors"; without a map body the transport failure's own text.
QString refusalText(const ApiError& e)
{
    const std::optional<ApiResponse>& answer = e.response();
    if (answer && answer->data.isObject()) {
        const QJsonObject body = answer->data.toObject();
        const QJsonValue message = body.value(QStringLiteral("message"));
        if (!message.isUndefined() && !message.isNull())
            return jsonValueText(message);
        const QJsonValue errors = body.value(QStringLiteral("errors"));
        if (!errors.isUndefined() && !errors.isNull())
            return jsonValueText(errors);
        return QStringLiteral("Unknown error creating expense");
    }
    const QString own = QString::fromUtf8(e.what());
    return own.isEmpty() ? QStringLiteral("Unknown error creating expense") : own;
}

} // namespace

QCoro::Task<Expense> ExpenseService::createExpense(QJsonObject& payload)
{
    if (!payload.contains(QStringLiteral("payment")))
        payload.insert(QStringLiteral("payment"), QJsonArray());
    try {
        logger().info(QStringLiteral("[ExpenseService] Creating Expense with data: ") + compactJson(payload));
        const QJsonObject body = payload;
        const ApiResponse r = co_await dio().post(QStringLiteral("/expense"), ApiBody::json(body));
        logger().info(QStringLiteral("[ExpenseService] Create Expense Response Status: %1").arg(r.statusCode));
        logger().info(QStringLiteral("[ExpenseService] Create Expense Response Data: ") + bodyText(r));
        const bool hasData = r.data.isObject() && !r.data.toObject().value(QStringLiteral("data")).isUndefined()
                             && !r.data.toObject().value(QStringLiteral("data")).isNull();
        if ((r.statusCode != 200 && r.statusCode != 201) || !hasData) {
            logger().info(
                QStringLiteral("[ExpenseService] Create Expense Error: Invalid status or missing data. Status: %1")
                    .arg(r.statusCode));
            std::optional<QString> message;
            if (r.data.isObject() && r.data.toObject().contains(QStringLiteral("message")))
                message = jsonValueText(r.data.toObject().value(QStringLiteral("message")));
            throw ApiError::badResponse(
                r, message.value_or(QStringLiteral("Failed to create expense (Status: %1)").arg(r.statusCode)));
        }
        co_return Expense::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        const std::optional<ApiResponse>& answer = e.response();
        logger().info(QStringLiteral("[ExpenseService] Create Expense Error [%1]: %2 - %3")
                          .arg(ApiError::kindName(e.kind()), answer ? QString::number(answer->statusCode) : QString(),
                               answer ? bodyText(*answer) : QString()));
        const QString message = QStringLiteral("Failed to create expense: ") + refusalText(e);
        const std::optional<int> status = e.statusCode();
        if (status && (*status == 400 || *status == 403 || *status == 409 || *status == 422))
            throw ExpenseRefusedException(message, *status);
        throw AppException(message);
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[ExpenseService] Create Expense Error General: ") + errorText(e) + QStringLiteral("\n")
                      + stackTraceOf(e));
        throw AppException(QStringLiteral("An unexpected error occurred creating expense: ") + errorText(e));
    }
}
