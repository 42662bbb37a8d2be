/*
 * Lets the keyboard option be stored in the app settings: SettingsKeyboardStore passes reads and
 * writes straight to the settings DAO, and the provider builds the notifier on top of it.
 */
#include "features/auth/providers/auth_keyboard_provider.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/providers/provider_container.h"
#include "core/database/core_dao_providers.h"

namespace {
class SettingsKeyboardStore : public KeyboardOptionStore
{
public:
    explicit SettingsKeyboardStore(AppSettingsDao& dao) : dao_(dao) {}
    QCoro::Task<std::optional<QString>> read(const QString& key) override { return dao_.getValue(key); }
    QCoro::Task<void> write(const QString& key, const QString& value) override { return dao_.setValue(key, value); }

private:
    // Not owned: the DAO must outlive the notifier that shares this store.
    AppSettingsDao& dao_;
};
} // namespace

const Provider<ForceKeyboardNotifier> authForceKeyboardProvider{
    QStringLiteral("authForceKeyboard"), [](Ref& ref) {
        auto notifier =
            std::make_unique<ForceKeyboardNotifier>(std::make_shared<SettingsKeyboardStore>(ref.watch(appSettingsDaoProvider)));
        // Called before the notifier is handed out, so users of the provider need not load it
        // themselves.
        notifier->load();
        return notifier;
    }};
