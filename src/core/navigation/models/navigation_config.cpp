/*
 * Answers access questions from a JSON profile and holds the permission lists that gate whole
 * sections. The role, permission and module tests all read the profile through textsOf(), so
 * malformed data counts as "not granted" instead of raising an error. The profile and the
 * connectivity are fixed at construction; a change in either needs a new object.
 */
#include "core/navigation/models/navigation_config.h"

#include <QJsonArray>

namespace {
const QString kAdmin = QStringLiteral("Admin");

// Elements that are not strings are skipped one by one, so ["a", 3, null, "b"] gives "a" and "b".
// An absent key yields an undefined value, which is no array and so gives an empty list.
QStringList textsOf(const QJsonObject& profile, const QString& key)
{
    QStringList out;
    const QJsonValue value = profile.value(key);
    if (!value.isArray())
        return out;
    for (const QJsonValue& element : value.toArray()) {
        if (element.isString())
            out.append(element.toString());
    }
    return out;
}

// The names are read as Latin-1, so they should stay plain ASCII like the permission names below.
QStringList list(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromLatin1(n));
    return out;
}
} // namespace

NavigationConfig::NavigationConfig(QJsonObject profile, bool connected, NavigationContext context)
    : profile_(std::move(profile)), connected_(connected), context_(std::move(context))
{
}

// These three walk the JSON again on each call and return a fresh list; keep the result when
// testing several names.
QStringList NavigationConfig::roles() const { return textsOf(profile_, QStringLiteral("roles")); }
QStringList NavigationConfig::permissions() const { return textsOf(profile_, QStringLiteral("permissions")); }
QStringList NavigationConfig::enabledModules() const { return textsOf(profile_, QStringLiteral("active_modules")); }

bool NavigationConfig::isUserAdmin() const { return roles().contains(kAdmin); }

bool NavigationConfig::hasPermission(const QString& permission) const
{
    return isUserAdmin() || permissions().contains(permission);
}

// One match is enough. An empty list of names gives false, except for an admin, who passes before
// the names are looked at.
bool NavigationConfig::hasAnyPermission(const QStringList& names) const
{
    if (isUserAdmin())
        return true;
    // Read once before the loop, so the profile is not parsed again for each name.
    const QStringList held = permissions();
    for (const QString& name : names) {
        if (held.contains(name))
            return true;
    }
    return false;
}

bool NavigationConfig::isModuleEnabled(const QString& module) const { return enabledModules().contains(module); }

// Like the other lists below, this one is built on the first call and then shared, so the returned
// reference stays valid while the program runs.
const QStringList& NavigationConfig::userManagementPermissions()
{
    static const QStringList l = list({"user.view", "user.create", "roles.view"});
    return l;
}

const QStringList& NavigationConfig::contactPermissions()
{
    // The "view_own" names count as much as the full ones: a user who sees just their own contacts
    // still passes.
    static const QStringList l = list({"supplier.view", "customer.view", "supplier.view_own", "customer.view_own"});
    return l;
}

const QStringList& NavigationConfig::inventoryPermissions()
{
    static const QStringList l = list(
        {"product.view", "product.create", "brand.view", "unit.view", "category.view", "product.opening_stock"});
    return l;
}

const QStringList& NavigationConfig::purchasePermissions()
{
    static const QStringList l = list({"purchase.view", "purchase.create", "purchase.update", "view_own_purchase",
                                       "purchase_order.view_all", "purchase_order.view_own",
                                       "purchase_requisition.view_all", "purchase_requisition.view_own"});
    return l;
}

const QStringList& NavigationConfig::salesPermissions()
{
    static const QStringList l = list({"sell.view", "sell.create", "direct_sell.access", "direct_sell.view",
                                       "view_own_sell_only", "access_sell_return", "access_own_sell_return",
                                       "draft.view_all", "draft.view_own", "quotation.view_all", "quotation.view_own",
                                       "access_shipping", "access_own_shipping", "discount.access"});
    return l;
}

const QStringList& NavigationConfig::stockPermissions()
{
    // Both names are also in purchasePermissions(), so whoever passes this test passes that one
    // too. The reverse does not hold: "purchase.update" alone opens purchases but not stock.
    static const QStringList l = list({"purchase.view", "purchase.create"});
    return l;
}

const QStringList& NavigationConfig::expensePermissions()
{
    static const QStringList l =
        list({"all_expense.access", "view_own_expense", "expense.add", "expense.edit", "view_advance"});
    return l;
}

const QStringList& NavigationConfig::anyReportPermissions()
{
    static const QStringList l =
        list({"profit_loss_report.view", "purchase_n_sell_report.view", "stock_report.view", "tax_report.view",
              "contacts_report.view", "register_report.view"});
    return l;
}
