/*
 * Builds the context menu of a sales row as a plain list of entries, without showing it or running
 * an action. saleRowMenu() picks entries by list kind, permissions and the row's state, and takes
 * the print group for non-draft lists from salePrintEntries(). The order of appending is the order
 * of the menu.
 */
#include "features/sells_workflow/views/sale_row_menu.h"

namespace {

using Action = SaleMenuEntry::Action;

SaleMenuEntry entry(Action action, const QString& text) { return SaleMenuEntry{action, text, std::nullopt, false, false}; }
// A default-constructed entry stands for a separator, so code that walks the list has to expect
// entries without a text.
SaleMenuEntry separator() { return SaleMenuEntry{}; }
SaleMenuEntry print(const QString& text, std::optional<qint64> layout = std::nullopt, bool slip = false, bool note = false)
{
    return SaleMenuEntry{Action::print, text, layout, slip, note};
}

} // namespace

QList<SaleMenuEntry> salePrintEntries(const SaleListRow& row, const SaleMenuContext& context)
{
    // The fixed layouts of the two locations that have their own print set-up;
    // only when the business has those layouts, else the default layout prints.
    const std::optional<qint64> location = row.locationId();
    // Location 1 uses layout 1 and location 5 uses layout 4. Other locations also get 4 here, but
    // the location test below rules them out, as it does a row without a location.
    const qint64 withHeader = location == 1 ? 1 : 4;
    // Location 5 thus needs layouts 4, 2 and 5. If one is missing, the two general entries are
    // returned, with no layout id.
    const bool special = (location == 1 || location == 5) && context.invoiceLayouts.contains(withHeader)
                         && context.invoiceLayouts.contains(2) && context.invoiceLayouts.contains(5);
    if (special)
        return {print(QStringLiteral("Print Invoice (With header)"), withHeader),
                print(QStringLiteral("Print Invoice (Without header)"), 2), print(QStringLiteral("Print Label"), 5),
                print(QStringLiteral("Packing Slip"), std::nullopt, true), print(QStringLiteral("Delivery Note"), std::nullopt, false, true)};
    return {print(QStringLiteral("Print Invoice")), print(QStringLiteral("Packing Slip"), std::nullopt, true)};
}

QList<SaleMenuEntry> saleRowMenu(SalesListKind kind, const SalesPermissions& p, const SaleListRow& row,
                                 const SaleMenuContext& context)
{
    QList<SaleMenuEntry> out;
    const bool mayCreate = p.any({QStringLiteral("sell.create"), QStringLiteral("direct_sell.access")});
    // Draft kinds get a flat menu and return early, so the shipping, payment and return entries
    // below do not apply to them.
    if (isDraftKind(kind)) {
        out << entry(Action::view, QStringLiteral("View"));
        if (p.canEdit(row) && context.canOpenInPos)
            out << entry(Action::edit, QStringLiteral("Edit"));
        if (p.canPrint())
            out << print(QStringLiteral("Print"), std::nullopt);
        if (row.subStatus() != QStringLiteral("proforma") && mayCreate)
            out << entry(Action::convertToProforma, QStringLiteral("Convert to Proforma"));
        if (p.canDelete(row))
            out << entry(Action::deleteSale, QStringLiteral("Delete"));
        if (row.subStatus() == QStringLiteral("quotation") && p.can(QStringLiteral("quotation.update")))
            out << entry(Action::copyQuotation, QStringLiteral("Copy Quotation"));
        // Tests that the key is present in the raw data, not that it holds a usable value.
        if (row.isQuotation() && row.raw().contains(QStringLiteral("invoice_url")))
            out << entry(Action::copyUrl, QStringLiteral("View quote URL"));
        return out;
    }
    if (p.canViewSell())
        out << entry(Action::view, QStringLiteral("View"));
    // Edit needs both the right to edit this row and a point of sale that can open it.
    if (kind != SalesListKind::shipments && p.canEdit(row) && context.canOpenInPos)
        out << entry(Action::edit, QStringLiteral("Edit"));
    if (kind != SalesListKind::shipments && p.canDelete(row))
        out << entry(Action::deleteSale, QStringLiteral("Delete"));
    if (p.canShip() || p.isAdmin())
        out << entry(Action::editShipping, QStringLiteral("Edit Shipping"));
    if (p.canPrint()) {
        out << separator();
        // Appends the whole list, two or five entries, after the separator.
        out << salePrintEntries(row, context);
    }
    // Shipments end here, without payments, returns or the invoice link.
    if (kind == SalesListKind::shipments)
        return out;
    out << separator();
    // A fully paid sale loses Add Payment but keeps View Payments.
    if (p.canPayments() && row.paymentStatus() != QStringLiteral("paid"))
        out << entry(Action::addPayment, QStringLiteral("Add Payment"));
    if (p.canPayments())
        out << entry(Action::viewPayments, QStringLiteral("View Payments"));
    if (mayCreate)
        out << entry(Action::sellReturn, QStringLiteral("Sell Return"));
    if (p.canSellReturn() && row.invoiceUrl())
        out << entry(Action::copyUrl, QStringLiteral("View invoice URL"));
    return out;
}
