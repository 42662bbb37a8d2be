#include "core/http/salary_masking.h"

#include "core/http/api_request.h"
#include "core/http/log_masking.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace log_masking {

namespace {
QString writtenCompactly(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}
} // namespace

bool isPayrollPath(const QString& path) { return path.contains(QLatin1String("/payrolls")); }

bool isSalaryKey(const QString& key)
{
    static const QStringList keys{
        QStringLiteral("essentials_amount_per_unit_duration"), QStringLiteral("essentialsamountperunitduration"),
        QStringLiteral("final_total"), QStringLiteral("finaltotal"), QStringLiteral("final_total_in_words"),
        QStringLiteral("finaltotalinwords"), QStringLiteral("gross_total"), QStringLiteral("grosstotal"),
        QStringLiteral("amount"), QStringLiteral("essentials_allowances"), QStringLiteral("essentials_deductions"),
        QStringLiteral("allowances"), QStringLiteral("deductions"), QStringLiteral("allowances_details"),
        QStringLiteral("allowancesdetails"), QStringLiteral("deductions_details"), QStringLiteral("deductionsdetails"),
        QStringLiteral("payment_lines"), QStringLiteral("paymentlines"), QStringLiteral("total_amount"),
        QStringLiteral("totalamount"),
    };
    return keys.contains(key.toLower());
}

QJsonValue maskPay(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool hidden = isSensitiveKey(it.key()) || isSalaryKey(it.key());
            out.insert(it.key(), hidden ? QJsonValue(QStringLiteral("***")) : maskPay(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(maskPay(element));
        return out;
    }
    return value;
}

QString maskedPayJson(const QJsonValue& value) { return writtenCompactly(maskPay(value)); }

QString maskedPayText(const QByteArray& bytes)
{
    const QJsonValue data = decodeResponseData(bytes);
    if (data.isObject() || data.isArray())
        return writtenCompactly(maskPay(data));
    return maskedText(bytes);
}


} // namespace log_masking
