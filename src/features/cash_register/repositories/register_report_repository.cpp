/*
 * Hands the cash register service's answers to the register report, either one page at a time or
 * as one whole list. The single-page and HTML calls pass straight through, while the full list
 * runs a page loop in which a PagedDownload decides which rows to keep and when to stop. The loop
 * returns all matching registers or throws, never a part of them.
 */
#include "features/cash_register/repositories/register_report_repository.h"

#include "core/json/paged_download.h"
#include "core/utils/app_exception.h"
#include "features/cash_register/service/cash_register_service.h"

#include <algorithm>

int RegisterReportRepository::lastPageOf(const QJsonObject& meta)
{
    // Only a JSON number counts: a null "last_page" beside "lastPage" 4 gives 4, and a 0 or a
    // fraction gives 1.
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
    // An export of part of the list would pass for the whole: it fails instead.
    PagedDownload walk(QStringLiteral("the cash registers"), {kAllPageSize, kAllMaxPages});
    for (int page = 1; !walk.finished(); ++page) {
        const CashRegisterPage answer = co_await service_.getCashRegisters(page, kAllPageSize, filter.status, filter.userIds,
                                                                           filter.startDate, filter.endDate);
        QStringList keys;
        keys.reserve(answer.data.size());
        // The keys stand in the order of the rows, so the indexes that take() returns fit
        // answer.data.
        for (const CashRegister& r : answer.data)
            keys.append(QString::number(r.id));
        for (qsizetype i : walk.take(page, keys, answer.meta))
            all.append(answer.data.at(i));
    }
    if (!walk.complete())
        throw AppException(walk.reason());
    co_return all;
}

QCoro::Task<QString> RegisterReportRepository::getRegisterDetailsHtml(qint64 id)
{
    co_return co_await service_.getRegisterDetailsHtml(id);
}
