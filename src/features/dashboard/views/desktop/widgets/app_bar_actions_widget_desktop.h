#pragma once

#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/sync/sync_status.h"
#include "core/widgets/info_bar.h"
#include "features/users/models/user.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
#include <QMenu>
class S;
class ElidedLabel;

inline constexpr QRgb kBrandColor = 0xFF5A49B8;
inline constexpr QRgb kPosRed = 0xFFC41E2E;

// Pushes the point-of-sale entry over the main window (a stand-in page
// until the "pos" route is registered).
void openPosPage(ProviderContainer& container);

// First and last name, trimmed; else the user name; else empty.
QString userDisplayName(const User& user);
// The first letter of the first name, else of the user name, else "U"; in capitals.
QString userInitial(const User& user);

QString getSyncLabel(SyncStatus status, const S& s);
QString getSyncTooltip(SyncStatus status, const S& s);
// A glyph in the status's colour, or a small progress ring while syncing.
QWidget* getSyncIcon(SyncStatus status, QWidget* parent = nullptr);

// The notice after a sync pass: the status it ended in, and the open
// operations before and after it.
struct SyncMessage {
    QString title;
    QString text;
    InfoBarSeverity severity;
    bool operator==(const SyncMessage&) const = default;
};
SyncMessage syncResultMessage(SyncStatus after, qint64 openBefore, qint64 openAfter);
SyncMessage nothingToSyncMessage();

// The sync button's pass: with nothing queued it reports "Everything is
// synced"; otherwise it retries failed operations, forces a sync and reports
// what was sent. A failure on the way is reported too. Notices go to
// `context` while it lives.
QCoro::Task<void> runSyncNow(ProviderContainer& container, QPointer<QWidget> context);
// The four-second notice of the sync button (texts through the shared-table phrases).
void showSyncMessage(QWidget* context, const SyncMessage& message);

// Runs the logout flow once at a time for everything that offers it (the app
// bar's user menu, the sidebar's card and its menu).
class LogoutRunner : public QObject
{
    Q_OBJECT
public:
    LogoutRunner(ProviderContainer& container, QObject* parent = nullptr);
    bool running() const { return running_; }
    // Starts the flow with notices on `context`; ignored while one runs.
    void run(QWidget* context);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    QCoro::Task<void> runFlow(QPointer<QWidget> context);
    ProviderContainer& container_;
    bool running_ = false;
};

// A small rounded box with a thin border and content in the middle; a
// translucent white box on the brand-coloured bar unless a fill is given.
// Without a tap action it is inert.
class AppBarButtonDesktop : public QFrame
{
    Q_OBJECT
public:
    AppBarButtonDesktop(std::function<void()> onTap, const QString& tooltip, std::optional<QColor> fill = std::nullopt,
                        std::optional<QColor> border = std::nullopt, QWidget* parent = nullptr);

    QHBoxLayout* content() const { return content_; }
    bool isInert() const { return !onTap_; }
    void click();
    // The theme the box is drawn for; on the light bar its texts turn white.
    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> onTap_;
    std::optional<QColor> fill_;
    std::optional<QColor> border_;
    QHBoxLayout* content_ = nullptr;
    bool hover_ = false;
    bool dark_ = false;
};

// The menu of the signed-in user: a header with the initial and names,
// "Refresh Permissions" and "Logout". Deletes itself when closed.
QMenu* buildUserMenuFlyout(QWidget* context, bool loggingOut, std::function<void()> logout,
                           ProviderContainer& container, const User& user);

// The right-hand side of the app bar: sync, calculator, theme, language,
// keyboard switch, the date (wide only), the point of sale (when allowed)
// and the user button (or "Login" while signed out). Rebuilt whenever the
// sign-in state, the sync status, the theme or the keyboard option changes.
class RightAppBarActions : public QWidget
{
    Q_OBJECT
public:
    RightAppBarActions(ProviderContainer& container, LogoutRunner* logout, bool wide, bool canOpenPos,
                       QWidget* parent = nullptr);

    void setWide(bool wide);
    void setCanOpenPos(bool canOpenPos);
    bool isWide() const { return wide_; }
    bool canOpenPos() const { return canOpenPos_; }

    void showUserMenuFlyout();
    // The buttons by role: "sync", "calculator", "theme", "language", "keyboard", "date", "pos", "user", "login".
    QWidget* part(const QString& name) const;
    QMenu* lastUserMenu() const { return userMenu_; }

private:
    void rebuild();
    QCoro::Task<void> syncNow();

    ProviderContainer& container_;
    QPointer<LogoutRunner> logout_;
    bool wide_;
    bool canOpenPos_;
    bool syncRunning_ = false;
    QHBoxLayout* row_ = nullptr;
    QPointer<QMenu> userMenu_;
};

struct AppBarOptions {
    bool canOpenPos = false;
    std::function<void()> onToggleSidebar;
    std::optional<QString> title;
};

// The bar across the top of the main window's content: the sidebar toggle,
// the page title over the business name, and RightAppBarActions (wide above
// 1,050 pixels).
class ModernAppBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr int kWideAbove = 1050;

    ModernAppBar(ProviderContainer& container, LogoutRunner* logout, ConfigMap config, AppBarOptions options,
                 QWidget* parent = nullptr);

    void setTitle(const std::optional<QString>& title);
    void setCanOpenPos(bool canOpenPos);
    QString titleText() const;
    QString businessText() const;
    RightAppBarActions* actions() const { return actions_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();
    void refreshBusiness();

    ProviderContainer& container_;
    ConfigMap config_;
    std::optional<QString> title_;
    ElidedLabel* titleLabel_ = nullptr;
    ElidedLabel* businessLabel_ = nullptr;
    QLabel* dot_ = nullptr;
    AppBarButtonDesktop* toggle_ = nullptr;
    RightAppBarActions* actions_ = nullptr;
};

ModernAppBar* buildModernAppBar(QWidget* context, ProviderContainer& container, const ConfigMap& config,
                                AppBarOptions options, LogoutRunner* logout = nullptr);
