#pragma once

#include "features/sells_workflow/models/sale_list_row.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The five sales lists of the back office, one screen each.
enum class SalesListKind { allSales, pos, drafts, quotations, shipments };
// The two lists of the drafts screen.
enum class DraftListType { drafts, quotations };

QString salesListKindName(SalesListKind kind); // "allSales", "pos", ...
// The "list" sent for a kind: "pos", "draft", "quotation" or "sell".
QString salesListKindList(SalesListKind kind);
bool isDraftKind(SalesListKind kind);

// What the signed-in user may do with sales. Admins and superadmins pass every test.
class SalesPermissions
{
public:
    SalesPermissions() = default;
    SalesPermissions(QSet<QString> names, bool admin, bool superadmin)
        : names_(std::move(names)), admin_(admin), superadmin_(superadmin)
    {
    }

    // From a permission profile ({"permissions": [...], "roles": [...]}).
    static SalesPermissions fromProfile(const QJsonObject& profile);
    // The same with the list options' admin flags added.
    SalesPermissions withOptionFlags(bool isAdmin, bool isSuperadmin) const;

    bool isAdmin() const { return admin_; }
    bool isSuperadmin() const { return superadmin_; }
    const QSet<QString>& names() const { return names_; }

    bool can(const QString& name) const { return admin_ || superadmin_ || names_.contains(name); }
    bool any(const QStringList& names) const;
    bool canShip() const;
    bool canViewSell() const;
    bool canSellReturn() const;
    bool canPayments() const;
    bool canPrint() const { return can(QStringLiteral("print_invoice")); }
    bool canEdit(const SaleListRow& row) const;
    bool canDelete(const SaleListRow& row) const;

    bool operator==(const SalesPermissions&) const = default;

private:
    QSet<QString> names_;
    bool admin_ = false;
    bool superadmin_ = false;
};

// The server's filter options of the sales list, read through getters.
class SalesListOptions
{
public:
    struct IdName {
        qint64 id = 0;
        QString name;
        bool operator==(const IdName&) const = default;
    };
    struct KeyLabel {
        QString key;
        QString label;
        bool operator==(const KeyLabel&) const = default;
    };

    SalesListOptions() = default;
    explicit SalesListOptions(QJsonObject raw) : raw_(std::move(raw)) {}

    const QJsonObject& raw() const { return raw_; }
    // Throw when an element has no numeric "id".
    QList<IdName> users() const { return idNames(QStringLiteral("users")); }
    QList<IdName> routes() const { return idNames(QStringLiteral("routes")); }
    QList<KeyLabel> paymentMethods() const { return keyLabels(QStringLiteral("payment_methods")); }
    QList<KeyLabel> shippingStatuses() const { return keyLabels(QStringLiteral("shipping_statuses")); }
    bool isAdmin() const { return raw_.value(QStringLiteral("is_admin")) == QJsonValue(true); }
    bool isSuperadmin() const { return raw_.value(QStringLiteral("is_superadmin")) == QJsonValue(true); }

    bool operator==(const SalesListOptions&) const = default;

private:
    QList<IdName> idNames(const QString& key) const;
    QList<KeyLabel> keyLabels(const QString& key) const;
    QJsonObject raw_;
};
