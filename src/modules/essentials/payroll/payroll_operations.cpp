// The payroll and allowance operations of the module's client.

#include "modules/essentials/service/essentials_service.h"

#include "core/http/log_masking.h"
#include "core/logging/logger.h"

#include <QJsonArray>
#include "core/http/salary_masking.h"

namespace {
OnlineQuery payrollQuery(const QString& groupBy, int page)
{
    return {{QStringLiteral("group_by"), groupBy}, {QStringLiteral("per_page"), 25}, {QStringLiteral("page"), page}};
}

// The ids under both keys the server reads; a date as "yyyy-MM-dd".
QJsonObject completedAllowanceBody(QJsonObject body)
{
    const QJsonValue ids = body.value(QStringLiteral("employee_ids"));
    body.insert(QStringLiteral("employees"), ids.isArray() ? ids : QJsonValue(QJsonArray()));
    return body;
}
} // namespace

QCoro::Task<OnlinePage<PayrollGroup>> EssentialsService::listPayrollGroups(int page) const
{
    return this->page<PayrollGroup>(QStringLiteral("listPayrolls"), QStringLiteral("/payrolls"),
                                    payrollQuery(QStringLiteral("group"), page));
}

QCoro::Task<OnlinePage<Payroll>> EssentialsService::listIndividualPayrolls(int page) const
{
    return this->page<Payroll>(QStringLiteral("listPayrolls"), QStringLiteral("/payrolls"),
                               payrollQuery(QStringLiteral("individual"), page));
}

QCoro::Task<PayrollGroup> EssentialsService::viewPayrollGroup(int groupId) const
{
    const QString operation = QStringLiteral("viewPayrollGroup");
    const ApiResponse answer = co_await send(operation, "GET", QStringLiteral("/payrolls/group/%1").arg(groupId), {},
                                             std::nullopt);
    co_return mapped(operation, [&] {
        const QJsonObject body = objectShape(answer);
        // Salaries and bank details stay out of the log.
        logger().debug(QStringLiteral("------- RAW API Response for Group %1 -------").arg(groupId));
        logger().debug(log_masking::maskedPayJson(body));
        return PayrollGroup::fromJson(camel(body));
    });
}

QCoro::Task<Payroll> EssentialsService::showPayroll(int payrollId) const
{
    const QString operation = QStringLiteral("showPayroll");
    const ApiResponse answer = co_await send(operation, "GET", QStringLiteral("/payrolls/individual/%1").arg(payrollId),
                                             {}, std::nullopt);
    co_return mapped(operation, [&] { return Payroll::fromJson(camel(objectShape(answer))); });
}

QCoro::Task<void> EssentialsService::storePayroll(QJsonObject body) const
{
    return write(QStringLiteral("storePayroll"), "POST", QStringLiteral("/payrolls/group"), std::move(body),
                 QStringLiteral("Failed to create payroll"));
}

QCoro::Task<void> EssentialsService::addPayrollPayment(int groupId, QJsonObject body) const
{
    return write(QStringLiteral("addPayrollPayment"), "POST", QStringLiteral("/payrolls/group/%1/add-payment").arg(groupId),
                 std::move(body), QStringLiteral("Failed to add payment"));
}

QCoro::Task<OnlinePage<AllowanceDeduction>> EssentialsService::listAllowancesDeductions(int page) const
{
    // The server's own page size; the first page is asked for without a number.
    OnlineQuery query;
    if (page > 1)
        query.append({QStringLiteral("page"), page});
    return this->page<AllowanceDeduction>(QStringLiteral("listAllowancesDeductions"),
                                          QStringLiteral("/allowances-deductions"), std::move(query));
}

QCoro::Task<AllowanceDeduction> EssentialsService::storeAllowanceDeduction(QJsonObject body) const
{
    return writeRecord<AllowanceDeduction>(QStringLiteral("storeAllowanceDeduction"), "POST",
                                           QStringLiteral("/allowances-deductions"), completedAllowanceBody(std::move(body)),
                                           QStringLiteral("Failed to create"));
}

QCoro::Task<AllowanceDeduction> EssentialsService::updateAllowanceDeduction(int id, QJsonObject body) const
{
    return writeRecord<AllowanceDeduction>(QStringLiteral("updateAllowanceDeduction"), "PUT",
                                           QStringLiteral("/allowances-deductions/%1").arg(id),
                                           completedAllowanceBody(std::move(body)), QStringLiteral("Failed to update"));
}

QCoro::Task<void> EssentialsService::destroyAllowanceDeduction(int id) const
{
    return write(QStringLiteral("destroyAllowanceDeduction"), "DELETE", QStringLiteral("/allowances-deductions/%1").arg(id),
                 std::nullopt, QStringLiteral("Failed to delete"));
}
