#pragma once

#include "modules/crm/service/crm_service.h"

// Forwards to CrmService unchanged; a failure is logged and passed on as it was raised.
class CrmRepository
{
public:
    // Rows of one page of the server's lists.
    static constexpr int kPerPage = CrmService::kPerPage;

    explicit CrmRepository(const CrmService& service) : service_(service) {}

    QCoro::Task<OnlinePage<Lead>> getLeads(int page, std::optional<QString> name = std::nullopt) const;
    QCoro::Task<OnlinePage<Visit>> getFollowUps(int page, std::optional<int> assignedTo = std::nullopt,
                                                std::optional<qint64> contactId = std::nullopt,
                                                std::optional<QString> status = std::nullopt,
                                                std::optional<QDate> startDate = std::nullopt,
                                                std::optional<QDate> endDate = std::nullopt,
                                                std::optional<QString> followUpType = std::nullopt) const;
    QCoro::Task<FollowUpResources> getFollowUpResources() const;
    QCoro::Task<void> saveCallLogs(QList<QJsonObject> logs) const;
    QCoro::Task<OnlinePage<CallLog>> listCallLogs(int page, qint64 contactId) const
    {
        return service_.listCallLogs(page, contactId);
    }

private:
    const CrmService& service_;
};
