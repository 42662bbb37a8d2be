// The payroll and allowance endpoints.

#include "modules/essentials/payroll/payroll_records.h"

#include "core/http/log_masking.h"
#include "core/http/salary_masking.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_repository.h"

#include <QJsonArray>
#include "generated/l10n/s.h"

namespace payroll_endpoints {
namespace {
// Both payroll lists are one endpoint told apart by `group_by`; groups() and individual() differ
// in that word alone and share the page size of 25.
OnlineEndpoint listed(const QString& groupBy, int page)
{
    const OnlineEndpoint e{.operation = QStringLiteral("listPayrolls"),
                           .path = QStringLiteral("/payrolls"),
                           .query = {{QStringLiteral("group_by"), groupBy}}};
    return e.paged(25, page);
}
} // namespace

OnlineEndpoint groups(int page) { return listed(QStringLiteral("group"), page); }

OnlineEndpoint individual(int page) { return listed(QStringLiteral("individual"), page); }

OnlineEndpoint group(int groupId)
{
    return {.operation = QStringLiteral("viewPayrollGroup"), .path = QStringLiteral("/payrolls/group/%1").arg(groupId)};
}

OnlineEndpoint show(int payrollId)
{
    return {.operation = QStringLiteral("showPayroll"), .path = QStringLiteral("/payrolls/individual/%1").arg(payrollId)};
}

OnlineEndpoint store()
{
    // S::of(nullptr) gives the failure text without a widget. It is resolved while the endpoint is
    // built, so an endpoint kept across a language change would keep the old text.
    return {.operation = QStringLiteral("storePayroll"), .method = "POST", .path = QStringLiteral("/payrolls/group"),
            .failure = S::of(nullptr).payroll_failure_create(), .mapAnswer = true};
}

OnlineEndpoint addPayment(int groupId)
{
    return {.operation = QStringLiteral("addPayrollPayment"), .method = "POST",
            .path = QStringLiteral("/payrolls/group/%1/add-payment").arg(groupId),
            .failure = S::of(nullptr).payroll_failure_addPayment()};
}

// `repository` is held by reference across the await, so it has to outlive the task.
QCoro::Task<PayrollGroup> readGroup(const OnlineRepository& repository, int groupId)
{
    const OnlineEndpoint e = group(groupId);
    const ApiResponse answer = co_await repository.send(e);
    co_return OnlineRepository::mapped(e.operation, [&] {
        // Shape check, log and parsing run in this order inside mapped(): the answer is already in
        // the log when fromJson() cannot read it.
        const QJsonObject body = OnlineRepository::objectShape(answer);
        // Salaries and bank details stay out of the log.
        logger().debug(QStringLiteral("------- RAW API Response for Group %1 -------").arg(groupId));
        // Just the logged copy is masked; the record below is built from the full `body`.
        logger().debug(log_masking::maskedPayJson(body));
        return PayrollGroup::fromJson(repository.camel(body));
    });
}
} // namespace payroll_endpoints

namespace allowance_endpoints {
OnlineEndpoint list(int page)
{
    OnlineEndpoint e{.operation = QStringLiteral("listAllowancesDeductions"),
                     .path = QStringLiteral("/allowances-deductions")};
    // Page 3 adds `page=3`; page 1, and also 0 or a negative number, adds nothing and so asks for
    // the first page.
    if (page > 1)
        e.query.append({QStringLiteral("page"), page});
    return e;
}

OnlineEndpoint store()
{
    return {.operation = QStringLiteral("storeAllowanceDeduction"), .method = "POST",
            .path = QStringLiteral("/allowances-deductions"), .failure = S::of(nullptr).allowances_failure_create()};
}

OnlineEndpoint update(int id)
{
    return {.operation = QStringLiteral("updateAllowanceDeduction"), .method = "PUT",
            .path = QStringLiteral("/allowances-deductions/%1").arg(id), .failure = S::of(nullptr).allowances_failure_update()};
}

// Both 200 and 204 count as success, since a deletion may be answered without a body.
OnlineEndpoint destroy(int id)
{
    return {.operation = QStringLiteral("destroyAllowanceDeduction"), .method = "DELETE",
            .path = QStringLiteral("/allowances-deductions/%1").arg(id), .failure = S::of(nullptr).allowances_failure_delete(),
            .done = {200, 204}};
}

// Works on its own copy of the body. `employee_ids` [4, 9] stays and is repeated as `employees`
// [4, 9], replacing a value already there; a missing or null `employee_ids` gives an empty array,
// so `employees` is present in either case.
QJsonObject completed(QJsonObject body)
{
    const QJsonValue ids = body.value(QStringLiteral("employee_ids"));
    body.insert(QStringLiteral("employees"), ids.isArray() ? ids : QJsonValue(QJsonArray()));
    return body;
}
} // namespace allowance_endpoints
