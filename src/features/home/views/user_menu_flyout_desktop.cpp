/*
 * Builds the signed-in user's popup menu and derives the texts its header shows. The header and
 * the logout row are widgets wrapped in QWidgetAction, while the refresh entry is an ordinary
 * action. The logging-out state is read once, while the menu is built, so a menu already open does
 * not follow a later change. The menu is returned without being shown, and `container` is held by
 * reference in the refresh handler, so it must outlive the menu.
 */
#include "features/home/views/user_menu_flyout_desktop.h"

#include "core/providers/provider_container.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/progress_ring.h"
#include "features/home/views/app_bar_style.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace app_bar;

QString userDisplayName(const User& user)
{
    // Trimming removes the joining space when a part is missing: "Ana" without a last name gives
    // "Ana " and then "Ana". With both missing only the space is left, which trims to nothing and
    // lets the user name take over.
    const QString name = (user.firstName.value_or(QString()) + QLatin1Char(' ') + user.lastName.value_or(QString()))
                             .trimmed();
    if (!name.isEmpty())
        return name;
    return user.username.value_or(QString());
}

QString userInitial(const User& user)
{
    // A name that is present but empty counts as missing, so a first name of "" with the user name
    // "sam" gives "S".
    if (user.firstName && !user.firstName->isEmpty())
        return user.firstName->left(1).toUpper();
    if (user.username && !user.username->isEmpty())
        return user.username->left(1).toUpper();
    return QStringLiteral("U");
}

QMenu* buildUserMenuFlyout(QWidget* context, bool loggingOut, std::function<void()> logout,
                           ProviderContainer& container, const User& user)
{
    const S& s = S::of(context);
    auto* menu = new QMenu(context);
    menu->setObjectName(QStringLiteral("userMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);

    auto* header = new QWidget(menu);
    header->setObjectName(QStringLiteral("userMenuHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    auto* initial = new QLabel(userInitial(user), header);
    initial->setObjectName(QStringLiteral("userMenuInitial"));
    // The radius of 18 in the style below is half this side, which makes the label a circle; the
    // two must change together.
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
    // A disabled action cannot be triggered, so a click on the header chooses nothing.
    headerAction->setEnabled(false);
    menu->addAction(headerAction);
    menu->addSeparator();

    const QColor text = menu->palette().color(QPalette::WindowText);
    QAction* refresh = menu->addAction(glyphs::icon(u'\uE8D7', text, 18), s.appBar_refreshPermissions());
    refresh->setObjectName(QStringLiteral("refreshPermissions"));
    // The handler runs long after this function has returned, so the widget is held weakly: if it
    // is gone, the permissions are still invalidated and only the notice is dropped.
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
    // The spinner takes the place of the icon. Button and action are both disabled, since the
    // button takes the clicks while the menu itself deals with the action.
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
    // A click on a widget inside a QWidgetAction does not close the menu by itself, hence the
    // explicit close. WA_DeleteOnClose deletes through the event loop, so this handler and its
    // copy of `logout` are still alive for the call that follows.
    QObject::connect(logoutRow, &QPushButton::clicked, menu, [menu, logout] {
        menu->close();
        if (logout)
            logout();
    });
    return menu;
}
