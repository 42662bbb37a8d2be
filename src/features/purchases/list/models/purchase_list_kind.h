#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class S;

#include <functional>
#include <optional>
#include <utility>

// The six lists of the purchases list screen.
enum class PurchaseListKind { purchase, order, requisition, purchaseReturn, sellReturn, expense };

namespace purchase_list_kind {
// The server's list key ("purchase", "purchase_order", ...); also the offline copy's row type.
QString list(PurchaseListKind kind);
// The page heading ("Purchases", "Purchase Order", ...) in the language of `s`.
QString heading(PurchaseListKind kind, const S& s);
// The card and export title ("All Purchases", ...) in the language of `s`.
QString title(PurchaseListKind kind, const S& s);
// The statuses a row of the kind may take; empty for kinds without a status filter.
QStringList statuses(PurchaseListKind kind);
// The enumerator's name ("purchaseReturn"), for the kept page size.
QString name(PurchaseListKind kind);
// Kinds that show payment status, summary cards and page totals.
bool hasPayments(PurchaseListKind kind);
} // namespace purchase_list_kind

namespace purchase_list_kind {
// The row actions a user may use on a row of the kind, in menu order:
// "view", "print", "edit", "update_status", "edit_expense", "delete".
QStringList actions(PurchaseListKind kind, const std::function<bool(const QString&)>& can);
// The two dates ("yyyy-MM-dd") of a date preset ("today", "last_7_days",
// "last_30_days", "this_month", "this_year", "custom" with both dates); none for "all".
std::optional<std::pair<QString, QString>> dateRange(const QString& preset, const QDate& today,
                                                     std::optional<QDate> from = std::nullopt,
                                                     std::optional<QDate> to = std::nullopt);
// The fill of a status badge.
QColor badgeColor(const QString& status);
} // namespace purchase_list_kind
