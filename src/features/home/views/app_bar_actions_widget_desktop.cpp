/*
 * Builds the main window's top bar: the title and business name with a connection dot on the left,
 * and a row of action buttons on the right. The bar listens to the business, theme and connection
 * providers and updates its own labels in place. The action row instead throws away its widgets
 * and builds them again from the providers' current state whenever one of its sources changes, so
 * what a button shows is decided in rebuild() alone. Width flows from the bar's resize event into
 * the row, which adds the sync text and the date when there is room. Clicks go back to the
 * providers, the navigator or the logout runner, and the resulting state change brings the next
 * rebuild.
 */
#include "features/home/views/app_bar_actions_widget_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/widgets/sidebar_widgets.h"
#include "core/sync/sync_service.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "core/theme/locale_provider.h"
#include "core/theme/theme_provider.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/placeholder_screen.h"
#include "core/widgets/progress_ring.h"
#include "core/session/auth_provider.h"
#include "features/home/views/app_bar_style.h"
#include "features/home/providers/home_adapters.h"
#include "features/home/views/calculator_dialog_desktop.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QDate>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace app_bar;

// The point of sale over the main window; a stand-in page until its screen is registered.
void openPosPage(ProviderContainer& container)
{
    // The back button's handler keeps this reference after the function has returned, so the
    // navigator must outlive the page pushed below.
    AppNavigator& navigator = container.read(appNavigatorProvider);
    if (navigator.hasRoute(routes::kPos)) {
        navigator.push(routes::kPos);
        return;
    }
    // Created without a parent and handed over through pushWidget at the end. The back button, the
    // layout and the placeholder are all children of this page and go with it.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("posPlaceholderPage"));
    auto* layout = new QVBoxLayout(page);
    auto* back = new QPushButton(QStringLiteral("←"), page);
    back->setObjectName(QStringLiteral("posBack"));
    back->setFixedWidth(48);
    QObject::connect(back, &QPushButton::clicked, page, [&navigator] { navigator.pop(); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(new PlaceholderScreen(QStringLiteral("POS"),
                                            glyphs::icon(u'\uE7BF', QColor::fromRgba(kPosRed), 64), QString(), page),
                      1);
    navigator.pushWidget(page);
}

// ---- RightAppBarActions ------------------------------------------------------

RightAppBarActions::RightAppBarActions(ProviderContainer& container, LogoutRunner* logout, bool wide, bool canOpenPos,
                                       QWidget* parent)
    : QWidget(parent), container_(container), logout_(logout), wide_(wide), canOpenPos_(canOpenPos),
      row_(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("rightAppBarActions"));
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(8);
    row_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One generic handler serves five notifier types because rebuild() reads everything anew and
    // needs no argument. The call is queued so that the row is not torn down inside the
    // notification, which may itself come from a click on one of its buttons. Qt drops a queued
    // call whose receiver has been destroyed.
    const auto later = [this](auto&) {
        QMetaObject::invokeMethod(this, &RightAppBarActions::rebuild, Qt::QueuedConnection);
    };
    container_.listen<AuthNotifier>(authProvider, this, later);
    container_.listen<SyncStatusNotifier>(syncStatusProvider, this, later);
    container_.listen<ThemeNotifier>(themeProvider, this, later);
    container_.listen<ForceKeyboardNotifier>(forceVirtualKeyboardProvider, this, later);
    container_.listen<LocaleNotifier>(localeProvider, this, later);
    // The runner may be null. Then there is no progress to follow, and the user menu is built as
    // not running with a logout callback that does nothing.
    if (logout_)
        connect(logout_, &LogoutRunner::runningChanged, this, [this] {
            QMetaObject::invokeMethod(this, &RightAppBarActions::rebuild, Qt::QueuedConnection);
        });
    l10n::onLanguageChange(this, [this] { rebuild(); });
    // Fills the row for the first time, since the handlers above only act on later changes.
    rebuild();
}

// Called by the bar on every resize, so the early return matters: the row is rebuilt only when the
// width crosses the limit, not for each pixel of a drag.
void RightAppBarActions::setWide(bool wide)
{
    if (wide_ == wide)
        return;
    wide_ = wide;
    rebuild();
}

// Compares first for the same reason as setWide(): a repeated value must not cost a rebuild, which
// replaces every button and anything hanging on it, such as an open language menu.
void RightAppBarActions::setCanOpenPos(bool canOpenPos)
{
    if (canOpenPos_ == canOpenPos)
        return;
    canOpenPos_ = canOpenPos;
    rebuild();
}

// Looks through the layout rather than the child widgets: after a rebuild the old buttons are
// still children until their delayed deletion, with the same object names, but they have already
// left the layout. For example, "user" finds "appBar_user", and gives null while nobody is signed
// in.
QWidget* RightAppBarActions::part(const QString& name) const
{
    const QString objectName = QStringLiteral("appBar_") + name;
    for (int i = 0; i < row_->count(); ++i) {
        QWidget* w = row_->itemAt(i)->widget();
        if (w && w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

// Empties the row and fills it in display order from the current provider states. It keeps nothing
// from the old widgets, so any state that must survive belongs in a member or a provider.
void RightAppBarActions::rebuild()
{
    while (QLayoutItem* item = row_->takeAt(0)) {
        // A rebuild can start from a click on one of these very buttons, as syncNow() does, so the
        // widget is hidden at once but deleted only when control is back in the event loop.
        // Deleting it here could destroy a button whose handler is still running.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item to the caller; deleting it does not delete the widget it
        // held.
        delete item;
    }
    const S& s = S::of(this);
    const bool dark = themeIsDark(container_);
    // Near white in both themes, because the bar behind it is purple in the light theme too (see
    // applyTheme()).
    const QColor plain = dark ? QColor(0xE5, 0xE7, 0xEB) : QColor(Qt::white);
    // Sets the "appBar_" prefix that part() searches for. Widgets that are not AppBarButtonDesktop
    // bypass this helper and must set the full name themselves to be found.
    const auto add = [this, dark](AppBarButtonDesktop* button, const QString& name) {
        button->setObjectName(QStringLiteral("appBar_") + name);
        button->setDark(dark);
        row_->addWidget(button);
        return button;
    };

    // Sync now.
    const SyncStatus status = container_.read(syncStatusProvider).value();
    // These stay at 0 and empty when the container holds no sync service; the check comes before
    // the read so that drawing the bar does not depend on the service being there.
    qint64 waiting = 0;
    std::optional<QDateTime> nextTry;
    if (container_.exists(syncServiceProvider)) {
        const SyncService& service = container_.read(syncServiceProvider);
        waiting = service.waiting();
        nextTry = service.nextQueueTry();
    }
    // syncRunning_ covers the whole of syncNow(), including moments when the published status is
    // not syncing. An inert button gets an empty callback, so a second click cannot start a second
    // run.
    const bool inert = status == SyncStatus::syncing || status == SyncStatus::offline || syncRunning_;
    auto* sync = new AppBarButtonDesktop(inert ? std::function<void()>() : [this] { calls_.start(syncNow()); },
                                         getSyncTooltip(status, s, waiting, nextTry), kPaleGreen,
                                         QColor(0xA5, 0xD6, 0xA7), this);
    sync->content()->addWidget(getSyncIcon(status, sync));
    if (wide_) {
        auto* label = textLabel(getSyncLabel(status, s, waiting), true, sync);
        label->setStyleSheet(QStringLiteral("color: #1B5E20; background: transparent;"));
        sync->content()->addWidget(label);
    }
    add(sync, QStringLiteral("sync"));

    // Calculator.
    auto* calculator = new AppBarButtonDesktop([this] {
        // open() returns at once instead of running a nested event loop, so a rebuild may replace
        // the calculator button while the dialog is up. The dialog belongs to the window, not to
        // the button, and frees itself on closing.
        auto* dialog = new CalculatorDialogDesktop(window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }, s.posHeader_action_calculator(), std::nullopt, std::nullopt, this);
    calculator->content()->addWidget(glyphLabel(u'\uE8EF', plain, 18, calculator));
    add(calculator, QStringLiteral("calculator"));

    // Theme.
    ThemeNotifier& theme = container_.read(themeProvider);
    // Value, error and loading each give a button under the same name, so the row keeps its order
    // and part() finds it in every state. Only a loaded theme can be toggled; the other two get an
    // empty callback.
    if (theme.state().hasValue()) {
        auto* button = new AppBarButtonDesktop([this] { calls_.start(container_.read(themeProvider).toggleTheme()); },
                                               s.appBar_toggleTheme(), std::nullopt, std::nullopt, this);
        button->content()->addWidget(glyphLabel(theme.currentIcon(), plain, 18, button));
        add(button, QStringLiteral("theme"));
    } else if (theme.state().hasError()) {
        auto* button = new AppBarButtonDesktop({}, s.appBar_themeError(), std::nullopt, std::nullopt,
                                               this);
        button->content()->addWidget(glyphLabel(u'\uE783', kLightRed, 18, button));
        add(button, QStringLiteral("theme"));
    } else {
        auto* button = new AppBarButtonDesktop({}, QString(), std::nullopt, std::nullopt, this);
        button->content()->addWidget(new ProgressRing(button, 16));
        add(button, QStringLiteral("theme"));
    }

    // Language: its menu opens below the button.
    auto holder = std::make_shared<QPointer<AppBarButtonDesktop>>();
    // The callback has to be passed before the button exists, so it shares a holder that is filled
    // right after construction. The holder's QPointer does not own the button and turns null when
    // the button is deleted.
    auto* language = new AppBarButtonDesktop([holder] {
        AppBarButtonDesktop* button = holder->data();
        if (!button)
            return;
        if (auto* menu = button->findChild<QMenu*>(QStringLiteral("languageMenu")))
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    }, s.appBar_changeLanguage(), std::nullopt, std::nullopt, this);
    *holder = language;
    // A child of the button, which is how the callback finds it by name, and why it disappears
    // with the button on a rebuild.
    auto* languageMenu = new QMenu(language);
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    struct Lang {
        const char* flag;
        const char* name;
        const char* code;
    };
    // Codes must have exactly two letters: the current locale is cut to its first two characters
    // before the comparison, so a regional code such as "pt_BR" would be compared as "pt" and
    // check Português.
    static const Lang kLanguages[] = {{"🇦🇪", "العربية", "ar"}, {"🇺🇸", "English", "en"},  {"🇪🇸", "Español", "es"},
                                      {"🇫🇷", "Français", "fr"}, {"🇦🇴", "Português", "pt"}, {"🇮🇳", "हिन्दी", "hi"},
                                      {"🇨🇳", "中文", "zh"}};
    // The language in use carries the check mark.
    const QString current = LocaleNotifier::canonicalCode(container_.read(localeProvider).state()).left(2);
    for (const Lang& l : kLanguages) {
        QAction* a =
            languageMenu->addAction(QString::fromUtf8(l.flag) + QStringLiteral("  ") + QString::fromUtf8(l.name));
        const QString code = QString::fromLatin1(l.code);
        a->setData(code);
        a->setCheckable(true);
        a->setChecked(code == current);
        // The code is captured by value because the loop variable is gone by the time an entry is
        // chosen. The new locale then reaches the row through the locale listener.
        connect(a, &QAction::triggered, this, [this, code] { calls_.start(container_.read(localeProvider).setLocale(code)); });
    }
    language->content()->addWidget(glyphLabel(u'\uF2B7', plain, 18, language));
    language->content()->addWidget(glyphLabel(u'\uE70D', plain, 10, language));
    add(language, QStringLiteral("language"));

    // On-screen keyboard switch.
    const bool forced = container_.read(forceVirtualKeyboardProvider).state();
    auto* keyboard = new AppBarButtonDesktop([this] { calls_.start(container_.read(forceVirtualKeyboardProvider).toggle()); },
                                             forced ? s.posHeader_keyboardForceOff() : s.posHeader_keyboardForceOn(),
                                             std::nullopt, std::nullopt, this);
    // Only the forced state is coloured: the brand colour on the dark bar, amber on the light
    // theme's purple.
    const QColor keyboardColor = forced ? (dark ? QColor::fromRgba(kBrandColor) : kAmber) : plain;
    keyboard->content()->addWidget(glyphLabel(u'\uE765', keyboardColor, 18, keyboard));
    keyboard->setProperty("forced", forced);
    add(keyboard, QStringLiteral("keyboard"));

    // Today's date, in wide bars only.
    if (wide_) {
        // Has no action and no tooltip; the button type is used only to match its neighbours. Day
        // and month are padded to two digits, so the fifth of March begins with 05-03.
        auto* date = new AppBarButtonDesktop({}, QString(), std::nullopt, std::nullopt, this);
        date->content()->addWidget(glyphLabel(u'\uE787', plain, 16, date));
        auto* text = textLabel(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")), true, date);
        text->setObjectName(QStringLiteral("appBarDate"));
        date->content()->addWidget(text);
        add(date, QStringLiteral("date"));
    }

    // The point of sale.
    if (canOpenPos_) {
        // A plain button with fixed colours, the same in both themes, so it gets no setDark() and
        // needs its full object name here.
        auto* pos = new QPushButton(this);
        pos->setObjectName(QStringLiteral("appBar_pos"));
        pos->setCursor(Qt::PointingHandCursor);
        pos->setIcon(glyphs::icon(u'\uE7BF', Qt::white, 18));
        pos->setText(s.sellMenu_pos());
        pos->setMinimumHeight(36);
        pos->setStyleSheet(QStringLiteral(
            "QPushButton { background: #C41E2E; color: #FFFFFF; font-weight: 800; border: none; border-radius: 8px;"
            " padding: 4px 14px; } QPushButton:hover { background: #9E1824; }"));
        connect(pos, &QPushButton::clicked, this, [this] { openPosPage(container_); });
        row_->addWidget(pos);
    }

    // The last element follows the sign-in state.
    const AuthState& auth = container_.read(authProvider).state();
    // The user is tested first, so a known user is shown whatever else the state says. A state
    // that matches none of the three branches adds nothing to the row.
    if (const User* user = auth.user()) {
        auto* button = new AppBarButtonDesktop([this] { showUserMenuFlyout(); }, s.appBar_profile(), std::nullopt,
                                               std::nullopt, this);
        auto* mark = new QLabel(button);
        mark->setPixmap(sidebar::brandMark(22));
        // Lets clicks on the picture through to the button beneath it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->content()->addWidget(mark);
        // An empty first name counts as missing: first name "" with username "till1" shows
        // "till1". With neither, the label is empty.
        const QString first = user->firstName && !user->firstName->isEmpty() ? *user->firstName
                                                                           : user->username.value_or(QString());
        auto* name = textLabel(first, true, button);
        name->setObjectName(QStringLiteral("appBarUserName"));
        button->content()->addWidget(name);
        button->content()->addWidget(glyphLabel(u'\uE70D', plain, 10, button));
        add(button, QStringLiteral("user"));
    } else if (auth.isLoading()) {
        auto* ring = new ProgressRing(this, 18);
        ring->setObjectName(QStringLiteral("appBar_authLoading"));
        row_->addWidget(ring);
    } else if (auth.isUnauthenticated()) {
        auto* login = new QPushButton(s.appBar_login(), this);
        login->setObjectName(QStringLiteral("appBar_login"));
        login->setProperty("accent", true);
        connect(login, &QPushButton::clicked, this,
                [this] { container_.read(appNavigatorProvider).replaceAll(routes::kLogin); });
        row_->addWidget(login);
    }
}

// Sets the flag before rebuilding so that the new sync button is already inert, then waits for the
// run and makes it active again if the status allows.
QCoro::Task<void> RightAppBarActions::syncNow()
{
    // The row can be destroyed while the run is awaited. This pointer lives in the coroutine's
    // frame and must be checked before any member is touched after the wait.
    QPointer<RightAppBarActions> self(this);
    syncRunning_ = true;
    rebuild();
    ProviderContainer& container = container_;
    co_await runSyncNow(container, QPointer<QWidget>(this));
    if (!self)
        co_return;
    syncRunning_ = false;
    rebuild();
}

void RightAppBarActions::showUserMenuFlyout()
{
    const AuthState& auth = container_.read(authProvider).state();
    const User* user = auth.user();
    if (!user)
        return;
    // The menu is shown without blocking, so both the runner and this row may be gone when logout
    // is chosen; the callback checks each of them then, not now.
    QPointer<LogoutRunner> runner = logout_;
    QPointer<QWidget> self(this);
    QMenu* menu = buildUserMenuFlyout(this, runner && runner->running(), [runner, self] {
        if (runner && self)
            runner->run(self);
    }, container_, *user);
    userMenu_ = menu;
    // Looked up at the time of use because each rebuild makes a new user button. Without one, the
    // menu lines up with the row itself.
    QWidget* anchor = part(QStringLiteral("user"));
    if (!anchor)
        anchor = this;
    // The size has to be settled before the position is worked out, since the menu's right edge is
    // aligned with the button's. With the button's bottom right at (1200, 48) and a menu 220 wide,
    // it opens at (980, 48).
    menu->adjustSize();
    const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    menu->popup(QPoint(bottomRight.x() - menu->sizeHint().width(), bottomRight.y()));
}

// ---- ModernAppBar ------------------------------------------------------------

ModernAppBar::ModernAppBar(ProviderContainer& container, LogoutRunner* logout, ConfigMap config, AppBarOptions options,
                           QWidget* parent)
    : QFrame(parent), container_(container), config_(std::move(config)), title_(options.title)
{
    // This name and those of the title and business labels are selectors in applyTheme()'s style
    // sheet; renaming one here without changing it there loses its colours.
    setObjectName(QStringLiteral("modernAppBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);

    // Without a callback no button is made and toggle_ stays null, which applyTheme() checks. The
    // button starts without a glyph; applyTheme() puts it in.
    if (options.onToggleSidebar) {
        toggle_ = new AppBarButtonDesktop(options.onToggleSidebar, S::of(this).common_toggleMenu(), std::nullopt,
                                          std::nullopt, this);
        toggle_->setObjectName(QStringLiteral("appBar_toggle"));
        row->addWidget(toggle_);
    }

    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    titleLabel_ = new ElidedLabel(QString(), this);
    titleLabel_->setObjectName(QStringLiteral("appBarTitle"));
    titleLabel_->setMaxLines(1);
    QFont titleFont = AppFonts::font(AppFonts::TextStyle::Subtitle);
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    auto* businessRow = new QHBoxLayout();
    businessRow->setSpacing(6);
    dot_ = new QLabel(this);
    dot_->setFixedSize(8, 8);
    dot_->setObjectName(QStringLiteral("appBarConnectionDot"));
    businessLabel_ = new ElidedLabel(QString(), this);
    businessLabel_->setObjectName(QStringLiteral("appBarBusiness"));
    businessLabel_->setMaxLines(1);
    businessLabel_->setFont(AppFonts::font(AppFonts::TextStyle::Caption));
    businessRow->addWidget(dot_);
    businessRow->addWidget(businessLabel_, 1);
    texts->addStretch();
    texts->addWidget(titleLabel_);
    texts->addLayout(businessRow);
    texts->addStretch();
    row->addLayout(texts, 1);

    // The width is not final during construction, so this is only a first guess; resizeEvent()
    // corrects it once the bar is laid out.
    actions_ = new RightAppBarActions(container_, logout, width() > kWideAbove, options.canOpenPos, this);
    row->addWidget(actions_);

    container_.listen<HomeBusinessNotifier>(homeBusinessProvider, this, [this](HomeBusinessNotifier&) {
        refreshBusiness();
    });
    container_.listen<ThemeNotifier>(themeProvider, this, [this](ThemeNotifier&) { applyTheme(); });
    // Green while the server is in reach, red while the program works offline.
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this,
                                           [this](IsConnectedNotifier& n) { showConnection(n.value()); });
    // The first fill comes last because these calls use the labels, the dot and the toggle made
    // above. Passing title_ to its own setter is harmless: the member is assigned to itself and
    // the label gets its text.
    setTitle(title_);
    showConnection(container_.read(isConnectedProvider).value());
    refreshBusiness();
    applyTheme();
}

// No title means the application's name from the configuration. A title that is set but empty is
// shown as empty, not replaced.
void ModernAppBar::setTitle(const std::optional<QString>& title)
{
    title_ = title;
    titleLabel_->setText(title_ ? *title_ : config_.value(ConfigService::kAppName));
}

void ModernAppBar::setCanOpenPos(bool canOpenPos) { actions_->setCanOpenPos(canOpenPos); }

QString ModernAppBar::titleText() const { return titleLabel_->text(); }
QString ModernAppBar::businessText() const { return businessLabel_->text(); }

void ModernAppBar::refreshBusiness()
{
    const HomeBusinessValue& value = container_.read(homeBusinessProvider).state();
    // Two levels can be empty: the pointer is null while there is no value, and the optional
    // inside is empty when signed out. The name itself may also be empty if no local copy is
    // stored. Trimming makes a name of only spaces count as empty, and "Corner Shop " is shown as
    // "CORNER SHOP".
    const std::optional<HomeBusiness>* business = value.valueOrNull();
    // The maker's name stands in while no business (or no name for it) is known.
    QString name = business && *business ? (*business)->name.trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("Morquent Software");
    businessLabel_->setText(name.toUpper());
}

void ModernAppBar::showConnection(bool online)
{
    // The radius of 4px is half the dot's fixed 8px side, which makes it a circle; change both
    // together.
    showsOnline_ = online;
    dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                            .arg(online ? QStringLiteral("#22C55E") : QStringLiteral("#EF4444")));
}

// The dark theme takes its colours from the theme tokens, the light one uses fixed purples with
// white text. The action row is not touched here because it listens to the theme itself.
void ModernAppBar::applyTheme()
{
    const bool dark = themeIsDark(container_);
    const QMap<QString, QString> tokens = AppTheme::tokens(dark);
    const QString fill = dark ? tokens.value(QStringLiteral("card")) : QStringLiteral("#5A49B8");
    const QString text = dark ? tokens.value(QStringLiteral("text")) : QStringLiteral("#FFFFFF");
    setStyleSheet(QStringLiteral("#modernAppBar { background: %1; border-bottom: 1px solid %2; }"
                                 "#appBarTitle, #appBarBusiness { color: %3; background: transparent; }")
                      .arg(fill, dark ? tokens.value(QStringLiteral("cardStroke")) : QStringLiteral("#4A3BA0"), text));
    if (toggle_) {
        toggle_->setDark(dark);
        // The glyph gets its colour when it is made, so it is replaced, not recoloured. The button
        // stays, and removing the old glyph first keeps a theme change from adding a second one.
        while (QLayoutItem* item = toggle_->content()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        toggle_->content()->addWidget(glyphLabel(u'\uEF66', dark ? QColor(text) : QColor(Qt::white), 18, toggle_));
    }
}

// The limit itself still counts as narrow, as in the constructor; the two comparisons must stay
// the same.
void ModernAppBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    actions_->setWide(width() > kWideAbove);
}

// The context becomes the bar's Qt parent and so deletes it. The logout runner is only passed on
// to the action row, which accepts null.
ModernAppBar* buildModernAppBar(QWidget* context, ProviderContainer& container, const ConfigMap& config,
                                AppBarOptions options, LogoutRunner* logout)
{
    return new ModernAppBar(container, logout, config, std::move(options), context);
}

#include "moc_app_bar_actions_widget_desktop.cpp"
