#include "features/cash_register/repositories/register_report_repository.h"

#include "features/cash_register/service/cash_register_service.h"

#include <algorithm>

int RegisterReportRepository::lastPageOf(const QJsonObject& meta)
{
    QJsonValue v = meta.value(QStringLiteral("last_page"));
    if (!v.isDouble())
        v = meta.value(QStringLiteral("lastPage"));
    return v.isDouble() ? std::max(1, v.toInt()) : 1;
}

QCoro::Task<CashRegisterPage> RegisterReportRepository::getRegisterPage(int page, int perPage, Filter filter)
{
    co_return co_await service_.getCashRegisters(page, perPage, filter.status, filter.userIds, filter.startDate,
                                                 filter.endDate);
}

QCoro::Task<QList<CashRegister>> RegisterReportRepository::getAllRegisters(Filter filter)
{
    QList<CashRegister> all;
    int page = 1;
    int last = 1;
    do {
        const CashRegisterPage answer = co_await service_.getCashRegisters(page, 100, filter.status, filter.userIds,
                                                                           filter.startDate, filter.endDate);
        all.append(answer.data);
        last = lastPageOf(answer.meta);
        ++page;
    } while (page <= last);
    co_return all;
}

QCoro::Task<QString> RegisterReportRepository::getRegisterDetailsHtml(qint64 id)
{
    co_return co_await service_.getRegisterDetailsHtml(id);
}
