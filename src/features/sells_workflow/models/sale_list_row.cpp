/*
 * Reads loosely typed JSON values as the numbers, text and dates of a sales row, and picks labels
 * and colours for its payment and shipping states. The three readers fall back on rowTextForm, so
 * text that holds a number can still be read. date() and customer() build on the row's own
 * getters. Unreadable input gives none, zero or a grey default instead of an exception.
 */
#include "features/sells_workflow/models/sale_list_row.h"

#include <QStringList>

#include <cmath>

namespace {

QString rowTextForm(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers print without exponent or fraction, so 1200450 gives "1200450". The bound
        // lies below 2^53, up to which a double holds whole numbers exactly; the rest take 17
        // digits, enough to get the same double back.
        if (std::floor(d) == d && std::abs(d) < 9e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: return {};
    }
}

} // namespace

std::optional<qint64> SaleListRow::toInt(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    bool ok = false;
    // Takes whole decimal text only: " 42 " gives 42, while "12.5", "true" and empty text give
    // none, although the number 12.5 gives 12 above.
    const qint64 n = rowTextForm(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> SaleListRow::toText(const QJsonValue& v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const QString t = rowTextForm(v).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

double SaleListRow::toDecimal(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = rowTextForm(v).trimmed().toDouble(&ok);
    // Text with a group separator such as "1,250" does not parse and gives 0; the finite test does
    // the same for "inf" and "nan".
    return ok && std::isfinite(d) ? d : 0.0;
}

std::optional<QDateTime> SaleListRow::date() const
{
    const auto text = transactionDate();
    if (!text)
        return std::nullopt;
    // Each format is tried only when the one before it failed; text that fits none of them gives
    // no date.
    QDateTime dt = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid())
        return std::nullopt;
    // A time sent with a zone is moved to local time; one without a zone was parsed as local
    // already, so both kinds compare alike.
    if (dt.timeSpec() == Qt::UTC || dt.timeSpec() == Qt::OffsetFromUTC)
        dt = dt.toLocalTime();
    return dt;
}

QString SaleListRow::customer() const
{
    QStringList parts;
    if (const auto b = supplierBusinessName())
        parts << *b;
    if (const auto c = customerName())
        parts << *c;
    return parts.join(QStringLiteral(", "));
}

QString titleCase(const QString& text)
{
    QString spaced = text;
    spaced.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    QStringList words = spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

BadgeLook paymentStatusBadge(const QString& status)
{
    if (status == QLatin1String("paid"))
        return {QStringLiteral("Paid"), QColor(0x00A65A)};
    if (status == QLatin1String("partial"))
        return {QStringLiteral("Partial"), QColor(0x00C0EF)};
    if (status == QLatin1String("overdue"))
        return {QStringLiteral("Overdue"), QColor(0xDD4B39)};
    if (status == QLatin1String("partial-overdue"))
        return {QStringLiteral("Partial Overdue"), QColor(0xDD4B39)};
    if (status == QLatin1String("due"))
        return {QStringLiteral("Due"), QColor(0xF39C12)};
    return {titleCase(status), QColor(0x8A8F98)};
}

QColor shippingStatusColor(const std::optional<QString>& status)
{
    // No status is treated like an unknown one and ends at the grey below.
    const QString s = status.value_or(QString());
    if (s == QLatin1String("ordered"))
        return QColor(0xF39C12);
    if (s == QLatin1String("packed"))
        return QColor(0x00C0EF);
    if (s == QLatin1String("shipped"))
        return QColor(0x001F3F);
    if (s == QLatin1String("delivered"))
        return QColor(0x00A65A);
    if (s == QLatin1String("cancelled"))
        return QColor(0xDD4B39);
    return QColor(0x8A8F98);
}
