/*
 * Shows the discount rules in a table with location and status filters, and lets the user add,
 * edit, switch on or off and delete them. Changes of filter, profile or connection lead to
 * render(), which checks the profile, then has watchList() subscribe to the rules for the current
 * filter and showList() display them. User actions run as coroutines started on calls_. After a
 * success they do not edit rows themselves: they invalidate the cached lists, and the subscription
 * brings the new state to showList().
 */
#include "features/discount_rules/views/discount_list_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/logging/logger.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/discount_rules/views/discount_form_screen_desktop.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"
#include "core/utils/signal_wait.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {
constexpr char16_t kAddGlyph = 0xe145;
// Finishes at once. The page requester has to return a task, yet the rows reach the table by way
// of showList().
QCoro::Task<void> nothingMore() { co_return; }
} // namespace

namespace discount_text {

// The caller builds inactiveName beforehand for active rules too, which keeps this function free
// of any translation lookup.
QString name(const DiscountProducts& d, const QString& inactiveName) { return d.isActive ? d.name : inactiveName; }

// Text that came with the rule wins, even when it is empty. Otherwise the time is converted to the
// local zone: 22:30 UTC on 1 March 2024 reads "02/03/2024 00:30" at UTC+2. A missing or invalid
// time gives an empty cell.
QString when(const std::optional<QString>& formatted, const std::optional<QDateTime>& at)
{
    if (formatted)
        return *formatted;
    if (at && at->isValid())
        return at->toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    return {};
}

// The ready-made display text wins. Without it the number gets two decimals, and a percentage its
// sign: 12.5 becomes "12.50 %" for a percentage and "12.50" for any other type.
QString amount(const DiscountProducts& d)
{
    if (d.discountDisplay)
        return *d.discountDisplay;
    const QString number = QString::number(d.discountAmount, 'f', 2);
    return d.discountType == DiscountType::percentage ? number + QStringLiteral(" %") : number;
}

QString products(const DiscountProducts& d)
{
    QStringList names;
    // A variation goes by its display name, or by its SKU if it has none: "Red mug" and an unnamed
    // one with SKU "MUG-2" give "Red mug, MUG-2". A rule without a variation list runs the loop
    // zero times and gives an empty string.
    for (const SimpleProductVariation& v : d.appliesToVariations.value_or(QList<SimpleProductVariation>()))
        names << v.displayName.value_or(v.sku.value_or(QString()));
    return names.join(QStringLiteral(", "));
}

} // namespace discount_text

LoadingDialog::LoadingDialog(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoadingDialog"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(28, 24, 28, 24);
    auto* ring = new ProgressRing(this, 32);
    v->addWidget(ring, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("loadingText"));
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
}

// QDialog's own handler turns Escape into a reject, so that key must not reach it. Other keys keep
// their usual handling.
void LoadingDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close it either: it goes once the data is there.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The order matters: retranslate() writes into the filter boxes and buttons and also renders, so
// the widgets, the columns and online_ have to be set before it runs. start() comes last, once the
// page requester and the listeners are in place.
DiscountListScreenDesktop::DiscountListScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<DiscountProducts>(QStringLiteral("Discounts"),
                                  {QStringLiteral("discounts"), QStringLiteral("discounts_hidden_cols")}, parent),
      container_(container)
{
    setObjectName(QStringLiteral("DiscountListScreenDesktop"));
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    add_->setObjectName(QStringLiteral("addDiscount"));
    addHeaderWidget(add_);
    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(openForm(std::nullopt)); });
    setSearchPlaceholder(QStringLiteral("Search ..."), 260);
    setSearchDelay(0);
    setNewSortAscending(true);

    locationBox_ = new QComboBox(this);
    locationBox_->setMinimumWidth(200);
    // Row 0 carries no data, so currentData() is invalid for it and the handler below reads that
    // as "no filter". Its text is set in retranslate().
    locationBox_->addItem(QString());
    statusBox_ = new QComboBox(this);
    statusBox_->setMinimumWidth(200);
    statusBox_->addItem(QString());
    // Row 1 holds true and row 2 holds false. setStatusFilter() and retranslate() address these
    // rows by number, so the order has to stay the same in all three places.
    statusBox_->addItem(QString(), true);
    statusBox_->addItem(QString(), false);
    addFilter(QStringLiteral("Business Location"), locationBox_);
    addFilter(QStringLiteral("Status"), statusBox_);
    // activated fires when the user picks a row, not on setCurrentIndex(). The setters can
    // therefore move the box without calling themselves again.
    connect(locationBox_, &QComboBox::activated, this, [this](int) {
        const QVariant v = locationBox_->currentData();
        setLocationFilter(v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
    });
    connect(statusBox_, &QComboBox::activated, this, [this](int) {
        // Validity is tested before the value, because false is a real choice here (inactive
        // rules) and must not be taken for "All".
        const QVariant v = statusBox_->currentData();
        setStatusFilter(v.isValid() ? std::optional<bool>(v.toBool()) : std::nullopt);
    });
    auto* clear = new QWidget(this);
    auto* clearRow = new QHBoxLayout(clear);
    clearRow->setContentsMargins(0, 0, 0, 0);
    clearFilters_ = new QPushButton(clear);
    clearFilters_->setObjectName(QStringLiteral("clearFilters"));
    filterCount_ = new QLabel(clear);
    filterCount_->setObjectName(QStringLiteral("filterCount"));
    filterCount_->setProperty("role", "badge");
    clearRow->addWidget(clearFilters_);
    clearRow->addWidget(filterCount_);
    addFilterWidget(clear);
    connect(clearFilters_, &QPushButton::clicked, this, [this] { clearFilters(); });

    using Row = DiscountProducts;
    ListColumn<Row> actions;
    actions.key = QStringLiteral("action");
    actions.title = QStringLiteral("Action");
    actions.width = 300;
    actions.hideable = false;
    actions.cell = [this](const Row& d, QWidget* parent) { return actionsCell(d, parent); };
    const QString sortName = QStringLiteral("name");
    // The name column captures this because the name of an inactive rule is a translated phrase;
    // the other text columns work from the row alone.
    setColumns({
        actions,
        listColumn<Row>(QStringLiteral("name"), QStringLiteral("Name"), 200,
                        [this](const Row& d) { return discount_text::name(d, S::of(this).discounts_inactiveName(d.name)); },
                        sortName),
        listColumn<Row>(QStringLiteral("starts_at"), QStringLiteral("Starts At"), 140,
                        [](const Row& d) { return discount_text::when(d.startsAtFormatted, d.startsAt); }),
        listColumn<Row>(QStringLiteral("ends_at"), QStringLiteral("Ends At"), 140,
                        [](const Row& d) { return discount_text::when(d.endsAtFormatted, d.endsAt); }),
        listColumn<Row>(QStringLiteral("discount_amount"), QStringLiteral("Discount Amount"), 140,
                        [](const Row& d) { return discount_text::amount(d); }, QStringLiteral("discount_amount"), true),
        listColumn<Row>(QStringLiteral("priority"), QStringLiteral("Priority"), 90,
                        [](const Row& d) { return d.priority ? QString::number(*d.priority) : QString(); },
                        QStringLiteral("priority"), true),
        listColumn<Row>(QStringLiteral("brand"), QStringLiteral("Brand"), 130,
                        [](const Row& d) { return d.brand ? d.brand->name : QString(); }, QStringLiteral("brand")),
        listColumn<Row>(QStringLiteral("category"), QStringLiteral("Category"), 130,
                        [](const Row& d) { return d.category ? d.category->name.value_or(QString()) : QString(); },
                        QStringLiteral("category")),
        listColumn<Row>(QStringLiteral("products"), QStringLiteral("Products"), 220,
                        [](const Row& d) { return discount_text::products(d); }),
        listColumn<Row>(QStringLiteral("location"), QStringLiteral("Location"), 140,
                        [](const Row& d) { return d.location ? d.location->name.value_or(QString()) : QString(); },
                        QStringLiteral("location")),
    });
    // Uses the same test as the row buttons, so a double click offline or on a rule without an id
    // does nothing.
    setOnRowDoubleTap([this](const Row& d) {
        if (offersActions(d))
            calls_.start(openForm(d));
    });
    // The rules come whole from the list provider; Refresh asks the server again.
    setPageRequester([this](ListRequest request) {
        if (request.fresh)
            invalidateDiscountLists(container_);
        return nothingMore();
    });

    // Read once before listening, since the first render below already depends on it.
    online_ = container_.read(isConnectedProvider).value();
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier& n) {
        // A notification that leaves the value as it was is dropped here, which spares rebuilding
        // the columns. On a real change they must be rebuilt, because the action buttons depend on
        // online_.
        if (online_ == n.value())
            return;
        online_ = n.value();
        rebuildColumns();
        render();
    });
    // The profile may arrive after the screen is built; this render then moves it on from the
    // loading state.
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { render(); });
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this,
                                                 [this](BusinessLocationsNotifier&) { fillLocations(); });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fillLocations();
    start();
}

QString DiscountListScreenDesktop::titleText() const { return S::of(this).home_pane_discounts(); }

void DiscountListScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTitle(QStringLiteral("Discounts")); // shown as titleText() gives it
    add_->setText(s.common_add());
    locationBox_->setItemText(0, l10n::tr(this, QStringLiteral("All")));
    statusBox_->setItemText(0, l10n::tr(this, QStringLiteral("All")));
    statusBox_->setItemText(1, l10n::tr(this, QStringLiteral("Active")));
    statusBox_->setItemText(2, l10n::tr(this, QStringLiteral("Inactive")));
    clearFilters_->setText(l10n::tr(this, QStringLiteral("Clear")));
    // The location names are filled in again because fillLocations() also restores the selected
    // row. The columns are rebuilt because the action buttons and inactive names contain
    // translated text.
    fillLocations();
    rebuildColumns();
    render();
}

void DiscountListScreenDesktop::fillLocations()
{
    const AsyncValue<QList<BusinessLocation>>& state = container_.read(businessLocationsProvider).state();
    // While the locations are loading or failed without a value, the list is empty and "All" is
    // the one row left.
    const QList<BusinessLocation> locations = state.valueOrNull() ? *state.valueOrNull() : QList<BusinessLocation>();
    // Removing at index 1 until one row remains keeps row 0, with its translated text, in place.
    while (locationBox_->count() > 1)
        locationBox_->removeItem(1);
    // A location without a name is shown by its id, so id 7 reads "7". The id is also the row's
    // data, which the filter compares.
    for (const BusinessLocation& l : locations)
        locationBox_->addItem(l.name.value_or(QString::number(l.id)), l.id);
    // Emptying the box lost the selection, so it is restored from locationId_. This also selects a
    // location that was set as the filter before the list of locations had arrived.
    locationBox_->setCurrentIndex(locationId_ ? qMax(0, locationBox_->findData(*locationId_)) : 0);
}

// Either the Admin role or the discount.access permission is enough. Without a loaded profile the
// answer is no; render() handles that case earlier, as loading or as an error.
bool DiscountListScreenDesktop::allowed() const
{
    const UserAuthProfile* profile = container_.read(userAuthProfileProvider).state().valueOrNull();
    if (!profile)
        return false;
    return user_auth_profile::texts(*profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(*profile, user_auth_profile::kPermissions).contains(QStringLiteral("discount.access"));
}

bool DiscountListScreenDesktop::offersActions(const DiscountProducts& d) const { return online_ && d.id.has_value(); }

// The shell has one "notice" state for both a refused user and a failed profile; denied_, set in
// render(), tells them apart. Any state other than notice, loading or error is reported as
// "table".
QString DiscountListScreenDesktop::screenState() const
{
    const QString state = ListShell<DiscountProducts>::stateName();
    if (state == QLatin1String("notice"))
        return denied_ ? QStringLiteral("denied") : QStringLiteral("error");
    if (state == QLatin1String("loading") || state == QLatin1String("error"))
        return state;
    return QStringLiteral("table");
}

void DiscountListScreenDesktop::setLocationFilter(std::optional<int> locationId)
{
    locationId_ = locationId;
    // findData() gives -1 for an id the box does not hold, and qMax() turns that into row 0. The
    // id stays in locationId_, so fillLocations() can select it later.
    locationBox_->setCurrentIndex(locationId ? qMax(0, locationBox_->findData(*locationId)) : 0);
    render();
}

void DiscountListScreenDesktop::setStatusFilter(std::optional<bool> status)
{
    status_ = status;
    statusBox_->setCurrentIndex(status ? (*status ? 1 : 2) : 0);
    render();
}

// Resets both fields before a single render(). Going through the two setters would render twice,
// the first time with one filter still set.
void DiscountListScreenDesktop::clearFilters()
{
    locationId_.reset();
    status_.reset();
    locationBox_->setCurrentIndex(0);
    statusBox_->setCurrentIndex(0);
    render();
}

// Starts from "not denied, no add button" on each call, so every early return leaves the button
// hidden. The checks run in order: profile failed, profile still loading, access refused, and then
// the list.
void DiscountListScreenDesktop::render()
{
    const int count = activeFilterCount();
    filterCount_->setText(QString::number(count));
    filterCount_->setVisible(count > 0);
    clearFilters_->setEnabled(count > 0);

    const auto& profile = container_.read(userAuthProfileProvider).state();
    denied_ = false;
    add_->setVisible(false);
    // An error counts here only if no profile is held. A failed reload that still has the earlier
    // profile goes on to the access check with that one.
    if (profile.hasError() && !profile.hasValue()) {
        // Ends the subscription, so that a later change of the rules cannot call showList() and
        // draw over the notice. Clearing watched_ as well makes the next allowed render subscribe
        // afresh.
        list_.reset();
        watched_.reset();
        showNotice(profile.error());
        return;
    }
    if (!profile.hasValue()) {
        clearNotice();
        showState(AsyncValue<ListPage<DiscountProducts>>::loading());
        return;
    }
    if (!allowed()) {
        list_.reset();
        watched_.reset();
        denied_ = true;
        showNotice(S::of(this).discounts_noAccess());
        return;
    }
    clearNotice();
    add_->setVisible(online_);
    watchList();
    showList();
}

void DiscountListScreenDesktop::watchList()
{
    // One watched entry: the rules of the filter on show.
    const DiscountFilter wanted = filter();
    // render() runs often, for instance on a language change. If the filter is still the watched
    // one, the subscription stays and no new one is made.
    if (list_.active() && watched_ == wanted)
        return;
    watched_ = wanted;
    // Assigning to list_ replaces the subscription to the previous filter's rules, so its changes
    // no longer reach this screen.
    list_ = container_.listen<DiscountListNotifier>(discountListProvider(wanted), [this](DiscountListNotifier&) { showList(); });
}

void DiscountListScreenDesktop::showList()
{
    const AsyncValue<QList<DiscountProducts>>& rules = container_.read(discountListProvider(filter())).state();
    // An error wins over rules held from before: after a failed refresh the error is shown, not
    // the old rows.
    if (const QList<DiscountProducts>* list = rules.valueOrNull(); list && !rules.hasError())
        showAllRows(std::vector<DiscountProducts>(list->cbegin(), list->cend()), !online_);
    else if (rules.hasError())
        showState(AsyncValue<ListPage<DiscountProducts>>::error(rules.error()));
    else
        showState(AsyncValue<ListPage<DiscountProducts>>::loading());
}

QWidget* DiscountListScreenDesktop::actionsCell(const DiscountProducts& d, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    // Offline, or a rule without an id: nothing to address, so nothing offered.
    if (!offersActions(d))
        return cell;
    const S& s = S::of(this);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(6);
    // The label names what a click will do, not the current state: an active rule offers
    // "deactivate".
    auto* toggle = new QPushButton(d.isActive ? s.common_deactivate() : s.common_activate(), cell);
    toggle->setObjectName(QStringLiteral("toggleAction"));
    auto* edit = new QPushButton(WidgetIcons::glyph(glyphs::kEdit), s.common_edit(), cell);
    edit->setObjectName(QStringLiteral("editAction"));
    auto* remove = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, QColor(0xDD, 0x4B, 0x39)), s.common_delete(), cell);
    remove->setObjectName(QStringLiteral("deleteAction"));
    row->addWidget(toggle);
    row->addWidget(edit);
    row->addWidget(remove);
    row->addStretch(1);
    // The lambdas copy the rule, because the row reference is not theirs to keep until a click
    // comes.
    connect(toggle, &QPushButton::clicked, this, [this, d] { calls_.start(toggleActive(d)); });
    connect(edit, &QPushButton::clicked, this, [this, d] { calls_.start(openForm(d)); });
    connect(remove, &QPushButton::clicked, this, [this, d] { calls_.start(deleteDiscount(d)); });
    return cell;
}

// Takes the rule by value, so the coroutine owns its copy across the wait. The wanted state is
// worked out before the request from that copy: an active rule is sent with activate = false.
QCoro::Task<void> DiscountListScreenDesktop::toggleActive(DiscountProducts discount)
{
    if (!discount.id)
        co_return;
    const int id = *discount.id;
    const bool activate = !discount.isActive;
    QPointer<DiscountListScreenDesktop> self(this);
    DiscountRepository& repository = container_.read(discountRepositoryProvider);
    QString failure;
    // A flag of its own marks success, because an exception's text can be empty and failure alone
    // would not tell the two outcomes apart.
    bool done = false;
    try {
        co_await repository.activateDiscount(id, activate);
        done = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The screen may have been destroyed during the wait. Everything below uses this, so the check
    // has to come first.
    if (!self)
        co_return;
    const S& s = S::of(this);
    if (!done) {
        AppUtils::showInfoBar(this, s.common_error_generic(failure), InfoBarSeverity::error);
        co_return;
    }
    // Both caches hold the changed rule: the filtered lists and the details under its id. Dropping
    // one alone would leave the old state showing in the other.
    invalidateDiscountLists(container_);
    container_.invalidate(discountDetailsProvider(id));
    AppUtils::showInfoBar(this, activate ? s.discounts_activatedSuccess() : s.discounts_deactivatedSuccess(),
                          InfoBarSeverity::success);
}

QCoro::Task<void> DiscountListScreenDesktop::deleteDiscount(DiscountProducts discount)
{
    if (!discount.id)
        co_return;
    const int id = *discount.id;
    QPointer<DiscountListScreenDesktop> self(this);
    const S& s = S::of(this);
    // The name is embedded for text direction, so that a right-to-left name does not disturb the
    // sentence around it, or the reverse. Nothing is sent to the server until the user confirms.
    const bool confirmed = co_await showConfirmDialog(this, s.discounts_deleteConfirmTitle(),
                                                      s.discounts_deleteConfirmContent(bidi::embed(discount.name, this)),
                                                      s.common_delete(), true, s.common_cancel());
    if (!self || !confirmed)
        co_return;
    DiscountRepository& repository = container_.read(discountRepositoryProvider);
    QString failure;
    bool done = false;
    try {
        co_await repository.deleteDiscount(id);
        done = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // The texts are fetched again, as the language may have changed while the question or the
    // request was open.
    const S& now = S::of(this);
    if (!done) {
        AppUtils::showInfoBar(this, now.discounts_deleteErrorContent(failure), InfoBarSeverity::error);
        co_return;
    }
    invalidateDiscountLists(container_);
    container_.invalidate(discountDetailsProvider(id));
    // The name comes from the coroutine's own copy, so it is still there after the rule has gone
    // from the list.
    AppUtils::showInfoBar(this, now.discounts_deleteSuccessContent(bidi::embed(discount.name, this)),
                          InfoBarSeverity::success);
}

QCoro::Task<void> DiscountListScreenDesktop::openForm(std::optional<DiscountProducts> discount)
{
    // The form needs the server, so nothing opens offline. A new rule has no id and passes; an
    // existing one without an id cannot be addressed and is refused.
    if (!online_ || (discount && !discount->id))
        co_return;
    QPointer<DiscountListScreenDesktop> self(this);
    // WA_DeleteOnClose destroys the dialog when it closes, so the pointer is guarded and tested
    // again before close().
    QPointer<LoadingDialog> loading = new LoadingDialog(S::of(this).discounts_loadingFormData(), this);
    loading->setAttribute(Qt::WA_DeleteOnClose);
    container_.keepAlive(discountFormDataProvider, loading);
    // open() returns at once instead of running an event loop of its own, so the coroutine goes on
    // to wait for the data.
    loading->open();
    QPointer<DiscountFormDataNotifier> data = &container_.read(discountFormDataProvider);
    // A change signal need not mean that loading is over, so the state is tested again after each
    // one. The loop also ends if the notifier itself is destroyed.
    while (data && data->state().isLoading())
        co_await signal_wait::next(data.data(), &NotifierBase::changed);
    std::optional<DiscountFormData> formData;
    QString failure = S::of(this).discounts_formDataDiscarded();
    if (data && data->state().hasError())
        failure = data->state().error();
    else if (data && data->state().valueOrNull())
        formData = *data->state().valueOrNull();
    if (loading)
        loading->close();
    if (!self)
        co_return;
    // One test covers all the ways to get nothing: a reported error, a notifier that is gone, or a
    // state without a value. The failure text already says which message applies.
    if (!formData) {
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error);
        co_return;
    }
    auto* form = new DiscountFormScreenDesktop(container_, discount, *formData, this);
    const DialogRun<DiscountFormScreenDesktop> run = co_await runDialog(form);
    // A cancelled form changed nothing on the server, so the cached lists stay as they are.
    if (!self || !run.accepted())
        co_return;
    // The form has said so itself ("Discount added successfully."); the list follows.
    invalidateDiscountLists(container_);
    // An edited rule may have cached details that are now out of date. A newly added one was
    // opened without an id, so there is no entry to drop.
    if (discount && discount->id)
        container_.invalidate(discountDetailsProvider(*discount->id));
}

#include "moc_discount_list_screen_desktop.cpp"
