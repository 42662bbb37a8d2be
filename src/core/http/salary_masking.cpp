#include "core/http/salary_masking.h"

#include "core/http/api_request.h"
#include "core/http/log_masking.h"

#include <QStringList>

namespace log_masking {

bool isPayrollPath(const QString& path) { return path.contains(QLatin1String("/payrolls")); }

bool isSalaryKey(const QString& key)
{
    // Compared without case or underscores: the server's snake_case keys and
    // their camel form after withCamelKeys are the same key.
    static const QStringList keys{
        QStringLiteral("essentialsamountperunitduration"), QStringLiteral("finaltotal"),
        QStringLiteral("finaltotalinwords"), QStringLiteral("grosstotal"), QStringLiteral("amount"),
        QStringLiteral("essentialsallowances"), QStringLiteral("essentialsdeductions"), QStringLiteral("allowances"),
        QStringLiteral("deductions"), QStringLiteral("allowancesdetails"), QStringLiteral("deductionsdetails"),
        QStringLiteral("paymentlines"), QStringLiteral("totalamount"),
    };
    return keys.contains(key.toLower().remove(QLatin1Char('_')));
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
