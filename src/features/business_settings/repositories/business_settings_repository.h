#pragma once

#include "features/business_settings/service/business_settings_service.h"

#include <QCoroTask>

// Between the settings notifier and the service; passes every call through
// and keeps no copy of its own.
class BusinessSettingsRepository
{
public:
    explicit BusinessSettingsRepository(BusinessSettingsService& service) : service_(service) {}

    QCoro::Task<BusinessSettingsApiResponse> fetchBusinessSettings() { return service_.getBusinessSettings(); }
    QCoro::Task<BusinessSettingsApiResponse> saveBusinessSettings(JsonMembers fields, std::optional<QString> logo)
    {
        return service_.updateBusinessSettings(std::move(fields), std::move(logo));
    }
    QCoro::Task<TestApiResponse> testSms(QJsonObject body) { return service_.testSms(std::move(body)); }
    QCoro::Task<TestApiResponse> testEmail(QJsonObject body) { return service_.testEmail(std::move(body)); }

private:
    BusinessSettingsService& service_;
};
