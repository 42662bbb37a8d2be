/*
 * Fetches the table list over HTTP and turns each kind of failure into one whose text a screen can
 * show. getTables() delegates to listTables(), which checks the answer, parses it element by
 * element and does the translating of errors; getTables() itself adds logging and passes
 * exceptions on.
 */
#include "features/tables/repositories/table_repository.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/http/api_failure_log.h"
#include "core/http/log_masking.h"

#include <QJsonArray>

namespace {
// Used for log lines alone: "all" is not sent to the server, where the parameter is left out
// instead.
QString keyText(std::optional<int> locationId)
{
    return locationId ? QString::number(*locationId) : QStringLiteral("all");
}

// An element that cannot be read: an unexpected failure, not a data-format one.
class TableParseFailure : public std::runtime_error
{
public:
    TableParseFailure() : std::runtime_error("Exception: Failed to parse table data from API response.") {}
};

QCoro::Task<QList<TableModel>> listTables(ApiClient& client, std::optional<int> locationId)
{
    logger().info(QStringLiteral("[TableService] Fetching tables (locationId: %1)...").arg(keyText(locationId)));
    ApiQuery query;
    if (locationId)
        query.append({QStringLiteral("location_id"), QString::number(*locationId)});
    try {
        const ApiResponse response = co_await client.get(QStringLiteral("/table"), query);
        logger().info(QStringLiteral("[TableService] List Tables Response Status: %1").arg(response.statusCode));
        // A body that is not an object, or has no "data", gives a value that is not an array, so
        // one test below covers every malformed answer.
        const QJsonValue data = response.data.isObject() ? response.data.toObject().value(QStringLiteral("data")) : QJsonValue();
        if (response.statusCode != 200 || !data.isArray()) {
            logger().error(QStringLiteral("[TableService] Error: Invalid list response format or status code. Status: %1, Data: %2")
                               .arg(response.statusCode)
                               .arg(log_masking::maskedText(response.body)));
            // Thrown inside the outer try on purpose of flow: the ApiError handler below catches
            // it, so a bad answer and a transport error end in the same message.
            throw ApiError::badResponse(response, QStringLiteral("Invalid table list response format or error status."));
        }
        QList<TableModel> tables;
        // One unreadable element fails the whole list; no partial list is returned.
        try {
            for (const QJsonValue& element : data.toArray()) {
                if (!element.isObject())
                    throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(element)));
                tables.append(TableModel::fromJson(element.toObject()));
            }
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[TableService] Error parsing table data: ") + QString::fromUtf8(e.what())
                           + QLatin1Char('\n') + stackTraceOf(e));
            // Replaces the reader's own exception, whose details are by now in the log. The
            // std::exception handler below receives it.
            throw TableParseFailure();
        }
        logger().info(QStringLiteral("[TableService] Successfully parsed %1 tables.").arg(tables.size()));
        co_return tables;
    } catch (const ApiError& failure) {
        logger().error(QStringLiteral("[TableService] Transport error listing tables ") + failureForLog(failure));
        const QString detail = BaseService::answerMessageOr(failure, QStringLiteral("Failed to load tables"));
        // The detail is the message from the server's answer, or "Failed to load tables" when
        // there is none.
        throw l10n::failure([&](const S& s) { return s.tables_failure_load(detail); });
    } catch (const std::exception& error) {
        logger().error(QStringLiteral("[TableService] List Tables Error General: ") + QString::fromUtf8(error.what())
                       + QLatin1Char('\n') + stackTraceOf(error));
        if (BaseService::isDataError(error)) {
            logger().error(QStringLiteral("Error processing/parsing table list data: ") + QString::fromUtf8(error.what()));
            throw l10n::failure([](const S& s) { return s.tables_failure_processing(); });
        }
        throw l10n::failure([&](const S& s) { return s.tables_failure_unexpected(QString::fromUtf8(error.what())); });
    }
}
} // namespace

QCoro::Task<QList<TableModel>> TableRepository::getTables(std::optional<int> locationId)
{
    logger().info(QStringLiteral("[TableRepository] Fetching tables (locationId: %1)...").arg(keyText(locationId)));
    try {
        const QList<TableModel> tables = co_await listTables(dio(), locationId);
        logger().info(QStringLiteral("[TableRepository] Fetched %1 tables from service.").arg(tables.size()));
        co_return tables;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[TableRepository] Error fetching tables: Exception: ") + QString::fromUtf8(e.what()));
        // A bare throw passes on the same exception object, so callers still see its original
        // type.
        throw;
    }
}
