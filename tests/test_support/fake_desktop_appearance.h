#pragma once

#include "core/theme/desktop_appearance.h"

// The desktop's light or dark choice as a test sets it; switchTo() tells the
// change as the desktop portal would.
class FakeDesktopAppearance : public DesktopAppearance
{
public:
    ColorScheme colorScheme() const override { return scheme_; }
    void switchTo(ColorScheme scheme)
    {
        scheme_ = scheme;
        Q_EMIT colorSchemeChanged();
    }

private:
    ColorScheme scheme_ = ColorScheme::NoPreference;
};
