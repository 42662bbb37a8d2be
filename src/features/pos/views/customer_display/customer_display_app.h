#pragma once

#include "core/theme/app_theme.h"

#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QWidget>

class CustomerDisplayHost;
class CustomerDisplayScreen;
class DesktopAppearance;

// Root view of the customer-display process: the second window beside the
// point of sale, showing the cart to the customer. Its language is the
// system's when it is one of the seven (else English), whatever the main
// window uses; its theme follows the system until a message sets one.
class CustomerDisplayApp : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 768;

    // `language` is the locale whose texts the window shows.
    explicit CustomerDisplayApp(int windowId, const QLocale& language = QLocale::system(), QWidget* parent = nullptr);
    ~CustomerDisplayApp() override;

    // The system locale if it is a supported language, else English.
    static QLocale displayLanguage(const QLocale& system);

    int windowId() const { return windowId_; }
    CustomerDisplayScreen* screen() const { return screen_; }
    ThemeMode themeMode() const { return themeMode_; }
    void setThemeMode(ThemeMode mode);
    bool isDark() const;
    // In the system mode the window follows `desktop`'s switches between light
    // and dark while it runs (not owned; null keeps the look of the start).
    void followDesktop(DesktopAppearance* desktop);

    // Starts answering the main window on the channel of `windowId`.
    bool listen();
    CustomerDisplayHost* host() const { return host_; }

    // The screen's state with the window's title, theme and language.
    QJsonObject shownState() const;

private:
    void applyTheme();

    int windowId_;
    ThemeMode themeMode_ = ThemeMode::System;
    QPointer<DesktopAppearance> desktop_;
    CustomerDisplayScreen* screen_ = nullptr;
    CustomerDisplayHost* host_ = nullptr;
};
