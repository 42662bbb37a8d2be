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
QJsonValue maskPay(const QJsonValue& value);
QString maskedPayJson(const QJsonValue& value);
// maskedText for a payroll path's body.
QString maskedPayText(const QByteArray& bytes);

} // namespace log_masking
