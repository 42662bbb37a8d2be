/*
 * Sets up the customer display window: its language, font, theme and place on the primary screen,
 * with one screen widget filling it. A theme request from that widget, a change of the desktop's
 * colours and a new desktop source all end in the same repaint of palette and style sheet.
 * Listening for the outside begins only when it is asked for, through a host made at that moment.
 * The window can also report what it currently shows as JSON.
 */
#include "features/pos/views/customer_display/customer_display_app.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"
#include "core/theme/app_fonts.h"
#include "core/theme/desktop_appearance.h"
#include "features/pos/views/customer_display/customer_display_host.h"
#include "features/pos/views/customer_display/customer_display_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

QLocale CustomerDisplayApp::displayLanguage(const QLocale& system)
{
    // A system language that is not supported falls back to US English, which also makes the
    // layout left to right.
    if (l10n::isSupported(system))
        return l10n::interfaceLocale(system);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

CustomerDisplayApp::CustomerDisplayApp(int windowId, const QLocale& language, QWidget* parent)
    : QWidget(parent), windowId_(windowId)
{
    setObjectName(QStringLiteral("customerDisplayApp"));
    setWindowTitle(QStringLiteral("Customer Display"));
    const QLocale shown = displayLanguage(language);
    setLocale(shown);
    setLayoutDirection(shown.textDirection());
    QFont f = font();
    f.setFamily(AppFonts::textFamily());
    setFont(f);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    screen_ = new CustomerDisplayScreen(this);
    column->addWidget(screen_);
    connect(screen_, &CustomerDisplayScreen::themeModeRequested, this, &CustomerDisplayApp::setThemeMode);
    applyTheme();
    resize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Needs the final size, so it follows the resize. On an area of 1920 by 1040 at the
        // origin, a 1000 by 700 window has its centre at 499, 349 and the area at 959, 519, so it
        // moves to 460, 170.
        move(area.center() - rect().center());
    }
}

CustomerDisplayApp::~CustomerDisplayApp() = default;

bool CustomerDisplayApp::listen()
{
    // Made on the first call and kept, so a repeated call asks the same host again.
    if (!host_)
        host_ = new CustomerDisplayHost(windowId_, this);
    return host_->listen();
}

void CustomerDisplayApp::setThemeMode(ThemeMode mode)
{
    if (mode == themeMode_)
        return;
    themeMode_ = mode;
    applyTheme();
}

bool CustomerDisplayApp::isDark() const
{
    if (themeMode_ != ThemeMode::System)
        return themeMode_ == ThemeMode::Dark;
    // Without a desktop source the theme's own reading of the system preference decides.
    return desktop_ ? desktop_->prefersDark() : AppTheme::systemPrefersDark();
}

void CustomerDisplayApp::followDesktop(DesktopAppearance* desktop)
{
    // Drops every connection from the previous source to this window; otherwise it would go on
    // triggering repaints after being replaced. Passing null just stops following.
    if (desktop_)
        disconnect(desktop_, nullptr, this, nullptr);
    desktop_ = desktop;
    if (desktop_)
        connect(desktop_, &DesktopAppearance::colorSchemeChanged, this, [this] {
            // A fixed light or dark mode ignores the desktop. Nothing is missed, because going
            // back to the system mode reads the preference afresh.
            if (themeMode_ == ThemeMode::System)
                applyTheme();
        });
    applyTheme();
}

void CustomerDisplayApp::applyTheme()
{
    const bool dark = isDark();
    setPalette(AppTheme::palette(dark));
    // The window paints its own page colour; the list scrolls over it.
    const AppTheme::Colors colors = AppTheme::colors(dark);
    // The added rules come after the theme's, and the first one matches the object name set in the
    // constructor, so the two must change together. The colours are filled into the added text
    // only, before it is joined, so a percent sign in the theme's sheet is left alone.
    setStyleSheet(AppTheme::styleSheet(dark)
                  + QStringLiteral("\n#customerDisplayApp { background: %1; color: %2; }"
                                   "\n#displayLines, #displayLinesArea { background: transparent; }")
                        .arg(colors.page.name(), colors.text.name()));
}

QJsonObject CustomerDisplayApp::shownState() const
{
    // Starts from the screen's own state; the window's values replace any entry with the same key.
    QJsonObject state = screen_->shownState();
    state.insert(QStringLiteral("title"), windowTitle());
    state.insert(QStringLiteral("theme"), isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
    state.insert(QStringLiteral("themeMode"), themeModeSetting(themeMode_));
    state.insert(QStringLiteral("language"), l10n::canonicalLanguageCode(locale()));
    state.insert(QStringLiteral("rightToLeft"), layoutDirection() == Qt::RightToLeft);
    state.insert(QStringLiteral("width"), width());
    state.insert(QStringLiteral("height"), height());
    state.insert(QStringLiteral("visible"), isVisible());
    return state;
}

#include "moc_customer_display_app.cpp"
