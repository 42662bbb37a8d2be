#include "modules/essentials/payroll/payroll_calc.h"

#include "modules/essentials/payroll/payroll_records.h"

#include <QJsonArray>
#include <QLocale>

#include <cmath>

namespace payroll {

double linesTotal(const QList<AllowanceDeductionItem>& lines, double gross)
{
    double sum = 0;
    for (const AllowanceDeductionItem& line : lines) {
        if (line.type == kFixed)
            sum += line.amount.value_or(0);
        else if (line.type == kPercent && line.percent)
            sum += *line.percent / 100.0 * gross;
    }
    return sum;
}

double netDue(const EmployeePayrollFormData& row)
{
    const double gross = row.duration * row.amountPerUnitDuration;
    return (gross + linesTotal(row.allowances, gross)) - linesTotal(row.deductions, gross);
}

QString twoDecimals(double value)
{
    if (!std::isfinite(value))
        value = 0;
    QString text = QString::number(value, 'f', 2);
    // A tiny negative rounding to zero reads 0.00, not -0.00.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text;
}

QString withPointZero(double value)
{
    QString t = QString::number(value, 'g', 15);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')))
        t += QStringLiteral(".0");
    return t;
}

double boxNumber(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

namespace {
QString leadingNumber(const QString& text, bool comma, int maxDecimals)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('.') || (comma && text.at(i) == QLatin1Char(',')))) {
        ++i;
        int decimals = 0;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128 && (maxDecimals < 0 || decimals < maxDecimals)) {
            ++i;
            ++decimals;
        }
    }
    return text.left(i);
}
} // namespace

QString amountPrefix(const QString& text) { return leadingNumber(text, true, 2); }
QString decimalPrefix(const QString& text) { return leadingNumber(text, false, -1); }

QString statusText(const std::optional<QString>& status)
{
    if (!status || status->isEmpty())
        return {};
    QString rest = status->mid(1);
    rest.replace(QLatin1Char('_'), QLatin1Char(' '));
    return status->left(1).toUpper() + rest;
}

AllowanceDeductionItem lineOf(const QString& description, const QString& amountType, double amount)
{
    AllowanceDeductionItem item;
    item.name = description;
    item.type = amountType;
    if (amountType == kFixed)
        item.amount = amount;
    if (amountType == kPercent)
        item.percent = amount;
    return item;
}

namespace {
QJsonValue orNull(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
QJsonValue orNull(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

QJsonObject linesBody(const QList<AllowanceDeductionItem>& lines, const QString& kind)
{
    QJsonArray names, amounts, types, percents;
    for (const AllowanceDeductionItem& line : lines) {
        names.append(orNull(line.name));
        amounts.append(orNull(line.amount));
        types.append(orNull(line.type));
        percents.append(orNull(line.percent));
    }
    return {{kind + QStringLiteral("_names"), names},
            {kind + QStringLiteral("_amounts"), amounts},
            {kind + QStringLiteral("_types"), types},
            {kind + QStringLiteral("_percents"), percents}};
}
} // namespace

QJsonObject rowBody(const EmployeePayrollFormData& row)
{
    return {{QStringLiteral("expense_for"), row.employeeId},
            {QStringLiteral("essentials_duration"), row.duration},
            {QStringLiteral("essentials_duration_unit"), row.durationUnit},
            {QStringLiteral("essentials_amount_per_unit_duration"), row.amountPerUnitDuration},
            {QStringLiteral("essentials_allowances"), linesBody(row.allowances, QStringLiteral("allowance"))},
            {QStringLiteral("essentials_deductions"), linesBody(row.deductions, QStringLiteral("deduction"))},
            {QStringLiteral("final_total"), row.calculatedTotal},
            {QStringLiteral("staff_note"), orNull(row.staffNote)}};
}

QJsonObject groupBody(const GroupDraft& group, const std::vector<EmployeePayrollFormData>& rows)
{
    QJsonArray payrolls;
    for (const EmployeePayrollFormData& row : rows)
        payrolls.append(rowBody(row));
    return {{QStringLiteral("payroll_group_name"), group.name.trimmed()},
            {QStringLiteral("payroll_group_status"), group.status},
            {QStringLiteral("location_id"), group.locationId ? QJsonValue(*group.locationId) : QJsonValue()},
            // Server dates are English digits whatever the user's language.
            {QStringLiteral("transaction_date"), group.month.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("notify_employee"), group.notify ? 1 : 0},
            {QStringLiteral("payrolls"), payrolls}};
}

Proposal proposal(const PayrollTransactionSummary& t, std::optional<double> paid)
{
    if (t.paymentStatus == QLatin1String("paid"))
        return {};
    const double total = t.finalTotal.value_or(0);
    if (t.paymentStatus == QLatin1String("partial")) {
        // Its whole total again would pay what was paid twice.
        if (!paid || !t.finalTotal)
            return {0, true};
        return {std::max(0.0, total - *paid), false};
    }
    return {total, false};
}

QString proposalText(const Proposal& p) { return p.amount > 0 ? twoDecimals(p.amount) : QStringLiteral("0.00"); }

double paidSoFar(const Payroll& payroll)
{
    double sum = 0;
    for (const PaymentLine& line : payroll.paymentLines) {
        if (line.amount.isDouble())
            sum += line.amount.toDouble();
        else if (line.amount.isString())
            sum += boxNumber(line.amount.toString());
    }
    return sum;
}

std::vector<PaymentBatch> paymentBatches(const QList<PayrollTransactionSummary>& transactions, const QStringList& amounts,
                                         const PaymentDraft& draft, const QSet<int>& skip)
{
    std::vector<PaymentBatch> batches;
    std::vector<QJsonObject> payments;
    const QString note = draft.note.trimmed();
    const QString paidOn = QLocale::c().toString(draft.paidOn, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (qsizetype i = 0; i < transactions.size(); ++i) {
        const PayrollTransactionSummary& t = transactions.at(i);
        if (skip.contains(t.transactionId))
            continue;
        const double amount = boxNumber(amountPrefix(i < amounts.size() ? amounts.at(i) : QString()));
        if (!(amount > 0))
            continue;
        const QString key = QString::number(t.employeeId);
        std::size_t at = 0;
        while (at < payments.size() && payments[at].contains(key))
            ++at;
        if (at == payments.size()) {
            payments.emplace_back();
            batches.emplace_back();
        }
        payments[at].insert(key, QJsonObject{{QStringLiteral("transaction_id"), t.transactionId},
                                             {QStringLiteral("amount"), amount},
                                             {QStringLiteral("method"), draft.method},
                                             {QStringLiteral("paid_on"), paidOn},
                                             {QStringLiteral("payment_note"), note.isEmpty() ? QJsonValue() : QJsonValue(note)},
                                             {QStringLiteral("account_id"), draft.accountId ? QJsonValue(*draft.accountId) : QJsonValue()}});
        batches[at].transactionIds.append(t.transactionId);
    }
    for (std::size_t k = 0; k < batches.size(); ++k)
        batches[k].body = QJsonObject{{QStringLiteral("payments"), payments[k]}};
    return batches;
}

} // namespace payroll
