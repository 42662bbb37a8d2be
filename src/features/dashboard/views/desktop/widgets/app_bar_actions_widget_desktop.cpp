/*
 * Makes the main window's top bar: title and business name on one side, a row of action buttons on
 * the other, with the sync run, the user menu and the way to the point of sale behind them.
 * RightAppBarActions does not update its buttons; when a provider it listens to changes, it drops
 * the row and builds it again from the providers' current values. Pointers to its buttons
 * therefore do not last, and part() finds them by name. Sync and logout are coroutines that
 * outlast a click, so they hold widgets in QPointers and check them before touching them again.
 */
#include "features/dashboard/views/desktop/widgets/app_bar_actions_widget_desktop.h"

#include "core/database/database_providers.h"
#include "core/database/queued_operation_dao.h"
#include "core/l10n/retranslate.h"
#include "core/l10n/tr.h"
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
#include "features/dashboard/views/desktop/logout_flow.h"
#include "features/dashboard/providers/home_adapters.h"
#include "features/dashboard/views/desktop/widgets/calculator_dialog_desktop.h"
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

namespace {
const QColor kDarkGreen(0x1B, 0x5E, 0x20);
const QColor kLightRed(0xEF, 0x53, 0x50);
const QColor kLightOrange(0xFF, 0xA7, 0x26);
// Used in the light theme only, like kAmber; the dark theme takes another colour at the place of
// use.
const QColor kDarkRed(0x8B, 0x00, 0x00);
const QColor kPaleGreen(0xE8, 0xF5, 0xE9);
const QColor kAmber(0xFF, 0xD5, 0x4F);

// The colour is drawn into the pixmap, so a label does not follow a change of theme; it has to be
// replaced by a new one.
QLabel* glyphLabel(char16_t glyph, const QColor& color, int size, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setPixmap(glyphs::icon(glyph, color, size).pixmap(size, size));
    // Lets hover, press and release go to the button the label lies on, which handles them for its
    // whole area.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// Sets no colour: that comes from the button's style sheet, see AppBarButtonDesktop::setDark(), or
// from one the caller puts on the label.
QLabel* textLabel(const QString& text, bool bold, QWidget* parent = nullptr)
{
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Reads the theme as it is now; whoever has to follow it listens to themeProvider as well.
bool themeIsDark(ProviderContainer& container) { return container.read(themeProvider).isDark(); }

} // namespace

// The point of sale over the main window; a stand-in page until its screen is registered.
void openPosPage(ProviderContainer& container)
{
    AppNavigator& navigator = container.read(appNavigatorProvider);
    if (navigator.hasRoute(routes::kPos)) {
        navigator.push(routes::kPos);
        return;
    }
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("posPlaceholderPage"));
    auto* layout = new QVBoxLayout(page);
    auto* back = new QPushButton(QStringLiteral("←"), page);
    back->setObjectName(QStringLiteral("posBack"));
    back->setFixedWidth(48);
    // The navigator is captured by reference and has to outlive the page; the connection itself
    // ends with the page.
    QObject::connect(back, &QPushButton::clicked, page, [&navigator] { navigator.pop(); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(new PlaceholderScreen(QStringLiteral("POS"),
                                            glyphs::icon(u'\uE7BF', QColor::fromRgba(kPosRed), 64), QString(), page),
                      1);
    navigator.pushWidget(page);
}

// ---- texts -----------------------------------------------------------------

QString userDisplayName(const User& user)
{
    // trimmed() removes the joining space when a part is missing: first name "A" without a last
    // name gives "A " and then "A". With neither, only the space is left, it becomes empty, and
    // the username is taken.
    const QString name = (user.firstName.value_or(QString()) + QLatin1Char(' ') + user.lastName.value_or(QString()))
                             .trimmed();
    if (!name.isEmpty())
        return name;
    return user.username.value_or(QString());
}

// Tries the first name, then the username, then falls back to "U", so the result is never empty.
// The last name is not considered: a user who has only that gets the username's letter, although
// userDisplayName() shows the last name.
QString userInitial(const User& user)
{
    if (user.firstName && !user.firstName->isEmpty())
        return user.firstName->left(1).toUpper();
    if (user.username && !user.username->isEmpty())
        return user.username->left(1).toUpper();
    return QStringLiteral("U");
}

// The switch has no default, so a compiler can warn when a status is added and not handled here.
// The empty result is for a value outside the enum. getSyncTooltip() and getSyncIcon() are built
// the same way.
QString getSyncLabel(SyncStatus status, const S& s)
{
    switch (status) {
    case SyncStatus::idle: return s.sync_label_idle();
    case SyncStatus::syncing: return s.sync_label_syncing();
    case SyncStatus::success: return s.sync_label_success();
    case SyncStatus::failed: return s.sync_label_failed();
    case SyncStatus::offline: return s.sync_label_offline();
    }
    return {};
}

QString getSyncTooltip(SyncStatus status, const S& s)
{
    switch (status) {
    case SyncStatus::idle: return s.sync_tooltip_idle();
    case SyncStatus::syncing: return s.sync_tooltip_syncing();
    case SyncStatus::success: return s.sync_tooltip_success();
    case SyncStatus::failed: return s.sync_tooltip_failed();
    case SyncStatus::offline: return s.sync_tooltip_offline();
    }
    return {};
}

// Makes a new widget on each call, owned by the parent if one is given. A running sync gets a
// progress ring, the other states a glyph in a fixed colour.
QWidget* getSyncIcon(SyncStatus status, QWidget* parent)
{
    switch (status) {
    case SyncStatus::syncing: return new ProgressRing(parent, 16);
    case SyncStatus::idle: return glyphLabel(u'\uE895', kDarkGreen, 18, parent);
    case SyncStatus::success: return glyphLabel(u'\uE73E', kDarkGreen, 18, parent);
    case SyncStatus::failed: return glyphLabel(u'\uEA6A', kLightRed, 18, parent);
    case SyncStatus::offline: return glyphLabel(u'\uF141', kLightOrange, 18, parent);
    }
    return nullptr;
}

// The texts here and in syncResultMessage() are English; showSyncMessage() puts them through
// l10n::tr().
SyncMessage nothingToSyncMessage()
{
    return {QStringLiteral("Everything is synced"), QStringLiteral("There is nothing waiting to be sent to the server."),
            InfoBarSeverity::success};
}

// Takes the number of open operations before and after the run and works out from the difference
// how many were sent.
SyncMessage syncResultMessage(SyncStatus after, qint64 openBefore, qint64 openAfter)
{
    // Operations can be queued while the sync runs, so the difference may be negative. 5 before
    // and 2 after means 3 sent; 5 before and 7 after gives -2, which is reported as 0.
    const qint64 sent = qBound<qint64>(0, openBefore - openAfter, openBefore);
    switch (after) {
    case SyncStatus::success:
        return {QStringLiteral("Sync complete"),
                QString::number(sent) + QLatin1Char(' ')
                    + (sent == 1 ? QStringLiteral("item was") : QStringLiteral("items were"))
                    + QStringLiteral(" sent to the server."),
                InfoBarSeverity::success};
    case SyncStatus::offline:
        return {QStringLiteral("Server not reachable"),
                QString::number(openAfter) + QLatin1Char(' ')
                    + (openAfter == 1 ? QStringLiteral("item is") : QStringLiteral("items are"))
                    + QStringLiteral(" kept and will be sent automatically when the connection is back."),
                InfoBarSeverity::warning};
    // Takes in every status other than success and offline, so a run that ends as idle or still
    // syncing is also reported as not complete.
    default:
        return {QStringLiteral("Some items could not be sent"),
                QString::number(sent) + QStringLiteral(" sent, ") + QString::number(openAfter)
                    + QStringLiteral(" still waiting. Open Pending Sync to see why."),
                InfoBarSeverity::error};
    }
}

void showSyncMessage(QWidget* context, const SyncMessage& message)
{
    // Without a visible widget there is no place for the message and it is dropped; the null check
    // also covers a QPointer whose widget is gone.
    if (!context || !context->isVisible())
        return;
    auto* bar = new InfoBar(l10n::tr(context, message.title), l10n::tr(context, message.text), message.severity, true);
    // Hung over the whole window, because the context may be a small widget such as the row of
    // buttons.
    bar->showOver(context->window(), InfoBar::Anchor::BottomCenter);
}

// Counts the open operations, resets the failed ones, syncs and counts again, then reports the
// difference. The context is a QPointer taken by value, so the coroutine has its own copy and sees
// when the widget is destroyed during a wait. The container is only a reference and must outlive
// the run.
QCoro::Task<void> runSyncNow(ProviderContainer& container, QPointer<QWidget> context)
{
    // Standard exceptions end here. RightAppBarActions::syncNow() clears its running flag after
    // awaiting this task; an exception passing through would skip that and leave the sync button
    // without an action.
    try {
        QueuedOperationDao& queue = container.read(queuedOperationDaoProvider);
        const qint64 before = co_await queue.countOpenOperations();
        if (!context)
            co_return;
        // With an empty queue no sync is started: the status is set to success directly and the
        // user is told that nothing was waiting.
        if (before == 0) {
            container.read(syncStatusProvider).set(SyncStatus::success);
            showSyncMessage(context, nothingToSyncMessage());
            co_return;
        }
        // Comes before startSync(), so that this run finds the failed operations already reset.
        co_await queue.resetFailedOperations();
        co_await container.read(syncServiceProvider).startSync(true);
        // Fetches the DAO from the container again and does not lean on the reference taken before
        // the waits.
        const qint64 after = co_await container.read(queuedOperationDaoProvider).countOpenOperations();
        // The sync has run to its end by now; only the message is given up when the widget is
        // gone.
        if (!context)
            co_return;
        showSyncMessage(context, syncResultMessage(container.read(syncStatusProvider).value(), before, after));
    } catch (const std::exception& e) {
        // Not silent: the user pressed the button and waits for an answer.
        logger().error(QStringLiteral("[AppBar] Sync now failed: "), e);
        if (context)
            AppUtils::showInfoBar(context, QString::fromUtf8(e.what()), InfoBarSeverity::error);
    }
}

// ---- LogoutRunner ------------------------------------------------------------

LogoutRunner::LogoutRunner(ProviderContainer& container, QObject* parent) : QObject(parent), container_(container) {}

// Starts the logout and returns without waiting. The task object is dropped on purpose: a QCoro
// task starts at once and goes on without it, so running_ is already set when a second click
// arrives, and that click is ignored.
void LogoutRunner::run(QWidget* context)
{
    if (running_)
        return;
    runFlow(QPointer<QWidget>(context));
}

QCoro::Task<void> LogoutRunner::runFlow(QPointer<QWidget> context)
{
    // The runner can be destroyed while the flow waits for the user or the network to finish;
    // after the wait, members may be touched only if this pointer still holds.
    QPointer<LogoutRunner> self(this);
    running_ = true;
    Q_EMIT runningChanged(true);
    ProviderContainer& container = container_;
    co_await runLogoutFlow(context.data(), container);
    if (!self)
        co_return;
    // The flag changes before the signal goes out, so a listener that asks running() gets the new
    // state.
    running_ = false;
    Q_EMIT runningChanged(false);
}

// ---- AppBarButtonDesktop -------------------------------------------------------

AppBarButtonDesktop::AppBarButtonDesktop(std::function<void()> onTap, const QString& tooltip,
                                         std::optional<QColor> fill, std::optional<QColor> border, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)), fill_(fill), border_(border), content_(new QHBoxLayout(this))
{
    // A general name that the bars replace by "appBar_" and the name of the part, by which
    // RightAppBarActions::part() looks.
    setObjectName(QStringLiteral("appBarButton"));
    setToolTip(tooltip);
    content_->setContentsMargins(10, 4, 10, 4);
    content_->setSpacing(6);
    content_->setAlignment(Qt::AlignCenter);
    setFixedHeight(36);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An empty onTap makes the button a mere display: arrow cursor, no change under the mouse, and
    // click() does nothing. The date and a sync button that cannot be used are made this way.
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
}

void AppBarButtonDesktop::click()
{
    if (onTap_) {
        // The action may rebuild the bar: run a copy.
        const auto tap = onTap_;
        tap();
    }
}

// Must be called when the theme changes, as paintEvent() chooses its colours by dark_. White text
// is set only for a button without a fill of its own in the light theme, where it lies on the
// coloured bar; a button with a fill leaves the text colour to its labels.
void AppBarButtonDesktop::setDark(bool dark)
{
    dark_ = dark;
    const bool onBrand = !dark && !fill_;
    setStyleSheet(onBrand ? QStringLiteral("QLabel { color: #FFFFFF; background: transparent; }")
                          : QStringLiteral("QLabel { background: transparent; }"));
    update();
}

void AppBarButtonDesktop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QMap<QString, QString> tokens = AppTheme::tokens(dark_);
    QColor fill;
    QColor border;
    // On the coloured bar the button is a thin white veil: alpha 38 of 255 is about 15 percent,
    // and 64 under the mouse about 25. In the other cases the button's own colours win over the
    // theme's card colours.
    if (!dark_ && !fill_) {
        fill = QColor(255, 255, 255, hover_ && onTap_ ? 64 : 38);
        border = QColor(255, 255, 255, 80);
    } else {
        fill = fill_.value_or(QColor(tokens.value(QStringLiteral("card"))));
        border = border_.value_or(QColor(tokens.value(QStringLiteral("cardStroke"), QStringLiteral("#CCCCCC"))));
        if (hover_ && onTap_)
            fill = dark_ ? fill.lighter(125) : fill.darker(106);
    }
    QPainterPath path;
    // The half-pixel inset puts the one-pixel border in the middle of a pixel row. At a height of
    // 36 the outline runs from 0.5 to 35.5 and is neither cut off at the edge nor smeared over two
    // rows.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

void AppBarButtonDesktop::mouseReleaseEvent(QMouseEvent* event)
{
    // The release decides, and only inside the button: whoever presses and then drags away before
    // letting go triggers nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    // The button still exists here even if the click rebuilt the row, because rebuild() deletes
    // its widgets later and not at once.
    QFrame::mouseReleaseEvent(event);
}

void AppBarButtonDesktop::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QFrame::enterEvent(event);
}

void AppBarButtonDesktop::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QFrame::leaveEvent(event);
}

// ---- user menu -------------------------------------------------------------

QMenu* buildUserMenuFlyout(QWidget* context, bool loggingOut, std::function<void()> logout,
                           ProviderContainer& container, const User& user)
{
    // Builds the menu without showing it; the caller places it and opens it. The user is read only
    // while building, so the reference need not last, but the container is captured by reference
    // and must outlive the menu. An empty logout is allowed and makes that entry do no more than
    // close the menu.
    const S& s = S::of(context);
    auto* menu = new QMenu(context);
    menu->setObjectName(QStringLiteral("userMenu"));
    // A menu serves for one opening only. The next one is built anew and so has the current user,
    // language, theme and logout state.
    menu->setAttribute(Qt::WA_DeleteOnClose);

    auto* header = new QWidget(menu);
    header->setObjectName(QStringLiteral("userMenuHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    auto* initial = new QLabel(userInitial(user), header);
    initial->setObjectName(QStringLiteral("userMenuInitial"));
    initial->setFixedSize(36, 36);
    initial->setAlignment(Qt::AlignCenter);
    initial->setStyleSheet(
        QStringLiteral("background: #5A49B8; color: #FFFFFF; font-weight: bold; border-radius: 18px;"));
    row->addWidget(initial);
    auto* names = new QVBoxLayout();
    names->setSpacing(0);
    auto* display = new ElidedLabel(userDisplayName(user), header);
    display->setObjectName(QStringLiteral("userMenuName"));
    display->setMaxLines(1);
    names->addWidget(display);
    // A user with a username but no first or last name sees it twice: plain as the display name,
    // and here with the @ sign.
    if (user.username) {
        auto* handle = new ElidedLabel(QStringLiteral("@") + *user.username, header);
        handle->setObjectName(QStringLiteral("userMenuUsername"));
        handle->setMaxLines(1);
        handle->setFont(AppFonts::font(AppFonts::TextStyle::Caption));
        names->addWidget(handle);
    }
    row->addLayout(names, 1);
    header->setMinimumWidth(240);
    auto* headerAction = new QWidgetAction(menu);
    headerAction->setDefaultWidget(header);
    // The header is there to be read; disabled, it cannot be triggered or chosen like an entry.
    headerAction->setEnabled(false);
    menu->addAction(headerAction);
    menu->addSeparator();

    const QColor text = menu->palette().color(QPalette::WindowText);
    QAction* refresh = menu->addAction(glyphs::icon(u'\uE8D7', text, 18), s.appBar_refreshPermissions());
    refresh->setObjectName(QStringLiteral("refreshPermissions"));
    // The widget that opened the menu may be gone when the entry is chosen, hence the QPointer.
    QPointer<QWidget> anchor(context);
    QObject::connect(refresh, &QAction::triggered, menu, [&container, anchor] {
        // Only the pane follows the new rights; the open screen and its input stay.
        container.invalidate(userAuthProfileProvider);
        if (anchor)
            AppUtils::showInfoBar(anchor, S::of(anchor).appBar_permissionsUpdated(), InfoBarSeverity::info);
    });
    menu->addSeparator();

    // A flat push button lays its icon out before the text; a tool button
    // with padding drew the icon over the first letters.
    const bool dark = themeIsDark(container);
    const QColor logoutColor = dark ? QColor(0xF8, 0x71, 0x71) : kDarkRed;
    auto* logoutRow = new QPushButton(glyphs::icon(u'\uF3B1', logoutColor, 18), s.appBar_logout(), menu);
    logoutRow->setObjectName(QStringLiteral("userMenuLogout"));
    logoutRow->setFlat(true);
    logoutRow->setCursor(Qt::PointingHandCursor);
    logoutRow->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; border: none; text-align: left; }"
                                            "QPushButton:hover { background: %2; border-radius: 6px; }")
                                 .arg(logoutColor.name(), dark ? QStringLiteral("#3F3F46") : QStringLiteral("#F3F4F6")));
    logoutRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* logoutBox = new QWidget(menu);
    auto* logoutLayout = new QHBoxLayout(logoutBox);
    logoutLayout->setContentsMargins(4, 0, 4, 0);
    // While a logout runs, the ring takes the place of the icon, and the button as well as its
    // action are disabled, so the menu offers no second start.
    if (loggingOut) {
        logoutRow->setEnabled(false);
        logoutRow->setIcon(QIcon());
        logoutLayout->addWidget(new ProgressRing(logoutBox, 16));
    }
    logoutLayout->addWidget(logoutRow, 1);
    auto* logoutAction = new QWidgetAction(menu);
    logoutAction->setObjectName(QStringLiteral("logoutAction"));
    logoutAction->setDefaultWidget(logoutBox);
    logoutAction->setEnabled(!loggingOut);
    menu->addAction(logoutAction);
    // A QMenu closes by itself for its own entries, not for a button embedded in it, so the menu
    // is closed by hand. That comes first, so it is not left open over what the logout shows. The
    // deletion caused by WA_DeleteOnClose is deferred, and the captured logout is still there for
    // the call.
    QObject::connect(logoutRow, &QPushButton::clicked, menu, [menu, logout] {
        menu->close();
        if (logout)
            logout();
    });
    return menu;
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
    // Queued, so the row is not rebuilt in the middle of a provider's notification or of the click
    // that caused it. If this widget is destroyed first, the queued call is dropped.
    const auto later = [this](auto&) {
        QMetaObject::invokeMethod(this, &RightAppBarActions::rebuild, Qt::QueuedConnection);
    };
    container_.listen<AuthNotifier>(authProvider, this, later);
    container_.listen<SyncStatusNotifier>(syncStatusProvider, this, later);
    container_.listen<ThemeNotifier>(themeProvider, this, later);
    container_.listen<ForceKeyboardNotifier>(homeForceKeyboardProvider, this, later);
    container_.listen<LocaleNotifier>(localeProvider, this, later);
    // The runner is optional; without it the row works, but the Logout entry starts nothing.
    if (logout_)
        connect(logout_, &LogoutRunner::runningChanged, this, [this] {
            QMetaObject::invokeMethod(this, &RightAppBarActions::rebuild, Qt::QueuedConnection);
        });
    l10n::onLanguageChange(this, [this] { rebuild(); });
    rebuild();
}

void RightAppBarActions::setWide(bool wide)
{
    // ModernAppBar calls this on each resize; without the early return, dragging the window's edge
    // would rebuild the whole row again and again.
    if (wide_ == wide)
        return;
    wide_ = wide;
    rebuild();
}

void RightAppBarActions::setCanOpenPos(bool canOpenPos)
{
    if (canOpenPos_ == canOpenPos)
        return;
    canOpenPos_ = canOpenPos;
    rebuild();
}

// Takes the short name: part("user") looks for "appBar_user". Null when the row has no such part
// at present, such as "date" in a narrow bar.
QWidget* RightAppBarActions::part(const QString& name) const
{
    const QString objectName = QStringLiteral("appBar_") + name;
    // Walks through the layout and not through the children: after a rebuild the old buttons
    // remain children under the same names until they are deleted, and findChild() could return
    // one of those.
    for (int i = 0; i < row_->count(); ++i) {
        QWidget* w = row_->itemAt(i)->widget();
        if (w && w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

// Empties the row and fills it again from the providers' current values. The order of the blocks
// below is the order in the bar, and each part needs its "appBar_" name to be found by part().
void RightAppBarActions::rebuild()
{
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once, as a widget out of the layout would otherwise stay visible where it
            // was. Deleted later, because rebuild() can run inside a click on one of these
            // buttons, as it does from syncNow().
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller; it is separate from the widget and
        // has to be deleted too.
        delete item;
    }
    const S& s = S::of(this);
    const bool dark = themeIsDark(container_);
    // The colour of the glyphs on buttons without a fill: light grey in the dark theme, white on
    // the coloured bar of the light one.
    const QColor plain = dark ? QColor(0xE5, 0xE7, 0xEB) : QColor(Qt::white);
    const auto add = [this, dark](AppBarButtonDesktop* button, const QString& name) {
        button->setObjectName(QStringLiteral("appBar_") + name);
        button->setDark(dark);
        row_->addWidget(button);
        return button;
    };

    // Sync now.
    const SyncStatus status = container_.read(syncStatusProvider).value();
    // syncRunning_ closes the gaps that the status leaves: runSyncNow() first counts the queue,
    // and during that time the status need not be syncing yet. A second click then would start a
    // second run.
    const bool inert = status == SyncStatus::syncing || status == SyncStatus::offline || syncRunning_;
    auto* sync = new AppBarButtonDesktop(inert ? std::function<void()>() : [this] { syncNow(); },
                                         getSyncTooltip(status, s), kPaleGreen, QColor(0xA5, 0xD6, 0xA7), this);
    sync->content()->addWidget(getSyncIcon(status, sync));
    if (wide_) {
        auto* label = textLabel(getSyncLabel(status, s), true, sync);
        // Dark green in both themes, as the button keeps its pale green fill in both. This sheet
        // on the label wins over the one setDark() puts on the button.
        label->setStyleSheet(QStringLiteral("color: #1B5E20; background: transparent;"));
        sync->content()->addWidget(label);
    }
    add(sync, QStringLiteral("sync"));

    // Calculator.
    auto* calculator = new AppBarButtonDesktop([this] {
        // Belongs to the window and not to this row, so a rebuild does not touch an open
        // calculator. It deletes itself when closed.
        auto* dialog = new CalculatorDialogDesktop(window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }, QStringLiteral("Calculator"), std::nullopt, std::nullopt, this);
    calculator->content()->addWidget(glyphLabel(u'\uE8EF', plain, 18, calculator));
    add(calculator, QStringLiteral("calculator"));

    // Theme.
    ThemeNotifier& theme = container_.read(themeProvider);
    // The theme is loaded asynchronously, and each of its three states puts a part named "theme"
    // into the row: a working switch, an error mark, or a ring while it loads. The last two have
    // no action.
    if (theme.state().hasValue()) {
        auto* button = new AppBarButtonDesktop([this] { container_.read(themeProvider).toggleTheme(); },
                                               s.appBar_toggleTheme(), std::nullopt, std::nullopt, this);
        button->content()->addWidget(glyphLabel(theme.currentIcon(), plain, 18, button));
        add(button, QStringLiteral("theme"));
    } else if (theme.state().hasError()) {
        auto* button = new AppBarButtonDesktop({}, QStringLiteral("Error loading theme"), std::nullopt, std::nullopt,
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
    // The action needs the button it belongs to, which does not exist until the constructor
    // returns. So it captures a shared holder that is filled right afterwards. The QPointer inside
    // does not own the button and turns null with it.
    auto* language = new AppBarButtonDesktop([holder] {
        AppBarButtonDesktop* button = holder->data();
        if (!button)
            return;
        if (auto* menu = button->findChild<QMenu*>(QStringLiteral("languageMenu")))
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    }, s.appBar_changeLanguage(), std::nullopt, std::nullopt, this);
    *holder = language;
    // A child of the button, so it goes with the button at the next rebuild, and the action above
    // finds it by its object name.
    auto* languageMenu = new QMenu(language);
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    struct Lang {
        const char* flag;
        const char* name;
        const char* code;
    };
    // Flag and name are UTF-8 and are shown in the language's own script, whatever language is in
    // use. The code must have two letters, because the current one is cut to two for the
    // comparison: a locale such as pt_BR would mark "pt".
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
        // The row listens to localeProvider, so a change of language leads to a rebuild, and the
        // new menu carries the mark at the new place.
        connect(a, &QAction::triggered, this, [this, code] { container_.read(localeProvider).setLocale(code); });
    }
    language->content()->addWidget(glyphLabel(u'\uF2B7', plain, 18, language));
    language->content()->addWidget(glyphLabel(u'\uE70D', plain, 10, language));
    add(language, QStringLiteral("language"));

    // On-screen keyboard switch.
    const bool forced = container_.read(homeForceKeyboardProvider).state();
    // Only switches the provider; tooltip and colour change when its notification rebuilds the
    // row.
    auto* keyboard = new AppBarButtonDesktop([this] { container_.read(homeForceKeyboardProvider).toggle(); },
                                             forced ? QStringLiteral("Disable force keyboard")
                                                    : QStringLiteral("Force virtual keyboard on focus"),
                                             std::nullopt, std::nullopt, this);
    const QColor keyboardColor = forced ? (dark ? QColor::fromRgba(kBrandColor) : kAmber) : plain;
    keyboard->content()->addWidget(glyphLabel(u'\uE765', keyboardColor, 18, keyboard));
    // Makes the state readable from the widget without looking at its colour.
    keyboard->setProperty("forced", forced);
    add(keyboard, QStringLiteral("keyboard"));

    // Today's date, in wide bars only.
    if (wide_) {
        auto* date = new AppBarButtonDesktop({}, QString(), std::nullopt, std::nullopt, this);
        date->content()->addWidget(glyphLabel(u'\uE787', plain, 16, date));
        // Day first and with leading zeros whatever the language: 9 March 2025 reads 09-03-2025.
        auto* text = textLabel(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")), true, date);
        text->setObjectName(QStringLiteral("appBarDate"));
        date->content()->addWidget(text);
        add(date, QStringLiteral("date"));
    }

    // The point of sale.
    if (canOpenPos_) {
        // A plain push button with its own fixed colours, so it does not go through add(), which
        // expects an AppBarButtonDesktop. Its name has the same prefix, and part("pos") finds it.
        auto* pos = new QPushButton(this);
        pos->setObjectName(QStringLiteral("appBar_pos"));
        pos->setCursor(Qt::PointingHandCursor);
        pos->setIcon(glyphs::icon(u'\uE7BF', Qt::white, 18));
        pos->setText(QStringLiteral("POS"));
        pos->setMinimumHeight(36);
        pos->setStyleSheet(QStringLiteral(
            "QPushButton { background: #C41E2E; color: #FFFFFF; font-weight: 800; border: none; border-radius: 8px;"
            " padding: 4px 14px; } QPushButton:hover { background: #9E1824; }"));
        connect(pos, &QPushButton::clicked, this, [this] { openPosPage(container_); });
        row_->addWidget(pos);
    }

    // The last element follows the sign-in state.
    const AuthState& auth = container_.read(authProvider).state();
    // The user is asked for first: if one is known, the button is shown whatever else the state
    // says. The pointer is used only while building; the click calls showUserMenuFlyout(), which
    // reads the state again. If none of the three cases holds, the row ends without this part.
    if (const User* user = auth.user()) {
        auto* button = new AppBarButtonDesktop([this] { showUserMenuFlyout(); }, s.appBar_profile(), std::nullopt,
                                               std::nullopt, this);
        auto* mark = new QLabel(button);
        mark->setPixmap(sidebar::brandMark(22));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->content()->addWidget(mark);
        // First name or, when it is missing or empty, the username. The last name is left out
        // here; the menu shows the full name.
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

QCoro::Task<void> RightAppBarActions::syncNow()
{
    QPointer<RightAppBarActions> self(this);
    // Set before the rebuild, so that the new button is already without an action while
    // runSyncNow() is still counting.
    syncRunning_ = true;
    rebuild();
    ProviderContainer& container = container_;
    co_await runSyncNow(container, QPointer<QWidget>(this));
    // The bar can be closed during the sync; then there is neither a flag to clear nor a row to
    // rebuild.
    if (!self)
        co_return;
    syncRunning_ = false;
    rebuild();
}

void RightAppBarActions::showUserMenuFlyout()
{
    const AuthState& auth = container_.read(authProvider).state();
    const User* user = auth.user();
    // The sign-in state may have changed since the button was built; without a user there is no
    // menu to show.
    if (!user)
        return;
    // The logout entry is chosen some time after this method has returned, so both the runner and
    // this row are held weakly and checked then. Whether a logout is already running is settled
    // now, while the menu is built.
    QPointer<LogoutRunner> runner = logout_;
    QPointer<QWidget> self(this);
    QMenu* menu = buildUserMenuFlyout(this, runner && runner->running(), [runner, self] {
        if (runner && self)
            runner->run(self);
    }, container_, *user);
    userMenu_ = menu;
    // Looked up by name, since a rebuild replaces the button. If it is not in the row, the menu is
    // placed by the row as a whole.
    QWidget* anchor = part(QStringLiteral("user"));
    if (!anchor)
        anchor = this;
    menu->adjustSize();
    const QPoint bottomRight = anchor->mapToGlobal(QPoint(anchor->width(), anchor->height()));
    // Sets the menu's right edge under the button's right edge, as the button stands at the end of
    // the bar. With the button's lower right corner at 1200, 40 and a menu 260 wide, it opens at
    // 940, 40.
    menu->popup(QPoint(bottomRight.x() - menu->sizeHint().width(), bottomRight.y()));
}

// ---- ModernAppBar ------------------------------------------------------------

ModernAppBar::ModernAppBar(ProviderContainer& container, LogoutRunner* logout, ConfigMap config, AppBarOptions options,
                           QWidget* parent)
    : QFrame(parent), container_(container), config_(std::move(config)), title_(options.title)
{
    setObjectName(QStringLiteral("modernAppBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);

    // Without a callback there is no toggle button at all, which is why applyTheme() checks
    // toggle_ before using it.
    if (options.onToggleSidebar) {
        toggle_ = new AppBarButtonDesktop(options.onToggleSidebar, QStringLiteral("Toggle menu"), std::nullopt,
                                          std::nullopt, this);
        toggle_->setObjectName(QStringLiteral("appBar_toggle"));
        row->addWidget(toggle_);
    }

    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    // Both labels start empty; setTitle() and refreshBusiness() fill them at the end of the
    // constructor. They show one line and shorten it when the actions leave too little room.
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
    dot_->setStyleSheet(QStringLiteral("background: #22C55E; border-radius: 4px;"));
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

    // The bar has not been laid out yet, so this width is provisional; resizeEvent() passes the
    // real one on to setWide().
    actions_ = new RightAppBarActions(container_, logout, width() > kWideAbove, options.canOpenPos, this);
    row->addWidget(actions_);

    container_.listen<HomeBusinessNotifier>(homeBusinessProvider, this, [this](HomeBusinessNotifier&) {
        refreshBusiness();
    });
    container_.listen<ThemeNotifier>(themeProvider, this, [this](ThemeNotifier&) { applyTheme(); });
    // The first fill, after all the labels exist. From then on the listeners keep business name
    // and colours up to date, while the title changes only through setTitle().
    setTitle(title_);
    refreshBusiness();
    applyTheme();
}

void ModernAppBar::setTitle(const std::optional<QString>& title)
{
    title_ = title;
    // No title means the application's name from the configuration. An empty string counts as a
    // title and leaves the line blank.
    titleLabel_->setText(title_ ? *title_ : config_.value(ConfigService::kAppName));
}

void ModernAppBar::setCanOpenPos(bool canOpenPos) { actions_->setCanOpenPos(canOpenPos); }

QString ModernAppBar::titleText() const { return titleLabel_->text(); }
QString ModernAppBar::businessText() const { return businessLabel_->text(); }

void ModernAppBar::refreshBusiness()
{
    // Two things can be missing: the pointer is null while the provider has no value, and the
    // optional behind it is empty when there is no business. Both lead to the fallback name, and
    // so does a name made only of spaces, because it is trimmed.
    const HomeBusinessValue& value = container_.read(homeBusinessProvider).state();
    const std::optional<HomeBusiness>* business = value.valueOrNull();
    // The maker's name stands in while no business (or no name for it) is known.
    QString name = business && *business ? (*business)->name.trimmed() : QString();
    if (name.isEmpty())
        name = QStringLiteral("Morquent Software");
    // The label holds the upper-case form, so businessText() returns that and not the name as
    // stored.
    businessLabel_->setText(name.toUpper());
}

void ModernAppBar::applyTheme()
{
    const bool dark = themeIsDark(container_);
    const QMap<QString, QString> tokens = AppTheme::tokens(dark);
    const QString fill = dark ? tokens.value(QStringLiteral("card")) : QStringLiteral("#5A49B8");
    const QString text = dark ? tokens.value(QStringLiteral("text")) : QStringLiteral("#FFFFFF");
    // The rules select by object name, so the bar's background and border do not spread to the
    // buttons inside it. Renaming the bar or one of the two labels means changing the sheet too.
    setStyleSheet(QStringLiteral("#modernAppBar { background: %1; border-bottom: 1px solid %2; }"
                                 "#appBarTitle, #appBarBusiness { color: %3; background: transparent; }")
                      .arg(fill, dark ? tokens.value(QStringLiteral("cardStroke")) : QStringLiteral("#4A3BA0"), text));
    if (toggle_) {
        toggle_->setDark(dark);
        // The glyph has its colour drawn in, so it is replaced. The old label goes first, or each
        // change of theme would add another one beside it.
        while (QLayoutItem* item = toggle_->content()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        toggle_->content()->addWidget(glyphLabel(u'\uEF66', dark ? QColor(text) : QColor(Qt::white), 18, toggle_));
    }
}

void ModernAppBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Wide means strictly more than kWideAbove. setWide() ignores an unchanged value, so the row
    // is rebuilt only when the width crosses that limit.
    actions_->setWide(width() > kWideAbove);
}

ModernAppBar* buildModernAppBar(QWidget* context, ProviderContainer& container, const ConfigMap& config,
                                AppBarOptions options, LogoutRunner* logout)
{
    // The context becomes the parent and owns the bar. The configuration is copied into it, while
    // the container is kept by reference and must outlive it.
    return new ModernAppBar(container, logout, config, std::move(options), context);
}
