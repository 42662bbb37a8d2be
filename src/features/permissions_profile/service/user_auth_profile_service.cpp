/*
 * Fetches the profile and turns failures into an AppException with a text, which the repository
 * keeps as the reason for serving its copy. An object with a bad status or flag is raised as an
 * ApiError and shares the handler of failed requests, while an answer that is no object goes to
 * the general handler.
 */
#include "features/permissions_profile/service/user_auth_profile_service.h"

#include "core/http/log_masking.h"
#include "core/logging/logger.h"

#include <QJsonDocument>

#include <stdexcept>

namespace {
const QString kInvalidAnswer = QStringLiteral("Invalid response format or error status.");
const QString kLoadFailed = QStringLiteral("Failed to load user auth profile");

// An empty message counts as none, so callers move on to their next text. A body that is not an
// object is accepted too, since toObject() then gives an empty one.
std::optional<QString> messageOf(const QJsonValue& body)
{
    const QJsonValue message = body.toObject().value(QStringLiteral("message"));
    if (message.isString() && !message.toString().isEmpty())
        return message.toString();
    return std::nullopt;
}
} // namespace

QCoro::Task<UserAuthProfile> UserAuthProfileService::fetchUserAuthProfile()
{
    try {
        const ApiResponse response = co_await dio().get(kPath);
        if (!response.data.isObject())
            throw std::runtime_error("the answer is not a JSON object");
        const QJsonObject body = response.data.toObject();
        const QJsonValue success = body.value(QStringLiteral("success"));
        const QJsonValue data = body.value(QStringLiteral("data"));
        // The flag must be a JSON true: the text "true" or the number 1 is refused even with
        // status 200.
        if (response.statusCode == 200 && success.isBool() && success.toBool() && data.isObject())
            co_return data.toObject();

        const QString message = messageOf(response.data).value_or(kInvalidAnswer);
        logger().error(QStringLiteral("[GeneralService] Error fetching auth profile: ") + message
                       + QStringLiteral(". Status: ") + QString::number(response.statusCode));
        // Thrown inside the try block so that the ApiError handler below logs the answer and
        // builds the final text.
        throw ApiError::badResponse(response, QStringLiteral("Failed to fetch user auth profile (") + message
                                                  + QLatin1Char(')'));
    } catch (const ApiError& failure) {
        const std::optional<ApiResponse>& response = failure.response();
        logger().error(QStringLiteral("[GeneralService] Get User Auth Profile Error ApiError: ")
                       + (response ? QString::number(response->statusCode) : QStringLiteral("null"))
                       + QStringLiteral(" - ")
                       + (response ? log_masking::answerForLog(response->body) : QStringLiteral("null")));
        // Filled from the first text that is not empty: the server's message, the error's own
        // message, then the fixed one. A body with the message "Denied" gives "Failed to load user
        // auth profile: Denied".
        QString detail;
        if (response)
            detail = messageOf(response->data).value_or(QString());
        if (detail.isEmpty())
            detail = failure.message();
        if (detail.isEmpty())
            detail = kLoadFailed;
        // Thrown from a handler, so the general one below does not wrap it a second time.
        throw AppException(kLoadFailed + QStringLiteral(": ") + detail);
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[GeneralService] Get User Auth Profile Error General: ") + text);
        throw AppException(QStringLiteral("An unexpected error occurred fetching user auth profile: ") + text);
    }
}

const Provider<UserAuthProfileService> userAuthProfileServiceProvider{
    QStringLiteral("userAuthProfileService"), [](Ref& ref) { return createService<UserAuthProfileService>(ref); }};
