/*
 * Maps each purchases list kind to its texts, statuses and row actions, and turns date presets and
 * status texts into what the list screen needs. The functions keep no state: the answer depends on
 * the arguments alone, with the language coming in through `s`, the user's rights through `can`
 * and the current day through `today`. Most of them switch over the kind, so a new kind has to be
 * given its case in each one. An input that is not recognised gives an empty or neutral answer,
 * not an error.
 */
#include "features/purchases/list/models/purchase_list_kind.h"
#include "generated/l10n/s.h"

namespace purchase_list_kind {

// These texts reach stored data too: the rows of wf_purchases are told apart by such a type, and
// PurchaseListRepository::sinceKey appends the list key to its settings key. A changed text would
// no longer match what a computer already holds.
QString list(PurchaseListKind kind)
{
    // Without a default case the compiler can warn when an enumerator has no branch here.
    switch (kind) {
    case PurchaseListKind::purchase: return QStringLiteral("purchase");
    case PurchaseListKind::order: return QStringLiteral("purchase_order");
    case PurchaseListKind::requisition: return QStringLiteral("purchase_requisition");
    case PurchaseListKind::purchaseReturn: return QStringLiteral("purchase_return");
    case PurchaseListKind::sellReturn: return QStringLiteral("sell_return");
    case PurchaseListKind::expense: return QStringLiteral("expense");
    }
    // Reached only by a value outside the enumerators, for instance one cast from a wrong integer.
    return {};
}

QString heading(PurchaseListKind kind, const S& s)
{
    switch (kind) {
    case PurchaseListKind::purchase: return s.phrase_purchases();
    case PurchaseListKind::order: return s.phrase_purchaseOrder();
    case PurchaseListKind::requisition: return s.phrase_purchaseRequisition();
    case PurchaseListKind::purchaseReturn: return s.phrase_purchaseReturn();
    case PurchaseListKind::sellReturn: return s.phrase_sellReturn();
    case PurchaseListKind::expense: return s.phrase_expenses();
    }
    return {};
}

QString title(PurchaseListKind kind, const S& s)
{
    switch (kind) {
    case PurchaseListKind::purchase: return s.phrase_allPurchases();
    case PurchaseListKind::order: return s.phrase_allPurchaseOrders();
    case PurchaseListKind::requisition: return s.phrase_allPurchaseRequisitions();
    case PurchaseListKind::purchaseReturn: return s.phrase_allPurchaseReturns();
    case PurchaseListKind::sellReturn: return s.phrase_allSellReturns();
    case PurchaseListKind::expense: return s.phrase_allExpenses();
    }
    return {};
}

// Orders and requisitions share one set; "ordered" is the only status they have in common with
// purchases.
QStringList statuses(PurchaseListKind kind)
{
    switch (kind) {
    case PurchaseListKind::purchase:
        return {QStringLiteral("received"), QStringLiteral("pending"), QStringLiteral("ordered")};
    case PurchaseListKind::order:
    case PurchaseListKind::requisition:
        return {QStringLiteral("ordered"), QStringLiteral("partial"), QStringLiteral("completed")};
    // The default covers both returns and expenses. It also takes in a kind added later, which
    // gets no statuses, and no compiler warning, until it has its own case.
    default: return {};
    }
}

// Not interchangeable with list(): an order is "order" here and "purchase_order" there, a purchase
// return "purchaseReturn" here and "purchase_return" there.
QString name(PurchaseListKind kind)
{
    switch (kind) {
    case PurchaseListKind::purchase: return QStringLiteral("purchase");
    case PurchaseListKind::order: return QStringLiteral("order");
    case PurchaseListKind::requisition: return QStringLiteral("requisition");
    case PurchaseListKind::purchaseReturn: return QStringLiteral("purchaseReturn");
    case PurchaseListKind::sellReturn: return QStringLiteral("sellReturn");
    case PurchaseListKind::expense: return QStringLiteral("expense");
    }
    return {};
}

// Orders and requisitions are the two kinds that answer false, as a new kind does until it is
// named here.
bool hasPayments(PurchaseListKind kind)
{
    return kind == PurchaseListKind::purchase || kind == PurchaseListKind::purchaseReturn
           || kind == PurchaseListKind::sellReturn || kind == PurchaseListKind::expense;
}

} // namespace purchase_list_kind

namespace purchase_list_kind {

// Builds the list in menu order, so the order of the appends matters. Actions added without a call
// to `may` are offered to every user; for orders, requisitions and expenses there are none, so
// their list can be empty.
QStringList actions(PurchaseListKind kind, const std::function<bool(const QString&)>& can)
{
    // Calling an empty std::function throws, so `can` is tested first; without a rights check the
    // gated actions are simply left out.
    auto may = [&can](const char* right) { return can && can(QLatin1String(right)); };
    QStringList out;
    switch (kind) {
    case PurchaseListKind::purchase:
        out << QStringLiteral("view") << QStringLiteral("print");
        if (may("purchase.update"))
            out << QStringLiteral("edit") << QStringLiteral("update_status");
        if (may("purchase.delete"))
            out << QStringLiteral("delete");
        break;
    case PurchaseListKind::order:
        if (may("purchase_order.update"))
            out << QStringLiteral("update_status");
        if (may("purchase_order.delete"))
            out << QStringLiteral("delete");
        break;
    case PurchaseListKind::requisition:
        if (may("purchase_requisition.delete"))
            out << QStringLiteral("delete");
        break;
    // Purchase returns have no delete right of their own here: the right to delete purchases
    // decides.
    case PurchaseListKind::purchaseReturn:
        out << QStringLiteral("print");
        if (may("purchase.delete"))
            out << QStringLiteral("delete");
        break;
    case PurchaseListKind::sellReturn:
        out << QStringLiteral("print");
        if (may("access_sell_return"))
            out << QStringLiteral("delete");
        break;
    case PurchaseListKind::expense:
        if (may("expense.edit"))
            out << QStringLiteral("edit_expense");
        if (may("expense.delete"))
            out << QStringLiteral("delete");
        break;
    }
    return out;
}

// Both ends belong to the range, and every preset but "custom" ends today, so "this_month" and
// "this_year" stop at the current day.
std::optional<std::pair<QString, QString>> dateRange(const QString& preset, const QDate& today, std::optional<QDate> from,
                                                     std::optional<QDate> to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    auto range = [&](const QDate& a, const QDate& b) { return std::make_pair(a.toString(format), b.toString(format)); };
    if (preset == QStringLiteral("today"))
        return range(today, today);
    // Six days back plus today makes seven: with today the 10th, the range runs from the 4th to
    // the 10th. The 30 days below go back 29 for the same reason.
    if (preset == QStringLiteral("last_7_days"))
        return range(today.addDays(-6), today);
    if (preset == QStringLiteral("last_30_days"))
        return range(today.addDays(-29), today);
    if (preset == QStringLiteral("this_month"))
        return range(QDate(today.year(), today.month(), 1), today);
    if (preset == QStringLiteral("this_year"))
        return range(QDate(today.year(), 1, 1), today);
    if (preset == QStringLiteral("custom") && from && to)
        return range(*from, *to);
    // No range for "all", for an unknown preset, and for "custom" while one of its dates is
    // missing.
    return std::nullopt;
}

// Payment and document statuses share one table, so "partial" looks the same for a part-paid
// purchase and a part-delivered order.
QColor badgeColor(const QString& status)
{
    // Lower-cased first, so that "Paid" and "paid" get the same colour.
    const QString s = status.toLower();
    if (s == QStringLiteral("received") || s == QStringLiteral("paid") || s == QStringLiteral("completed"))
        return QColor(0x22, 0xC5, 0x5E);
    if (s == QStringLiteral("pending") || s == QStringLiteral("partial"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (s == QStringLiteral("ordered"))
        return QColor(0x0E, 0xA5, 0xE9);
    if (s == QStringLiteral("due") || s == QStringLiteral("overdue"))
        return QColor(0xF9, 0x73, 0x16);
    // The neutral grey for an empty or unknown status.
    return QColor(0x94, 0xA3, 0xB8);
}

} // namespace purchase_list_kind
