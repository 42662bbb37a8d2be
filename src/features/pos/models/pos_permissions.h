#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The signed-in user's point-of-sale rights: the permission profile (roles
// and permission names) joined with the business's point-of-sale settings.
// Granting names ("view_purchase_price", ...) are always held by an admin;
// restricting names ("disable_card", ...) never apply to one.
class PosPermissions
{
public:
    PosPermissions() = default;
    PosPermissions(bool isAdmin, QSet<QString> permissions, QJsonObject posSettings);
    // "Admin" among the roles (exact case).
    static PosPermissions fromProfile(const QStringList& roles, const QStringList& permissions,
                                      const QJsonObject& posSettings);

    bool isAdmin() const { return isAdmin_; }
    const QSet<QString>& permissions() const { return permissions_; }
    const QJsonObject& posSettings() const { return posSettings_; }

    bool showCash() const;
    bool showMultiplePay() const;
    bool showCard() const;
    bool showCredit() const;
    bool showSuspend() const;
    bool showQuotation() const;
    bool showDraft() const;
    bool canEditOrderDiscount() const;
    bool canEditOrderTax() const;
    bool canViewPurchasePrice() const;
    bool canEditPrice() const;
    bool canAddCustomer() const;
    bool canUseDefaultPrice() const;
    // "selling_price_group." followed by the id.
    bool canUsePriceGroup(int priceGroupId) const;
    // The default price for no group, else that group's permission.
    bool canChoosePriceGroup(const std::optional<int>& priceGroupId) const;

    bool operator==(const PosPermissions&) const = default;

private:
    bool can(const QString& name) const;
    bool restricted(const QString& name) const;
    // Only 1, "1" and true count: stricter than the shared settingOn.
    bool settingIsOn(const QString& key) const;

    bool isAdmin_ = false;
    QSet<QString> permissions_;
    QJsonObject posSettings_;
};
