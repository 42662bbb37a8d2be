#include "features/users/views/users.h"

#include "core/connectivity/connectivity_service.h"
#include "core/feature_registry/feature_registry.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/cut_text_cache.h"
#include "core/widgets/dialog_run.h"
#include "features/users/providers/user_providers.h"
#include "features/users/repositories/user_repository.h"
#include "features/users/views/user_choice_texts.h"
#include "features/users/views/user_form_screen_desktop.h"
#include "generated/l10n/s.h"
#include "generated/phrases.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>

template class CatalogueListScreen<User>;

namespace {

QString orDash(const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("-"); }

bool isActive(const User& u) { return !u.status || u.status->toLower() == QStringLiteral("active"); }

// The name column's cell: the status dot (green active, red inactive) and
// the name, drawn by the table in the cell itself: a search keystroke hands
// the rows in sight other users, and a widget per row would be laid out and
// painted again for each. Names come back keystroke after keystroke, so each
// is laid out once.
class UserNamePainter
{
public:
    void paint(QPainter* p, const QStyleOptionViewItem& option, const User& user)
    {
        // The holder's margins and the name widget's room, as the cell had them.
        const QRect r = option.rect.adjusted(kPadding, kMargin, -kPadding, -kMargin);
        const bool rtl = option.direction == Qt::RightToLeft;
        const QPoint at(rtl ? r.right() + 1 - kDot : r.left(), r.top() + (r.height() - kDot + 1) / 2);
        p->drawPixmap(at, dot(isActive(user), p->device() ? p->device()->devicePixelRatioF() : 1.0));
        const int room = std::max(0, r.width() - kDot - kGap);
        const CutTextCache::Text& shown = cut_.text(user_list::displayName(user), room, option.font, option.fontMetrics);
        const bool selected = option.state & QStyle::State_Selected;
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        const int x = rtl ? r.left() + room - shown.advance : r.left() + kDot + kGap;
        p->drawStaticText(QPoint(x, r.top() + (r.height() - option.fontMetrics.height()) / 2), shown.text);
    }

private:
    // The dot of each status, drawn once (a smooth circle per row is most of
    // the cell's paint).
    const QPixmap& dot(bool active, qreal ratio)
    {
        QPixmap& made = dots_[active ? 1 : 0];
        if (made.isNull() || !qFuzzyCompare(made.devicePixelRatio(), ratio)) {
            made = QPixmap(QSize(kDot, kDot) * ratio);
            made.setDevicePixelRatio(ratio);
            made.fill(Qt::transparent);
            QPainter painter(&made);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(active ? QColor(0x10, 0x7C, 0x10) : QColor(0xC4, 0x2B, 0x1C));
            painter.drawEllipse(QRectF(0, 0, kDot, kDot));
        }
        return made;
    }

    static constexpr int kPadding = 4;
    static constexpr int kMargin = 2;
    static constexpr int kDot = 8;
    static constexpr int kGap = 8;
    CutTextCache cut_;
    QPixmap dots_[2];
};

using RoleNames = QMap<qint64, QString>;

// The details dialog of a user, with Edit when the user may edit.
QCoro::Task<void> viewUser(MasterDataListScreen<User>* list, User user, RoleNames roles)
{
    QPointer<MasterDataListScreen<User>> self(list);
    auto* body = new QWidget();
    auto* grid = new QGridLayout(body);
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(12);
    const S& s = S::of(list);
    const std::optional<QString> role = user_list::roleName(user, roles, s);
    // Stored words (a status, a gender) in the screen's language.
    const std::optional<QString> status = user_choice_texts::shown(user_choice_texts::statuses(s), user.status);
    const std::optional<QString> gender = user_choice_texts::shown(user_choice_texts::genders(s), user.gender);
    const QList<std::pair<QString, std::optional<QString>>> lines = {
        {QStringLiteral("Username"), user.username}, {QStringLiteral("Role"), role},
        {QStringLiteral("Email"), user.email},       {QStringLiteral("Contact number"), user.contactNo},
        {QStringLiteral("Status"), status},          {QStringLiteral("Address"), user.address},
        {QStringLiteral("Gender"), gender},          {QStringLiteral("Date of birth"), user.dob}};
    int r = 0;
    for (const auto& [label, value] : lines) {
        auto* l = new QLabel(l10n::tr(list, label), body);
        l->setFixedWidth(140);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        // Numbers, e-mails and dates keep their own order in a right-to-left screen.
        auto* v = new QLabel(bidi::embed(orDash(value), list), body);
        v->setObjectName(QStringLiteral("detail_") + label);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        ++r;
    }
    const bool canEdit = list->may(QStringLiteral("user.update"));
    auto* dialog = new ConfirmDialog(user_list::displayName(user), body, l10n::tr(list, QStringLiteral("Edit")),
                                     l10n::tr(list, QStringLiteral("Close")), list->window());
    dialog->setObjectName(QStringLiteral("UserDetailsDialog"));
    if (!canEdit)
        dialog->confirmButton()->hide();
    const DialogRun<ConfirmDialog> run = co_await runDialog(dialog);
    if (self && run.accepted() && canEdit)
        self->navigateToForm(user);
}

} // namespace

namespace user_list {

QString displayName(const User& user)
{
    const QString name = user.fullName().trimmed();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

std::optional<QString> roleName(const User& user, const QMap<qint64, QString>& roles, const S& texts)
{
    if (user.roleId)
        if (const auto it = roles.constFind(*user.roleId); it != roles.cend())
            return *it;
    if (user.userType == QStringLiteral("user"))
        return texts.userList_type_user();
    if (user.userType == QStringLiteral("user_customer"))
        return texts.userList_type_customer();
    if (user.userType == QStringLiteral("service_staff"))
        return texts.userList_type_serviceStaff();
    return user.userType;
}

} // namespace user_list

CatalogueList<User> userList()
{
    // The role names, read once (again after Refresh); the role column and the
    // details read them as they stand.
    auto roles = std::make_shared<RoleNames>();
    CatalogueRowSource<User> rows = catalogue::rowsThrough<User>(filteredUserListProvider, [](const UserRows& r) {
        return std::vector<User>(r.users.cbegin(), r.users.cend());
    });
    // The table follows the local table; nothing to read again.
    rows.reload = [](ProviderContainer&) {};
    const CatalogueRowRun<User> view = [roles](MasterDataListScreen<User>* list, ProviderContainer&, User user) {
        return viewUser(list, std::move(user), *roles);
    };
    return {
        .entity = QStringLiteral("User"),
        .phrase = QStringLiteral("Users"),
        .view = {QStringLiteral("user.view")},
        .add = {QStringLiteral("user.create")},
        .edit = {QStringLiteral("user.update")},
        .remove = {QStringLiteral("user.delete")},
        .texts = {.title = &S::userList_title, .add = &S::userList_addUserButton},
        .download = [](ProviderContainer& c) -> QCoro::Task<void> {
            c.invalidate(rolesMapProvider);
            co_await c.read(userRepositoryProvider).refreshFromServer();
        },
        .destroy = [](ProviderContainer& c, User row) { return c.read(userRepositoryProvider).deleteUser(std::move(row)); },
        .deleteTexts = [](const S& s, const User& row, const QWidget* page) {
            const QString name = bidi::embed(row.fullName(), page);
            MasterDataDeleteTexts texts{s.businessLocations_deleteConfirmTitle(), s.userList_deleteConfirmContent(name),
                                        s.userList_deleteSuccess(name), [&s](const QString& error) {
                                            QString message = error;
                                            message.remove(QStringLiteral("ApiError: "));
                                            return s.userList_deleteFailed(message);
                                        }};
            texts.failureTitle = s.sync_label_failed();
            texts.confirmLabel = s.userList_deleteConfirmButton();
            return texts;
        },
        .source = std::move(rows),
        .columnsAt = [roles](const QWidget* screen) {
            ListColumn<User> name = listColumn<User>(QStringLiteral("name"), QStringLiteral("Name"), 240, &user_list::displayName,
                                                     QStringLiteral("name"));
            name.paint = [names = std::make_shared<UserNamePainter>()](QPainter* p, const QStyleOptionViewItem& option,
                                                                        const User& u) { names->paint(p, option, u); };
            ListColumn<User> status = listColumn<User>(QStringLiteral("status"), QStringLiteral("Status"), 100,
                                                       [](const User& u) { return u.status.value_or(QString()); });
            status.inTable = false;
            status.hideable = false;
            ListColumn<User> contact = listColumn<User>(QStringLiteral("contact"), QStringLiteral("Contact number"), 100,
                                                        [](const User& u) { return u.contactNo.value_or(QString()); });
            contact.inTable = false;
            contact.inExport = false;
            contact.hideable = false;
            return std::vector<ListColumn<User>>{
                listColumn<User>(QStringLiteral("username"), QStringLiteral("Username"), 170,
                                 [](const User& u) { return orDash(u.username); }, QStringLiteral("username")),
                name,
                listColumn<User>(QStringLiteral("role"), QStringLiteral("Role"), 180,
                                 [roles, screen](const User& u) { return orDash(user_list::roleName(u, *roles, S::of(screen))); },
                                 QStringLiteral("role")),
                listColumn<User>(QStringLiteral("email"), QStringLiteral("Email"), 240, [](const User& u) { return orDash(u.email); },
                                 QStringLiteral("email")),
                status, contact};
        },
        .objectName = QStringLiteral("UserListScreen"),
        .sortKey = QStringLiteral("username"),
        .ascending = true,
        .form = [](ProviderContainer& c, std::optional<User> row, QWidget* list) -> QDialog* {
            auto* dialog = new UserFormDialogContentDesktop(c, row, list);
            const bool adding = !row;
            ProviderContainer* container = &c;
            QObject::connect(dialog, &QDialog::accepted, list, [list, container, adding] {
                const S& s = S::of(list);
                const bool keptForLater = !container->read(isConnectedProvider).state();
                AppUtils::showInfoBar(list,
                                      AppUtils::savedText(s, keptForLater, adding ? s.userList_createSuccess() : s.userList_updateSuccess()),
                                      InfoBarSeverity::success, s.commonSuccess());
            });
            return dialog;
        },
        .actions = {{.text = QStringLiteral("View"), .glyph = glyphs::kInfo, .always = true, .run = view}},
        .actionsWidth = 230,
        .open = view,
        .follow = [roles](ProviderContainer& c, QObject* owner, std::function<void()> changed) {
            c.listen<FetchNotifier<RoleNames>>(rolesMapProvider, owner, [roles, changed](FetchNotifier<RoleNames>& n) {
                *roles = n.state().valueOrNull() ? *n.state().valueOrNull() : RoleNames();
                changed();
            }, true);
        },
    };
}

void registerUsers(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("user_list"), [](ProviderContainer& c) { return new UserListScreen(c, userList()); });
    features.addPaneEntry({PaneSection::userManagement, 10, QStringLiteral("user_list"), &S::userList_paneTitle, u'\uEE55',
                           {.anyPermission = {"user.view"}}});
    features.addOperationTexts({
        {QStringLiteral("createUser"), &S::op_createUser},
    });
}
