#include "core/theme/theme_provider.h"

#include "core/database/app_settings_dao.h"
#include "core/database/database_providers.h"
#include "core/logging/logger.h"
#include "core/theme/desktop_appearance.h"
#include "core/database/core_dao_providers.h"

const Provider<ThemeNotifier> themeProvider{QStringLiteral("theme"), [](Ref& ref) {
                                                auto notifier = std::make_unique<ThemeNotifier>(
                                                    ref.watch(appSettingsDaoProvider), &ref.watch(desktopAppearanceProvider));
                                                notifier->start();
                                                return notifier;
                                            }};

ThemeNotifier::ThemeNotifier(AppSettingsDao& settings, DesktopAppearance* desktop)
    : settings_(settings), desktop_(desktop)
{
    if (desktop_)
        connect(desktop_, &DesktopAppearance::colorSchemeChanged, this, [this] {
            if (followsDesktop())
                Q_EMIT this->changed();
        });
}

bool ThemeNotifier::followsDesktop() const
{
    const ThemeMode* mode = state().valueOrNull();
    return !mode || *mode == ThemeMode::System;
}

void ThemeNotifier::start()
{
    AppSettingsDao* settings = &settings_;
    startLoad([settings]() -> QCoro::Task<ThemeMode> {
        try {
            const auto stored = co_await settings->getValue(kSettingKey);
            co_return stored ? themeModeFromSetting(*stored) : ThemeMode::System;
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[Theme] Could not read the theme setting; following the system theme."),
                             e);
            co_return ThemeMode::System;
        }
    });
}

QCoro::Task<void> ThemeNotifier::changeTheme(ThemeMode mode)
{
    setData(mode);
    AppSettingsDao& settings = settings_;
    try {
        co_await settings.setValue(kSettingKey, themeModeSetting(mode));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[Theme] Could not store the theme setting."), e);
    }
}

QCoro::Task<void> ThemeNotifier::toggleTheme()
{
    const bool dark = state().isData() && state().value() == ThemeMode::Dark;
    co_await changeTheme(dark ? ThemeMode::Light : ThemeMode::Dark);
}

char16_t ThemeNotifier::currentIcon() const
{
    if (!state().isData())
        return u'\uE713';
    switch (state().value()) {
    case ThemeMode::Light: return u'\uE9BD';
    case ThemeMode::Dark: return u'\uE9C2';
    case ThemeMode::System: break;
    }
    return u'\uE713';
}

bool ThemeNotifier::isDark() const
{
    if (!followsDesktop())
        return *state().valueOrNull() == ThemeMode::Dark;
    return desktop_ ? desktop_->prefersDark() : AppTheme::systemPrefersDark();
}
