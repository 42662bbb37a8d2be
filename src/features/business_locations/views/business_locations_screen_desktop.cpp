/*
 * Shows the business locations as a table held whole in memory, behind a permission check. The
 * constructor sets up the columns and queues loadPermissions, which ends on a notice or goes on to
 * loadTable. That asks the server first and falls back to the stored locations when the request
 * fails or takes too long. Adding, editing, deleting and switching a location each await a dialog,
 * and a successful change is followed by refresh, so the rows come from a new read and not from
 * local edits. Tasks are started through calls_, and after a wait they test that the screen still
 * exists before touching it.
 */
#include "features/business_locations/views/business_locations_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/info_bar.h"
#include "core/list_table/local_list_table.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/business_locations/views/business_location_form_screen_desktop.h"
#include "features/business_locations/views/toggle_switch.h"
#include "generated/l10n/s.h"
#include "core/utils/signal_wait.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr char16_t kAddGlyph = 0xe145; // add

QString orEmpty(const std::optional<QString>& v) { return v.value_or(QString()); }

// The texts are taken by value, so they stay in the coroutine's frame for as long as the dialog is
// open.
QCoro::Task<bool> confirmWithDialog(QWidget* place, QString title, QString content, QString confirmLabel)
{
    const S& s = S::of(place);
    co_return co_await showConfirmDialog(place, title, content, confirmLabel, true, s.common_cancel());
}

// Gives true when the form was accepted, which it does itself after a successful save, and false
// for any other way of closing.
QCoro::Task<std::optional<bool>> openFormDialog(QWidget* place, std::optional<BusinessLocation> location,
                                                ProviderContainer* container)
{
    auto* dialog = new BusinessLocationFormScreenDesktop(*container, location, place);
    const DialogRun<BusinessLocationFormScreenDesktop> run = co_await runDialog(dialog);
    co_return run.accepted();
}

// The outcome of one list request, shared with the request itself so that a
// late answer after the time-out lands somewhere harmless.
struct ListFetch {
    NotifierBase done;
    // Records that the request has ended, for a caller that starts waiting after the signal was
    // already sent.
    bool finished = false;
    // Stays without a value when the request fails or has not answered yet. An empty list is a
    // value: the server answered and has no locations.
    std::optional<QList<BusinessLocation>> locations;
};

// Holds its own share of `fetch`, so the result has a place to go even after loadTable stopped
// waiting and dropped its share.
QCoro::Task<void> fetchList(std::shared_ptr<ListFetch> fetch, BusinessLocationRepository* repository)
{
    try {
        const PaginatedResponse<BusinessLocation> page = co_await repository->getBusinessLocations();
        fetch->locations = page.data;
    } catch (const std::exception&) {
        // The stored locations take over; the repository has logged the failure.
    }
    // Set on success and on failure alike, and before the signal, so that a woken waiter finds the
    // final state.
    fetch->finished = true;
    Q_EMIT fetch->done.changed();
}

} // namespace

BusinessLocationsScreenDesktop::BusinessLocationsScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<BusinessLocation>(QStringLiteral("Business Locations"),
                                  {QStringLiteral("business_locations"), QStringLiteral("business_locations_hidden_cols")},
                                  parent),
      container_(container)
{
    ProviderContainer* c = &container_;
    // The dialogs are reached through these two function members, so an opener can put others in
    // their place before loading starts.
    confirm_ = &confirmWithDialog;
    openForm_ = [c](QWidget* place, std::optional<BusinessLocation> location) {
        return openFormDialog(place, std::move(location), c);
    };

    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    setSearchDelay(0);
    setNewSortAscending(true);

    auto text = [](QString key, QString title, double width, std::function<QString(const BusinessLocation&)> value) {
        return listColumn<BusinessLocation>(key, std::move(title), width, std::move(value), key);
    };
    std::vector<ListColumn<BusinessLocation>> columns{
        text(QStringLiteral("name"), QStringLiteral("Name"), 200, [](const BusinessLocation& l) { return orEmpty(l.name); }),
        text(QStringLiteral("location_id"), QStringLiteral("Location ID"), 120,
             [](const BusinessLocation& l) { return orEmpty(l.locationId); }),
        text(QStringLiteral("landmark"), QStringLiteral("Landmark"), 260, [](const BusinessLocation& l) { return orEmpty(l.landmark); }),
        text(QStringLiteral("city"), QStringLiteral("City"), 130, [](const BusinessLocation& l) { return orEmpty(l.city); }),
        text(QStringLiteral("zip_code"), QStringLiteral("Zip Code"), 100, [](const BusinessLocation& l) { return orEmpty(l.zipCode); }),
        text(QStringLiteral("state"), QStringLiteral("State"), 130, [](const BusinessLocation& l) { return orEmpty(l.state); }),
        text(QStringLiteral("country"), QStringLiteral("Country"), 130, [](const BusinessLocation& l) { return orEmpty(l.country); }),
        text(QStringLiteral("active"), QStringLiteral("Active"), 90,
             [this](const BusinessLocation& l) { return l.isActive ? S::of(this).common_yes() : S::of(this).common_no(); }),
    };
    // The switch and the edit and delete buttons stand at the end of each row.
    QPointer<BusinessLocationsScreenDesktop> self(this);
    // Has no text value like the columns above; its widgets are built for each row by the cell
    // function.
    ListColumn<BusinessLocation> actions;
    actions.key = QStringLiteral("action");
    actions.title = QStringLiteral("Action");
    actions.width = 260;
    actions.hideable = false;
    // Captures a guarded pointer instead of `this`, and the handlers below test it before they
    // start a task on the screen.
    actions.cell = [self](const BusinessLocation& location, QWidget* parent) -> QWidget* {
        auto* cell = new QWidget(parent);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* toggle = new ToggleSwitch(cell);
        toggle->setObjectName(QStringLiteral("activeToggle"));
        toggle->setChecked(location.isActive);
        // The handler keeps its own copy of the location, so it acts on the row as it was drawn.
        // With `cell` as context, the connection goes away together with the cell.
        QObject::connect(toggle, &ToggleSwitch::clicked, cell, [self, toggle, location](bool) {
            // The switch follows the list once it is read again, not the click.
            toggle->setChecked(location.isActive);
            if (self)
                self->calls_.start(self->toggleLocationStatus(location));
        });
        row->addWidget(toggle);
        row->addWidget(editDeleteActions(
            [self, location] {
                if (self)
                    self->calls_.start(self->openLocationForm(location));
            },
            [self, location] {
                if (self)
                    self->calls_.start(self->deleteLocation(location));
            },
            cell));
        row->addStretch(1);
        return cell;
    };
    columns.push_back(std::move(actions));
    setColumns(std::move(columns));
    setSort(QStringLiteral("name"), true);
    setOnRowDoubleTap([self](const BusinessLocation& location) {
        if (self)
            self->calls_.start(self->openLocationForm(location));
    });
    // The list is held whole; Refresh and Retry read the server again.
    setPageRequester([this](ListRequest) -> QCoro::Task<void> { co_await refresh(); });

    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(openLocationForm(std::nullopt)); });

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    showPage(Page::LoadingPermissions);
    // Loading starts once the opener had its chance to set the screen up.
    QMetaObject::invokeMethod(this, [this] { calls_.start(loadPermissions()); }, Qt::QueuedConnection);
}

BusinessLocationsScreenDesktop::~BusinessLocationsScreenDesktop() = default;

// Either the role or the permission is enough. Roles ["Cashier"] with permissions
// ["business_settings.access"] gives true; an empty profile gives false.
bool BusinessLocationsScreenDesktop::mayManage(const QJsonObject& profile)
{
    auto contains = [&](const char* key, const QString& wanted) {
        const QJsonValue list = profile.value(QString::fromLatin1(key));
        // A missing key or a plain text in place of a list counts as not containing the entry:
        // "roles": "Admin" does not grant access, "roles": ["Admin"] does. The comparison is
        // case-sensitive.
        if (!list.isArray())
            return false;
        for (const QJsonValue& v : list.toArray())
            if (v.isString() && v.toString() == wanted)
                return true;
        return false;
    };
    return contains("roles", QStringLiteral("Admin")) || contains("permissions", QStringLiteral("business_settings.access"));
}

// The notice label is read just on the two pages that put a text there; on the others the answer
// is empty.
QString BusinessLocationsScreenDesktop::centreText() const
{
    return page_ == Page::PermissionsFailed || page_ == Page::AccessDenied ? noticeLabel()->text() : QString();
}

QString BusinessLocationsScreenDesktop::titleText() const { return S::of(this).businessLocations_manageTitle(); }

void BusinessLocationsScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTitle(QStringLiteral("Business Locations"));
    add_->setText(s.businessLocations_addLocationButton());
    // The notice was written in the earlier language, so it is set again while that page is
    // showing.
    if (page_ == Page::AccessDenied)
        showNotice(s.common_accessDenied());
}

// The one place that changes page_, which centreText, retranslate and refresh depend on. It also
// keeps the title and the add button in step with the page.
void BusinessLocationsScreenDesktop::showPage(Page page, const QString& text)
{
    page_ = page;
    pageText_ = text;
    titleLabel()->setVisible(page != Page::LoadingPermissions);
    add_->setVisible(page == Page::Management);
    switch (page) {
    case Page::LoadingPermissions:
        clearNotice();
        showState(AsyncValue<ListPage<BusinessLocation>>::loading());
        break;
    case Page::PermissionsFailed:
        showNotice(text);
        break;
    case Page::AccessDenied:
        showNotice(S::of(this).common_accessDenied());
        break;
    // Removes the notice and draws no rows; the caller has to run loadTable next to fill the
    // table.
    case Page::Management:
        clearNotice();
        break;
    }
}

QCoro::Task<void> BusinessLocationsScreenDesktop::loadPermissions()
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    // A copy, so the function object being awaited stays alive until it has finished.
    const UserAuthProfileSource source = container_.read(userAuthProfileSourceProvider);
    ProviderContainer* container = &container_;
    QJsonObject profile;
    QString failure;
    try {
        // Without a load function the profile stays empty, mayManage says no and the page becomes
        // AccessDenied.
        if (source.load)
            profile = co_await source.load(*container);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        showPage(Page::PermissionsFailed, S::of(this).error_loading_permissions(failure));
        co_return;
    }
    if (!mayManage(profile)) {
        showPage(Page::AccessDenied);
        co_return;
    }
    // The page is switched first, so the notice is cleared before the table shows its loading
    // state.
    showPage(Page::Management);
    co_await loadTable();
}

QCoro::Task<void> BusinessLocationsScreenDesktop::loadTable()
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    // Marks this load as the newest. If load 1 is still waiting when a refresh starts load 2, load
    // 1 finds 1 != 2 on waking and leaves without overwriting the newer result.
    const quint64 generation = ++generation_;
    table_ = AsyncValue<QList<BusinessLocation>>::loading();
    showTable();

    auto fetch = std::make_shared<ListFetch>();
    calls_.start(fetchList(fetch, &container_.read(businessLocationRepositoryProvider)));
    // A request that ended at once has already sent its signal; waiting for it now would last the
    // whole time-out. Otherwise the wait ends with the signal or after listTimeout_, whichever
    // comes first.
    if (!fetch->finished)
        co_await signal_wait::next(&fetch->done, &NotifierBase::changed, listTimeout_);
    if (!self || generation != generation_)
        co_return;

    AsyncValue<QList<BusinessLocation>> next;
    // Decided by the data, not by how the wait ended: a failure and a time-out both leave no value
    // and lead to the stored locations, while an empty server list is shown as it is.
    if (fetch->locations) {
        next = AsyncValue<QList<BusinessLocation>>::data(*fetch->locations);
    } else {
        logger().warning(QStringLiteral("[BusinessLocationsScreen] The server list is not available; showing the stored locations."));
        try {
            next = AsyncValue<QList<BusinessLocation>>::data(co_await container_.read(businessLocationsProvider).future());
        } catch (const std::exception& e) {
            next = AsyncValue<QList<BusinessLocation>>::error(QString::fromUtf8(e.what()));
        }
        // Checked a second time because reading the stored locations suspended again, and a newer
        // load may have started meanwhile.
        if (!self || generation != generation_)
            co_return;
    }
    table_ = next;
    showTable();
}

// Loading and error are tested first, since value() is meant for a state that holds data. The rows
// are copied into the vector the shell takes.
void BusinessLocationsScreenDesktop::showTable()
{
    if (table_.isLoading())
        showState(AsyncValue<ListPage<BusinessLocation>>::loading());
    else if (table_.hasError())
        showState(AsyncValue<ListPage<BusinessLocation>>::error(table_.error()));
    else
        showAllRows(std::vector<BusinessLocation>(table_.value().cbegin(), table_.value().cend()));
}

QCoro::Task<void> BusinessLocationsScreenDesktop::refresh()
{
    // Drops the cached stored locations, so that a fallback during this load reads them anew. This
    // happens on every page, but the reload is limited to Management.
    container_.invalidate(businessLocationsProvider);
    if (page_ == Page::Management)
        co_await loadTable();
}

void BusinessLocationsScreenDesktop::notify(const QString& title, const QString& text, bool success)
{
    lastNotice_ = title + QStringLiteral(": ") + text;
    showInfoBar(this, title, text, success ? InfoBarSeverity::success : InfoBarSeverity::error);
}

QCoro::Task<void> BusinessLocationsScreenDesktop::openLocationForm(std::optional<BusinessLocation> location)
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    // Noted before `location` is handed to the form, as it selects the success text at the end.
    const bool isNew = !location.has_value();
    const std::optional<bool> saved = co_await openForm_(this, std::move(location));
    // No result and false both mean that nothing was saved, so the list is left as it is.
    if (!self || !saved || !*saved)
        co_return;
    const S& s = S::of(this);
    co_await refresh();
    if (!self)
        co_return;
    notify(s.commonSuccess(), isNew ? s.businessLocations_form_successAdd() : s.businessLocations_form_successEdit(), true);
}

// Takes the location by value, because the row it came from may be rebuilt while the question or
// the request is pending.
QCoro::Task<void> BusinessLocationsScreenDesktop::deleteLocation(BusinessLocation location)
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    const QString name = orEmpty(location.name);
    {
        const S& s = S::of(this);
        const bool confirmed = co_await confirm_(this, s.businessLocations_deleteConfirmTitle(),
                                                 s.businessLocations_deleteConfirmContent(name), s.common_delete());
        // `self` is tested first: the screen may have been destroyed while the question was open,
        // and then nothing more may be done with it.
        if (!self || !confirmed)
            co_return;
    }
    QString failure;
    try {
        co_await container_.read(businessLocationRepositoryProvider).deleteBusinessLocation(location.id);
    } catch (const std::exception& e) {
        // Never empty, thanks to the "Exception: " prefix, so it also serves as the failure flag
        // below.
        failure = failureText(e);
        logger().error(QStringLiteral("[BusinessLocationsScreen] Deleting location %1 failed").arg(location.id), failure);
    }
    if (!self)
        co_return;
    const S& s = S::of(this);
    if (!failure.isEmpty()) {
        notify(s.common_error(), s.businessLocations_deleteError(failure), false);
        co_return;
    }
    // Shown before the reload, so the message does not wait for the server list, which can take up
    // to listTimeout_.
    notify(s.commonSuccess(), s.businessLocations_deletedSuccess(name), true);
    co_await refresh();
}

// The row's state selects just the wording of the question. The call carries the id and no wanted
// state, so the outcome is read from the location that comes back.
QCoro::Task<void> BusinessLocationsScreenDesktop::toggleLocationStatus(BusinessLocation location)
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    const QString name = orEmpty(location.name);
    const QString code = orEmpty(location.locationId);
    {
        const S& s = S::of(this);
        const QString title = location.isActive ? s.businessLocations_deactivateConfirmTitle()
                                                : s.businessLocations_activateConfirmTitle();
        const QString content = location.isActive ? s.businessLocations_deactivateConfirmContent(name, code)
                                                  : s.businessLocations_activateConfirmContent(name, code);
        const QString label = location.isActive ? s.common_deactivate() : s.common_activate();
        const bool confirmed = co_await confirm_(this, title, content, label);
        if (!self || !confirmed)
            co_return;
    }
    std::optional<BusinessLocation> changed;
    QString failure;
    try {
        changed = co_await container_.read(businessLocationRepositoryProvider).activateDeactivateLocation(location.id);
    } catch (const std::exception& e) {
        failure = failureText(e);
        logger().error(QStringLiteral("[BusinessLocationsScreen] Changing the status of location %1 failed").arg(location.id),
                       failure);
    }
    if (!self)
        co_return;
    const S& s = S::of(this);
    // Without a value the call has thrown, and `failure` then holds the reason.
    if (!changed) {
        notify(s.common_error(), s.businessLocations_statusToggleError(failure), false);
        co_return;
    }
    const QString newName = orEmpty(changed->name);
    const QString newCode = orEmpty(changed->locationId);
    // Follows the returned state and names: if the answer says active, the notice reports an
    // activation, whatever the row showed before.
    notify(s.commonSuccess(), changed->isActive ? s.businessLocations_activatedSuccess(newName, newCode)
                                                : s.businessLocations_deactivatedSuccess(newName, newCode),
           true);
    // The switch was set back on the click, so it shows the new state once this reload has rebuilt
    // the rows.
    co_await refresh();
}

#include "moc_business_locations_screen_desktop.cpp"
