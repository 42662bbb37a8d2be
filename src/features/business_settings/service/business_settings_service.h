#pragma once

#include "core/http/base_service.h"
#include "core/json/ordered_json.h"
#include "features/business_settings/models/settings_replies.h"

#include <QCoroTask>
#include <QJsonObject>

#include <optional>

// The server's settings endpoints: GET "/settings", the multipart POST
// "/settings" with the changed fields and an optional "business_logo" file,
// and POST "/settings/test-sms" and "/settings/test-email". A failure throws
// an AppException whose message a screen shows.
class BusinessSettingsService : public BaseService
{
public:
    using BaseService::BaseService;

    QCoro::Task<BusinessSettingsApiResponse> getBusinessSettings();
    // `fields` in the order they go out; `logo` the path of an image file.
    QCoro::Task<BusinessSettingsApiResponse> updateBusinessSettings(JsonMembers fields, std::optional<QString> logo);
    QCoro::Task<TestApiResponse> testSms(QJsonObject body);
    QCoro::Task<TestApiResponse> testEmail(QJsonObject body);

    // The text fields of the save form: one per leaf, nested maps as
    // name[key], list elements under the list's own name (a nested map or list
    // element as name[index]); null gives "", a real its shortest form (a
    // real field of the settings, BusinessSettings::realKeys, with ".0" for a
    // whole number), a boolean "true" or "false".
    static ApiFormFields formFields(const JsonMembers& fields);
    // A leaf's text on the wire; `real`: a whole number is written "25.0".
    static QString leafText(const QJsonValue& value, bool real = false);
    // The part after the last "/" or "\".
    static QString baseName(const QString& path);
    // The "business_logo" part of a file on disk; throws when it cannot be read.
    static ApiFilePart logoPart(const QString& path);
    // A save's answer: the success flag and message are what count; data that
    // cannot be read (a reply without "options", say) is left out and logged,
    // since the settings are fetched again after a successful save anyway.
    static BusinessSettingsApiResponse readSaveReply(const QJsonObject& body);
};
