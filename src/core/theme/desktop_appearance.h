#pragma once

#include "core/providers/provider.h"

#include <QObject>

#include <memory>

// What the desktop says about light and dark: the user's choice in the
// desktop's settings, and a signal when it changes while the program runs.
// The theme mode "system" follows it; without an answer from the desktop,
// the platform's own window colour at start decides.
class DesktopAppearance : public QObject
{
    Q_OBJECT
public:
    enum class ColorScheme { NoPreference, Dark, Light };

    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;

    // Dark when the desktop asks for dark; light when it asks for light;
    // otherwise the platform palette recorded at start.
    bool prefersDark() const;

Q_SIGNALS:
    void colorSchemeChanged();
};

// The desktop portal's appearance setting on the session bus; no preference
// (and no change ever) where there is no session bus or no portal.
std::unique_ptr<DesktopAppearance> sessionDesktopAppearance(QObject* parent = nullptr);
extern const Provider<DesktopAppearance> desktopAppearanceProvider;
