#pragma once

#include "features/cash_register/models/cash_register.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class CashRegisterService;

// The register report's rows: every user's registers as the server lists
// them (the report is read online only), and one register's page. Failures
// reach the caller as the service threw them.
class RegisterReportRepository
{
public:
    // The filters of the report; none leaves a filter out.
    struct Filter {
        std::optional<QString> status;
        std::optional<QList<qint64>> userIds;
        std::optional<QString> startDate;
        std::optional<QString> endDate;
    };

    explicit RegisterReportRepository(CashRegisterService& service) : service_(service) {}

    QCoro::Task<CashRegisterPage> getRegisterPage(int page, int perPage, Filter filter);
    static constexpr int kAllPageSize = 100;
    static constexpr int kAllMaxPages = 500;
    // Every register that matches, read page after page (100 a page); a list
    // that does not come whole (a repeated page, the bound) fails.
    QCoro::Task<QList<CashRegister>> getAllRegisters(Filter filter);
    // The server's page of one register; empty when its answer holds none.
    QCoro::Task<QString> getRegisterDetailsHtml(qint64 id);

    // The last page named by the server's paging object ("last_page", else
    // "lastPage"), at least 1.
    static int lastPageOf(const QJsonObject& meta);

private:
    CashRegisterService& service_;
};
