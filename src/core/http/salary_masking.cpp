#include "core/http/salary_masking.h"

#include "core/http/api_request.h"
#include "core/http/log_masking.h"

#include <QStringList>

namespace log_masking {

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

// Salaries hidden, then the secrets as everywhere else.
QString maskedPayJson(const QJsonValue& value) { return maskedJson(maskWhere(value, &isSalaryKey)); }

QString maskedPayText(const QByteArray& bytes)
{
    const QJsonValue data = decodeResponseData(bytes);
    if (data.isObject() || data.isArray())
        return maskedPayJson(data);
    return maskedText(bytes);
}

} // namespace log_masking
