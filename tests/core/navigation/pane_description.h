#pragma once

#include "core/navigation/navigation_item.h"

#include <QStringList>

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
