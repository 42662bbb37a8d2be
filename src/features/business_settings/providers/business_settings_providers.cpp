/*
 * Connects the settings service, repository and notifiers through providers, and runs the loading,
 * editing and saving of the settings. One notifier fetches the reply; the editing notifier waits
 * for it and stores the settings twice, so that edits change one copy and a save sends the
 * changes. A successful save invalidates the fetched data and loads it again. Either the notifier
 * or the container may end while a coroutine waits, which is why the code holds a QPointer to the
 * one and a weak lifetime handle to the other.
 */
#include "features/business_settings/providers/business_settings_providers.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/utils/signal_wait.h"
#include "generated/failure_text.h"

#include <QPointer>

const Provider<BusinessSettingsService> businessSettingsServiceProvider{
    QStringLiteral("businessSettingsService"), [](Ref& ref) { return createService<BusinessSettingsService>(ref); }};

const Provider<BusinessSettingsRepository> businessSettingsRepositoryProvider{
    QStringLiteral("businessSettingsRepository"),
    [](Ref& ref) { return std::make_unique<BusinessSettingsRepository>(ref.watch(businessSettingsServiceProvider)); }};

BusinessSettingsInitialDataNotifier::BusinessSettingsInitialDataNotifier(BusinessSettingsRepository& repository)
{
    BusinessSettingsRepository* r = &repository;
    // The fetch captures the repository and not this notifier, so the repository has to outlive
    // the running call.
    calls_.start(load([r]() { return fetch(*r); }));
}

QCoro::Task<BusinessSettingsResponseData> BusinessSettingsInitialDataNotifier::fetch(BusinessSettingsRepository& repository)
{
    const BusinessSettingsApiResponse reply = co_await repository.fetchBusinessSettings();
    // Success alone is not enough: a reply with success true but no data is treated as a failure,
    // with its message if it has one and a general text otherwise.
    if (reply.success && reply.data)
        co_return *reply.data;
    if (reply.message)
        throw AppException(*reply.message);
    throw l10n::failure([](const S& s) { return s.settings_failure_initialData(); });
}

QCoro::Task<BusinessSettingsResponseData> BusinessSettingsInitialDataNotifier::future()
{
    QPointer<BusinessSettingsInitialDataNotifier> self(this);
    // Loops because changed may also fire while the state is still loading. The pointer is tested
    // first each time, as the notifier may be gone after the wait. With a state that is already
    // settled, nothing is awaited.
    while (self && self->state().isLoading())
        co_await signal_wait::next(self.data(), &NotifierBase::changed);
    if (!self)
        throw l10n::failure([](const S& s) { return s.settings_failure_initialData(); });
    if (self->state().hasError())
        throw AppException(self->state().error());
    co_return self->state().value();
}

const Provider<BusinessSettingsInitialDataNotifier> businessSettingsInitialDataProvider{
    QStringLiteral("businessSettingsInitialData"),
    [](Ref& ref) { return std::make_unique<BusinessSettingsInitialDataNotifier>(ref.watch(businessSettingsRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

BusinessSettingsNotifier::BusinessSettingsNotifier(ProviderContainer& container) : container_(container)
{
    calls_.start(loadInitialSettings());
}

QCoro::Task<void> BusinessSettingsNotifier::loadInitialSettings()
{
    QPointer<BusinessSettingsNotifier> self(this);
    // Taken before setState, whose listeners may run code that ends the container. container_ is a
    // plain reference and cannot tell whether its object still exists.
    std::weak_ptr<ProviderContainer*> alive = container_.lifetime();
    // Loading without the earlier value: edits made meanwhile are dropped.
    setState(AsyncValue<BusinessSettingsState>::loading());
    if (alive.expired())
        co_return;
    try {
        BusinessSettingsInitialDataNotifier& data = container_.read(businessSettingsInitialDataProvider);
        const BusinessSettingsResponseData loaded = co_await data.future();
        if (!self)
            co_return;
        // Both copies start out the same, so a fresh load holds no edits.
        setData(BusinessSettingsState{loaded.settings, loaded.settings});
    } catch (const std::exception& e) {
        if (self)
            setError(messageOf(e));
    }
}

void BusinessSettingsNotifier::updateSettings(const std::function<BusinessSettings(const BusinessSettings&)>& change)
{
    // Edits made while loading or after a failed load are dropped silently, as there are no
    // settings to change.
    if (!state().isData())
        return;
    const BusinessSettingsState& current = state().value();
    try {
        // The new settings are complete before the state is replaced, so a change that throws
        // leaves the state as it was. The exception is logged and does not reach the caller.
        BusinessSettings next = change(current.editedSettings);
        setState(AsyncValue<BusinessSettingsState>::data(current.copyWith(std::move(next))));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[BusinessSettings] An edit could not be applied"), e);
    }
}

// Changes one entry inside a map by going through JSON. A null map counts as empty: with "m" null,
// setting entry "a" to 1 gives {"a": 1} under "m". An unknown map key returns the settings
// unchanged, and a value that is not a map throws, which updateSettings logs.
void BusinessSettingsNotifier::updateNestedSetting(const QString& mapKey, const QString& entryKey, const QJsonValue& value)
{
    updateSettings([&](const BusinessSettings& edited) {
        QJsonObject json = edited.toJson();
        if (!json.contains(mapKey))
            return edited;
        const QJsonValue current = json.value(mapKey);
        if (!current.isObject() && !current.isNull())
            throw AppException(QStringLiteral("%1 is not a map").arg(mapKey));
        QJsonObject map = current.toObject();
        map.insert(entryKey, value);
        json.insert(mapKey, map);
        return BusinessSettings::fromJson(json);
    });
}

void BusinessSettingsNotifier::updateSettingsFromJson(const QJsonObject& entries)
{
    // Replaces whole top-level values, so a map given here overwrites the old map with all its
    // entries, unlike updateNestedSetting. All entries are read back in one go: if fromJson
    // throws, none of them is applied.
    updateSettings([&](const BusinessSettings& edited) {
        QJsonObject json = edited.toJson();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            json.insert(it.key(), it.value());
        return BusinessSettings::fromJson(json);
    });
}

// The logo is taken by value because the coroutine still needs it after it has been suspended,
// when a caller's variable may be gone.
QCoro::Task<BusinessSettingsApiResponse> BusinessSettingsNotifier::saveSettings(std::optional<QString> logo)
{
    if (!state().isData())
        co_return BusinessSettingsApiResponse::failure(QStringLiteral("State not ready."));
    const JsonMembers changes = state().value().changes();
    // A new logo is reason enough to save, even with no changed field.
    if (changes.isEmpty() && !logo)
        co_return BusinessSettingsApiResponse::ok(QStringLiteral("No changes to save."));

    QPointer<BusinessSettingsNotifier> self(this);
    std::weak_ptr<ProviderContainer*> alive = container_.lifetime();
    // Copied to a local because the notifier may be destroyed during the save, and container_
    // could then no longer be reached through it.
    ProviderContainer* container = &container_;
    try {
        const JsonMembers fields = settingsSaveFields(changes);
        BusinessSettingsRepository& repository = container->read(businessSettingsRepositoryProvider);
        BusinessSettingsApiResponse reply = co_await repository.saveBusinessSettings(fields, logo);
        if (reply.success && !alive.expired()) {
            // The rest of the program reads the new settings through the business profile.
            if (auto& hooks = container->read(businessSettingsHooksProvider); hooks.settingsSaved)
                hooks.settingsSaved(*container);
            // Must come before the reload, which would otherwise read the data fetched before the
            // save. If the notifier is gone, the reload is skipped and the reply is still
            // returned.
            container->invalidate(businessSettingsInitialDataProvider);
            if (self) {
                container->read(businessSettingsInitialDataProvider);
                co_await self->loadInitialSettings();
            }
        }
        co_return reply;
    } catch (const std::exception& e) {
        // A thrown failure becomes an ordinary failed reply, so callers look at success. A failing
        // reload does not end up here: loadInitialSettings catches it and sets the error state,
        // and the reply stays successful.
        logger().error(QStringLiteral("[BusinessSettings] Saving the settings failed"), e);
        co_return BusinessSettingsApiResponse::failure(QStringLiteral("Exception: ") + messageOf(e));
    }
}

// Leaves the notifier's state alone. Unlike in saveSettings, an exception goes on to the caller.
QCoro::Task<TestApiResponse> BusinessSettingsNotifier::testSms(QJsonObject body)
{
    co_return co_await container_.read(businessSettingsRepositoryProvider).testSms(std::move(body));
}

QCoro::Task<TestApiResponse> BusinessSettingsNotifier::testEmail(QJsonObject body)
{
    co_return co_await container_.read(businessSettingsRepositoryProvider).testEmail(std::move(body));
}

const Provider<BusinessSettingsNotifier> businessSettingsNotifierProvider{
    QStringLiteral("businessSettingsNotifier"),
    [](Ref& ref) { return std::make_unique<BusinessSettingsNotifier>(ref.container()); }, ProviderOptions{.autoDispose = true}};

const Provider<ValueNotifier<std::optional<QString>>> selectedLogoProvider{
    QStringLiteral("selectedLogo"), [](Ref&) { return std::make_unique<ValueNotifier<std::optional<QString>>>(std::nullopt); }};

const Provider<ValueNotifier<bool>> isSavingSettingsProvider{
    QStringLiteral("isSavingSettings"), [](Ref&) { return std::make_unique<ValueNotifier<bool>>(false); }};

// Kept apart from the notifier's state, so reloading the settings does not reset it; it starts
// empty.
const Provider<ValueNotifier<SettingsTestResult>> smsTestResultProvider{
    QStringLiteral("smsTestResult"), [](Ref&) { return std::make_unique<ValueNotifier<SettingsTestResult>>(std::nullopt); }};

const Provider<ValueNotifier<SettingsTestResult>> emailTestResultProvider{
    QStringLiteral("emailTestResult"), [](Ref&) { return std::make_unique<ValueNotifier<SettingsTestResult>>(std::nullopt); }};

// Starts with default hooks, so settingsSaved may be unset, and saveSettings tests it before the
// call.
const Provider<BusinessSettingsHooks> businessSettingsHooksProvider{
    QStringLiteral("businessSettingsHooks"), [](Ref&) { return std::make_unique<BusinessSettingsHooks>(); }};

#include "moc_business_settings_providers.cpp"
