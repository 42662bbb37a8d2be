#pragma once

#include "core/navigation/models/navigation_config.h"
#include "core/navigation/navigation_item.h"
#include "core/navigation/pane_entry_def.h"
#include "generated/l10n/s.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

// A pane written as its keys: groups as "group_<title>{child,child}".
inline QStringList describePane(const PaneEntries& entries)
{
    QStringList out;
    for (const PaneEntry& e : entries) {
        if (e.isGroup()) {
            QStringList children;
            for (const PaneEntry& c : e.entries)
                children.append(c.key);
            out.append(e.key + QLatin1Char('{') + children.join(QLatin1Char(',')) + QLatin1Char('}'));
        } else if (e.isSeparator()) {
            out.append(QStringLiteral("---"));
        } else {
            out.append(e.key);
        }
    }
    return out;
}

// The keys a pinned description names (its words between spaces, commas,
// braces and quotes).
inline QSet<QString> keysNamedIn(const QString& pinned)
{
    static const QRegularExpression between(QStringLiteral("[\\s,{}\"]+"));
    const QStringList words = pinned.split(between, Qt::SkipEmptyParts);
    return QSet<QString>(words.cbegin(), words.cend());
}

// An entry a part registered that `pinned` does not name: a part added after
// the description was pinned, which its registration speaks for.
inline bool unpinnedRegistration(const QString& key, const std::vector<PaneEntryDef>& defs, const QSet<QString>& pinned)
{
    return !pinned.contains(key)
           && std::any_of(defs.cbegin(), defs.cend(), [&](const PaneEntryDef& d) { return d.key == key; });
}

// The pane less its unpinned registrations, which
// expectRegistrationsFollowTheirRules checks instead.
inline PaneEntries pinnedPart(const PaneEntries& entries, const std::vector<PaneEntryDef>& defs, const QSet<QString>& pinned)
{
    PaneEntries out;
    for (const PaneEntry& e : entries) {
        if (unpinnedRegistration(e.key, defs, pinned))
            continue;
        PaneEntry copy = e;
        copy.entries = pinnedPart(e.entries, defs, pinned);
        out.push_back(std::move(copy));
    }
    return out;
}

// The pane as its keys, as `pinned` was written: every entry it names, or
// that no part registered, in place; the registered entries it does not name
// left out.
inline QString describePinned(const PaneEntries& entries, const std::vector<PaneEntryDef>& defs, const QString& pinned)
{
    return describePane(pinnedPart(entries, defs, keysNamedIn(pinned))).join(QLatin1Char(' '));
}

// The entries the parts registered, where the pane's own rules put them: a
// shown entry is one its rule lets `config` see, with its title and glyph,
// beside the other shown entries of its section (in their group, or at the
// top when the section has one entry); an entry its rule lets through is
// missing only while its section is not on show. Only the registrations that
// `pinned` does not name are checked (the others are pinned by name).
inline void expectRegistrationsFollowTheirRules(const PaneEntries& pane, const std::vector<PaneEntryDef>& defs,
                                                const QSet<QString>& pinned, const NavigationConfig& config, const S& s)
{
    struct Found {
        const PaneEntry* entry = nullptr;
        QString group; // empty: at the top
    };
    const auto find = [&pane](const QString& key) {
        for (const PaneEntry& e : pane) {
            if (e.key == key && !e.isGroup())
                return Found{&e, {}};
            for (const PaneEntry& c : e.entries)
                if (c.key == key)
                    return Found{&c, e.key};
        }
        return Found{};
    };
    for (const PaneEntryDef& def : defs) {
        if (pinned.contains(def.key))
            continue;
        SCOPED_TRACE(def.key.toStdString());
        const Found found = find(def.key);
        std::vector<Found> siblings;
        for (const PaneEntryDef& other : defs) {
            if (other.section == def.section && other.key != def.key)
                if (const Found f = find(other.key); f.entry)
                    siblings.push_back(f);
        }
        if (!found.entry) {
            EXPECT_TRUE(!def.rule.shows(config) || siblings.empty()) << "its rule shows it, and its section is on show";
            continue;
        }
        EXPECT_TRUE(def.rule.shows(config)) << "shown against its rule";
        EXPECT_EQ(found.entry->title, def.title ? (s.*def.title)() : def.fixedTitle);
        EXPECT_EQ(found.entry->glyph, def.glyph);
        for (const Found& sibling : siblings)
            EXPECT_EQ(sibling.group, found.group) << "apart from its section";
    }
}

namespace panes {
inline const QString kAdminOnline = QStringLiteral(
    "home_dashboard queued_ops "
    "group_User Management{user_list,roles_list,sales_commission_agents} "
    "group_Contacts{suppliers_list,customers_list,customer_groups} "
    "group_Inventory{product_list,units_list,categories_list,brands_list,warranties_list} "
    "group_Purchases{purchase_requisition_list,purchase_order_list,purchase_list,add_purchase,purchase_return_list} "
    "group_Sell{all_sales,add_sale,list_pos,pos_action,add_draft,list_drafts,add_quotation,list_quotations,"
    "sell_return_list,shipments,discounts,import_sales,stock_transfer_list,stock_adjustment_list} "
    "group_Expenses{expense_list,expense_categories} "
    "group_Reports{web_report_profit_loss,web_report_purchase_sell,web_report_tax,web_report_contacts,"
    "web_report_customer_group,web_report_stock,web_report_stock_expiry,web_report_lot,stock_adjustment_report_main,"
    "trending_products_report,"
    "web_report_items,web_report_product_purchase,web_report_product_sell,web_report_purchase_sale_product,"
    "web_report_purchase_payment,web_report_sell_payment,web_report_payment_by_age,expense_report_main,"
    "register_report_main,"
    "web_report_sales_rep,web_report_monthly,web_report_activity_log} "
    "group_Settings{business_settings_main,business_locations_settings,invoice_settings_main,"
    "invoice_settings_main_offline,printer_settings,barcode_settings_main,tax_rates_settings} "
    "group_Essentials{ess_allowances,ess_attendance,ess_holidays,ess_leaves,ess_leave_types,ess_messages,"
    "ess_payrolls,ess_sales_targets,ess_shifts,ess_todos} "
    "group_CRM{crm_leads,crm_followups,crm_calllogs}");

inline const QString kAdminOffline = QStringLiteral(
    "home_dashboard queued_ops "
    "group_User Management{user_list,roles_list,sales_commission_agents} "
    "group_Contacts{suppliers_list,customers_list,customer_groups} "
    "group_Inventory{product_list,units_list,categories_list,brands_list,warranties_list} "
    "group_Purchases{purchase_requisition_list,purchase_order_list,purchase_list,add_purchase,purchase_return_list} "
    "group_Sell{all_sales,add_sale,list_pos,pos_action,add_draft,list_drafts,add_quotation,list_quotations,"
    "sell_return_list,shipments,stock_transfer_list,stock_adjustment_list} "
    "group_Expenses{expense_list,expense_categories} "
    "group_Reports{web_report_profit_loss,web_report_purchase_sell,web_report_tax,web_report_contacts,"
    "web_report_customer_group,web_report_stock,web_report_stock_expiry,web_report_lot,stock_adjustment_report_main,"
    "trending_products_report,"
    "web_report_items,web_report_product_purchase,web_report_product_sell,web_report_purchase_sale_product,"
    "web_report_purchase_payment,web_report_sell_payment,web_report_payment_by_age,expense_report_main,"
    "register_report_main,"
    "web_report_sales_rep,web_report_monthly,web_report_activity_log} "
    "group_Settings{business_settings_main,business_locations_settings,invoice_settings_main_offline,printer_settings,"
    "barcode_settings_main}");

// The sandbox's cashier: product.view, sell.view, sell.create, customer.view,
// customer.create, view_cash_register.
inline const QString kCashierOnline = QStringLiteral(
    "queued_ops group_Contacts{customers_list,customer_groups} group_Inventory{product_list,warranties_list} "
    "group_Sell{all_sales,list_pos,pos_action,add_draft,add_quotation,import_sales}");
// The sandbox's demo cashier besides: their own leave, and the holidays and
// to-dos that come with the section.
inline const QString kSandboxCashierOnline =
    kCashierOnline + QStringLiteral(" group_Essentials{ess_holidays,ess_leaves,ess_todos}");
inline const QString kCashierOffline = QStringLiteral(
    "queued_ops group_Contacts{customers_list,customer_groups} group_Inventory{product_list,warranties_list} "
    "group_Sell{all_sales,list_pos,pos_action,add_draft,add_quotation}");
} // namespace panes
