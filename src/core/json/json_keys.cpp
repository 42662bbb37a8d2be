#include "core/json/json_keys.h"

#include "core/json/json_readers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {
const QSet<QString>& idKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("id"),          QStringLiteral("localId"),       QStringLiteral("businessId"),
        QStringLiteral("uploadedBy"),  QStringLiteral("modelId"),       QStringLiteral("expiryPeriod"),
        QStringLiteral("createdBy"),   QStringLiteral("warrantyId"),    QStringLiteral("woocommerceProductId"),
        QStringLiteral("variationTemplateId"), QStringLiteral("productId"), QStringLiteral("unitId"),
        QStringLiteral("brandId"),     QStringLiteral("categoryId"),    QStringLiteral("subCategoryId"),
        QStringLiteral("taxId"),       QStringLiteral("productVariationId"), QStringLiteral("woocommerceVariationId"),
        QStringLiteral("variationValueId"), QStringLiteral("baseUnitId"), QStringLiteral("baseUnitMultiplier"),
        QStringLiteral("parentId"),    QStringLiteral("woocommerceCatId"), QStringLiteral("invoiceSchemeId"),
    };
    return keys;
}

const QSet<QString>& numericKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("achievementPercentageVsNextTarget"), QStringLiteral("amount"), QStringLiteral("businessId"),
        QStringLiteral("commentBy"), QStringLiteral("commissionPercent"), QStringLiteral("createdBy"),
        QStringLiteral("daysInMonth"), QStringLiteral("durationDays"), QStringLiteral("employeeId"),
        QStringLiteral("essentialsAmountPerUnitDuration"), QStringLiteral("essentialsDuration"),
        QStringLiteral("essentialsLeaveTypeId"), QStringLiteral("estimatedHours"), QStringLiteral("expenseFor"),
        QStringLiteral("finalTotal"), QStringLiteral("grossTotal"), QStringLiteral("id"), QStringLiteral("locationId"),
        QStringLiteral("maxLeaveCount"), QStringLiteral("payrollGroupId"), QStringLiteral("percent"),
        QStringLiteral("potentialCommission"), QStringLiteral("targetEnd"), QStringLiteral("targetStart"),
        QStringLiteral("totalDaysPresent"), QStringLiteral("totalLeavesApproved"), QStringLiteral("totalSales"),
        QStringLiteral("totalWorkDurationSeconds"), QStringLiteral("transactionId"), QStringLiteral("userId"),
        QStringLiteral("workDurationSeconds"),
    };
    return keys;
}

const QSet<QString>& textKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("addedBy"), QStringLiteral("amountType"), QStringLiteral("applicableDate"),
        QStringLiteral("assignedByName"), QStringLiteral("assignedUserNames"), QStringLiteral("autoClockoutTime"),
        QStringLiteral("autoClockoutTimeFormatted"), QStringLiteral("clockInLocation"), QStringLiteral("clockInNote"),
        QStringLiteral("clockInTime"), QStringLiteral("clockOutLocation"), QStringLiteral("clockOutNote"),
        QStringLiteral("clockOutTime"), QStringLiteral("comment"), QStringLiteral("commentByName"),
        QStringLiteral("createdAt"), QStringLiteral("date"), QStringLiteral("department"), QStringLiteral("description"),
        QStringLiteral("designation"), QStringLiteral("employeeName"), QStringLiteral("employeeNames"),
        QStringLiteral("endDate"), QStringLiteral("endTime"), QStringLiteral("endTimeFormatted"),
        QStringLiteral("essentialsDurationUnit"), QStringLiteral("finalTotalInWords"), QStringLiteral("holidayNames"),
        QStringLiteral("ipAddress"), QStringLiteral("leaveCountInterval"), QStringLiteral("leaveType"),
        QStringLiteral("leaveTypeName"), QStringLiteral("locationName"), QStringLiteral("message"),
        QStringLiteral("month"), QStringLiteral("name"), QStringLiteral("note"), QStringLiteral("paymentStatus"),
        QStringLiteral("payrollMonth"), QStringLiteral("payrollMonthYear"), QStringLiteral("payrollYear"),
        QStringLiteral("priority"), QStringLiteral("priorityName"), QStringLiteral("reason"), QStringLiteral("refNo"),
        QStringLiteral("senderName"), QStringLiteral("shiftName"), QStringLiteral("staffNote"),
        QStringLiteral("startDate"), QStringLiteral("startTime"), QStringLiteral("startTimeFormatted"),
        QStringLiteral("status"), QStringLiteral("statusName"), QStringLiteral("statusNote"), QStringLiteral("task"),
        QStringLiteral("transactionDate"), QStringLiteral("type"), QStringLiteral("updatedAt"),
        QStringLiteral("userFullName"), QStringLiteral("userName"), QStringLiteral("workLocation"),
    };
    return keys;
}

// Integer when the text is one, else a real, else null.
QJsonValue numberFromText(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok)
        return QJsonValue(i);
    const double d = t.toDouble(&ok);
    if (ok)
        return QJsonValue(d);
    return QJsonValue(QJsonValue::Null);
}

QJsonValue typedValue(const QString& key, const QJsonValue& value)
{
    if (value.isNull())
        return value;
    if (value.isArray() && (key.endsWith(QLatin1String("Ids")) || key.endsWith(QLatin1String("_ids")))) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray()) {
            bool ok = false;
            const qint64 i = element.isString() ? element.toString().toLongLong(&ok) : 0;
            out.append(ok ? QJsonValue(i) : element);
        }
        return out;
    }
    if (value.isString() && numericKeys().contains(key))
        return numberFromText(value.toString());
    if ((value.isDouble() || value.isBool()) && textKeys().contains(key))
        return jsonValueText(value);
    if (key == QLatin1String("isAllowedAutoClockout") && !value.isBool()) {
        const bool on = (value.isDouble() && value.toDouble() == 1)
                        || (value.isString() && (value.toString() == QLatin1String("1") || value.toString() == QLatin1String("true")));
        return on;
    }
    return value;
}
} // namespace

QString camelCaseKey(const QString& key)
{
    static const QRegularExpression re(QStringLiteral("_([a-z0-9])"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(key);
    while (it.hasNext()) {
        const auto m = it.next();
        out += key.mid(last, m.capturedStart() - last);
        out += m.captured(1).toUpper();
        last = m.capturedEnd();
    }
    out += key.mid(last);
    return out;
}

QJsonValue numericIdsFromText(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (idKeys().contains(it.key()) && it.value().isString())
                out.insert(it.key(), numberFromText(it.value().toString()));
            else
                out.insert(it.key(), numericIdsFromText(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(numericIdsFromText(element));
        return out;
    }
    return value;
}

QJsonValue withCamelKeys(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject in = value.toObject();
        QJsonObject out;
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), withCamelKeys(it.value()));
        for (auto it = in.begin(); it != in.end(); ++it) {
            const QString camel = camelCaseKey(it.key());
            if (!out.contains(camel))
                out.insert(camel, out.value(it.key()));
        }
        for (const QString& key : out.keys())
            out.insert(key, typedValue(key, out.value(key)));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(withCamelKeys(element));
        return out;
    }
    return value;
}
