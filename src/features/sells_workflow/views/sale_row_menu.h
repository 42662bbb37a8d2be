#pragma once

#include "features/sells_workflow/models/sale_list_row.h"
#include "features/sells_workflow/models/sales_permissions.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One entry of a sales list row's "Actions" menu.
struct SaleMenuEntry {
    enum class Action {
        separator,
        view,
        edit,
        deleteSale,
        editShipping,
        print,
        convertToProforma,
        copyQuotation,
        copyUrl,
        addPayment,
        viewPayments,
        sellReturn,
    };
    Action action = Action::separator;
    QString text;
    std::optional<qint64> layoutId; // print: the invoice layout, none for the business's default
    bool packingSlip = false;
    bool deliveryNote = false;

    bool operator==(const SaleMenuEntry&) const = default;
};

// What the menu may offer beside the rights.
struct SaleMenuContext {
    // The business's invoice layouts: the per-location print entries need theirs.
    QSet<qint64> invoiceLayouts;
    // Whether a sale can be reopened in the point of sale here.
    bool canOpenInPos = false;
};

// The entries of a row's menu for the list kind, the user's rights and the row's state.
QList<SaleMenuEntry> saleRowMenu(SalesListKind kind, const SalesPermissions& permissions, const SaleListRow& row,
                                 const SaleMenuContext& context);
// The print entries alone.
QList<SaleMenuEntry> salePrintEntries(const SaleListRow& row, const SaleMenuContext& context);
