/*
 * Shows the users as a table and lets them be viewed, added, edited and deleted, mostly by filling
 * in the hooks of the MasterDataListScreen base. The constructor declares columns, row actions and
 * sort order, listens for the role names and then starts on the filtered user provider, whose
 * state rowsState() turns into table rows. The roles_ map is shared by the role column and the
 * details dialog, and each new set of role names redraws the screen. Edits go through the dialog
 * from makeForm(), while downloads and deletions go through the user repository. The name cell is
 * painted directly, with its laid-out text and status dots kept between paints.
 */
#include "features/users/views/user_list_screen_desktop.h"

#include "generated/phrases.h"
#include "core/connectivity/connectivity_service.h"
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

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>


namespace {

// Both a missing and an empty value become "-"; a value of spaces alone is kept as it is.
QString orDash(const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("-"); }

// A user with no status at all counts as active. Letter case is ignored, so "Active" passes, but
// an empty string or any other word gives the red dot.
bool isActive(const User& u) { return !u.status || u.status->toLower() == QStringLiteral("active"); }

// The name column's cell: the status dot (green active, red inactive) and
// the name, drawn by the table in the cell itself: a search keystroke hands
// the rows in sight other users, and a widget per row would be laid out and
// painted again for each. Names come back keystroke after keystroke, so each
// is laid out once.
class UserNamePainter
{
public:
    // Draws only the dot and the name, mirrored for right-to-left; the cell's background is left
    // to the caller.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const User& user)
    {
        // The holder's margins and the name widget's room, as the cell had them.
        const QRect r = option.rect.adjusted(kPadding, kMargin, -kPadding, -kMargin);
        const bool rtl = option.direction == Qt::RightToLeft;
        // QRect::right() is the last pixel inside the rectangle, so the +1 gives the true edge and
        // the dot ends flush with it. The +1 in the height rounds an odd remainder down the cell:
        // a height of 27 leaves 19, with 10 above the dot and 9 below.
        const QPoint at(rtl ? r.right() + 1 - kDot : r.left(), r.top() + (r.height() - kDot + 1) / 2);
        p->drawPixmap(at, dot(isActive(user), p->device() ? p->device()->devicePixelRatioF() : 1.0));
        // A cell 240 wide leaves 232 inside the padding and 216 for the name. Clamped at zero
        // because a very narrow column would otherwise give a negative width.
        const int room = std::max(0, r.width() - kDot - kGap);
        const CutTextCache::Text& shown = cut_.text(UserListScreenDesktop::displayName(user), room, option.font, option.fontMetrics);
        const bool selected = option.state & QStyle::State_Selected;
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        // In right-to-left the name must end at r.left() + room, which is kGap short of the dot,
        // so its start is found by going back by the text's own advance.
        const int x = rtl ? r.left() + room - shown.advance : r.left() + kDot + kGap;
        // drawStaticText() takes the top left corner of the text, not its baseline, so centring
        // needs only the font height.
        p->drawStaticText(QPoint(x, r.top() + (r.height() - option.fontMetrics.height()) / 2), shown.text);
    }

private:
    // The dot of each status, drawn once (a smooth circle per row is most of
    // the cell's paint).
    const QPixmap& dot(bool active, qreal ratio)
    {
        // A reference into the array, so that assigning to it below fills the slot kept for the
        // next paint.
        QPixmap& made = dots_[active ? 1 : 0];
        // A null pixmap means first use. The ratio is compared as well, so moving the window to a
        // screen with another scale redraws the dot instead of stretching the old one.
        if (made.isNull() || !qFuzzyCompare(made.devicePixelRatio(), ratio)) {
            // Sized in device pixels: at a ratio of 1.5 the 8 by 8 dot gets a 12 by 12 pixmap.
            // Setting the ratio before the painter opens lets the ellipse still be drawn in 8 by 8
            // logical units.
            made = QPixmap(QSize(kDot, kDot) * ratio);
            made.setDevicePixelRatio(ratio);
            // A new pixmap's contents are undefined, so the corners around the circle must be
            // cleared first.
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
    // Index 0 holds the inactive dot, index 1 the active one.
    QPixmap dots_[2];
};

} // namespace

QString UserListScreenDesktop::displayName(const User& user)
{
    // Trimmed before the empty test, so a name made only of spaces also shows as "-".
    const QString name = user.fullName().trimmed();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

std::optional<QString> UserListScreenDesktop::roleName(const User& user, const QMap<qint64, QString>& roles, const S& texts)
{
    // An id that the map lacks, as when the roles are not loaded, falls through to the user type
    // instead of returning nothing.
    if (user.roleId)
        if (const auto it = roles.constFind(*user.roleId); it != roles.cend())
            return *it;
    if (user.userType == QStringLiteral("user"))
        return texts.users_type_user();
    if (user.userType == QStringLiteral("user_customer"))
        return texts.users_type_customer();
    if (user.userType == QStringLiteral("service_staff"))
        return texts.users_type_serviceStaff();
    // A type not listed above is shown as stored; both callers pass the result through orDash(),
    // which covers an empty one.
    return user.userType;
}

UserListScreenDesktop::UserListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : MasterDataListScreen<User>(container, QStringLiteral("Users"),
                                 {.view = {QStringLiteral("user.view")},
                                  .add = {QStringLiteral("user.create")},
                                  .edit = {QStringLiteral("user.update")},
                                  .remove = {QStringLiteral("user.delete")}},
                                 parent)
{
    setObjectName(QStringLiteral("UserListScreen"));
    ListColumn<User> name = listColumn<User>(QStringLiteral("name"), QStringLiteral("Name"), 240, &displayName, QStringLiteral("name"));
    // The painter is held by shared pointer so that copies of this column, such as the one handed
    // to setColumns(), use one text cache and one pair of dots. It must be set before that copy is
    // made.
    name.paint = [names = std::make_shared<UserNamePainter>()](QPainter* p, const QStyleOptionViewItem& option, const User& u) {
        names->paint(p, option, u);
    };
    ListColumn<User> status = listColumn<User>(QStringLiteral("status"), QStringLiteral("Status"), 100,
                                               [](const User& u) { return u.status.value_or(QString()); });
    // Not a table column of its own: the dot in the name cell already tells active from inactive.
    status.inTable = false;
    status.hideable = false;
    ListColumn<User> contact = listColumn<User>(QStringLiteral("contact"), QStringLiteral("Contact number"), 100,
                                                [](const User& u) { return u.contactNo.value_or(QString()); });
    // Unlike the status, this one is left out of the export too.
    contact.inTable = false;
    contact.inExport = false;
    contact.hideable = false;
    // The role column looks in roles_ each time its text is asked for, so new role names need a
    // redraw but no new columns.
    setColumns({listColumn<User>(QStringLiteral("username"), QStringLiteral("Username"), 170,
                                 [](const User& u) { return orDash(u.username); }, QStringLiteral("username")),
                name,
                listColumn<User>(QStringLiteral("role"), QStringLiteral("Role"), 180,
                                 [this](const User& u) { return orDash(roleName(u, roles_, S::of(this))); }, QStringLiteral("role")),
                listColumn<User>(QStringLiteral("email"), QStringLiteral("Email"), 240, [](const User& u) { return orDash(u.email); },
                                 QStringLiteral("email")),
                status, contact});
    // Edit and Delete ask for the right through a function, so the answer is the one at the time
    // of asking, not at construction. View has no such condition.
    setRowActions(
        [this](const User&) {
            using Action = ListRowAction<User>;
            return std::vector<Action>{
                {QStringLiteral("Edit"), glyphs::kEdit, [this] { return may(QStringLiteral("user.update")); },
                 [this](const User& u) { navigateToForm(u); }},
                {QStringLiteral("View"), glyphs::kInfo, {}, [this](const User& u) { calls_.start(view(u)); }},
                {QStringLiteral("Delete"), glyphs::kDelete, [this] { return may(QStringLiteral("user.delete")); },
                 [this](const User& u) { calls_.start(deleteItem(u)); }, true}};
        },
        230);
    setOnRowDoubleTap([this](const User& u) { calls_.start(view(u)); });
    setSort(QStringLiteral("username"), true);
    setNewSortAscending(true);
    // The role names are read once, again after Refresh.
    container_.listen<FetchNotifier<QMap<qint64, QString>>>(rolesMapProvider, this,
                                                            [this](FetchNotifier<QMap<qint64, QString>>& n) {
                                                                // While there is no value the map is emptied, and
                                                                // roleName() falls back to the user type.
                                                                roles_ = n.state().valueOrNull() ? *n.state().valueOrNull()
                                                                                                 : QMap<qint64, QString>();
                                                                render();
                                                            },
                                                            true);
    begin(filteredUserListProvider);
}

QString UserListScreenDesktop::titleText() const { return S::of(this).users_manageTitle(); }

QString UserListScreenDesktop::addText() const { return S::of(this).users_addUserButton(); }

AsyncValue<std::vector<User>> UserListScreenDesktop::rowsState() const
{
    return master_data::rowsFrom<User>(container_.read(filteredUserListProvider).state(), [](const UserRows& rows) {
        return std::vector<User>(rows.users.cbegin(), rows.users.cend());
    });
}

// The table follows the local table; nothing to read again.
void UserListScreenDesktop::reloadRows() {}

QCoro::Task<void> UserListScreenDesktop::downloadRows()
{
    // Invalidated before the wait, so the role names are renewed even if the user download fails;
    // the listener set up in the constructor takes in the result.
    container_.invalidate(rolesMapProvider);
    co_await container_.read(userRepositoryProvider).refreshFromServer();
}

// The row is taken by value because a coroutine copies such parameters into its frame, which keeps
// the user alive until the deletion finishes.
QCoro::Task<void> UserListScreenDesktop::removeRow(User row) { co_await container_.read(userRepositoryProvider).deleteUser(row); }

QDialog* UserListScreenDesktop::makeForm(std::optional<User> row)
{
    auto* dialog = new UserFormDialogContentDesktop(container_, row, this);
    // Settled now, since the handler below runs only after the save and needs just this one fact
    // to choose between the created and updated message.
    const bool adding = !row;
    QPointer<UserListScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self, adding] {
        if (!self)
            return;
        const S& s = S::of(self);
        // Read when the form is accepted, not when it opens, so the message fits the connection at
        // the time of saving.
        const bool keptForLater = !self->container_.read(isConnectedProvider).state();
        AppUtils::showInfoBar(self,
                              AppUtils::savedText(s, keptForLater, adding ? s.users_createSuccess() : s.users_updateSuccess()),
                              InfoBarSeverity::success, s.commonSuccess());
    });
    return dialog;
}

MasterDataDeleteTexts UserListScreenDesktop::deleteTexts(const User& row) const
{
    const S& s = S::of(this);
    const QString name = bidi::embed(row.fullName(), this);
    MasterDataDeleteTexts texts{s.businessLocations_deleteConfirmTitle(), s.users_deleteConfirmContent(name),
                                s.users_deleteSuccess(name), [&s](const QString& error) {
                                    // Copied because remove() edits in place. "ApiError: Not
                                    // found" is shown as "Not found" inside the translated
                                    // message.
                                    QString message = error;
                                    message.remove(QStringLiteral("ApiError: "));
                                    return s.users_deleteFailed(message);
                                }};
    texts.failureTitle = s.sync_label_failed();
    texts.confirmLabel = s.users_deleteConfirmButton();
    return texts;
}

QCoro::Task<void> UserListScreenDesktop::view(User user)
{
    // Taken before the wait: the dialog belongs to the window, not to this screen, so the screen
    // may be gone when the dialog closes.
    QPointer<UserListScreenDesktop> self(this);
    auto* body = new QWidget();
    auto* grid = new QGridLayout(body);
    grid->setVerticalSpacing(12);
    grid->setHorizontalSpacing(12);
    const S& s = S::of(this);
    const std::optional<QString> role = roleName(user, roles_, s);
    // Stored words (a status, a gender) in the screen's language.
    const std::optional<QString> status = user_choice_texts::shown(user_choice_texts::statuses(s), user.status);
    const std::optional<QString> gender = user_choice_texts::shown(user_choice_texts::genders(s), user.gender);
    // The labels are the English keys for l10n::tr(), and they also name the value widgets.
    const QList<std::pair<QString, std::optional<QString>>> lines = {
        {QStringLiteral("Username"), user.username}, {QStringLiteral("Role"), role},
        {QStringLiteral("Email"), user.email},       {QStringLiteral("Contact number"), user.contactNo},
        {QStringLiteral("Status"), status},          {QStringLiteral("Address"), user.address},
        {QStringLiteral("Gender"), gender},          {QStringLiteral("Date of birth"), user.dob}};
    int r = 0;
    for (const auto& [label, value] : lines) {
        auto* l = new QLabel(l10n::tr(this, label), body);
        l->setFixedWidth(140);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        // Numbers, e-mails and dates keep their own order in a right-to-left screen.
        auto* v = new QLabel(bidi::embed(orDash(value), this), body);
        // Built from the untranslated label, so "detail_Username" is the same in every language.
        v->setObjectName(QStringLiteral("detail_") + label);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(l, r, 0);
        grid->addWidget(v, r, 1);
        ++r;
    }
    // Read once, so that the hidden button and the check after the dialog agree even if the rights
    // change while it is open.
    const bool canEdit = may(QStringLiteral("user.update"));
    auto* dialog = new ConfirmDialog(displayName(user), body, l10n::tr(this, QStringLiteral("Edit")), l10n::tr(this, QStringLiteral("Close")), window());
    dialog->setObjectName(QStringLiteral("UserDetailsDialog"));
    if (!canEdit)
        dialog->confirmButton()->hide();
    const DialogRun<ConfirmDialog> run = co_await runDialog(dialog);
    // The screen is tested first, as navigateToForm() is its own method. The right is tested again
    // because hiding the button does not by itself rule out an accepted result.
    if (self && run.accepted() && canEdit)
        navigateToForm(user);
}

#include "moc_user_list_screen_desktop.cpp"
