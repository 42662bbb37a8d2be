/*
 * Talks to the server's stock transfer endpoints and turns HTTP outcomes into the exceptions the
 * repository and the sync handler act on. Details, create and update pass a shared set of texts to
 * the base class, which does the request; listing and deleting are written out here because
 * callers depend on how they fail. A list without any answer lets the repository fall back to
 * stored rows, and a 404 on delete lets the sync treat the deletion as done.
 */
#include "features/stock_transfers/service/stock_transfer_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

using namespace service_answers;

using stock_answers::bodyOf;

namespace {

// Built on the first call and kept until the program ends, so the reference stays valid for tasks
// that are still running after the method that started them has returned.
const StockMovementService::Texts& transferTexts()
{
    static const StockMovementService::Texts texts{
        .path = QStringLiteral("/stock-transfers"),
        .record = QStringLiteral("Stock transfer"),
        .detailsFailed = QStringLiteral("Failed to load transfer details"),
        .createFailed = QStringLiteral("Failed to create stock transfer"),
        .updateFailed = QStringLiteral("Failed to update stock transfer"),
        .createLog = QStringLiteral("[StockTransferService] Creating stock transfer with data: "),
        .updateLog = QStringLiteral("[StockTransferService] Updating stock transfer %1 with data: "),
        .updateAccepts201 = true,
    };
    return texts;
}

} // namespace

QCoro::Task<QJsonObject> StockTransferService::getStockTransfers(int page, int perPage, QString searchTerm)
{
    try {
        ApiQuery query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("per_page"), QString::number(perPage)}};
        // The term is trimmed for the test and for the request: " abc " is sent as "abc", and a
        // term of blanks sends no parameter.
        if (!searchTerm.trimmed().isEmpty())
            query.append({QStringLiteral("search_term"), searchTerm.trimmed()});
        const ApiResponse r = co_await dio().get(QStringLiteral("/stock-transfers"), query);
        const QJsonObject body = bodyOf(r);
        // A 200 whose "data" is not an array is a failure too, so callers can read "data" as the
        // list.
        if (r.statusCode != 200 || !body.value(QStringLiteral("data")).isArray())
            throw handleError(r, QStringLiteral("Invalid response format for paginated data."));
        co_return body;
    } catch (const ApiError& e) {
        // Without a response nothing was heard from the server, and only then is the unreachable
        // type thrown. An error status such as 500 has a response and takes the second throw,
        // which the repository does not replace with local rows.
        if (!e.response())
            throw StockTransfersUnreachable(handleDioError(e, QStringLiteral("Failed to load stock transfers")).message());
        throw handleDioError(e, QStringLiteral("Failed to load stock transfers"));
    }
}

QCoro::Task<QJsonObject> StockTransferService::getTransferDetails(qint64 id)
{
    // Returns the base class's task directly; this function is not a coroutine itself, and the
    // caller awaits that task.
    return detailsOf(transferTexts(), id);
}

QCoro::Task<QJsonObject> StockTransferService::createStockTransfer(QJsonObject data)
{
    return createAt(transferTexts(), std::move(data));
}

QCoro::Task<QJsonObject> StockTransferService::updateStockTransfer(qint64 id, QJsonObject data)
{
    return updateAt(transferTexts(), id, std::move(data));
}

QCoro::Task<void> StockTransferService::deleteStockTransfer(qint64 id)
{
    try {
        logger().info(QStringLiteral("[StockTransferService] Deleting stock transfer %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/stock-transfers/%1").arg(id));
        if (r.statusCode != 200 && r.statusCode != 204)
            throw handleError(r, stock_answers::messageOr(r, QStringLiteral("Failed to delete stock transfer.")));
    } catch (const ApiError& e) {
        // Kept apart from other failures because the sync handler catches this type and goes on to
        // remove the local row.
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Stock transfer with ID %1 not found for deletion.").arg(id));
        throw handleDioFailure(e, QStringLiteral("Failed to delete stock transfer"));
    }
}

const Provider<StockTransferService> stockTransferServiceProvider{QStringLiteral("stockTransferService"),
                                                                  &createService<StockTransferService>};
