#include "features/units/service/unit_service.h"

#include "core/http/service_answers.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

namespace {

void logTransport(const QString& what, const ApiError& e)
{
    service_answers::logTransport(QStringLiteral("UnitService"), what, e);
}

} // namespace

using namespace service_answers;

QCoro::Task<QList<Unit>> UnitService::listUnits()
{
    try {
        const ApiResponse r = co_await dio().get(QStringLiteral("/unit"));
        logger().info(QStringLiteral("[UnitService] List Units Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray()) {
            logger().error(QStringLiteral("[UnitService] Error: Invalid list response format or status code. "
                                          "Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid unit list response format or error status."));
        }
        QList<Unit> units;
        try {
            units = dataList<Unit>(r);
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[UnitService] Error parsing unit list data: ") + errorText(e)
                           + QStringLiteral("\n") + stackTraceOf(e));
            throw AppException(QStringLiteral("Failed to parse unit data from API response."));
        }
        logger().info(QStringLiteral("[UnitService] Successfully parsed %1 units.").arg(units.size()));
        co_return units;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("List Units"), e);
        throw AppException(parseDioError(e, QStringLiteral("Failed to load units")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitService] List Units Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        if (isDataError(e)) {
            logger().error(QStringLiteral("Error processing/parsing unit list data: ") + errorText(e));
            throw AppException(QStringLiteral("Error processing unit list data from server."));
        }
        throw AppException(QStringLiteral("An unexpected error occurred fetching units: ") + errorText(e));
    }
}

QCoro::Task<Unit> UnitService::createUnit(QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[UnitService] Creating new unit with data: ")
                      + compactJson(data));
        const ApiResponse r = co_await dio().post(QStringLiteral("/unit"), ApiBody::json(data));
        logger().info(QStringLiteral("[UnitService] Create Unit Response Status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !wellFormedObject(r)) {
            logger().error(QStringLiteral("[UnitService] Error creating unit: Invalid response format or status "
                                          "code. Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid create unit response format or error status."));
        }
        const Unit created =
            dataRecordOr<Unit>(r, QStringLiteral("[UnitService] Error parsing created unit data: "),
                                  QStringLiteral("Failed to parse created unit data from API response."));
        if (!created.id)
            throw AppException(QStringLiteral("The server answered the unit create without an id."));
        logger().info(QStringLiteral("[UnitService] Successfully created unit ID: %1.").arg(*created.id));
        co_return created;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Create Unit"), e);
        throw AppException(parseDioError(e, QStringLiteral("Failed to create unit")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitService] Create Unit Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        if (isDataError(e)) {
            logger().error(QStringLiteral("Error processing/parsing created unit data: ") + errorText(e));
            throw AppException(QStringLiteral("Error processing created unit data received from server."));
        }
        throw AppException(QStringLiteral("An unexpected error occurred creating the unit: ") + errorText(e));
    }
}

QCoro::Task<Unit> UnitService::updateUnit(qint64 id, QJsonObject data)
{
    try {
        logger().info(QStringLiteral("[UnitService] Updating unit ID %1 with data: ").arg(id)
                      + compactJson(data));
        const ApiResponse r = co_await dio().put(QStringLiteral("/unit/%1").arg(id), ApiBody::json(data));
        logger().info(QStringLiteral("[UnitService] Update Unit Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !wellFormedObject(r)) {
            logger().error(QStringLiteral("[UnitService] Error updating unit ID %1: Invalid response format or "
                                          "status code. Status: %2, Data: %3")
                               .arg(id)
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid update unit response format or error status."));
        }
        const Unit updated =
            dataRecordOr<Unit>(r, QStringLiteral("[UnitService] Error parsing updated unit data: "),
                                  QStringLiteral("Failed to parse updated unit data from API response."));
        logger().info(QStringLiteral("[UnitService] Successfully updated unit ID: %1.").arg(id));
        co_return updated;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Update Unit"), e);
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Unit with ID %1 not found for update.").arg(id));
        throw AppException(parseDioError(e, QStringLiteral("Failed to update unit")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitService] Update Unit Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        if (isDataError(e)) {
            logger().error(QStringLiteral("Error processing/parsing updated unit data: ") + errorText(e));
            throw AppException(QStringLiteral("Error processing updated unit data received from server."));
        }
        throw AppException(QStringLiteral("An unexpected error occurred updating the unit: ") + errorText(e));
    }
}

QCoro::Task<void> UnitService::deleteUnit(qint64 id)
{
    try {
        logger().info(QStringLiteral("[UnitService] Deleting unit ID: %1").arg(id));
        const ApiResponse r = co_await dio().del(QStringLiteral("/unit/%1").arg(id));
        logger().info(QStringLiteral("[UnitService] Delete Unit Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 && r.statusCode != 204) {
            logger().error(QStringLiteral("[UnitService] Error deleting unit ID %1: Unexpected status code. "
                                          "Status: %2, Data: %3")
                               .arg(id)
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Unexpected status code during unit deletion."));
        }
        logger().info(QStringLiteral("[UnitService] Successfully deleted unit ID: %1.").arg(id));
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Delete Unit"), e);
        if (e.statusCode() == 404)
            throw NotFoundException(QStringLiteral("Unit with ID %1 not found for deletion.").arg(id));
        if (e.statusCode() == 409)
            throw AppException(
                answerMessage(e).value_or(QStringLiteral("Unit cannot be deleted, it might be in use.")));
        throw AppException(parseDioError(e, QStringLiteral("Failed to delete unit")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UnitService] Delete Unit Error General: ") + errorText(e)
                       + QStringLiteral("\n") + stackTraceOf(e));
        throw AppException(QStringLiteral("An unexpected error occurred deleting the unit: ") + errorText(e));
    }
}
