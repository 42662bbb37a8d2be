/*
 * Signs in once, then for each theme and language pair switches the running application over,
 * opens the home screen and saves a picture of it as a PNG. Nothing is asserted about the images;
 * they are there to be looked at. Theme, default locale and layout direction belong to the whole
 * process, so every shot sets all three, and locale and direction return to English and
 * left-to-right after the loop.
 */
#include "home_fixture.h"

#include "core/l10n/retranslate.h"
#include "core/navigation/widgets/navigation_pane_view.h"
#include "core/theme/app_theme.h"
#include "core/theme/locale_provider.h"
#include "core/theme/theme_provider.h"

#include <QApplication>
#include <QDir>

// Renders the main window for a look by eye when POS_SCREENSHOT_DIR is set.
TEST_F(HomeTest, RendersScreenshots)
{
    const QString dir = qEnvironmentVariable("POS_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "POS_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    signIn(QStringLiteral("admin"), QStringLiteral("admin-demo"));
    struct Shot {
        const char* file;
        bool dark;
        const char* language;
    };
    for (const Shot& shot : {Shot{"home_light.png", false, "en"}, Shot{"home_dark.png", true, "en"},
                             Shot{"home_arabic.png", false, "ar"}, Shot{"home_arabic_dark.png", true, "ar"},
                             Shot{"home_es.png", false, "es"}, Shot{"home_fr.png", false, "fr"},
                             Shot{"home_hi.png", false, "hi"}, Shot{"home_pt.png", false, "pt"},
                             Shot{"home_zh.png", false, "zh"}}) {
        authtest::sync(container().read(themeProvider).changeTheme(shot.dark ? ThemeMode::Dark : ThemeMode::Light));
        AppTheme::apply(*qApp, shot.dark);
        const QLocale locale(QString::fromLatin1(shot.language));
        QLocale::setDefault(locale);
        host_->setLocale(locale);
        // The direction follows from the locale: "ar" gives right-to-left and mirrors the layout,
        // while the other languages here give left-to-right.
        QApplication::setLayoutDirection(locale.textDirection());
        // Sent after the locale and direction are set, so widgets that retranslate in response
        // find the new language in place.
        l10n::broadcastLanguageChange();
        HomeScreenDesktop* home = openHome();
        host_->resize(1500, 900);
        home->pane()->setSelectedIndex(0);
        // Handling events can post new ones, such as a layout pass followed by a repaint, so a
        // single round may leave the page half arranged when it is grabbed.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        home->grab().save(QDir(dir).filePath(QString::fromLatin1(shot.file)));
    }
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
