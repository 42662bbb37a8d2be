#pragma once

#include "core/providers/provider.h"
#include "core/theme/app_theme.h"

#include <QCoroTask>

class AppSettingsDao;
class DesktopAppearance;

// The theme choice, stored as "app_theme_mode". Loading until the first read
// of the setting; a failed read falls back to the system mode (and is logged)
// rather than taking the application down. In the system mode a switch of
// the desktop between light and dark is told as a change of the theme.
class ThemeNotifier : public AsyncNotifier<ThemeMode>
{
public:
    static inline const QString kSettingKey = QStringLiteral("app_theme_mode");

    // Without `desktop` the system mode keeps the look the platform had at start.
    explicit ThemeNotifier(AppSettingsDao& settings, DesktopAppearance* desktop = nullptr);

    // Reads the stored mode (the provider calls it once, as it builds the
    // notifier); held until the read ends.
    void start();

    // Shows the mode at once, then stores it; a failed write is logged only.
    QCoro::Task<void> changeTheme(ThemeMode mode);
    // Dark unless the current value is dark (then light).
    QCoro::Task<void> toggleTheme();

    // The glyph of the current mode for the theme button: U+E713 (system,
    // also while unknown), U+E9BD (light), U+E9C2 (dark).
    char16_t currentIcon() const;

    // Whether the dark look is in force now (system follows the desktop).
    bool isDark() const;

private:
    bool followsDesktop() const;

    AppSettingsDao& settings_;
    DesktopAppearance* desktop_;
};

extern const Provider<ThemeNotifier> themeProvider;
