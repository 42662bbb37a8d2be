/*
 * Settles the desktop's colour scheme into dark or light, and provides the session's portal-backed
 * source.
 */
#include "core/theme/desktop_appearance.h"

#include "core/theme/app_theme.h"
#include "core/theme/portal_desktop_appearance.h"

bool DesktopAppearance::prefersDark() const
{
    switch (colorScheme()) {
    case ColorScheme::Dark: return true;
    case ColorScheme::Light: return false;
    case ColorScheme::NoPreference: break;
    }
    // Only NoPreference gets here; the fallback is recorded once, so it stays the same for the
    // whole run.
    return AppTheme::systemPrefersDark();
}

std::unique_ptr<DesktopAppearance> sessionDesktopAppearance(QObject* parent)
{
    return PortalDesktopAppearance::onSessionBus(parent);
}

const Provider<DesktopAppearance> desktopAppearanceProvider{
    QStringLiteral("desktopAppearance"), [](Ref&) { return sessionDesktopAppearance(); }};

#include "moc_desktop_appearance.cpp"
