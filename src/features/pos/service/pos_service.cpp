#include "features/pos/service/pos_service.h"

#include "core/logging/logger.h"
#include "core/sync/sync_errors.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool transientStatus(int status) { return status == 429 || status == 502 || status == 503 || status == 504; }

QString bodyText(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isString())
        return v.toString();
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    return v.toVariant().toString();
}

// The map a refusal may hide in: the first element of a list, or the body.
std::optional<QJsonObject> firstMap(const QJsonValue& body)
{
    if (body.isArray() && !body.toArray().isEmpty() && body.toArray().first().isObject())
        return body.toArray().first().toObject();
    if (body.isObject())
        return body.toObject();
    return std::nullopt;
}

QString creationFailureMessage(const ApiError& failure)
{
    const QJsonValue body = failure.response() ? failure.response()->data : QJsonValue();
    if (body.isObject()) {
        const QJsonObject o = body.toObject();
        const QJsonValue error = o.value(QStringLiteral("error"));
        if (error.isObject()) {
            const QJsonValue m = error.toObject().value(QStringLiteral("message"));
            return m.isUndefined() || m.isNull() ? QStringLiteral("Unknown error during sell creation") : bodyText(m);
        }
        const QJsonValue m = o.value(QStringLiteral("message"));
        return m.isUndefined() || m.isNull() ? bodyText(body) : bodyText(m);
    }
    return failure.message().isEmpty() ? QStringLiteral("Unknown error during sell creation") : failure.message();
}

} // namespace

SellCreationException::SellCreationException(const QString& message, std::optional<int> statusCode,
                                             std::optional<ApiError> cause)
    : AppException(message), statusCode_(statusCode), cause_(std::move(cause))
{
}

bool SellCreationException::isNetworkError() const
{
    if (cause_ ? isTransientSaleError(*cause_) : isTransientSaleError(*this))
        return true;
    std::optional<int> status = statusCode_;
    if (!status && cause_)
        status = cause_->statusCode();
    return status == 500;
}

bool isTransientSaleError(const std::exception& error)
{
    if (const auto* sale = dynamic_cast<const SellCreationException*>(&error)) {
        if (sale->cause())
            return isTransientSaleError(*sale->cause());
        if (sale->statusCode())
            return transientStatus(*sale->statusCode());
        return isTransientSyncError(error); // the text
    }
    if (const auto* api = dynamic_cast<const ApiError*>(&error)) {
        switch (api->kind()) {
        case ApiError::Kind::ConnectionTimeout:
        case ApiError::Kind::SendTimeout:
        case ApiError::Kind::ReceiveTimeout:
        case ApiError::Kind::ConnectionError: return true;
        default: break;
        }
        if (const std::optional<int> status = api->statusCode())
            return transientStatus(*status);
        return api->kind() == ApiError::Kind::Unknown;
    }
    return isTransientSyncError(error);
}

QJsonObject PosService::unwrapCreated(const QJsonValue& body)
{
    if (body.isObject()) {
        const QJsonObject o = body.toObject();
        const QJsonValue data = o.value(QStringLiteral("data"));
        if (data.isObject())
            return data.toObject();
        if (data.isArray() && !data.toArray().isEmpty()) {
            if (!data.toArray().first().isObject())
                throw AppException(QStringLiteral("the answer's \"data\" list does not hold a sale"));
            return data.toArray().first().toObject();
        }
        return o;
    }
    if (body.isArray() && !body.toArray().isEmpty() && body.toArray().first().isObject())
        return body.toArray().first().toObject();
    const QString kind = body.isString() ? QStringLiteral("String") : body.isArray() ? QStringLiteral("List")
                                                                                    : QStringLiteral("Null");
    logger().warning(QStringLiteral("Sell created successfully, but response format is unexpected: ") + kind);
    return {{QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Sale created, but response format was unexpected.")},
            {QStringLiteral("data"), body}};
}

QCoro::Task<QJsonObject> PosService::createSell(QJsonObject payload)
{
    try {
        const QJsonObject body{{QStringLiteral("sells"), QJsonArray{payload}}};
        const ApiResponse response = co_await dio().post(QStringLiteral("/sell"), ApiBody::json(body));
        logger().info(QStringLiteral("Raw Sell creation response status: %1").arg(response.statusCode));
        if ((response.statusCode != 200 && response.statusCode != 201) || response.body.trimmed().isEmpty())
            throw ApiError(ApiError::Kind::Unknown, response.request, response,
                           QStringLiteral("Failed to create sell (Status: %1, Data: %2)")
                               .arg(response.statusCode)
                               .arg(QString::fromUtf8(response.body)));
        if (const std::optional<QJsonObject> map = firstMap(response.data)) {
            const QJsonValue original = map->value(QStringLiteral("original"));
            if (original.isObject() && original.toObject().contains(QStringLiteral("error"))) {
                const QJsonValue error = original.toObject().value(QStringLiteral("error"));
                if (!error.isObject())
                    throw AppException(QStringLiteral("the answer's \"original\".\"error\" is not a map"));
                const QJsonValue message = error.toObject().value(QStringLiteral("message"));
                if (!message.isUndefined()) {
                    logger().error(QStringLiteral("Server returned success status but with error message: ")
                                   + bodyText(message));
                    throw SellCreationException(bodyText(message));
                }
            }
        }
        co_return unwrapCreated(response.data);
    } catch (const SellCreationException&) {
        throw;
    } catch (const ApiError& failure) {
        const QJsonValue body = failure.response() ? failure.response()->data : QJsonValue();
        logger().error(QStringLiteral("Create Sell Error: status %1, body %2")
                           .arg(failure.statusCode() ? QString::number(*failure.statusCode()) : QStringLiteral("null"),
                                failure.response() ? bodyText(body) : QStringLiteral("null")));
        throw SellCreationException(creationFailureMessage(failure), failure.statusCode(), failure);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Create Sell Error General Catch: ") + QString::fromUtf8(e.what()) + QLatin1Char('\n')
                       + stackTraceOf(e));
        throw SellCreationException(QStringLiteral("An unexpected error occurred processing the sell creation: ")
                                    + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<SellDetailsModel> PosService::updateSell(qint64 serverId, QJsonObject payload)
{
    const QString path = QStringLiteral("/sell/%1").arg(serverId);
    logger().info(QStringLiteral("[PosService] Updating Sell ID: %1 via PUT %2").arg(serverId).arg(path));
    try {
        const ApiResponse response = co_await dio().put(path, ApiBody::json(payload));
        logger().info(QStringLiteral("[PosService] Update Sell Response Status: %1").arg(response.statusCode));
        if ((response.statusCode == 200 || response.statusCode == 201) && !response.body.trimmed().isEmpty()) {
            try {
                const QJsonValue data = response.data.isObject() && response.data.toObject().contains(QStringLiteral("data"))
                                            ? response.data.toObject().value(QStringLiteral("data"))
                                            : response.data;
                if (!data.isObject())
                    throw AppException(QStringLiteral("the answer holds no sale"));
                co_return SellDetailsModel::fromJson(data.toObject());
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[PosService] Could not read the updated sell: ") + QString::fromUtf8(e.what()));
                logger().info(QStringLiteral("Raw response data that failed parsing: ") + QString::fromUtf8(response.body));
                throw AppException(QStringLiteral("Failed to parse server response after update. Check response structure."));
            }
        }
        throw ApiError(ApiError::Kind::Unknown, response.request, response,
                       QStringLiteral("Failed to update sell (Status: %1, Data: %2)")
                           .arg(response.statusCode)
                           .arg(QString::fromUtf8(response.body)));
    } catch (const ApiError& failure) {
        logger().error(QStringLiteral("[PosService] Update Sell failed: status %1")
                           .arg(failure.statusCode() ? QString::number(*failure.statusCode()) : QStringLiteral("null")));
        if (isTransientSaleError(failure))
            throw;
        throw AppException(parseDioError(failure, QStringLiteral("Failed to update sell")));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[PosService] Update Sell Error General: ") + QString::fromUtf8(e.what()));
        throw AppException(QStringLiteral("An unexpected error occurred while updating the sell: ")
                           + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QJsonObject> PosService::getCustomerOverdue(qint64 customerId)
{
    try {
        const ApiResponse response = co_await dio().get(QStringLiteral("/customers/%1/overdue").arg(customerId));
        if (!response.data.isObject())
            throw AppException(QStringLiteral("The overdue summary is not a map."));
        co_return response.data.toObject();
    } catch (const ApiError& failure) {
        if (isTransientSaleError(failure))
            throw;
        const QJsonValue body = failure.response() ? failure.response()->data : QJsonValue();
        if (const std::optional<QString> message = apiErrorMessage(body))
            throw AppException(*message);
        if (failure.statusCode() == 403)
            throw AppException(QStringLiteral("Permission denied."));
        if (failure.statusCode() == 404)
            throw AppException(QStringLiteral("This feature is not available on the server yet."));
        throw AppException(failure.message().isEmpty() ? QStringLiteral("Network error") : failure.message());
    }
}
