#include "features/customer_groups/database/customer_groups_table.h"

namespace {

QString t(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString t(const std::optional<double>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString t(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
template <class T>
QString v(const Value<T>& x, QString (*fmt)(const T&))
{
    return x.present() ? fmt(x.value()) : QStringLiteral("absent");
}

} // namespace

QString CustomerGroupDbEntity::toString() const
{
    return QStringLiteral("CustomerGroupDbEntity(localId: %1, serverId: %2, name: %3, priceCalculationType: %4, "
                          "amount: %5, sellingPriceGroupId: %6, businessId: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(QString::number(localId), t(serverId), name, priceCalculationType, t(amount), t(sellingPriceGroupId),
             t(businessId), t(needsSync), t(isDeletedLocally));
}

QJsonObject CustomerGroupDbEntity::toJson() const
{
    auto n = [](const auto& x) { return x ? QJsonValue(double(*x)) : QJsonValue(); };
    return QJsonObject{{QStringLiteral("localId"), double(localId)},
                       {QStringLiteral("serverId"), n(serverId)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("priceCalculationType"), priceCalculationType},
                       {QStringLiteral("amount"), n(amount)},
                       {QStringLiteral("sellingPriceGroupId"), n(sellingPriceGroupId)},
                       {QStringLiteral("businessId"), n(businessId)},
                       {QStringLiteral("needsSync"), needsSync},
                       {QStringLiteral("isDeletedLocally"), isDeletedLocally}};
}

QString CustomerGroupsTableCompanion::toString() const
{
    auto i = [](const Value<std::optional<qint64>>& x) { return x.present() ? t(x.value()) : QStringLiteral("absent"); };
    auto r = [](const Value<std::optional<double>>& x) { return x.present() ? t(x.value()) : QStringLiteral("absent"); };
    auto b = [](const Value<bool>& x) { return x.present() ? t(x.value()) : QStringLiteral("absent"); };
    auto s = [](const Value<QString>& x) { return x.present() ? x.value() : QStringLiteral("absent"); };
    return QStringLiteral("CustomerGroupsTableCompanion(localId: %1, serverId: %2, name: %3, priceCalculationType: %4, "
                          "amount: %5, sellingPriceGroupId: %6, businessId: %7, needsSync: %8, isDeletedLocally: %9)")
        .arg(localId.present() ? QString::number(localId.value()) : QStringLiteral("absent"), i(serverId), s(name),
             s(priceCalculationType), r(amount), i(sellingPriceGroupId), i(businessId), b(needsSync),
             b(isDeletedLocally));
}
