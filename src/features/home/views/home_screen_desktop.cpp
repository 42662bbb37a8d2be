#include "features/home/views/home_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/navigation_pane_builder.h"
#include "core/navigation/navigation_screens.h"
#include "core/navigation/pane_visit.h"
#include "core/navigation/widgets/navigation_pane_view.h"
#include "core/navigation/widgets/sidebar_widgets.h"
#include "core/config/config_service.h"
#include "core/connectivity/connectivity_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/glyphs.h"
#include "core/theme/theme_provider.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/offline_strip.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/table_prefs.h"
#include "core/session/auth_provider.h"
#include "core/utils/freed_memory.h"
#include "features/home/providers/home_adapters.h"
#include "features/home/views/app_bar_actions_widget_desktop.h"
#include "features/home/views/welcome_overlay_widget_desktop.h"
#include "core/printing/views/signed_invoice_print_queue.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/permissions_profile/repositories/user_auth_profile_repository.h"
#include "generated/l10n/s.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QSettings>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The language a pane screen was built in.
constexpr char kBuiltInLanguage[] = "builtInLanguage";

QStringList textsOf(const QJsonObject& profile, const QString& key)
{
    QStringList out;
    for (const QJsonValue& v : profile.value(key).toArray()) {
        if (v.isString())
            out.append(v.toString());
    }
    return out;
}

QWidget* centred(QWidget* parent, std::initializer_list<QWidget*> children)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    for (QWidget* child : children) {
        child->setParent(page);
        layout->addWidget(child, 0, Qt::AlignCenter);
    }
    layout->addStretch();
    return page;
}
} // namespace

// The built-in administrator role is named "Admin" on the server; people read
// it in their own language. Roles the business named itself stay as named.
QString HomeScreenDesktop::roleLabel(const QWidget* place, const QString& role)
{
    static const QRegularExpression businessSuffix(QStringLiteral("#\\d+$"));
    QString shown = role;
    shown.remove(businessSuffix);
    if (shown.isEmpty())
        return role;
    if (shown == QLatin1String("Admin"))
        return l10n::tr(place, QStringLiteral("Admin"));
    return shown;
}

HomeScreenDesktop::HomeScreenDesktop(ProviderContainer& container, QWidget* parent)
    : HomeScreenDesktop(container, Timings{}, parent)
{
}

HomeScreenDesktop::HomeScreenDesktop(ProviderContainer& container, Timings timings, QWidget* parent)
    : QWidget(parent), container_(container), timings_(timings), phases_(new QStackedWidget(this)),
      logout_(new LogoutRunner(container, this))
{
    setObjectName(QStringLiteral("homeScreenDesktop"));
    // The rights and the business details are asked for before the window's
    // widgets are made, and the first page's figures beside them.
    container_.read(userAuthProfileProvider);
    container_.read(homeBusinessProvider);
    startFirstPageRead();
    // Invoice print requests from anywhere in the program are shown here,
    // one at a time, while the main window is up.
    new SignedInvoicePrintQueue(this);
    sidebarOpen_ = TablePrefs::sidebarOpen();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(phases_);

    // Loading: a ring in the accent colour.
    auto* ring = new ProgressRing(nullptr, 48);
    loadingPage_ = centred(phases_, {ring});
    loadingPage_->setObjectName(QStringLiteral("homeLoading"));

    // Failed: a large red error glyph, "Error" and the failure.
    auto* errorIcon = new QLabel;
    errorIcon->setPixmap(glyphs::icon(u'\uE783', QColor(0xD3, 0x2F, 0x2F), 64).pixmap(64, 64));
    errorTitle_ = new QLabel;
    errorTitle_->setFont(AppFonts::font(AppFonts::TextStyle::Title));
    errorText_ = new QLabel;
    errorText_->setObjectName(QStringLiteral("homeErrorText"));
    errorText_->setWordWrap(true);
    errorText_->setAlignment(Qt::AlignCenter);
    errorPage_ = centred(phases_, {errorIcon, errorTitle_, errorText_});
    errorPage_->setObjectName(QStringLiteral("homeError"));

    // Ready: the pane, and the app bar, the strip and the screen beside it.
    readyPage_ = new QWidget(phases_);
    readyPage_->setObjectName(QStringLiteral("homeReady"));
    auto* row = new QHBoxLayout(readyPage_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    pane_ = new NavigationPaneView(readyPage_);
    pane_->setOpen(sidebarOpen_);
    row->addWidget(pane_);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    AppBarOptions options;
    options.onToggleSidebar = [this] { toggleSidebar(); };
    appBar_ = buildModernAppBar(readyPage_, container_, container_.read(configServiceProvider).state(), options,
                                logout_);
    column->addWidget(appBar_);
    strip_ = new OfflineStrip(readyPage_);
    strip_->watch<IsConnectedNotifier>(container_, isConnectedProvider,
                                       [](IsConnectedNotifier& n) { return n.value(); });
    column->addWidget(strip_);
    bodyStack_ = new QStackedWidget(readyPage_);
    bodyStack_->setObjectName(QStringLiteral("homeBody"));
    emptyBody_ = new QWidget(bodyStack_);
    bodyStack_->addWidget(emptyBody_);
    column->addWidget(bodyStack_, 1);
    row->addLayout(column, 1);

    phases_->addWidget(loadingPage_);
    phases_->addWidget(errorPage_);
    phases_->addWidget(readyPage_);

    connect(pane_, &NavigationPaneView::selectionRequested, this, [this](int index) { selectIndex(index); });
    connect(pane_, &NavigationPaneView::actionRequested, this, [this](int action) { openItem(~action); });
    connect(pane_, &NavigationPaneView::searchIconClicked, this, [this] {
        if (!sidebarOpen_)
            toggleSidebar();
        pane_->searchBox()->edit()->setFocus();
    });
    pane_->searchBox()->setOnChoose([this](int value) { openItem(value); });
    connect(pane_->userCard(), &SidebarUserCard::logoutRequested, this, [this] { logout_->run(this); });
    connect(pane_->userCard(), &SidebarUserCard::moreRequested, this, [this](QWidget* anchor) {
        const User* user = container_.read(authProvider).state().user();
        if (!user)
            return;
        QPointer<HomeScreenDesktop> self(this);
        QMenu* menu = buildUserMenuFlyout(this, logout_->running(), [self] {
            if (self)
                self->logout_->run(self);
        }, container_, *user);
        menu->adjustSize();
        const QSize size = menu->sizeHint();
        const QPoint top = anchor->mapToGlobal(QPoint(anchor->width() / 2, 0));
        menu->popup(QPoint(top.x() - size.width() / 2, top.y() - size.height()));
    });
    connect(logout_, &LogoutRunner::runningChanged, this, [this](bool running) {
        pane_->userCard()->setLoggingOut(running);
    });

    // Opening the window announces nothing; every later change once.
    lastConnected_ = container_.read(isConnectedProvider).value();
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier& n) {
        announceConnection(n.value());
        scheduleRefresh();
    });
    const auto later = [this](auto&) { scheduleRefresh(); };
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, later);
    container_.listen<HomeBusinessNotifier>(homeBusinessProvider, this, later);
    container_.listen<AuthNotifier>(authProvider, this, later);
    container_.listen<ConfigService>(configServiceProvider, this, later);
    container_.listen<ThemeNotifier>(themeProvider, this, [this](ThemeNotifier&) { applyTheme(); });
    l10n::onLanguageChange(this, [this] {
        errorTitle_->setText(S::of(this).common_error());
        pane_->searchBox()->setPlaceholder(l10n::tr(this, QStringLiteral("Search menu...")));
        dropScreensOfOtherLanguage();
        if (phase_ == Phase::Ready)
            rebuildPane(profile_);
    });

    checkWelcomeScreen();

    errorTitle_->setText(S::of(this).common_error());
    applyTheme();
    refresh();
}

HomeScreenDesktop::~HomeScreenDesktop() = default;

QString HomeScreenDesktop::errorText() const { return errorText_->text(); }

void HomeScreenDesktop::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        refreshQueued_ = false;
        refresh();
    }, Qt::QueuedConnection);
}

void HomeScreenDesktop::showPhase(Phase phase)
{
    phase_ = phase;
    // Built now if the rights show it (it watches the read itself), or not to be shown.
    if (phase != Phase::Loading)
        firstPageRead_.reset();
    switch (phase) {
    case Phase::Loading:
    case Phase::NoBusiness: phases_->setCurrentWidget(loadingPage_); break;
    case Phase::Failed: phases_->setCurrentWidget(errorPage_); break;
    case Phase::Ready: phases_->setCurrentWidget(readyPage_); break;
    }
    if (overlay_)
        overlay_->setVisible(welcomeVisible_ && phase == Phase::Ready);
}

void HomeScreenDesktop::refresh()
{
    const AsyncValue<UserAuthProfile>& profile = container_.read(userAuthProfileProvider).state();
    const HomeBusinessValue& business = container_.read(homeBusinessProvider).state();

    // A reload keeps the window as it is: only a first load shows the ring.
    if ((profile.isLoading() && !profile.hasValue()) || (business.isLoading() && !business.hasValue())) {
        showPhase(Phase::Loading);
        return;
    }
    if ((profile.hasError() && !profile.hasValue()) || (business.hasError() && !business.hasValue())) {
        const QString error = profile.hasError() ? profile.error() : business.error();
        logger().error(QStringLiteral("[Home] The main window cannot be shown: ") + error);
        errorText_->setText(error);
        showPhase(Phase::Failed);
        return;
    }
    if (profile.hasError())
        logger().error(QStringLiteral("[Home] Permission profile reload failed: ") + profile.error());

    const std::optional<HomeBusiness>* details = business.valueOrNull();
    if (!details || !*details) {
        if (!sentToSignIn_ && container_.read(authProvider).state().isUnauthenticated()) {
            logger().warning(QStringLiteral("[Home] Signed out without a business: back to the sign-in screen"));
            sentToSignIn_ = true;
            QPointer<HomeScreenDesktop> self(this);
            QMetaObject::invokeMethod(this, [self] {
                if (!self)
                    return;
                AppNavigator& navigator = self->container_.read(appNavigatorProvider);
                if (navigator.current() == self)
                    navigator.replaceAll(routes::kLogin);
            }, Qt::QueuedConnection);
        }
        showPhase(Phase::NoBusiness);
        return;
    }
    sentToSignIn_ = false;

    QJsonObject p;
    if (const UserAuthProfile* value = profile.valueOrNull())
        p = *value;
    else
        p = QJsonObject{{QStringLiteral("roles"), QJsonArray()}, {QStringLiteral("permissions"), QJsonArray()}};
    rebuildPane(p);
    showPhase(Phase::Ready);
}

std::vector<const PaneEntry*> HomeScreenDesktop::selectableEntries() const { return flattenPane(entries_).screens; }

bool HomeScreenDesktop::shownOnline(const NavigationContext& context, const QJsonObject& profile, const QString& key) const
{
    const PaneEntries online = buildPaneItemsDesktop(context, S::of(this), profile, true);
    for (const PaneEntry* e : flattenPane(online).screens)
        if (e->key == key)
            return true;
    return false;
}

NavigationContext HomeScreenDesktop::paneContext()
{
    NavigationContext context;
    context.window = this;
    context.container = &container_;
    context.openPos = [this] { openPosPage(container_); };
    context.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    context.baseUrl = container_.read(configServiceProvider).value(ConfigService::kBaseUrl);
    return context;
}

void HomeScreenDesktop::startFirstPageRead()
{
    // The rights kept at the program's start, when they are this user's and
    // read already (a saved session): at once, before this window is made.
    const User* user = container_.read(authProvider).state().user();
    const std::optional<KeptRightsAtStart> atStart = container_.read(keptRightsAtStartProvider).take();
    if (user && atStart && atStart->userId == user->id) {
        readFirstPageAheadFor(atStart->profile);
        return;
    }
    calls_.start(readFirstPageAhead());
}

QCoro::Task<void> HomeScreenDesktop::readFirstPageAhead()
{
    QPointer<HomeScreenDesktop> self(this);
    UserAuthProfile kept;
    try {
        kept = co_await container_.read(userAuthProfileRepositoryProvider).cachedProfile();
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[Home] The kept rights could not be read: "), e);
        co_return;
    }
    if (self)
        self->readFirstPageAheadFor(kept);
}

void HomeScreenDesktop::readFirstPageAheadFor(const QJsonObject& kept)
{
    // Nothing kept for this user: the page waits for the rights. The rights
    // may also have come meanwhile, and the page with them.
    if (phase_ != Phase::Loading
        || (kept.value(user_auth_profile::kRoles).toArray().isEmpty()
            && kept.value(user_auth_profile::kPermissions).toArray().isEmpty()))
        return;
    const PaneEntries entries =
        buildPaneItemsDesktop(paneContext(), S::of(this), kept, container_.read(isConnectedProvider).value());
    const std::vector<const PaneEntry*> screens = flattenPane(entries).screens;
    if (!screens.empty())
        firstPageRead_ = container_.read(navigationScreensProvider).readAhead(screens.front()->key, container_);
}

void HomeScreenDesktop::rebuildPane(const QJsonObject& profile)
{
    profile_ = profile;
    const NavigationContext context = paneContext();
    const bool connected = container_.read(isConnectedProvider).value();
    entries_ = buildPaneItemsDesktop(context, S::of(this), profile, connected);

    const std::vector<const PaneEntry*> screens = selectableEntries();
    // The open screen stays open while its entry is still there, wherever it moved.
    const QString wanted = heldKey_.isEmpty() ? selectedKey_ : heldKey_;
    int index = -1;
    for (int i = 0; i < int(screens.size()); ++i) {
        if (!wanted.isEmpty() && screens[i]->key == wanted) {
            index = i;
            break;
        }
    }
    if (index >= 0) {
        heldKey_.clear();
    } else if (!connected && !wanted.isEmpty() && bodies_.value(wanted) && shownOnline(context, profile, wanted)) {
        // Its entry is hidden only while offline: the user stays where they are.
        heldKey_ = wanted;
    } else {
        heldKey_.clear();
        index = selectedIndex_ >= 0 && selectedIndex_ < int(screens.size()) ? selectedIndex_ : 0;
    }
    selectedIndex_ = index;

    // Screens of entries that are gone go with them.
    QSet<QString> keys;
    for (const PaneEntry* e : screens)
        keys.insert(e->key);
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        if (!keys.contains(it.key()) && it.key() != heldKey_) {
            if (it.value()) {
                it.value()->deleteLater();
                freed_memory::giveBackSoon();
            }
            it = bodies_.erase(it);
        } else {
            ++it;
        }
    }

    const QStringList roles = textsOf(profile, QStringLiteral("roles"));
    const QStringList permissions = textsOf(profile, QStringLiteral("permissions"));
    const bool canOpenPos = roles.contains(QStringLiteral("Admin"))
                            || permissions.contains(QStringLiteral("direct_sell.access"))
                            || permissions.contains(QStringLiteral("sell.create"));
    appBar_->setCanOpenPos(canOpenPos);
    pane_->userCard()->setSubtitle(roleLabel(this, roles.value(0)));
    pane_->setEntries(entries_, selectedIndex_);
    pane_->searchBox()->setEntries(paneSearchEntries(entries_));
    updateUserCard();
    showSelectedBody(false);
}

void HomeScreenDesktop::dropScreensOfOtherLanguage()
{
    // A screen that cannot relabel itself would keep the language it was
    // built in: it goes, and opens anew in the new language (the open one at
    // once, through the pane's rebuild). Deleted later: the language change
    // is still being delivered to every widget.
    const QString language = S::of(this).localeName();
    for (auto it = bodies_.begin(); it != bodies_.end();) {
        QWidget* body = it.value();
        if (body && !l10n::followsLanguage(body) && body->property(kBuiltInLanguage).toString() != language) {
            if (bodyStack_->currentWidget() == body)
                bodyStack_->setCurrentWidget(emptyBody_);
            bodyStack_->removeWidget(body);
            body->deleteLater();
            it = bodies_.erase(it);
        } else {
            ++it;
        }
    }
}

QWidget* HomeScreenDesktop::currentBody() const
{
    QWidget* w = bodyStack_->currentWidget();
    return w == emptyBody_ ? nullptr : w;
}

void HomeScreenDesktop::showSelectedBody(bool animate)
{
    if (!heldKey_.isEmpty()) {
        if (QWidget* held = bodies_.value(heldKey_)) {
            selectedKey_ = heldKey_;
            appBar_->setTitle(shownTitle_.isEmpty() ? std::nullopt : std::optional<QString>(shownTitle_));
            showBody(held);
            keepRecent(heldKey_);
            return;
        }
        heldKey_.clear();
        selectedIndex_ = 0;
    }
    const std::vector<const PaneEntry*> screens = selectableEntries();
    if (selectedIndex_ < 0 || selectedIndex_ >= int(screens.size())) {
        selectedKey_.clear();
        appBar_->setTitle(std::nullopt);
        showBody(emptyBody_);
        return;
    }
    const PaneEntry* entry = screens[selectedIndex_];
    selectedKey_ = entry->key;
    shownTitle_ = entry->title;
    appBar_->setTitle(entry->title.isEmpty() ? std::nullopt : std::optional<QString>(entry->title));
    QPointer<QWidget> body = bodies_.value(entry->key);
    if (!body) {
        QWidget* built = entry->body ? entry->body() : nullptr;
        if (!built) {
            showBody(emptyBody_);
            return;
        }
        built->setProperty(kBuiltInLanguage, S::of(this).localeName());
        bodyStack_->addWidget(built);
        bodies_.insert(entry->key, built);
        body = built;
    }
    const bool changed = bodyStack_->currentWidget() != body;
    showBody(body);
    keepRecent(entry->key);
    if (animate && changed && isVisible()) {
        // Each new screen enters sideways from a quarter of the way in.
        auto* slide = new QPropertyAnimation(body, "pos", body);
        const int offset = bodyStack_->width() / 4 * (layoutDirection() == Qt::RightToLeft ? -1 : 1);
        slide->setStartValue(QPoint(offset, 0));
        slide->setEndValue(QPoint(0, 0));
        slide->setDuration(220);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void HomeScreenDesktop::showBody(QWidget* body)
{
    QPointer<QWidget> before = bodyStack_->currentWidget();
    if (before == body)
        return;
    bodyStack_->setCurrentWidget(body);
    if (body != emptyBody_)
        pane_visit::enter(body);
    if (!before || before == emptyBody_)
        return;
    // The screen left keeps what the user chose in it, not what it read:
    // once the new one is on its way, and only if it is still away then.
    QPointer<HomeScreenDesktop> self(this);
    QMetaObject::invokeMethod(this, [self, before] {
        if (!self || !before || self->bodyStack_->currentWidget() == before)
            return;
        pane_visit::leave(before);
        freed_memory::giveBackSoon();
    }, Qt::QueuedConnection);
}

void HomeScreenDesktop::keepRecent(const QString& key)
{
    recentKeys_.removeAll(key);
    recentKeys_.prepend(key);
    // Screens the pane or a change of language let go of are no longer counted.
    recentKeys_.removeIf([this](const QString& k) { return !bodies_.value(k); });
    while (recentKeys_.size() > kKeptScreens) {
        const QString oldest = recentKeys_.takeLast();
        QWidget* body = bodies_.value(oldest);
        if (body == bodyStack_->currentWidget())
            continue;
        bodies_.remove(oldest);
        bodyStack_->removeWidget(body);
        body->deleteLater();
        freed_memory::giveBackSoon();
    }
}

void HomeScreenDesktop::selectIndex(int index)
{
    const int count = int(selectableEntries().size());
    if (index < 0 || index >= count)
        return;
    heldKey_.clear();
    selectedIndex_ = index;
    pane_->setSelectedIndex(index);
    showSelectedBody(true);
}

void HomeScreenDesktop::openItem(int value)
{
    const FlattenedPane flat = flattenPane(entries_);
    if (value < 0) {
        const int action = ~value;
        if (action < int(flat.actions.size()) && flat.actions[action]->onTap) {
            // The action may change the pane: run a copy.
            const auto tap = flat.actions[action]->onTap;
            tap();
        }
        return;
    }
    if (value < int(flat.screens.size()))
        selectIndex(value);
}

void HomeScreenDesktop::toggleSidebar()
{
    sidebarOpen_ = !sidebarOpen_;
    pane_->setOpen(sidebarOpen_);
    TablePrefs::setSidebarOpen(sidebarOpen_);
    updateUserCard();
}

void HomeScreenDesktop::updateUserCard()
{
    const User* user = container_.read(authProvider).state().user();
    pane_->userCard()->setUser(user != nullptr, user ? userDisplayName(*user) : QString());
    pane_->userCard()->setLoggingOut(logout_->running());
}

void HomeScreenDesktop::announceConnection(bool next)
{
    const std::optional<bool> previous = lastConnected_;
    lastConnected_ = next;
    if (!previous || *previous == next || !isVisible())
        return;
    const S& s = S::of(this);
    auto* bar = next ? new InfoBar(s.connection_onlineTitle(), s.connection_onlineBody(), InfoBarSeverity::success, true)
                     : new InfoBar(s.connection_offlineTitle(), s.connection_offlineBody(), InfoBarSeverity::warning, true);
    bar->setObjectName(QStringLiteral("connectionNotice"));
    bar->setDurationMs(next ? 4000 : 7000);
    // At the foot of the window: it comes unasked, often while the user
    // reaches for the page's own buttons, and at the top right it lay over
    // the Add button of every list for seconds, taking the click meant for it.
    bar->showOver(window(), InfoBar::Anchor::BottomCenter);
}

void HomeScreenDesktop::checkWelcomeScreen()
{
    QSettings settings;
    const QVariant first = settings.value(kFirstSessionKey);
    if (first.isValid() && !first.toBool())
        return;
    setWelcomeVisible(true);
    QTimer::singleShot(timings_.welcomeMs, this, [this] { setWelcomeVisible(false); });
    // Remembered at once: closing the window within the five seconds counts as seen.
    settings.setValue(kFirstSessionKey, false);
    settings.sync();
}

void HomeScreenDesktop::setWelcomeVisible(bool visible)
{
    welcomeVisible_ = visible;
    if (visible && !overlay_)
        overlay_ = buildProfessionalWelcomeOverlayDesktop(this);
    if (!visible && overlay_) {
        overlay_->deleteLater();
        overlay_ = nullptr;
        return;
    }
    if (overlay_) {
        overlay_->setVisible(phase_ == Phase::Ready);
        overlay_->raise();
    }
}

void HomeScreenDesktop::applyTheme()
{
    const bool dark = container_.read(themeProvider).isDark();
    pane_->applyTheme(dark);
}

#include "moc_home_screen_desktop.cpp"
