#pragma once

#include "core/theme/app_theme.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ProviderContainer;
class QLabel;
class QStackedWidget;

// The root view: one top-level window that carries the theme and the language
// of every screen and hosts the page stack (sign-in, initial sync, main window).
// Made inside a window that is not shown yet (the program's first window), it
// shows that window once the first page is whole: the sign-in card, or for a
// kept session the main window, so that the first frame is that page.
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
    void showFirstWindowWhenReady();
    void showFirstWindow();

    ProviderContainer& container_;
    QStackedWidget* outer_;
    QWidget* loadingPage_;
    QLabel* errorPage_ = nullptr; // made when the theme cannot be read
    QStackedWidget* pages_;
    bool started_ = false;
    bool servicesStarted_ = false;
    bool servicesScheduled_ = false;
    // A first window handed over unshown is shown once its first page is
    // ready; longer than this, and it shows what there is (the sign-in
    // screen's check of a kept session, say).
    bool firstWindowHeld_ = false;
    // The program file's picture of the sign-in card over a window already
    // on the screen: the pages are made hidden beneath it, and replace it.
    QPointer<QWidget> standIn_;
    // The look the start opened with: another, and the next start's first
    // frame can no longer be a picture of this one's card.
    std::optional<bool> startedDark_;
    std::optional<QString> startedLocale_;
    static constexpr int kServicesAtTheLatestMs = 1000;
    static constexpr int kServicesAfterSignInCardMs = 400;
    static constexpr int kFirstWindowAtTheLatestMs = 1500;
};
