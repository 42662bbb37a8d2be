#include "features/customer_groups/service/customer_group_service.h"

#include "core/logging/logger.h"
#include "core/json/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

const QString kPath = QStringLiteral("/customer-groups");

QString bodyText(const ApiResponse& r) { return QString::fromUtf8(r.body); }

// A transport failure rewritten with this feature's message; kind and answer
// stay, so the queue still tells a lost connection from a refusal.
ApiError withMessage(const ApiError& e, const QString& message)
{
    return ApiError(e.kind(), e.request(), e.response(), message);
}

void logTransport(const QString& operation, const ApiError& e)
{
    logger().error(QStringLiteral("[CustomerGroupService] %1 Error: %2 - %3")
                       .arg(operation,
                            e.response() ? QString::number(e.response()->statusCode) : QStringLiteral("null"),
                            e.response() ? bodyText(*e.response()) : QStringLiteral("null")));
}

bool isFormatError(const std::exception& e) { return dynamic_cast<const JsonReadError*>(&e) != nullptr; }

QString errorTextOf(const std::exception& e)
{
    // A failure raised here reads as its message after "Exception: ".
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

} // namespace

QString CustomerGroupService::parseTransportError(const ApiError& error, const QString& fallback)
{
    if (error.response() && error.response()->data.isObject()) {
        const QJsonObject body = error.response()->data.toObject();
        const QJsonValue errors = body.value(QStringLiteral("errors"));
        if (errors.isObject()) {
            QStringList parts;
            for (const auto& [key, value] : serverErrorFields(*error.response())) {
                if (value.isArray()) {
                    QStringList items;
                    for (const QJsonValue& v : value.toArray())
                        items << jsonValueText(v);
                    parts << items.join(QStringLiteral(", "));
                } else {
                    parts << jsonValueText(value);
                }
            }
            return parts.join(QStringLiteral("; "));
        }
        const QJsonValue message = body.value(QStringLiteral("message"));
        if (message.isString())
            return message.toString();
    }
    return error.message().isEmpty() ? fallback : error.message();
}

QCoro::Task<QList<CustomerGroup>> CustomerGroupService::listCustomerGroups()
{
    logger().info(QStringLiteral("[CustomerGroupService] Fetching customer groups..."));
    try {
        const ApiQuery query{{QStringLiteral("per_page"), QStringLiteral("1000")}};
        const ApiResponse r = co_await dio().get(kPath, query);
        logger().info(QStringLiteral("[CustomerGroupService] List Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isArray()) {
            logger().error(QStringLiteral("[CustomerGroupService] Error: Invalid list response format or status. "
                                          "Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid customer group list response format or error status."));
        }
        QList<CustomerGroup> groups;
        for (const QJsonValue& v : r.data.toObject().value(QStringLiteral("data")).toArray()) {
            if (!v.isObject())
                jsonfields::fail(QStringLiteral("data"), QStringLiteral("a list of maps"), v);
            groups.append(CustomerGroup::fromJson(v.toObject()));
        }
        logger().info(QStringLiteral("[CustomerGroupService] Successfully parsed %1 customer groups.").arg(groups.size()));
        co_return groups;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("List"), e);
        throw withMessage(e, parseTransportError(e, QStringLiteral("Failed to load customer groups")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CustomerGroupService] List Error General: ") + QString::fromUtf8(e.what()));
        if (isFormatError(e))
            throw AppException(QStringLiteral("Error processing customer group list data from server."));
        throw AppException(QStringLiteral("An unexpected error occurred fetching customer groups: ") + errorTextOf(e));
    }
}

QCoro::Task<CustomerGroup> CustomerGroupService::createCustomerGroup(QJsonObject data)
{
    logger().info(QStringLiteral("[CustomerGroupService] Creating new customer group with data: ") + jsonfields::compactText(data));
    try {
        const ApiBody body = ApiBody::json(data);
        const ApiResponse r = co_await dio().post(kPath, body);
        logger().info(QStringLiteral("[CustomerGroupService] Create Response Status: %1").arg(r.statusCode));
        if ((r.statusCode != 200 && r.statusCode != 201) || !r.data.isObject() ||
            !r.data.toObject().value(QStringLiteral("data")).isObject()) {
            logger().error(QStringLiteral("[CustomerGroupService] Error creating: Invalid response. Status: %1, Data: %2")
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid create customer group response or error status."));
        }
        const CustomerGroup g = CustomerGroup::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
        logger().info(QStringLiteral("[CustomerGroupService] Successfully created customer group ID: %1.")
                          .arg(g.id ? QString::number(*g.id) : QStringLiteral("null")));
        co_return g;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Create"), e);
        throw withMessage(e, parseTransportError(e, QStringLiteral("Failed to create customer group")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CustomerGroupService] Create Error General: ") + QString::fromUtf8(e.what()));
        if (isFormatError(e))
            throw AppException(QStringLiteral("Error processing created customer group data from server."));
        throw AppException(QStringLiteral("An unexpected error occurred creating the customer group: ") + errorTextOf(e));
    }
}

QCoro::Task<CustomerGroup> CustomerGroupService::updateCustomerGroup(qint64 id, QJsonObject data)
{
    logger().info(QStringLiteral("[CustomerGroupService] Updating customer group ID %1 with data: %2").arg(id).arg(jsonfields::compactText(data)));
    try {
        const QString path = kPath + QLatin1Char('/') + QString::number(id);
        const ApiBody body = ApiBody::json(data);
        const ApiResponse r = co_await dio().put(path, body);
        logger().info(QStringLiteral("[CustomerGroupService] Update Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 || !r.data.isObject() || !r.data.toObject().value(QStringLiteral("data")).isObject()) {
            logger().error(QStringLiteral("[CustomerGroupService] Error updating ID %1: Invalid response. Status: %2, Data: %3")
                               .arg(id)
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Invalid update customer group response or error status."));
        }
        const CustomerGroup g = CustomerGroup::fromJson(r.data.toObject().value(QStringLiteral("data")).toObject());
        logger().info(QStringLiteral("[CustomerGroupService] Successfully updated customer group ID: %1.").arg(id));
        co_return g;
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Update"), e);
        if (e.statusCode() == 404)
            throw withMessage(e, QStringLiteral("Customer group with ID %1 not found for update.").arg(id));
        throw withMessage(e, parseTransportError(e, QStringLiteral("Failed to update customer group")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CustomerGroupService] Update Error General: ") + QString::fromUtf8(e.what()));
        if (isFormatError(e))
            throw AppException(QStringLiteral("Error processing updated customer group data from server."));
        throw AppException(QStringLiteral("An unexpected error occurred updating the customer group: ") + errorTextOf(e));
    }
}

QCoro::Task<void> CustomerGroupService::deleteCustomerGroup(qint64 id)
{
    logger().info(QStringLiteral("[CustomerGroupService] Deleting customer group ID: %1").arg(id));
    try {
        const QString path = kPath + QLatin1Char('/') + QString::number(id);
        const ApiResponse r = co_await dio().del(path);
        logger().info(QStringLiteral("[CustomerGroupService] Delete Response Status: %1").arg(r.statusCode));
        if (r.statusCode != 200 && r.statusCode != 204) {
            logger().error(QStringLiteral("[CustomerGroupService] Error deleting ID %1: Unexpected status. Status: %2, Data: %3")
                               .arg(id)
                               .arg(r.statusCode)
                               .arg(bodyText(r)));
            throw ApiError::badResponse(r, QStringLiteral("Unexpected status code during customer group deletion."));
        }
        logger().info(QStringLiteral("[CustomerGroupService] Successfully deleted customer group ID: %1.").arg(id));
    } catch (const ApiError& e) {
        logTransport(QStringLiteral("Delete"), e);
        if (e.statusCode() == 404)
            throw CustomerGroupNotFound(QStringLiteral("Customer group with ID %1 not found for deletion.").arg(id));
        if (e.statusCode() == 409) {
            const QJsonValue m = e.response()->data.toObject().value(QStringLiteral("message"));
            throw withMessage(e, m.isString() ? m.toString()
                                              : QStringLiteral("Customer group cannot be deleted, it might be in use."));
        }
        throw withMessage(e, parseTransportError(e, QStringLiteral("Failed to delete customer group")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CustomerGroupService] Delete Error General: ") + QString::fromUtf8(e.what()));
        throw AppException(QStringLiteral("An unexpected error occurred deleting the customer group: ") + errorTextOf(e));
    }
}

const Provider<CustomerGroupService> customerGroupServiceProvider{
    QStringLiteral("customerGroupService"), &createService<CustomerGroupService>};
