#pragma once

#include "core/providers/provider_container.h"
#include "core/config/config_service.h"
#include "core/providers/task_scope.h"
#include "core/sync/sync_status.h"
#include "core/widgets/info_bar.h"
#include "core/session/user.h"
#include "features/home/views/app_bar_button_desktop.h"
#include "features/home/views/app_bar_sync.h"
#include "features/home/views/logout_runner.h"
#include "features/home/views/user_menu_flyout_desktop.h"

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

inline constexpr QRgb kPosRed = 0xFFC41E2E;

// Pushes the point-of-sale entry over the main window (a stand-in page
// until the "pos" route is registered).
void openPosPage(ProviderContainer& container);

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
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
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
    // The dot before the business name is green (server in reach) or red.
    bool showsOnline() const { return showsOnline_; }
    RightAppBarActions* actions() const { return actions_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyTheme();
    void refreshBusiness();
    void showConnection(bool online);

    ProviderContainer& container_;
    ConfigMap config_;
    std::optional<QString> title_;
    ElidedLabel* titleLabel_ = nullptr;
    ElidedLabel* businessLabel_ = nullptr;
    QLabel* dot_ = nullptr;
    bool showsOnline_ = false;
    AppBarButtonDesktop* toggle_ = nullptr;
    RightAppBarActions* actions_ = nullptr;
};

ModernAppBar* buildModernAppBar(QWidget* context, ProviderContainer& container, const ConfigMap& config,
                                AppBarOptions options, LogoutRunner* logout = nullptr);
