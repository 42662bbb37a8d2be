/*
 * Wraps one sales row's JSON object and reads its values through getters that convert on each call
 * and cache nothing. A getter names a key and passes it to a private one-letter helper, which
 * looks it up in the kept object and hands the value to a static reader. Optional results mean the
 * key was absent, empty or unreadable, while plain results replace that with a default. The badge
 * and colour functions take the status texts these getters return.
 */
#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// Typed, forgiving access to one row of a sales list, as the server's list
// sends it or as the offline copy gives it back. The row object is kept as
// it came and every value is read on demand.
class SaleListRow
{
public:
    SaleListRow() = default;
    // Accepts any object without checking it; a wrong or missing key shows only when its getter is
    // called.
    explicit SaleListRow(QJsonObject raw) : raw_(std::move(raw)) {}

    // The reference points into this row, so it must not outlive it; copy the object to keep it
    // longer.
    const QJsonObject& raw() const { return raw_; }

    // 0 stands for a missing or unreadable id, so callers cannot tell it from a real 0. Negative
    // ids come through unchanged.
    qint64 id() const { return i(QStringLiteral("id")).value_or(0); }
    std::optional<QString> status() const { return s(QStringLiteral("status")); }
    std::optional<QString> subStatus() const { return s(QStringLiteral("sub_status")); }
    QString invoiceNo() const { return s(QStringLiteral("invoice_no")).value_or(QString()); }
    // The text as sent, trimmed but not checked; date() is the parsed form and may be none while
    // this has a value.
    std::optional<QString> transactionDate() const { return s(QStringLiteral("transaction_date")); }
    std::optional<QDateTime> date() const;
    std::optional<QString> location() const { return s(QStringLiteral("location")); }
    std::optional<qint64> locationId() const { return i(QStringLiteral("location_id")); }
    std::optional<QString> customerName() const { return s(QStringLiteral("customer")); }
    std::optional<QString> supplierBusinessName() const { return s(QStringLiteral("supplier_business_name")); }
    QString customer() const;
    std::optional<QString> mobile() const { return s(QStringLiteral("mobile")); }
    std::optional<QString> route() const { return s(QStringLiteral("route")); }
    std::optional<QString> rider() const { return s(QStringLiteral("rider")); }
    std::optional<QString> addedBy() const { return s(QStringLiteral("added_by")); }
    // A row without a payment status counts as "due", so paymentStatusBadge gives it the "Due"
    // label and not the grey fallback.
    QString paymentStatus() const { return s(QStringLiteral("payment_status")).value_or(QStringLiteral("due")); }
    std::optional<QString> paymentMethod() const { return s(QStringLiteral("payment_method")); }
    // The amounts and counts read through toDecimal, so a missing value and a true zero both give
    // 0.
    double finalTotal() const { return d(QStringLiteral("final_total")); }
    double totalPaid() const { return d(QStringLiteral("total_paid")); }
    double sellDue() const { return d(QStringLiteral("sell_due")); }
    double totalDueNet() const { return d(QStringLiteral("total_due_net")); }
    double sellReturnDue() const { return d(QStringLiteral("sell_return_due")); }
    double totalItems() const { return d(QStringLiteral("total_items")); }
    double totalQuantity() const { return d(QStringLiteral("total_quantity")); }
    std::optional<QString> shippingStatus() const { return s(QStringLiteral("shipping_status")); }
    std::optional<QString> shippingDetails() const { return s(QStringLiteral("shipping_details")); }
    std::optional<QString> shippingAddress() const { return s(QStringLiteral("shipping_address")); }
    std::optional<QString> staffNote() const { return s(QStringLiteral("staff_note")); }
    std::optional<QString> sellNote() const { return s(QStringLiteral("sell_note")); }
    std::optional<QString> workflowStatus() const { return s(QStringLiteral("workflow_status")); }
    std::optional<QString> queueStatus() const { return s(QStringLiteral("queue_status")); }
    std::optional<QString> invoiceUrl() const { return s(QStringLiteral("invoice_url")); }
    bool hasWorkflow() const { return isTrue(QStringLiteral("has_workflow")); }
    bool returnExists() const { return isTrue(QStringLiteral("return_exists")); }
    bool partiallyReturned() const { return isTrue(QStringLiteral("partially_returned")); }
    bool fullyReturned() const { return isTrue(QStringLiteral("fully_returned")); }
    bool isExport() const { return isOne(QStringLiteral("is_export")); }
    bool isDirectSale() const { return isOne(QStringLiteral("is_direct_sale")); }
    // An absent status compares unequal to the text, so the row is not final. The permission
    // checks for editing and deleting branch on this.
    bool isFinal() const { return status() == QStringLiteral("final"); }
    bool isQuotation() const { return subStatus() == QStringLiteral("quotation"); }
    bool isProforma() const { return subStatus() == QStringLiteral("proforma"); }
    // Whether the offline copy holds a change of this row not yet sent.
    bool isPending() const { return raw_.value(QStringLiteral("_pending")).toBool(false); }

    // The readers: a number truncated, else the text parsed; trimmed text,
    // none when empty; a number, else the text parsed, 0 when it does not.
    static std::optional<qint64> toInt(const QJsonValue& v);
    static std::optional<QString> toText(const QJsonValue& v);
    static double toDecimal(const QJsonValue& v);

private:
    // value() gives an undefined value for a missing key, which the readers turn into none or 0,
    // so the getters need no test for presence.
    std::optional<qint64> i(const QString& key) const { return toInt(raw_.value(key)); }
    std::optional<QString> s(const QString& key) const { return toText(raw_.value(key)); }
    double d(const QString& key) const { return toDecimal(raw_.value(key)); }
    // Only a JSON true counts; the number 1 and the text "true" give false.
    bool isTrue(const QString& key) const { return raw_.value(key) == QJsonValue(true); }
    bool isOne(const QString& key) const
    {
        // The reverse of isTrue: only the number 1 counts, so a JSON true or the text "1" gives
        // false.
        const QJsonValue v = raw_.value(key);
        return v.isDouble() && v.toDouble() == 1.0;
    }

    QJsonObject raw_;
};

// "partial-overdue" -> "Partial Overdue", "ready_to_be_picked" -> "Ready To Be Picked".
QString titleCase(const QString& text);

// The text and fill of a small status label.
struct BadgeLook {
    QString text;
    QColor color;
    // Compares both label and colour, so "Overdue" and "Partial Overdue" differ although they
    // share a fill.
    bool operator==(const BadgeLook&) const = default;
};

BadgeLook paymentStatusBadge(const QString& paymentStatus);
QColor shippingStatusColor(const std::optional<QString>& shippingStatus);
