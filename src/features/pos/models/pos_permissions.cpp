/*
 * Answers what the user may see or change while selling, from an admin flag, a set of permission
 * names and a settings object. Three private checks carry the rules: can for names that grant,
 * restricted for names that take away, and settingIsOn for switches of the business. Nothing is
 * cached, so an answer is worked out from those values whenever it is asked for.
 */
#include "features/pos/models/pos_permissions.h"

PosPermissions::PosPermissions(bool isAdmin, QSet<QString> permissions, QJsonObject posSettings)
    : isAdmin_(isAdmin), permissions_(std::move(permissions)), posSettings_(std::move(posSettings))
{
}

PosPermissions PosPermissions::fromProfile(const QStringList& roles, const QStringList& permissions,
                                           const QJsonObject& posSettings)
{
    return PosPermissions(roles.contains(QStringLiteral("Admin")), QSet<QString>(permissions.begin(), permissions.end()),
                          posSettings);
}

bool PosPermissions::can(const QString& name) const { return isAdmin_ || permissions_.contains(name); }
bool PosPermissions::restricted(const QString& name) const { return !isAdmin_ && permissions_.contains(name); }

bool PosPermissions::settingIsOn(const QString& key) const
{
    const QJsonValue v = posSettings_.value(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() == 1.0;
    // Text counts only as "1", so "true" reads as off, as do null, a missing key, lists and maps.
    if (v.isString())
        return v.toString() == QLatin1String("1");
    return false;
}

bool PosPermissions::showCash() const
{
    // The setting applies to everyone, admins included, while the permission of the same name
    // spares them.
    return !settingIsOn(QStringLiteral("disable_express_checkout")) && !restricted(QStringLiteral("disable_express_checkout"));
}
bool PosPermissions::showMultiplePay() const
{
    return !settingIsOn(QStringLiteral("disable_pay_checkout")) && !restricted(QStringLiteral("disable_pay_checkout"));
}
bool PosPermissions::showCard() const { return !restricted(QStringLiteral("disable_card")); }
bool PosPermissions::showCredit() const { return !restricted(QStringLiteral("disable_credit_sale")); }
bool PosPermissions::showSuspend() const
{
    // The two names differ here: "disable_suspend" is the setting, "disable_suspend_sale" the
    // permission.
    return !settingIsOn(QStringLiteral("disable_suspend")) && !restricted(QStringLiteral("disable_suspend_sale"));
}
bool PosPermissions::showQuotation() const { return !restricted(QStringLiteral("disable_quotation")); }
bool PosPermissions::showDraft() const
{
    return !settingIsOn(QStringLiteral("disable_draft")) && !restricted(QStringLiteral("disable_draft"));
}
bool PosPermissions::canEditOrderDiscount() const
{
    return !settingIsOn(QStringLiteral("disable_discount")) && !restricted(QStringLiteral("disable_discount"));
}
// Decided by the setting alone, so neither a permission nor being admin changes it.
bool PosPermissions::canEditOrderTax() const { return !settingIsOn(QStringLiteral("disable_order_tax")); }
bool PosPermissions::canViewPurchasePrice() const { return can(QStringLiteral("view_purchase_price")); }
bool PosPermissions::canEditPrice() const { return can(QStringLiteral("edit_product_price_from_pos_screen")); }
bool PosPermissions::canAddCustomer() const { return can(QStringLiteral("customer.create")); }

bool PosPermissions::canUseDefaultPrice() const
{
    if (can(QStringLiteral("access_default_selling_price")))
        return true;
    // One group permission is enough to lose the default price: a user holding only
    // "selling_price_group.3" gets false, a user with no group permission gets true.
    for (const QString& p : permissions_)
        if (p.startsWith(QLatin1String("selling_price_group.")))
            return false;
    return true;
}

bool PosPermissions::canUsePriceGroup(int priceGroupId) const
{
    return can(QStringLiteral("selling_price_group.") + QString::number(priceGroupId));
}

bool PosPermissions::canChoosePriceGroup(const std::optional<int>& priceGroupId) const
{
    return priceGroupId ? canUsePriceGroup(*priceGroupId) : canUseDefaultPrice();
}
