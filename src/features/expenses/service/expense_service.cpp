/*
 * Sends expense reads and writes to "/expense" and turns the answers into models, and the failures
 * into exceptions that tell the caller what to do next. An unusable status or body is mostly
 * thrown as an ApiError inside the try block, so it meets the same handler as a transport failure.
 * For writes that handler separates a refusal on the merits, a call the server did not judge, and
 * other errors; ExpenseRepository relies on this split when it decides whether to queue. Reads
 * have nothing to queue and skip the split. No state is kept here between calls.
 */
#include "features/expenses/service/expense_service.h"
#include "generated/failure_text.h"

#include "core/entity/unjudged_call_error.h"
#include "core/http/service_answers.h"
#include "core/sync/write_fallback.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>

using namespace service_answers;

namespace {

// What the server said about a refused create: its "message", else its
// "errors"; without a map body the transport failure's own text.
QString refusalText(const ApiError& e, const QString& unknown)
{
    // An object body decides the text alone: the exception's own words are not used even when both
    // keys are absent or null, and `unknown` is returned. So {"message": null, "errors": {...}}
    // gives the text of "errors", and {} gives `unknown`.
    const std::optional<ApiResponse>& answer = e.response();
    if (answer && answer->data.isObject()) {
        const QJsonObject body = answer->data.toObject();
        const QJsonValue message = body.value(QStringLiteral("message"));
        if (!message.isUndefined() && !message.isNull())
            return jsonValueText(message);
        const QJsonValue errors = body.value(QStringLiteral("errors"));
        if (!errors.isUndefined() && !errors.isNull())
            return jsonValueText(errors);
        return unknown;
    }
    const QString own = QString::fromUtf8(e.what());
    return own.isEmpty() ? unknown : own;
}

// Statuses that count as a verdict on the expense itself, so a repeat would not help. An empty
// status, when there was no answer, is false. Others, such as 404 or 500, are left to the caller's
// further checks.
bool isRefusal(const std::optional<int>& status)
{
    return status && (*status == 400 || *status == 403 || *status == 409 || *status == 422);
}

// The body's "message" when it has one, else the failure's own words, else `fallback`.
QString messageOr(const ApiError& e, const QString& fallback)
{
    // Unlike refusalText, this does not look at "errors", and an answer without a message still
    // falls back to the exception's own words before `fallback`.
    if (const std::optional<QString> m = answerMessage(e))
        return *m;
    const QString own = QString::fromUtf8(e.what());
    return own.isEmpty() ? fallback : own;
}

// A write the server did not judge may be kept and queued: its message as an
// UnjudgedCallError, saying whether the request may have reached the server.
void throwUnjudged(const ApiError& e, const QString& message)
{
    // Returns normally when the failure is not one to queue, so callers need their own throw after
    // this call. The second argument travels with the error because a request that may have
    // arrived must be looked up before it is posted again.
    if (shouldQueueAfterFailure(e))
        throw UnjudgedCallError(message, server_first::mayHaveReachedServer(e));
}

} // namespace

QCoro::Task<Expense> ExpenseService::createExpense(QJsonObject& payload)
{
    // Only a missing key is filled in; a "payment" already present, even a null one, stays as it
    // is.
    if (!payload.contains(QStringLiteral("payment")))
        payload.insert(QStringLiteral("payment"), QJsonArray());
    try {
        logger().info(QStringLiteral("[ExpenseService] Creating Expense with data: ") + compactJson(payload));
        // `payload` is a reference to the caller's map. It is last read here, before the request
        // can suspend the coroutine; the code after the await works from `r`.
        const QJsonObject body = payload;
        const ApiResponse r = co_await dio().post(QStringLiteral("/expense"), ApiBody::json(body));
        logger().info(QStringLiteral("[ExpenseService] Create Expense Response Status: %1").arg(r.statusCode));
        logger().info(QStringLiteral("[ExpenseService] Create Expense Response Data: ") + bodyText(r));
        // A missing key reads as undefined and an explicit null as null, so both are tested: {}
        // and {"data": null} each count as having no data.
        const bool hasData = r.data.isObject() && !r.data.toObject().value(QStringLiteral("data")).isUndefined()
                             && !r.data.toObject().value(QStringLiteral("data")).isNull();
        if ((r.statusCode != 200 && r.statusCode != 201) || !hasData) {
            logger().info(
                QStringLiteral("[ExpenseService] Create Expense Error: Invalid status or missing data. Status: %1")
                    .arg(r.statusCode));
            // The server's own message is preferred. Without one, a 202 for example gives "Failed
            // to create expense (Status: 202)".
            std::optional<QString> message;
            if (r.data.isObject() && r.data.toObject().contains(QStringLiteral("message")))
                message = jsonValueText(r.data.toObject().value(QStringLiteral("message")));
            // Caught by the ApiError handler just below, so a bad answer is logged and classified
            // like a failed request.
            throw ApiError::badResponse(
                r, message.value_or(QStringLiteral("Failed to create expense (Status: %1)").arg(r.statusCode)));
        }
        co_return Expense::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        const std::optional<ApiResponse>& answer = e.response();
        logger().info(QStringLiteral("[ExpenseService] Create Expense Error [%1]: %2 - %3")
                          .arg(ApiError::kindName(e.kind()), answer ? QString::number(answer->statusCode) : QString(),
                               answer ? bodyText(*answer) : QString()));
        const QString message = QStringLiteral("Failed to create expense: ")
                                + refusalText(e, QStringLiteral("Unknown error creating expense"));
        // The order matters: a refusal must leave before throwUnjudged, since a queued copy would
        // only be refused again. A 422 with the message "Invalid date" becomes an
        // ExpenseRefusedException reading "Failed to create expense: Invalid date" with status
        // 422. What neither check claims ends as a plain AppException.
        const std::optional<int> status = e.statusCode();
        if (isRefusal(status))
            throw ExpenseRefusedException(message, *status);
        throwUnjudged(e, message);
        throw AppException(message);
    } catch (const std::exception& e) {
        // Takes what is not an ApiError, such as an exception from reading the returned expense.
        // The exceptions thrown in the handler above do not pass through here, because a handler
        // does not catch what its sibling throws; they reach the caller with their types intact.
        logger().info(QStringLiteral("[ExpenseService] Create Expense Error General: ") + service_answers::errorText(e) + QStringLiteral("\n")
                      + stackTraceOf(e));
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_createUnexpected(service_answers::errorText(e)); });
    }
}

QCoro::Task<Expense> ExpenseService::updateExpense(qint64 id, QJsonObject& payload)
{
    if (!payload.contains(QStringLiteral("payment")))
        payload.insert(QStringLiteral("payment"), QJsonArray());
    try {
        logger().info(QStringLiteral("[ExpenseService] Updating expense %1 with data: ").arg(id) + compactJson(payload));
        const QJsonObject body = payload;
        const ApiResponse r = co_await dio().put(QStringLiteral("/expense/%1").arg(id), ApiBody::json(body));
        logger().info(QStringLiteral("[ExpenseService] Update Expense Response Status: %1").arg(r.statusCode));
        // Stricter than a null test: "data" must be an object, because toObject() on another kind
        // of value would silently give an empty map to Expense::fromJson.
        const bool hasData = r.data.isObject() && r.data.toObject().value(QStringLiteral("data")).isObject();
        if (r.statusCode != 200 || !hasData) {
            logger().info(QStringLiteral("[ExpenseService] Update Expense Error: Invalid status or missing data. Status: %1")
                              .arg(r.statusCode));
            std::optional<QString> message;
            if (r.data.isObject() && r.data.toObject().contains(QStringLiteral("message")))
                message = jsonValueText(r.data.toObject().value(QStringLiteral("message")));
            throw ApiError::badResponse(
                r, message.value_or(QStringLiteral("Failed to update expense (Status: %1)").arg(r.statusCode)));
        }
        co_return Expense::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
    } catch (const ApiError& e) {
        const std::optional<ApiResponse>& answer = e.response();
        logger().info(QStringLiteral("[ExpenseService] Update Expense Error [%1]: %2 - %3")
                          .arg(ApiError::kindName(e.kind()), answer ? QString::number(answer->statusCode) : QString(),
                               answer ? bodyText(*answer) : QString()));
        const QString message = QStringLiteral("Failed to update expense: ")
                                + refusalText(e, QStringLiteral("Unknown error updating expense"));
        const std::optional<int> status = e.statusCode();
        // 404 is not among the refusal statuses, so it needs its own test, ahead of throwUnjudged,
        // for the caller to learn that the expense is gone. An empty status compares unequal to
        // 404 and moves on.
        if (status == 404)
            throw NotFoundException(message);
        if (isRefusal(status))
            throw ExpenseRefusedException(message, *status);
        throwUnjudged(e, message);
        throw AppException(message);
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[ExpenseService] Update Expense Error General: ") + service_answers::errorText(e) + QStringLiteral("\n")
                      + stackTraceOf(e));
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_updateUnexpected(service_answers::errorText(e)); });
    }
}

QCoro::Task<ExpensePage> ExpenseService::getExpenses(int page, int perPage, QString searchTerm)
{
    ApiQuery query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(perPage)}};
    if (!searchTerm.isEmpty())
        query.append({QStringLiteral("search"), searchTerm});
    try {
        logger().info(QStringLiteral("[ExpenseService] Query Params: page=%1, per_page=%2, search=%3")
                          .arg(page)
                          .arg(perPage)
                          .arg(searchTerm));
        const ApiResponse r = co_await dio().get(QStringLiteral("/expense"), query);
        logger().info(QStringLiteral("[ExpenseService] GetExpenses Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !r.data.isObject())
            throw ApiError::badResponse(r, QStringLiteral("Failed to fetch expenses (Status: %1)").arg(r.statusCode));
        const QJsonObject body = r.data.toObject();
        if (!body.value(QStringLiteral("data")).isArray() || !body.value(QStringLiteral("meta")).isObject())
            throw l10n::failure([](const S& s) { return s.expenseScreens_failure_listFormat(); });
        ExpensePage result;
        result.meta = body.value(QStringLiteral("meta")).toObject();
        // One unreadable element fails the whole page: `result` is local, so the items already
        // appended are dropped and the caller never gets a partial list.
        try {
            for (const QJsonValue& v : body.value(QStringLiteral("data")).toArray()) {
                if (!v.isObject())
                    throw JsonReadError(QStringLiteral("data"), QStringLiteral("an element is not a map"));
                result.data.append(ExpenseListItem::fromJson(v.toObject()));
            }
        } catch (const JsonReadError& e) {
            logger().info(QStringLiteral("Error processing/parsing expense list data: ") + e.message());
            throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_processing(e.message()); });
        }
        co_return result;
    } catch (const ApiError& e) {
        // A read is not queued, so the status is not examined here; the failure carries only the
        // text found by messageOr.
        const QString detail = messageOr(e, QStringLiteral("Network error occurred"));
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_list(detail); });
    } catch (const std::exception& e) {
        const QString text = service_answers::errorText(e);
        // A failure whose text has this prefix is rethrown untouched, without a second log line or
        // another message wrapped around it.
        if (text.startsWith(QLatin1String("Exception: Error processing expense data")))
            throw;
        logger().info(QStringLiteral("[ExpenseService] GetExpenses Error General: ") + text);
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_listUnexpected(text); });
    }
}

QCoro::Task<Expense> ExpenseService::getExpenseDetails(qint64 id)
{
    try {
        logger().info(QStringLiteral("[ExpenseService] Fetching expense details for ID: %1").arg(id));
        const ApiResponse r = co_await dio().get(QStringLiteral("/expense/%1").arg(id));
        logger().info(QStringLiteral("[ExpenseService] GetExpenseDetails Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isObject())
            throw l10n::failure([](const S& s) { return s.expenseScreens_failure_detailsFormat(); });
        try {
            co_return Expense::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
        } catch (const JsonReadError& e) {
            logger().info(QStringLiteral("Error processing/parsing expense detail data: ") + e.message());
            // Thrown as DataFormatError so that the matching handler below picks it up and passes
            // its message on unchanged; as another type it could be wrapped by the general
            // handler.
            throw l10n::failure<DataFormatError>([&](const S& s) { return s.expenses_failure_detailUnreadable(e.message()); });
        }
    } catch (const ApiError& e) {
        const QString message =
            QStringLiteral("Failed to load expense details: ") + messageOr(e, QStringLiteral("Failed to load expense details"));
        // Kept apart from other failures so that the caller can tell a missing expense from a
        // failed request.
        if (e.statusCode() == 404)
            throw NotFoundException(message);
        throw AppException(message);
    } catch (const DataFormatError& e) {
        throw AppException(e.message());
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[ExpenseService] GetExpenseDetails Error General: ") + service_answers::errorText(e));
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_detailsUnexpected(service_answers::errorText(e)); });
    }
}

QCoro::Task<void> ExpenseService::deleteExpense(qint64 id)
{
    try {
        logger().info(QStringLiteral("[ExpenseService] Deleting expense %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/expense/%1").arg(id));
        logger().info(QStringLiteral("[ExpenseService] Delete Expense Response Status: %1").arg(r.statusCode));
        // Success rests on the status alone; the body is not read, so an empty 204 is enough.
        if (r.statusCode != 200 && r.statusCode != 204)
            throw ApiError::badResponse(r, QStringLiteral("Failed to delete expense (Status: %1)").arg(r.statusCode));
        logger().info(QStringLiteral("[ExpenseService] Expense %1 deleted successfully.").arg(id));
    } catch (const ApiError& e) {
        const QString message = QStringLiteral("Failed to delete expense: ") + messageOr(e, QStringLiteral("Failed to delete expense"));
        if (e.statusCode() == 404)
            throw NotFoundException(message);
        // Dereferencing the status is valid here because isRefusal is true only when there is a
        // value.
        if (isRefusal(e.statusCode()))
            throw ExpenseRefusedException(message, *e.statusCode());
        throwUnjudged(e, message);
        throw AppException(message);
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[ExpenseService] Delete Expense Error General: ") + service_answers::errorText(e));
        throw l10n::failure([&](const S& s) { return s.expenseScreens_failure_deleteUnexpected(service_answers::errorText(e)); });
    }
}

// A namespace-level const is private to its source file by default; the extern declaration in the
// included header is what lets other files link to this provider.
const Provider<ExpenseService> expenseServiceProvider{QStringLiteral("expenseService"),
                                                      &createService<ExpenseService>};
