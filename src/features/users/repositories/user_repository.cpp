#include "features/users/repositories/user_repository.h"

#include "core/json/paged_download.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/users/service/user_service.h"

#include <QRegularExpression>

namespace {

std::optional<QString> isoText(const std::optional<QDateTime>& v)
{
    if (!v || !v->isValid())
        return std::nullopt;
    return v->toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIso(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    if (t.size() > 10 && t.at(10) == QLatin1Char(' '))
        t[10] = QLatin1Char('T');
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid() && t.size() > 19) {
        // Fractions longer than milliseconds (the server sends microseconds).
        static const QRegularExpression fraction(QStringLiteral("(\\.\\d{3})\\d+"));
        QString cut = t;
        cut.replace(fraction, QStringLiteral("\\1"));
        dt = QDateTime::fromString(cut, Qt::ISODateWithMs);
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt.toLocalTime();
}

} // namespace

QCoro::Task<QList<User>> UserRepository::getAllUsers()
{
    const QList<UserDbEntity> rows = co_await dao_.getAllUsers();
    QList<User> users;
    users.reserve(rows.size());
    for (const UserDbEntity& row : rows)
        users.append(toModel(row));
    co_return users;
}

QCoro::Task<QList<User>> UserRepository::getBusinessUsers()
{
    if (service_ && isOnline_ && isOnline_()) {
        QList<User> users;
        bool firstPageFailed = false;
        // Pages of kPageSize until a shorter one; a server that repeats its
        // pages (it does not page) stops it, and so does the bound.
        PagedDownload walk(QStringLiteral("the users"), {UserService::kPageSize, 500});
        for (int page = 1; !walk.finished(); ++page) {
            QList<User> batch;
            try {
                batch = co_await service_->listUsers(page);
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("[UserRepository] Error fetching API user page %1: ").arg(page), e);
                firstPageFailed = page == 1;
                break;
            }
            QStringList keys;
            for (const User& u : batch)
                keys.append(QString::number(u.id));
            for (qsizetype i : walk.take(page, keys, {}))
                users.append(batch.at(i));
        }
        if (walk.finished() && !walk.complete())
            logger().warning(QStringLiteral("[UserRepository] ") + walk.reason());
        if (!firstPageFailed)
            co_return users;
    }
    co_return co_await getAllUsers();
}

User UserRepository::toModel(const UserDbEntity& row)
{
    User u;
    u.id = row.serverId.value_or(-1);
    u.localId = row.id;
    u.userType = row.userType;
    u.surname = row.surname;
    u.firstName = row.firstName;
    u.lastName = row.lastName;
    u.username = row.username;
    u.email = row.email;
    u.status = row.status;
    u.businessId = row.businessId;
    u.address = row.address;
    u.commissionPercent = row.commissionPercent;
    u.maxSalesDiscountPercent = row.maxSalesDiscountPercent;
    u.allowLogin = row.allowLogin;
    u.contactNo = row.contactNo;
    u.locationId = row.locationId;
    u.roleId = row.roleId;
    u.createdAt = isoText(row.serverCreatedAt);
    u.updatedAt = isoText(row.serverUpdatedAt);
    return u;
}

UsersTableCompanion UserRepository::toCompanion(const User& user, std::optional<bool> needsSync,
                                                std::optional<QDateTime> refreshedTime)
{
    UsersTableCompanion c;
    c.serverId = std::optional<qint64>(user.id);
    c.userType = user.userType;
    c.surname = user.surname;
    c.firstName = user.firstName;
    c.lastName = user.lastName;
    c.username = user.username;
    c.email = user.email;
    c.businessId = user.businessId;
    c.address = user.address;
    c.locationId = user.locationId;
    c.roleId = user.roleId;
    c.allowLogin = user.allowLogin;
    c.status = user.status.value_or(QStringLiteral("active"));
    c.contactNo = user.contactNo;
    c.commissionPercent = std::optional<qint64>(user.commissionPercent.value_or(0));
    c.maxSalesDiscountPercent = std::optional<qint64>(user.maxSalesDiscountPercent.value_or(0));
    c.serverCreatedAt = parseIso(user.createdAt);
    c.serverUpdatedAt = parseIso(user.updatedAt);
    c.lastRefreshedLocal = std::optional<QDateTime>(refreshedTime.value_or(QDateTime::currentDateTime()));
    if (needsSync)
        c.needsSync = *needsSync;
    return c;
}
