#include "features/products/models/stock_history.h"

#include <QJsonArray>
#include <QLocale>

namespace stock_history {

namespace {

QString textOrEmpty(const QJsonValue& v) { return v.isString() ? v.toString() : QString(); }

const QList<std::pair<QString, QColor>>& knownTypes()
{
    static const QList<std::pair<QString, QColor>> types{
        {QStringLiteral("sell"), QColor(0xd1, 0x34, 0x38)},
        {QStringLiteral("purchase"), QColor(0x10, 0x7c, 0x10)},
        {QStringLiteral("stock_adjustment"), QColor(0xca, 0x50, 0x10)},
        {QStringLiteral("opening_stock"), QColor(0x00, 0x67, 0xc0)},
        {QStringLiteral("sell_transfer"), QColor(0x88, 0x39, 0xef)},
        {QStringLiteral("purchase_transfer"), QColor(0x88, 0x39, 0xef)},
        {QStringLiteral("sell_return"), QColor(0x10, 0x7c, 0x10)},
        {QStringLiteral("purchase_return"), QColor(0xd1, 0x34, 0x38)},
    };
    return types;
}

} // namespace

QString summaryValue(const QJsonObject& answer, const QString& key)
{
    const QJsonObject summary = answer.value(QStringLiteral("stock_summary")).toObject();
    const QJsonValue v = summary.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // An integer without decimals; a real as it prints shortest (12.5).
        if (d == double(qint64(d)) && qAbs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return QStringLiteral("0");
}

double flexDouble(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

QList<Movement> movements(const QJsonObject& answer, const QLocale& locale)
{
    QList<Movement> out;
    const QJsonArray rows = answer.value(QStringLiteral("stock_history")).toArray();
    for (const QJsonValue& row : rows) {
        if (!row.isObject())
            continue;
        const QJsonObject o = row.toObject();
        Movement m;
        const QJsonValue type = o.value(QStringLiteral("type"));
        m.type = type.isString() ? type.toString() : QStringLiteral("unknown");
        const QJsonValue label = o.value(QStringLiteral("type_label"));
        m.typeLabel = label.isString() ? label.toString() : m.type;
        if (!knownType(m.type) && m.typeLabel.isEmpty())
            m.typeLabel = m.type;
        m.quantityChange = flexDouble(o.value(QStringLiteral("quantity_change")));
        m.stock = flexDouble(o.value(QStringLiteral("stock")));
        m.invoiceNo = textOrEmpty(o.value(QStringLiteral("invoice_no")));
        m.refNo = textOrEmpty(o.value(QStringLiteral("ref_no")));
        m.reference = !m.invoiceNo.isEmpty() ? m.invoiceNo : m.refNo;
        // The time as written, without a change of zone.
        QString when = textOrEmpty(o.value(QStringLiteral("date")));
        QDateTime at = QDateTime::fromString(when, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime::fromString(when.replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (at.isValid()) {
            m.date = locale.toString(at.date(), QStringLiteral("MMM dd, yyyy"));
            m.time = at.time().toString(QStringLiteral("HH:mm"));
        }
        out.append(m);
    }
    return out;
}

QList<Movement> filtered(const QList<Movement>& all, const QString& search, const QString& typeFilter)
{
    QList<Movement> out;
    const QString needle = search.toLower();
    for (const Movement& m : all) {
        const bool found = needle.isEmpty() || m.invoiceNo.toLower().contains(needle) || m.refNo.toLower().contains(needle);
        // A null type reads "unknown" and passes only "all".
        const bool typed = typeFilter == QLatin1String("all") || (m.type == typeFilter && m.type != QLatin1String("unknown"));
        if (found && typed)
            out.append(m);
    }
    return out;
}

QColor typeColour(const QString& type)
{
    const QString t = type.toLower();
    for (const auto& [name, colour] : knownTypes())
        if (name == t)
            return colour;
    return QColor(0x79, 0x79, 0x79);
}

bool knownType(const QString& type)
{
    const QString t = type.toLower();
    for (const auto& entry : knownTypes())
        if (entry.first == t)
            return true;
    return false;
}

} // namespace stock_history
