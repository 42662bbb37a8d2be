#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace log_masking {

// Payroll exchanges also carry salaries: on their paths the pay, totals,
// allowances, deductions and payments are masked as well as the secrets of
// isSensitiveKey.
bool isPayrollPath(const QString& path);
bool isSalaryKey(const QString& key);
QString maskedPayJson(const QJsonValue& value);
// maskedText for a payroll path's body.
QString maskedPayText(const QByteArray& bytes);

// The walk of `mask` with another test of the keys whose values it hides.
QJsonValue maskWhere(const QJsonValue& value, bool (*hidden)(const QString& key));

} // namespace log_masking
