#pragma once

#include "core/theme/desktop_appearance.h"

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

class QDBusVariant;

// Reads "color-scheme" of "org.freedesktop.appearance" from the desktop
// portal's settings once, without waiting for the answer, and follows its
// SettingChanged signal from then on. Qt does not tell a running program that
// the desktop switched between light and dark, the portal does. Any failure
// (no bus, no portal, an old portal without the key) leaves no preference.
class PortalDesktopAppearance : public DesktopAppearance
{
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
    static inline const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
    static inline const QString kKey = QStringLiteral("color-scheme");
    // How long the first read may take before it counts as no answer.
    static constexpr int kReadTimeoutMs = 3000;

    // Listens on `bus`; a bus that is not connected gives no preference.
    explicit PortalDesktopAppearance(const QDBusConnection& bus, QObject* parent = nullptr);
    // On the user's session bus when there is one; never starts a bus of its own.
    static std::unique_ptr<PortalDesktopAppearance> onSessionBus(QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return scheme_; }
    bool isListening() const { return listening_; }
    // True once the first read has answered or failed.
    bool firstReadDone() const { return firstReadDone_; }

    // The portal's value: 1 dark, 2 light; 0, another number or another type
    // is no preference. Nested variants (the old Read method wraps the value
    // twice) are unwrapped.
    static ColorScheme fromPortalValue(const QVariant& value);

private Q_SLOTS:
    void onSettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    void readOnce();
    void set(ColorScheme scheme);

    QDBusConnection bus_;
    ColorScheme scheme_ = ColorScheme::NoPreference;
    bool listening_ = false;
    bool firstReadDone_ = false;
    bool changeSeen_ = false;
};
