#pragma once

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>

class QApplication;

enum class ThemeMode { System, Light, Dark };

// "ThemeMode.system" etc.: how a mode is stored in the settings.
QString themeModeSetting(ThemeMode mode);
// The mode whose stored text equals `text` exactly; System for anything else.
ThemeMode themeModeFromSetting(const QString& text);

// The light and dark looks: colours, the Qt palette and the style sheet.
class AppTheme
{
public:
    struct Colors {
        bool dark = false;
        QColor accent{0x00, 0x78, 0xD4};
        QColor page, card, pane, text, inactive, shadow;
    };

    static Colors colors(bool dark);
    static QPalette palette(bool dark);
    // The style sheet with this theme's colours filled in.
    static QString styleSheet(bool dark);
    // The tokens the style sheet uses, by name.
    static QMap<QString, QString> tokens(bool dark);

    // Applies the Fusion style, the palette and the style sheet to the application.
    static void apply(QApplication& app, bool dark);

    // Whether the desktop prefers a dark look (as far as Qt can tell);
    // recorded once before our own palette replaces the platform's.
    static bool systemPrefersDark();
    static void recordSystemPreference();

    // Accent shades, darkest to lightest.
    static inline const char* kAccentShades[] = {"#004A83", "#005494", "#0066B4", "#0078D4",
                                                 "#268CDA", "#4CA0E0", "#60ABE4"};
};
