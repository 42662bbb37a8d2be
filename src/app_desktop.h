#pragma once

#include "core/theme/app_theme.h"

#include <QWidget>

class ProviderContainer;
class QLabel;
class QStackedWidget;

// The root view: one top-level window that carries the theme and the language
// of every screen and hosts the page stack (sign-in, initial sync, main window).
class MyAppDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit MyAppDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    ProviderContainer& container() { return container_; }
    // The page the user sees: a page of the stack, or the loading or error page of the theme.
    QWidget* currentPage() const;
    QStackedWidget* pages() const { return pages_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerRoutes();
    void startServices();
    void applyTheme();
    void applyLocale(const QString& code);

    ProviderContainer& container_;
    QStackedWidget* outer_;
    QWidget* loadingPage_;
    QLabel* errorPage_ = nullptr; // made when the theme cannot be read
    QStackedWidget* pages_;
    bool started_ = false;
    bool servicesStarted_ = false;
    static constexpr int kServicesAtTheLatestMs = 1000;
};
