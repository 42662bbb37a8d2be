#include "core/session/user.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {

[[noreturn]] void wrongKind(const QString& key, const char* expected)
{
    throw UserFormatError(QStringLiteral("User field \"%1\" is not %2.").arg(key, QLatin1String(expected)).toStdString());
}

std::optional<QString> text(const QJsonObject& json, const QString& key)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "a text");
    return v.toString();
}

std::optional<qint64> integer(const QJsonObject& json, const QString& key)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        wrongKind(key, "a number");
    return qint64(std::trunc(v.toDouble()));
}

bool boolean(const QJsonObject& json, const QString& key, bool fallback)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isBool())
        wrongKind(key, "a boolean");
    return v.toBool();
}

QJsonValue jsonOf(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue jsonOf(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

} // namespace

User User::fromJson(const QJsonObject& json)
{
    const QJsonValue idValue = json.value(QStringLiteral("id"));
    if (!idValue.isDouble())
        wrongKind(QStringLiteral("id"), "a number");
    User u;
    u.id = qint64(std::trunc(idValue.toDouble()));
    u.userType = text(json, QStringLiteral("userType"));
    u.surname = text(json, QStringLiteral("surname"));
    u.firstName = text(json, QStringLiteral("firstName"));
    u.lastName = text(json, QStringLiteral("lastName"));
    u.username = text(json, QStringLiteral("username"));
    u.email = text(json, QStringLiteral("email"));
    u.language = text(json, QStringLiteral("language"));
    u.contactNo = text(json, QStringLiteral("contactNo"));
    u.address = text(json, QStringLiteral("address"));
    u.businessId = integer(json, QStringLiteral("businessId"));
    u.maxSalesDiscountPercent = integer(json, QStringLiteral("maxSalesDiscountPercent"));
    u.allowLogin = boolean(json, QStringLiteral("allowLogin"), true);
    u.status = text(json, QStringLiteral("status"));
    u.commissionPercent = integer(json, QStringLiteral("commissionPercent"));
    u.selectedContacts = boolean(json, QStringLiteral("selectedContacts"), false);
    u.contactNumber = text(json, QStringLiteral("contactNumber"));
    u.locationId = integer(json, QStringLiteral("locationId"));
    u.roleId = integer(json, QStringLiteral("roleId"));
    u.accessAllLocations = boolean(json, QStringLiteral("accessAllLocations"), true);
    const QJsonValue perms = json.value(QStringLiteral("locationPermissions"));
    if (!perms.isUndefined() && !perms.isNull()) {
        if (!perms.isArray())
            wrongKind(QStringLiteral("locationPermissions"), "a list");
        for (const QJsonValue& p : perms.toArray()) {
            if (!p.isDouble())
                wrongKind(QStringLiteral("locationPermissions"), "a list of numbers");
            u.locationPermissions.append(qint64(std::trunc(p.toDouble())));
        }
    }
    u.deletedAt = text(json, QStringLiteral("deletedAt"));
    u.createdAt = text(json, QStringLiteral("createdAt"));
    u.updatedAt = text(json, QStringLiteral("updatedAt"));
    u.localId = integer(json, QStringLiteral("localId")).value_or(-1);
    return u;
}

QJsonObject User::toJson() const
{
    QJsonArray perms;
    for (qint64 p : locationPermissions)
        perms.append(p);
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("userType"), jsonOf(userType));
    o.insert(QStringLiteral("surname"), jsonOf(surname));
    o.insert(QStringLiteral("firstName"), jsonOf(firstName));
    o.insert(QStringLiteral("lastName"), jsonOf(lastName));
    o.insert(QStringLiteral("username"), jsonOf(username));
    o.insert(QStringLiteral("email"), jsonOf(email));
    o.insert(QStringLiteral("language"), jsonOf(language));
    o.insert(QStringLiteral("contactNo"), jsonOf(contactNo));
    o.insert(QStringLiteral("address"), jsonOf(address));
    o.insert(QStringLiteral("businessId"), jsonOf(businessId));
    o.insert(QStringLiteral("maxSalesDiscountPercent"), jsonOf(maxSalesDiscountPercent));
    o.insert(QStringLiteral("allowLogin"), allowLogin);
    o.insert(QStringLiteral("status"), jsonOf(status));
    o.insert(QStringLiteral("commissionPercent"), jsonOf(commissionPercent));
    o.insert(QStringLiteral("selectedContacts"), selectedContacts);
    o.insert(QStringLiteral("contactNumber"), jsonOf(contactNumber));
    o.insert(QStringLiteral("locationId"), jsonOf(locationId));
    o.insert(QStringLiteral("roleId"), jsonOf(roleId));
    o.insert(QStringLiteral("accessAllLocations"), accessAllLocations);
    o.insert(QStringLiteral("locationPermissions"), perms);
    o.insert(QStringLiteral("deletedAt"), jsonOf(deletedAt));
    o.insert(QStringLiteral("createdAt"), jsonOf(createdAt));
    o.insert(QStringLiteral("updatedAt"), jsonOf(updatedAt));
    o.insert(QStringLiteral("localId"), localId);
    return o;
}

QString User::fullName() const
{
    QStringList parts;
    for (const auto* p : {&surname, &firstName, &lastName})
        if (*p && !(*p)->isEmpty())
            parts.append(**p);
    return parts.join(QLatin1Char(' '));
}

QString User::toString() const
{
    auto t = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); };
    auto n = [](const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    return QStringLiteral("User(id: %1, username: %2, firstName: %3, lastName: %4, businessId: %5, localId: %6)")
        .arg(QString::number(id), t(username), t(firstName), t(lastName), n(businessId), QString::number(localId));
}
