#include "core/sync/sync_registry.h"

#include "core/providers/required_provider.h"

#include <QJsonArray>

#include <algorithm>

InitialSyncPermissions InitialSyncPermissions::fromProfile(const QJsonObject& profile)
{
    const auto names = [&](const char* key) {
        QStringList list;
        for (const auto& v : profile.value(QLatin1String(key)).toArray())
            if (v.isString())
                list << v.toString();
        return list;
    };
    const QStringList permissions = names("permissions");
    const QStringList roles = names("roles");
    const auto has = [&](const char* name) { return permissions.contains(QLatin1String(name)); };
    const auto startsWith = [&](const char* prefix) {
        return std::any_of(permissions.begin(), permissions.end(),
                           [&](const QString& p) { return p.startsWith(QLatin1String(prefix)); });
    };

    InitialSyncPermissions f;
    f.permissionCount = int(permissions.size());
    f.admin = roles.contains(QStringLiteral("Admin"));
    const bool a = f.admin;
    f.products = a || has("product.view");
    f.customers = a || has("customer.view");
    f.sells = a || has("sell.view");
    f.purchases = a || has("purchase.view");
    f.expenses = a || startsWith("expense.");
    f.users = a || startsWith("user.");
    f.units = a || has("unit.view");
    f.categories = a || has("category.view");
    f.brands = a || has("brand.view");
    f.agents = a || has("user.create");
    f.roles = a || has("roles.view");
    f.taxes = a || has("tax_rate.view");
    f.adjustments = a || startsWith("purchase.");
    f.registerCheck = a || has("sell.create");
    return f;
}

void SyncRegistry::addHandler(const QString& entityType, SyncHandlerFactory factory)
{
    handlers_[entityType] = std::move(factory);
}

void SyncRegistry::addInitialSyncStep(InitialSyncStep step) { steps_.append(std::move(step)); }

void SyncRegistry::addPermanentDeletion(SyncHooks::PermanentDeletion deletion)
{
    hooks.permanentDeletions.append(std::move(deletion));
}

QList<InitialSyncStep> SyncRegistry::steps(InitialSyncPhase phase) const
{
    QList<InitialSyncStep> result;
    for (const auto& step : steps_)
        if (step.phase == phase)
            result.append(step);
    std::stable_sort(result.begin(), result.end(),
                     [](const InitialSyncStep& a, const InitialSyncStep& b) { return a.order() < b.order(); });
    return result;
}

const Provider<SyncRegistry> syncRegistryProvider{QStringLiteral("syncRegistry"),
                                                  filledAtStartUp<SyncRegistry>(QStringLiteral("syncRegistry"))};
