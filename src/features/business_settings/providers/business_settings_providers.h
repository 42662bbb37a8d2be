#pragma once

#include "core/providers/async_value.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/providers/task_scope.h"
#include "features/business_settings/providers/business_settings_state.h"
#include "features/business_settings/repositories/business_settings_repository.h"

#include <QCoroTask>
#include <QJsonObject>

#include <functional>
#include <optional>

class ProviderContainer;

extern const Provider<BusinessSettingsService> businessSettingsServiceProvider;
extern const Provider<BusinessSettingsRepository> businessSettingsRepositoryProvider;

// The settings with their choice lists, fetched once when first used; a
// reply without success or data fails with its message.
class BusinessSettingsInitialDataNotifier : public AsyncNotifier<BusinessSettingsResponseData>
{
    Q_OBJECT
public:
    explicit BusinessSettingsInitialDataNotifier(BusinessSettingsRepository& repository);
    // Data already at hand (a test, a benchmark): nothing is fetched.
    explicit BusinessSettingsInitialDataNotifier(BusinessSettingsResponseData data) { setData(std::move(data)); }
    // The data once fetched; throws the fetch's failure.
    QCoro::Task<BusinessSettingsResponseData> future();

    static QCoro::Task<BusinessSettingsResponseData> fetch(BusinessSettingsRepository& repository);
private:
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

// Auto-disposing: dropped once no screen watches it.
extern const Provider<BusinessSettingsInitialDataNotifier> businessSettingsInitialDataProvider;

// The settings as loaded and as edited; the tabs write every edit here, the
// screen's save sends only what changed.
class BusinessSettingsNotifier : public AsyncNotifier<BusinessSettingsState>
{
    Q_OBJECT
public:
    // Starts loading at once.
    explicit BusinessSettingsNotifier(ProviderContainer& container);

    // Both records become the settings data as last fetched (a fetch starts
    // when there are none); every unsaved edit is dropped.
    QCoro::Task<void> loadInitialSettings();

    // Applies `change` to the edited record; nothing while loading or in
    // error, and nothing when the change throws.
    void updateSettings(const std::function<BusinessSettings(const BusinessSettings&)>& change);
    // One entry of a nested map (posSettings, emailSettings, smsSettings).
    void updateNestedSetting(const QString& mapKey, const QString& entryKey, const QJsonValue& value);
    // Entries laid over the edited record's JSON form.
    void updateSettingsFromJson(const QJsonObject& entries);

    // Sends the changes (and the logo); never throws: a failure is a reply
    // with success false and the failure's text. After a successful save the
    // settings and the business profile are fetched again.
    QCoro::Task<BusinessSettingsApiResponse> saveSettings(std::optional<QString> logo);

    QCoro::Task<TestApiResponse> testSms(QJsonObject body);
    QCoro::Task<TestApiResponse> testEmail(QJsonObject body);

    const BusinessSettingsState* current() const { return state().isData() ? &state().value() : nullptr; }

private:
    ProviderContainer& container_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};

// Auto-disposing: the edits live while a screen shows them.
extern const Provider<BusinessSettingsNotifier> businessSettingsNotifierProvider;

// The logo picked on the general tab and not saved yet (its path).
extern const Provider<ValueNotifier<std::optional<QString>>> selectedLogoProvider;
extern const Provider<ValueNotifier<bool>> isSavingSettingsProvider;

using SettingsTestResult = std::optional<AsyncValue<TestApiResponse>>;
extern const Provider<ValueNotifier<SettingsTestResult>> smsTestResultProvider;
extern const Provider<ValueNotifier<SettingsTestResult>> emailTestResultProvider;

// Called after a successful save, so that the rest of the program reads the
// new settings (the start-up points it at the business profile).
struct BusinessSettingsHooks {
    std::function<void(ProviderContainer&)> settingsSaved;
};
extern const Provider<BusinessSettingsHooks> businessSettingsHooksProvider;
