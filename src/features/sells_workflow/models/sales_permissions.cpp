/*
 * Decides what a user may do with sales from permission names and two admin flags, and reads the
 * filter options sent with the list. fromProfile builds the permissions, withOptionFlags may raise
 * them later, and the can... tests go through any() to can(), where an admin flag passes any name.
 * The mapping functions give each screen kind its own name and the list it asks for, and the
 * option readers turn JSON arrays into typed pairs.
 */
#include "features/sells_workflow/models/sales_permissions.h"

#include "core/utils/app_exception.h"

#include <QJsonArray>

#include <cmath>

QString salesListKindName(SalesListKind kind)
{
    switch (kind) {
    case SalesListKind::allSales: return QStringLiteral("allSales");
    case SalesListKind::pos: return QStringLiteral("pos");
    case SalesListKind::drafts: return QStringLiteral("drafts");
    case SalesListKind::quotations: return QStringLiteral("quotations");
    case SalesListKind::shipments: return QStringLiteral("shipments");
    }
    // Reached only by a value outside the enum. With no default case above, compilers can warn
    // when a new kind is left out of the switch.
    return {};
}

QString salesListKindList(SalesListKind kind)
{
    // Two kinds share one list: allSales and shipments both fall to the default and give "sell".
    switch (kind) {
    case SalesListKind::pos: return QStringLiteral("pos");
    case SalesListKind::drafts: return QStringLiteral("draft");
    case SalesListKind::quotations: return QStringLiteral("quotation");
    default: return QStringLiteral("sell");
    }
}

bool isDraftKind(SalesListKind kind) { return kind == SalesListKind::drafts || kind == SalesListKind::quotations; }

namespace {
QStringList textsOf(const QJsonValue& v)
{
    // A value that is not an array gives an empty list, and elements that are null, objects or
    // arrays are dropped.
    QStringList out;
    for (const QJsonValue& e : v.toArray()) {
        if (e.isString())
            out << e.toString();
        else if (e.isDouble())
            out << QString::number(e.toDouble());
        else if (e.isBool())
            out << (e.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return out;
}
} // namespace

SalesPermissions SalesPermissions::fromProfile(const QJsonObject& profile)
{
    const QStringList names = textsOf(profile.value(QStringLiteral("permissions")));
    const QStringList roles = textsOf(profile.value(QStringLiteral("roles")));
    bool admin = false;
    // "Admin" and "Admin#5" make an admin, while "admin" and "Administrator" do not. The
    // superadmin flag comes from the permission names, not from the roles.
    for (const QString& r : roles)
        admin = admin || r == QLatin1String("Admin") || r.startsWith(QLatin1String("Admin#"));
    const QSet<QString> set(names.begin(), names.end());
    return SalesPermissions(set, admin, set.contains(QStringLiteral("superadmin")));
}

SalesPermissions SalesPermissions::withOptionFlags(bool isAdmin, bool isSuperadmin) const
{
    // The flags are only ever added: passing false keeps an admin an admin.
    return SalesPermissions(names_, admin_ || isAdmin, superadmin_ || isSuperadmin);
}

bool SalesPermissions::any(const QStringList& names) const
{
    // An empty list gives false even for an admin, because the admin pass sits in can().
    for (const QString& n : names)
        if (can(n))
            return true;
    return false;
}

bool SalesPermissions::canShip() const
{
    return any({QStringLiteral("access_shipping"), QStringLiteral("access_own_shipping"),
                QStringLiteral("access_commission_agent_shipping")});
}

bool SalesPermissions::canViewSell() const
{
    return any({QStringLiteral("sell.view"), QStringLiteral("direct_sell.view"), QStringLiteral("view_own_sell_only")});
}

bool SalesPermissions::canSellReturn() const
{
    return any({QStringLiteral("sell.create"), QStringLiteral("direct_sell.access")});
}

bool SalesPermissions::canPayments() const
{
    return any({QStringLiteral("sell.payments"), QStringLiteral("edit_sell_payment"), QStringLiteral("delete_sell_payment")});
}

bool SalesPermissions::canEdit(const SaleListRow& row) const
{
    // A final sale is left to admins, whatever names the user holds. For other rows either name
    // below is enough, and admins pass through any().
    if (row.isFinal())
        return admin_ || superadmin_;
    return any({QStringLiteral("draft.update"), QStringLiteral("quotation.update")});
}

bool SalesPermissions::canDelete(const SaleListRow& row) const
{
    if (row.isFinal())
        return admin_ || superadmin_;
    return any({QStringLiteral("draft.delete"), QStringLiteral("quotation.delete")});
}

QList<SalesListOptions::IdName> SalesListOptions::idNames(const QString& key) const
{
    QList<IdName> out;
    for (const QJsonValue& e : raw_.value(key).toArray()) {
        const QJsonObject o = e.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        // One bad entry fails the whole list: an id sent as the text "7" throws, as does an
        // element that is not an object. A missing name becomes empty text.
        if (!id.isDouble())
            throw AppException(QStringLiteral("The list option \"%1\" has an entry without a numeric id.").arg(key));
        out.append({qint64(std::trunc(id.toDouble())), SaleListRow::toText(o.value(QStringLiteral("name"))).value_or(QString())});
    }
    return out;
}

QList<SalesListOptions::KeyLabel> SalesListOptions::keyLabels(const QString& key) const
{
    // Unlike an id in idNames, a missing key or label does not throw but becomes the text "null";
    // a numeric key 1 becomes "1".
    auto text = [](const QJsonValue& v) {
        if (v.isUndefined() || v.isNull())
            return QStringLiteral("null");
        if (v.isDouble())
            return QString::number(v.toDouble());
        if (v.isBool())
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return v.toString();
    };
    QList<KeyLabel> out;
    for (const QJsonValue& e : raw_.value(key).toArray()) {
        const QJsonObject o = e.toObject();
        out.append({text(o.value(QStringLiteral("key"))), text(o.value(QStringLiteral("label")))});
    }
    return out;
}
