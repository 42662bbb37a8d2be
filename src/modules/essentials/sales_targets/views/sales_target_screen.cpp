/*
 * Lets a manager choose a user, shows that user's achievement card and edits the commission
 * ranges. The chosen user, the edited ranges, the saving flag and the error live in providers that
 * start afresh with the screen. Handlers write to a provider, its listener calls a render method,
 * and that method redraws its widgets from the providers' state. Choosing a user clears the old
 * ranges and follows that user's two reads; saving checks the ranges, sends them together and then
 * reloads the card.
 */
#include "modules/essentials/sales_targets/views/sales_target_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/language.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/online_resource/range_rows.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/utils/app_exception.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/sales_targets/views/sales_targets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The screen's state: it starts afresh (no user, no ranges) each time a screen opens.
const Provider<ValueNotifier<std::optional<User>>> selectedUserForTargetProvider{
    QStringLiteral("selectedUserForTarget"),
    [](Ref&) { return std::make_unique<ValueNotifier<std::optional<User>>>(std::nullopt); },
    ProviderOptions{.autoDispose = true}};
// The working copy of the rows. A finished read of the chosen user's targets replaces it, and
// adding, removing or editing a row stores a changed copy, so this list is what `saveTargets`
// sends.
const Provider<ValueNotifier<QList<SalesTargetRange>>> salesTargetRangesProvider{
    QStringLiteral("salesTargetRanges"), [](Ref&) { return std::make_unique<ValueNotifier<QList<SalesTargetRange>>>(); },
    ProviderOptions{.autoDispose = true}};
const Provider<ValueNotifier<bool>> savingSalesTargetProvider{
    QStringLiteral("savingSalesTarget"), [](Ref&) { return std::make_unique<ValueNotifier<bool>>(false); },
    ProviderOptions{.autoDispose = true}};
const Provider<ValueNotifier<std::optional<QString>>> salesTargetErrorProvider{
    QStringLiteral("salesTargetError"),
    [](Ref&) { return std::make_unique<ValueNotifier<std::optional<QString>>>(std::nullopt); },
    ProviderOptions{.autoDispose = true}};

// Leaves out `id` and `userId`, which the rows do not carry. Edits come back by index, so the
// order here must stay that of `ranges()`.
QList<RangeRowValues> rowValuesOf(const QList<SalesTargetRange>& ranges)
{
    QList<RangeRowValues> out;
    for (const SalesTargetRange& r : ranges)
        out.append({r.targetStart, r.targetEnd, r.commissionPercent});
    return out;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* heading(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    f = scaledFont(f, 1.15);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}
} // namespace

SalesTargetScreen::SalesTargetScreen(ProviderContainer& container, QWidget* parent)
    : OnlineScreenFrame(parent), container_(container)
{
    setObjectName(QStringLiteral("SalesTargetScreen"));
    // The widgets must exist before the listeners and renders below, which use them without null
    // checks.
    build();
    // A change of user or of business details can alter which parts are visible, so those two
    // listeners redraw everything; the others redraw just their own part.
    const auto again = [this](auto&) { render(); };
    container_.listen<ValueNotifier<std::optional<User>>>(selectedUserForTargetProvider, this, again);
    container_.listen<ValueNotifier<QList<SalesTargetRange>>>(salesTargetRangesProvider, this,
                                                              [this](auto&) { renderRanges(); });
    container_.listen<ValueNotifier<bool>>(savingSalesTargetProvider, this, [this](auto&) { renderRanges(); });
    container_.listen<ValueNotifier<std::optional<QString>>>(salesTargetErrorProvider, this, [this](auto&) { renderRanges(); });
    container_.listen<FetchNotifier<QList<User>>>(salesTargetUsersProvider, this, [this](auto&) { renderUsers(); });
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, again);
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](auto&) { renderRanges(); });
    // The users and the chosen user's card read again when the connection
    // comes back after either failed (the hook every screen shares).
    const auto achievement = [this]() -> FetchNotifier<SalesTargetAchievement>* {
        const std::optional<User> user = selectedUser();
        return user ? &container_.read(salesTargetAchievementProvider(int(user->id))) : nullptr;
    };
    // The three callbacks tell whether a read is running, restart the reads that failed, and tell
    // whether one failed. `achievement()` is null while no user is chosen, hence the checks on
    // `card`.
    readAgainWhenConnectionReturns(
        container_,
        [this, achievement] {
            const auto* card = achievement();
            return container_.read(salesTargetUsersProvider).state().isLoading() || (card && card->state().isLoading());
        },
        [this, achievement] {
            if (container_.read(salesTargetUsersProvider).state().hasError())
                calls_.start(container_.read(salesTargetUsersProvider).reload());
            if (auto* card = achievement(); card && card->state().hasError())
                calls_.start(card->reload());
        },
        [this, achievement] {
            const auto* card = achievement();
            return container_.read(salesTargetUsersProvider).state().hasError() || (card && card->state().hasError());
        });
    online_keyboard::follow(this, container_);
    l10n::onLanguageChange(this, [this] {
        retranslate();
        render();
    });
    retranslate();
    followUser(std::nullopt);
    render();
}

// These four read the providers at each call, so the screen keeps no second copy that could fall
// out of step.
std::optional<User> SalesTargetScreen::selectedUser() const { return container_.read(selectedUserForTargetProvider).state(); }
QList<SalesTargetRange> SalesTargetScreen::ranges() const { return container_.read(salesTargetRangesProvider).state(); }
bool SalesTargetScreen::saving() const { return container_.read(savingSalesTargetProvider).state(); }
std::optional<QString> SalesTargetScreen::error() const { return container_.read(salesTargetErrorProvider).state(); }

// Makes the widgets and wires their signals; the texts come from `retranslate` and the values from
// the render methods. Both index `labels_`, `values_` and `headers_` by number, so the order of
// creation here must match theirs.
void SalesTargetScreen::build()
{
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(10);

    selectLabel_ = new QLabel(content);
    column->addWidget(selectLabel_);
    auto* selectRow = new QHBoxLayout;
    users_ = new QComboBox(content);
    users_->setObjectName(QStringLiteral("salesTargetUser"));
    users_->setMinimumWidth(320);
    selectRow->addWidget(users_);
    usersRing_ = new ProgressRing(content, 20);
    selectRow->addWidget(usersRing_);
    usersError_ = new QLabel(content);
    usersError_->setWordWrap(true);
    selectRow->addWidget(usersError_, 1);
    selectRow->addStretch();
    column->addLayout(selectRow);
    // Entry 0 is the deselect entry, so box index 3 means `userList_.at(2)`, while index 0 or one
    // past the list means no user. `activated` fires on the user's own choice and not on
    // setCurrentIndex, so redrawing the box does not count as choosing again.
    connect(users_, &QComboBox::activated, this, [this](int index) {
        onUserSelected(index >= 1 && index - 1 < userList_.size() ? std::optional<User>(userList_.at(index - 1))
                                                                  : std::nullopt);
    });
    column->addWidget(divider(content));

    // Holds everything that needs a chosen user, so `render` can show or hide it in one call.
    userPart_ = new QWidget(content);
    auto* part = new QVBoxLayout(userPart_);
    part->setContentsMargins(0, 0, 0, 0);
    part->setSpacing(10);
    achievementTitle_ = heading(userPart_);
    part->addWidget(achievementTitle_);
    achievementRing_ = new ProgressRing(userPart_, 24);
    part->addWidget(achievementRing_, 0, Qt::AlignHCenter);
    achievementState_ = new QLabel(userPart_);
    achievementState_->setWordWrap(true);
    part->addWidget(achievementState_);
    card_ = new QFrame(userPart_);
    card_->setProperty("card", true);
    card_->setMaximumWidth(560);
    auto* grid = new QGridLayout(card_);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    for (int i = 0, row = 0; i < 5; ++i, ++row) {
        if (i == 3)
            grid->setRowMinimumHeight(row++, 8);
        auto* label = new QLabel(card_);
        auto* value = new QLabel(card_);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        labels_.append(label);
        values_.append(value);
    }
    // The last two values, the percentage and the commission, stand out in bold. The commission
    // gets its colour in `renderAchievement`, as it depends on the palette.
    QFont strong = values_[3]->font();
    strong.setBold(true);
    values_[3]->setFont(strong);
    values_[3]->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    values_[4]->setFont(strong);

    part->addWidget(card_);
    part->addWidget(divider(userPart_));

    editTitle_ = heading(userPart_);
    part->addWidget(editTitle_);
    const FormErrorBar bar = addFormErrorBar(userPart_, part);
    errorBar_ = bar.bar;
    errorText_ = bar.text;
    errorClose_ = bar.close;
    // Clearing the provider is enough: its listener runs `renderRanges`, which hides the bar.
    connect(errorClose_, &QToolButton::clicked, this, [this] { container_.read(salesTargetErrorProvider).set(std::nullopt); });

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        headers_[i] = new QLabel(userPart_);
        QFont f = headers_[i]->font();
        f.setBold(true);
        headers_[i]->setFont(f);
    }
    // Under the boxes: the dash and the gap before the commission as in a row.
    header->addWidget(headers_[0], 1);
    header->addSpacing(22);
    header->addWidget(headers_[1], 1);
    header->addSpacing(10);
    header->addWidget(headers_[2], 1);
    header->addSpacing(34);
    part->addLayout(header);

    rows_ = new RangeRows(userPart_);
    part->addWidget(rows_);
    connect(rows_, &RangeRows::rowEdited, this, [this](int index, RangeRowValues v) {
        // Starts from the stored record so that its `id` and `userId` survive the edit. An index
        // outside the list gives a default record here, which `updateRange` then drops.
        SalesTargetRange r = ranges().value(index);
        r.targetStart = v.start;
        r.targetEnd = v.end;
        r.commissionPercent = v.value;
        updateRange(index, r);
    });
    connect(rows_, &RangeRows::removeRequested, this, [this](int index) { removeRangeRow(index); });
    noRanges_ = new QLabel(userPart_);
    noRanges_->setWordWrap(true);
    part->addWidget(noRanges_);

    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(userPart_);
    add_->setObjectName(QStringLiteral("salesTargetAdd"));
    buttons->addWidget(add_);
    save_ = new QPushButton(userPart_);
    save_->setObjectName(QStringLiteral("salesTargetSave"));
    save_->setProperty("accent", true);
    buttons->addWidget(save_);
    saveRing_ = new ProgressRing(userPart_, 18);
    buttons->addWidget(saveRing_);
    buttons->addStretch();
    part->addLayout(buttons);
    connect(add_, &QPushButton::clicked, this, [this] { addRangeRow(); });
    // `saveTargets` is a coroutine, so its task is handed to `calls_`, which keeps it running
    // after this handler returns.
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(saveTargets()); });

    column->addWidget(userPart_);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of `content`; being resizable, it fits the column to the
    // view's width.
    scroll->setWidget(content);
    page_ = new OnlineStateView(scroll, this);
    body()->addWidget(page_, 1);
}

// Sets the texts that do not depend on loaded data. It runs once from the constructor and again on
// a language change, where `render` follows to renew the texts that contain errors or amounts.
void SalesTargetScreen::retranslate()
{
    const S& s = S::of(this);
    bidi::setText(titleLabel(), s.salesTarget_title());
    selectLabel_->setText(s.salesTarget_selectUserLabel());
    users_->setPlaceholderText(s.salesTarget_selectUserPlaceholder());
    const QString month = l10n::localeAt(this).toString(QDate::currentDate(), QStringLiteral("MMMM yyyy"));
    achievementTitle_->setText(s.salesTarget_achievementTitle(month));
    labels_[0]->setText(s.salesTarget_totalSalesLabel());
    labels_[1]->setText(s.salesTarget_currentTargetLabel());
    labels_[2]->setText(s.salesTarget_nextTargetLabel());
    labels_[3]->setText(s.salesTarget_achievementPercentLabel());
    labels_[4]->setText(s.salesTarget_potentialCommissionLabel());
    editTitle_->setText(s.salesTarget_editTargetsTitle());
    headers_[0]->setText(s.salesTarget_header_from());
    headers_[1]->setText(s.salesTarget_header_to());
    headers_[2]->setText(s.salesTarget_header_commission());
    rows_->setPlaceholders(s.salesTarget_range_startPlaceholder(), s.salesTarget_range_endPlaceholder(),
                           s.salesTarget_header_commission());
    noRanges_->setText(s.salesTarget_noRangesDefined());
    add_->setText(s.salesTarget_addRangeButton());
    save_->setText(s.salesTarget_saveButton());
    // The deselect entry exists once `renderUsers` has filled the box; before that there is no
    // item to rename.
    if (users_->count() > 0)
        users_->setItemText(0, s.salesTarget_selectUserPlaceholder_deselect());
}

// Chooses between message, loading and content by the business details. An error replaces the page
// just when there is no value at all, so details loaded earlier keep the content on screen even if
// a later read fails.
void SalesTargetScreen::render()
{
    const auto& business = container_.read(businessDetailsProvider).state();
    if (business.hasError() && !business.hasValue()) {
        page_->showMessage(S::of(this).sellReturn_businessLoadError(business.error()));
        return;
    }
    if (!business.hasValue()) {
        page_->showLoading();
        return;
    }
    page_->showContent();
    userPart_->setVisible(selectedUser().has_value());
    renderUsers();
    renderAchievement();
    renderRanges();
}

void SalesTargetScreen::renderUsers()
{
    const auto& state = container_.read(salesTargetUsersProvider).state();
    if (!state.isLoading())
        readEnded();
    // A failed read that still has an earlier list does not count as failed here, so the box stays
    // usable. With neither value nor error the ring shows.
    const bool failed = state.hasError() && !state.hasValue();
    usersRing_->setVisible(!state.hasValue() && !failed);
    usersError_->setVisible(failed);
    users_->setVisible(state.hasValue());
    if (failed)
        usersError_->setText(S::of(this).salesTarget_loadingUsersError(state.error()));
    if (!state.hasValue())
        return;
    const QList<User>& users = *state.valueOrNull();
    const std::optional<User> chosen = selectedUser();
    // The box is refilled just when the users changed or its size is off by the deselect entry.
    // The size check matters for an empty first answer: `userList_` already equals it, but the box
    // has 0 entries instead of 1.
    if (users != userList_ || users_->count() != users.size() + 1) {
        userList_ = users;
        // Clearing and adding items moves the current index; blocking keeps the box from reporting
        // that as changes.
        const QSignalBlocker block(users_);
        users_->clear();
        users_->addItem(S::of(this).salesTarget_selectUserPlaceholder_deselect());
        for (const User& u : userList_)
            users_->addItem(u.fullName());
    }
    const QSignalBlocker block(users_);
    // With no user chosen, or one that is no longer in the list, `at` is -1 and the box shows its
    // placeholder. A user at position 2 is entry 3.
    const qsizetype at = chosen ? userList_.indexOf(*chosen) : -1;
    users_->setCurrentIndex(at >= 0 ? int(at) + 1 : (chosen ? -1 : -1));
}

void SalesTargetScreen::renderAchievement()
{
    const std::optional<User> user = selectedUser();
    if (!user)
        return;
    const S& s = S::of(this);
    const auto& state = container_.read(salesTargetAchievementProvider(int(user->id))).state();
    if (!state.isLoading())
        readEnded();
    // The ring is for a first load. During a reload that still has a value the card stays up with
    // the old figures until the new ones arrive.
    const bool first = state.isLoading() && !state.hasValue();
    achievementRing_->setVisible(first);
    // Both are hidden first, and each path below shows at most one of them, so a message and the
    // card do not appear together.
    card_->setVisible(false);
    achievementState_->setVisible(false);
    if (first)
        return;
    // An error wins over an earlier value here, unlike in `renderUsers`: the message takes the
    // place of the card.
    if (state.hasError()) {
        achievementState_->setText(s.salesTarget_loadingAchievementError(state.error()));
        achievementState_->setVisible(true);
        return;
    }
    const SalesTargetAchievement* a = state.valueOrNull();
    if (!a) {
        achievementState_->setText(s.salesTarget_noAchievementData());
        achievementState_->setVisible(true);
        return;
    }
    const sales_targets::AchievementLines lines = sales_targets::achievementLines(s, *a, currentMoneyFormat(container_));
    // The order must match the labels set in `retranslate`: total, current, next, percent,
    // commission.
    const QString texts[] = {lines.totalSales, lines.currentTarget, lines.nextTarget, lines.percent, lines.commission};
    for (int i = 0; i < 5; ++i)
        bidi::setText(values_[i], texts[i]);
    // Dark green, lighter on a dark page so it stays readable.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    values_[4]->setStyleSheet(dark ? QStringLiteral("color: #6CCB5F;") : QStringLiteral("color: #107C10;"));
    card_->setVisible(true);
}

// Redraws the rows, buttons, notice and error bar together, since each depends on more than one of
// the ranges, the saving flag, the connection and the error.
void SalesTargetScreen::renderRanges()
{
    const QList<SalesTargetRange> list = ranges();
    const bool busy = saving();
    // Offline the ranges are the saved copy: read, not changed.
    const bool online = container_.read(isConnectedProvider).value();
    rows_->setRows(rowValuesOf(list));
    // A save locks the rows as well as a lost connection does, so the list cannot be typed over
    // while it is being sent. The buttons differ: hidden offline, but just disabled during a save.
    rows_->setReadOnly(busy || !online);
    add_->setVisible(online);
    save_->setVisible(online);
    // An empty list during a read does not yet mean that the user has no ranges, so the notice
    // waits until the read has ended.
    bool loading = false;
    if (const std::optional<User> user = selectedUser())
        loading = container_.read(salesTargetProvider(int(user->id))).state().isLoading();
    noRanges_->setVisible(list.isEmpty() && !loading);
    add_->setEnabled(!busy);
    save_->setEnabled(!busy);
    saveRing_->setVisible(busy);
    const std::optional<QString> text = error();
    errorText_->setText(text.value_or(QString()));
    errorBar_->setVisible(text.has_value());
}

// Moves both subscriptions to another user, or ends them when there is none. It does not touch the
// ranges or the error, which the caller has to clear beforehand.
void SalesTargetScreen::followUser(std::optional<int> userId)
{
    // The old user's reads end first, so choosing the same user again reads anew.
    targets_ = {};
    achievement_ = {};
    // Without a user the ranges of nobody (id 0) are followed: nothing is asked.
    if (!userId)
        return;
    const int id = *userId;
    // Data replaces the working copy and with it any unsaved edits; an error goes to the bar and
    // leaves the rows alone. `renderRanges` also runs for a loading state, which changes neither
    // provider but decides whether the notice for an empty list shows.
    targets_ = container_.listen<FetchNotifier<SalesTargets>>(salesTargetProvider(id), [this, id](FetchNotifier<SalesTargets>& n) {
        const auto& state = n.state();
        if (state.isData())
            container_.read(salesTargetRangesProvider).set(state.valueOrNull()->ranges);
        else if (state.hasError())
            container_.read(salesTargetErrorProvider).set(state.error());
        renderRanges();
    }, true);
    achievement_ = container_.listen<FetchNotifier<SalesTargetAchievement>>(
        salesTargetAchievementProvider(id), [this](auto&) { renderAchievement(); }, true);
}

void SalesTargetScreen::onUserSelected(std::optional<User> user)
{
    // Clearing comes before `followUser`, whose listener stores the new user's ranges or error; in
    // the other order the clearing could wipe what had just arrived.
    container_.read(salesTargetRangesProvider).set({});
    container_.read(salesTargetErrorProvider).set(std::nullopt);
    followUser(user ? std::optional<int>(int(user->id)) : std::nullopt);
    container_.read(selectedUserForTargetProvider).set(user);
    render();
}

// Like the two methods below, it changes a copy and stores it through `set`, which lets the
// listener redraw the rows.
void SalesTargetScreen::addRangeRow()
{
    if (saving())
        return;
    QList<SalesTargetRange> list = ranges();
    list.append(sales_targets::newRange());
    container_.read(salesTargetRangesProvider).set(list);
}

void SalesTargetScreen::removeRangeRow(int index)
{
    QList<SalesTargetRange> list = ranges();
    // The index comes from a row on screen or from a direct caller, so it is checked against the
    // current list before use.
    if (saving() || index < 0 || index >= list.size())
        return;
    list.removeAt(index);
    container_.read(salesTargetRangesProvider).set(list);
}

void SalesTargetScreen::updateRange(int index, SalesTargetRange range)
{
    QList<SalesTargetRange> list = ranges();
    if (index < 0 || index >= list.size())
        return;
    list[index] = range;
    container_.read(salesTargetRangesProvider).set(list);
}

// Checks, sends and reports one save. A refusal or failure ends up in the error provider and the
// typed rows stay as they are.
QCoro::Task<void> SalesTargetScreen::saveTargets()
{
    // The button is disabled or hidden in these cases, but the method is public and can be called
    // without it. The saving flag also keeps a second save from starting during the first.
    if (saving() || !container_.read(isConnectedProvider).value())
        co_return;
    // Must come before `ranges()` is read, so that a box which hands over its value on losing
    // focus still gets it into this save.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const std::optional<User> user = selectedUser();
    const QList<SalesTargetRange> list = ranges();
    auto& error = container_.read(salesTargetErrorProvider);
    // An error from an earlier attempt goes first, so the bar shows just the outcome of this one.
    error.set(std::nullopt);
    const S& s = S::of(this);
    // Past this check `user` is set, because `refusal` returns a text when none is chosen; the
    // code below dereferences it on that ground.
    if (const std::optional<QString> refused = sales_targets::refusal(s, user.has_value(), list)) {
        error.set(*refused);
        co_return;
    }
    container_.read(savingSalesTargetProvider).set(true);
    const QJsonArray body = sales_targets::body(list);
    logger().info(QStringLiteral("Saving targets for User %1: %2").arg(user->id).arg(online_record::textOf(QJsonValue(body))));
    // The screen can be destroyed while the write is awaited. After the await, `self` has to be
    // tested before any member is used.
    QPointer<SalesTargetScreen> self(this);
    std::optional<QString> failure;
    try {
        const OnlineRepository& repository = container_.read(essentialsRepositoryProvider);
        const QJsonObject sent{{QStringLiteral("sales_targets"), body}};
        co_await repository.write(sales_target_endpoints::save(int(user->id)), sent);
    } catch (const std::exception& e) {
        // Just keeps the text: the screen may be gone by now, so the error is stored after the
        // test of `self`.
        failure = exceptionMessage(e);
    }
    if (!self)
        co_return;
    // Reset on success and failure alike, ahead of both outcomes; otherwise the rows would stay
    // read-only and the buttons disabled.
    container_.read(savingSalesTargetProvider).set(false);
    if (failure) {
        container_.read(salesTargetErrorProvider).set(*failure);
        co_return;
    }
    // Names the user the ranges were saved for, who need not be the one chosen by now. The card is
    // reloaded just when they are the same.
    showInfoBar(this, S::of(this).common_success(), S::of(this).salesTarget_success_saveMessage(user->fullName()),
                InfoBarSeverity::success);
    // The card follows the ranges just stored; the rows stay as they were typed.
    if (const std::optional<User> now = selectedUser(); now && now->id == user->id)
        calls_.start(container_.read(salesTargetAchievementProvider(int(user->id))).reload());
}

void SalesTargetScreen::showEvent(QShowEvent* event)
{
    OnlineScreenFrame::showEvent(event);
    // Back on the page, the card shows the sales made meanwhile.
    if (const std::optional<User> user = selectedUser()) {
        // A read already under way will bring current figures, so no second one is started beside
        // it.
        auto& achievement = container_.read(salesTargetAchievementProvider(int(user->id)));
        if (!achievement.state().isLoading())
            calls_.start(achievement.reload());
    }
}
