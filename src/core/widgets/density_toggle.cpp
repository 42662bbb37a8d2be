/*
 * A click only flips the shared compact preference; the button's looks follow when the notifier's
 * compactChanged signal runs refresh(). Clicks and changes made elsewhere thus take the same path,
 * and a locale or language event runs refresh() again to renew the translated texts.
 */
#include "core/widgets/density_toggle.h"

#include "generated/phrases.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"

#include <QEvent>

DensityToggle::DensityToggle(QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("DensityToggle"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [] { TablePrefs::setCompact(!TablePrefs::compact()); });
    connect(TablePrefs::notifier(), &TablePrefsSignals::compactChanged, this, &DensityToggle::refresh);
    // The signal reports later changes only, so the starting state is read here.
    refresh(TablePrefs::compact());
}

void DensityToggle::refresh(bool compact)
{
    setProperty("compact", compact);
    setIcon(WidgetIcons::glyph(compact ? glyphs::kCompactRows : glyphs::kComfortableRows, QPalette::ButtonText));
    // The label names the state in force; what a click does is left to the tooltip.
    setText(l10n::tr(this, compact ? QStringLiteral("Compact") : QStringLiteral("Comfortable")));
    setToolTip(l10n::tr(this, compact ? QStringLiteral("Compact rows: click for comfortable rows")
                                      : QStringLiteral("Comfortable rows: click for compact rows")));
}

void DensityToggle::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh(TablePrefs::compact());
}

#include "moc_density_toggle.cpp"
