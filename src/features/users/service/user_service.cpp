#include "features/users/service/user_service.h"

#include "core/logging/logger.h"

#include <QJsonArray>

QCoro::Task<QList<User>> UserService::listUsers(int page)
{
    logger().info(QStringLiteral("[UserService] Fetching users - Page: %1, PerPage: %2").arg(page).arg(kPageSize));
    // Named before awaiting: GCC cannot keep braced temporaries across co_await.
    ApiQuery query;
    query.append({QStringLiteral("page"), QString::number(page)});
    query.append({QStringLiteral("per_page"), QString::number(kPageSize)});
    const QString path = QStringLiteral("/user");
    ApiResponse r;
    try {
        r = co_await dio().get(path, query);
    } catch (const ApiError& e) {
        throw AppException(QStringLiteral("Failed to load users: ") + answerMessageOr(e, QStringLiteral("Failed to load users")));
    }
    logger().info(QStringLiteral("[UserService] Users Response Status: %1").arg(r.statusCode));
    const QJsonValue data = r.data.isObject() ? r.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    if (r.statusCode != 200 || !data.isArray())
        throw AppException(QStringLiteral("Failed to load users: Invalid user list response format or error status."));
    QList<User> users;
    try {
        for (const QJsonValue& v : data.toArray()) {
            if (!v.isObject())
                throw UserFormatError(std::string("a user is not an object"));
            users.append(User::fromJson(v.toObject()));
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[UserService] Error parsing user data: "), e);
        throw AppException(QStringLiteral("Error processing user data received from server."));
    }
    logger().info(QStringLiteral("[UserService] Successfully parsed %1 users.").arg(users.size()));
    co_return users;
}
