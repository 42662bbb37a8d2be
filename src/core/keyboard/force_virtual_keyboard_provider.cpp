#include "core/keyboard/force_virtual_keyboard_provider.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/database/core_dao_providers.h"

namespace {
class AppSettingsKeyboardStore : public KeyboardOptionStore
{
public:
    explicit AppSettingsKeyboardStore(AppSettingsDao& dao) : dao_(dao) {}
    QCoro::Task<std::optional<QString>> read(const QString& key) override { return dao_.getValue(key); }
    QCoro::Task<void> write(const QString& key, const QString& value) override { return dao_.setValue(key, value); }

private:
    AppSettingsDao& dao_;
};
} // namespace

const Provider<ForceKeyboardNotifier> forceVirtualKeyboardProvider{
    QStringLiteral("forceVirtualKeyboard"), [](Ref& ref) {
        auto notifier =
            std::make_unique<ForceKeyboardNotifier>(std::make_shared<AppSettingsKeyboardStore>(ref.watch(appSettingsDaoProvider)));
        notifier->start();
        return notifier;
    }};
