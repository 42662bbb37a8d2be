#pragma once

#include "core/navigation/models/navigation_config.h"
#include "core/navigation/navigation_item.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class LogoutRunner;
class ModernAppBar;
class NavigationPaneView;
class OfflineStrip;
class WelcomeOverlayDesktop;

// The main window once a user is signed in: the navigation pane built from
// the user's rights, and beside it the app bar, the offline strip and the
// selected screen. It follows its providers: loading, failed, no business
// (then, once signed out, back to sign-in) and ready.
//
// A new permission profile or a change of connectivity rebuilds the pane
// only: the open screen stays, with what was typed in it, as long as its
// entry is still in the pane.
class HomeScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { Loading, Failed, NoBusiness, Ready };

    struct Timings {
        int welcomeMs = 5000;
    };

    static inline const QString kFirstSessionKey = QStringLiteral("isFirstSession");
    // The user card's words for the signed-in user's role: the server's name
    // without the business number it appends ("Stock Clerk#1" is "Stock
    // Clerk"), the administrator's in the screen's language.
    static QString roleLabel(const QWidget* place, const QString& role);

    explicit HomeScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    HomeScreenDesktop(ProviderContainer& container, Timings timings, QWidget* parent = nullptr);

    // How many pane screens stay built: the one on show and those left last.
    // One left longer ago goes, and is built anew when the user comes back,
    // so that a long session holds a few screens, not every one it opened.
    static constexpr int kKeptScreens = 5;
    ~HomeScreenDesktop() override;

    Phase phase() const { return phase_; }
    QString errorText() const;
    int selectedIndex() const { return selectedIndex_; }
    bool sidebarOpen() const { return sidebarOpen_; }
    bool welcomeVisible() const { return welcomeVisible_; }
    const PaneEntries& paneEntries() const { return entries_; }
    // The selectable entries: the pane's entries with each group's own after it.
    std::vector<const PaneEntry*> selectableEntries() const;
    QString selectedKey() const { return selectedKey_; }
    QWidget* currentBody() const;

    NavigationPaneView* pane() const { return pane_; }
    ModernAppBar* appBar() const { return appBar_; }
    OfflineStrip* offlineStrip() const { return strip_; }
    LogoutRunner* logoutRunner() const { return logout_; }

    // A search choice: a screen by its selectable position, an action by the
    // bitwise complement of its position among the actions.
    void openItem(int value);
    void selectIndex(int index);
    void toggleSidebar();

private:
    void scheduleRefresh();
    void refresh();
    void showPhase(Phase phase);
    void rebuildPane(const QJsonObject& profile);
    NavigationContext paneContext();
    // The first page's read, asked for beside the rights and the business
    // details when the rights kept from the user's last session show that
    // page first: it is only read, never shown, until the rights have come.
    void startFirstPageRead();
    QCoro::Task<void> readFirstPageAhead();
    void readFirstPageAheadFor(const QJsonObject& keptRights);
    // Whether the pane built for a reachable server lists the entry `key`.
    bool shownOnline(const NavigationContext& context, const QJsonObject& profile, const QString& key) const;
    void showSelectedBody(bool animate);
    // Puts `body` on show: a pane screen left lets go of what it read, one
    // shown again reads it anew (core/navigation/pane_visit.h).
    void showBody(QWidget* body);
    // `key`'s screen is on show: the least recent beyond kKeptScreens goes.
    void keepRecent(const QString& key);
    void dropScreensOfOtherLanguage();
    void announceConnection(bool next);
    void checkWelcomeScreen();
    void setWelcomeVisible(bool visible);
    void updateUserCard();
    void applyTheme();

    ProviderContainer& container_;
    Timings timings_;
    Phase phase_ = Phase::Loading;
    int selectedIndex_ = 0;
    QString selectedKey_;
    // The open screen whose entry the pane hides while the server cannot be
    // reached: it stays open (with its offline copy or its error) and its
    // entry is selected again when the connection returns.
    QString heldKey_;
    QString shownTitle_;
    bool sidebarOpen_ = true;
    bool welcomeVisible_ = false;
    bool sentToSignIn_ = false;
    bool refreshQueued_ = false;
    std::optional<bool> lastConnected_;
    QJsonObject profile_;
    PaneEntries entries_;
    QHash<QString, QPointer<QWidget>> bodies_;
    QStringList recentKeys_; // of bodies_, the one on show first

    QStackedWidget* phases_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* readyPage_ = nullptr;
    NavigationPaneView* pane_ = nullptr;
    ModernAppBar* appBar_ = nullptr;
    OfflineStrip* strip_ = nullptr;
    QStackedWidget* bodyStack_ = nullptr;
    QWidget* emptyBody_ = nullptr;
    LogoutRunner* logout_ = nullptr;
    QPointer<WelcomeOverlayDesktop> overlay_;
    // Keeps the first page's read started ahead until the page is built or
    // the rights turn out not to show it (core/navigation/navigation_screens.h).
    std::shared_ptr<void> firstPageRead_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
