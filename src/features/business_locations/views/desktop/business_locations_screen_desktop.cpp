/*
 * Takes a page from a permission check to a table of locations, with commands that run as
 * coroutines and end in a new read of the list. The constructor builds the widgets and queues
 * loadPermissions, which opens the management page and calls loadTable if the profile qualifies.
 * loadTable asks the repository first and turns to businessLocationsProvider when no list arrives
 * in time; showTable then draws what table_ holds. The form, delete and status commands wait for a
 * dialog or the server, report the outcome and go through refresh. The widget may be destroyed
 * during such a wait, so the coroutines test a QPointer before they touch members again.
 */
#include "features/business_locations/views/desktop/business_locations_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/info_bar.h"
#include "core/list_table/local_list_table.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/business_locations/views/desktop/business_location_form_screen_desktop.h"
#include "features/business_locations/views/desktop/toggle_switch.h"
#include "generated/l10n/s.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr char16_t kAddGlyph = 0xe145; // add

QString orEmpty(const std::optional<QString>& v) { return v.value_or(QString()); }

// Equal stretches above and below take up the spare height, so the child keeps its own size in the
// middle. The layout moves the child into the returned box, whatever parent it was created with;
// it is the box that goes into a stack.
QWidget* centred(QWidget* child, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return box;
}

QCoro::Task<bool> confirmWithDialog(QWidget* place, QString title, QString content, QString confirmLabel)
{
    const S& s = S::of(place);
    co_return co_await showConfirmDialog(place, title, content, confirmLabel, true, s.common_cancel());
}

// The container comes as a pointer that the coroutine frame copies, so it has to outlive the open
// dialog.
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
    // Set before the signal goes out. loadTable reads it to learn whether the answer came before
    // it began to wait.
    bool finished = false;
    // Empty until an answer arrives and after a failure, so loadTable treats a time-out and an
    // error alike. An empty list from the server is still a value and shows as a table without
    // rows.
    std::optional<QList<BusinessLocation>> locations;
};

// loadTable starts this without awaiting it. A QCoro task runs at once up to its first suspension
// and carries on after its Task object is dropped, so the frame keeps its own share of the result.
// The exception is caught here because the flag and the signal below must be reached after a
// failure too; otherwise the waiting side would sit out the whole time-out.
QCoro::Task<void> fetchList(std::shared_ptr<ListFetch> fetch, BusinessLocationRepository* repository)
{
    try {
        const PaginatedResponse<BusinessLocation> page = co_await repository->getBusinessLocations();
        fetch->locations = page.data;
    } catch (const std::exception&) {
        // The stored locations take over; the repository has logged the failure.
    }
    fetch->finished = true;
    Q_EMIT fetch->done.changed();
}

} // namespace

BusinessLocationsScreenDesktop::BusinessLocationsScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setProperty("page", true);
    ProviderContainer* c = &container_;
    confirm_ = &confirmWithDialog;
    // This lambda is no coroutine itself: it passes c on as an argument, so the running task does
    // not depend on the lambda's captures if setOpenForm replaces it meanwhile.
    openForm_ = [c](QWidget* place, std::optional<BusinessLocation> location) {
        return openFormDialog(place, std::move(location), c);
    };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(16);

    auto* header = new QHBoxLayout();
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    header->addWidget(title_);
    header->addStretch(1);
    add_ = new QPushButton(this);
    add_->setIcon(WidgetIcons::glyph(kAddGlyph));
    add_->setProperty("accent", true);
    refresh_ = new QPushButton(this);
    refresh_->setIcon(WidgetIcons::glyph(glyphs::kRefresh));
    header->addWidget(add_);
    header->addWidget(refresh_);
    outer->addLayout(header);

    stack_ = new QStackedWidget(this);
    loading_ = centred(new ProgressRing(this, 32), stack_);
    centre_ = new QLabel(stack_);
    centre_->setAlignment(Qt::AlignCenter);
    centre_->setWordWrap(true);
    tableArea_ = new QWidget(stack_);
    auto* tableLayout = new QVBoxLayout(tableArea_);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableStack_ = new QStackedWidget(tableArea_);
    tableLoading_ = centred(new ProgressRing(this, 32), tableStack_);
    tableError_ = new QWidget(tableStack_);
    new QVBoxLayout(tableError_);

    std::vector<LocalColumn<BusinessLocation>> columns{
        {QStringLiteral("Name"), 200, [](const BusinessLocation& l) { return orEmpty(l.name); }},
        {QStringLiteral("Location ID"), 120, [](const BusinessLocation& l) { return orEmpty(l.locationId); }},
        {QStringLiteral("Landmark"), 260, [](const BusinessLocation& l) { return orEmpty(l.landmark); }},
        {QStringLiteral("City"), 130, [](const BusinessLocation& l) { return orEmpty(l.city); }},
        {QStringLiteral("Zip Code"), 100, [](const BusinessLocation& l) { return orEmpty(l.zipCode); }},
        {QStringLiteral("State"), 130, [](const BusinessLocation& l) { return orEmpty(l.state); }},
        {QStringLiteral("Country"), 130, [](const BusinessLocation& l) { return orEmpty(l.country); }},
        {QStringLiteral("Active"), 90,
         [](const BusinessLocation& l) { return l.isActive ? QStringLiteral("Yes") : QStringLiteral("No"); }},
    };
    // Guards the callbacks given to the table: it turns null once the screen is destroyed, and
    // they then do nothing.
    QPointer<BusinessLocationsScreenDesktop> self(this);
    // Builds the command cell of one row. Its handlers hold a copy of the location, so a command
    // works with the values the row was drawn with, even if setRows has replaced the rows since.
    auto actions = [self](const BusinessLocation& location, QWidget* parent) -> QWidget* {
        auto* cell = new QWidget(parent);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* toggle = new ToggleSwitch(cell);
        toggle->setObjectName(QStringLiteral("activeToggle"));
        toggle->setChecked(location.isActive);
        // Qt flips a checkable button before it emits clicked: for an active location the switch
        // is already off here and has to be turned on again. setChecked does not emit clicked, so
        // the handler is not entered a second time.
        QObject::connect(toggle, &ToggleSwitch::clicked, cell, [self, toggle, location](bool) {
            // The switch follows the list once it is read again, not the click.
            toggle->setChecked(location.isActive);
            if (self)
                self->toggleLocationStatus(location);
        });
        row->addWidget(toggle);
        row->addWidget(editDeleteActions(
            [self, location] {
                if (self)
                    self->openLocationForm(location);
            },
            [self, location] {
                if (self)
                    self->deleteLocation(location);
            },
            cell));
        row->addStretch(1);
        return cell;
    };
    list_ = new LocalListTable<BusinessLocation>(QStringLiteral("Business Locations"), std::move(columns), tableStack_,
                                                 actions, 260);
    list_->setOnRowDoubleTap([self](const BusinessLocation& location) {
        if (self)
            self->openLocationForm(location);
    });
    tableStack_->addWidget(tableLoading_);
    tableStack_->addWidget(tableError_);
    tableStack_->addWidget(list_);
    tableLayout->addWidget(tableStack_);

    // showPage selects these by index: 0 is the progress ring, 1 the centred text, 2 the table
    // area. A change of order here needs the same change there. The inner tableStack_ is switched
    // by widget pointer and does not depend on its order.
    stack_->addWidget(loading_);
    stack_->addWidget(centred(centre_, stack_));
    stack_->addWidget(tableArea_);
    outer->addWidget(stack_, 1);

    connect(add_, &QPushButton::clicked, this, [this] { openLocationForm(std::nullopt); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refresh(); });

    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    showPage(Page::LoadingPermissions);
    // Loading starts once the opener had its chance to set the screen up.
    QMetaObject::invokeMethod(this, [this] { loadPermissions(); }, Qt::QueuedConnection);
}

BusinessLocationsScreenDesktop::~BusinessLocationsScreenDesktop() = default;

// Either the role or the permission is enough, and the comparison is exact, including case. A
// profile with roles ["Cashier"] and permissions ["business_settings.access"] passes; one with
// roles ["admin"] and no permissions does not.
bool BusinessLocationsScreenDesktop::mayManage(const QJsonObject& profile)
{
    auto contains = [&](const char* key, const QString& wanted) {
        // A missing key yields an undefined value, which is no array, so it counts as not
        // containing the entry. The same holds for a plain string: "roles": "Admin" does not
        // match, ["Admin"] does.
        const QJsonValue list = profile.value(QString::fromLatin1(key));
        if (!list.isArray())
            return false;
        for (const QJsonValue& v : list.toArray())
            if (v.isString() && v.toString() == wanted)
                return true;
        return false;
    };
    return contains("roles", QStringLiteral("Admin")) || contains("permissions", QStringLiteral("business_settings.access"));
}

QString BusinessLocationsScreenDesktop::centreText() const { return page_ == Page::Management ? QString() : centre_->text(); }

// Runs once from the constructor and again on each language change. The access-denied text is set
// here as well because showPage is not called again when the language changes; the text of a
// failed permission load stays as it was first shown.
void BusinessLocationsScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.businessLocations_manageTitle());
    add_->setText(s.businessLocations_addLocationButton());
    refresh_->setText(s.common_refresh());
    if (page_ == Page::AccessDenied)
        centre_->setText(s.common_accessDenied());
}

// Switches the outer stack and the header together. The add and refresh buttons are visible only
// on the management page, so they cannot be clicked before the permission check has passed.
void BusinessLocationsScreenDesktop::showPage(Page page, const QString& text)
{
    page_ = page;
    pageText_ = text;
    const bool management = page == Page::Management;
    title_->setVisible(page != Page::LoadingPermissions);
    add_->setVisible(management);
    refresh_->setVisible(management);
    switch (page) {
    case Page::LoadingPermissions:
        stack_->setCurrentIndex(0);
        break;
    case Page::PermissionsFailed:
        centre_->setText(text);
        stack_->setCurrentIndex(1);
        break;
    case Page::AccessDenied:
        centre_->setText(S::of(this).common_accessDenied());
        stack_->setCurrentIndex(1);
        break;
    case Page::Management:
        stack_->setCurrentIndex(2);
        break;
    }
}

QCoro::Task<void> BusinessLocationsScreenDesktop::loadPermissions()
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    const UserAuthProfileSource source = container_.read(userAuthProfileSourceProvider);
    ProviderContainer* container = &container_;
    QJsonObject profile;
    QString failure;
    try {
        // Without a load function the profile stays empty. It then holds neither the role nor the
        // permission, and the page ends at AccessDenied.
        if (source.load)
            profile = co_await source.load(*container);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Comes before the failure is looked at, since the load may fail as well as succeed after the
    // widget is gone, and showPage touches its members.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        showPage(Page::PermissionsFailed, QStringLiteral("Error loading permissions: ") + failure);
        co_return;
    }
    if (!mayManage(profile)) {
        showPage(Page::AccessDenied);
        co_return;
    }
    showPage(Page::Management);
    co_await loadTable();
}

QCoro::Task<void> BusinessLocationsScreenDesktop::loadTable()
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    // Numbers this run so that only the latest one may write table_. If a second refresh starts
    // while run 1 waits, generation_ becomes 2; run 1 wakes, finds 1 != 2 and leaves without
    // showing its older answer.
    const quint64 generation = ++generation_;
    table_ = AsyncValue<QList<BusinessLocation>>::loading();
    showTable();

    auto fetch = std::make_shared<ListFetch>();
    fetchList(fetch, &container_.read(businessLocationRepositoryProvider));
    // If the repository answered without suspending, changed has already been emitted and would
    // not come again, so waiting for it would last the full listTimeout_. The wait ends at the
    // signal or at the time-out, whichever is first.
    if (!fetch->finished)
        co_await qCoro(&fetch->done, &NotifierBase::changed, listTimeout_);
    // self has to be tested first: generation_ is a member and may not be read once the widget is
    // gone.
    if (!self || generation != generation_)
        co_return;

    AsyncValue<QList<BusinessLocation>> next;
    if (fetch->locations) {
        next = AsyncValue<QList<BusinessLocation>>::data(*fetch->locations);
    } else {
        // Reached after a failed request and after a time-out. A server answer that arrives from
        // here on fills fetch, but this run does not look at it again.
        logger().warning(QStringLiteral("[BusinessLocationsScreen] The server list is not available; showing the stored locations."));
        try {
            next = AsyncValue<QList<BusinessLocation>>::data(co_await container_.read(businessLocationsProvider).future());
        } catch (const std::exception& e) {
            next = AsyncValue<QList<BusinessLocation>>::error(QString::fromUtf8(e.what()));
        }
        // The fallback may have suspended too, so the widget and the run number are checked a
        // second time before table_ is written.
        if (!self || generation != generation_)
            co_return;
    }
    table_ = next;
    showTable();
}

// Draws the current table_ and changes no state of its own, so it has to be called after each
// assignment to table_.
void BusinessLocationsScreenDesktop::showTable()
{
    if (table_.isLoading()) {
        tableStack_->setCurrentWidget(tableLoading_);
        return;
    }
    if (table_.hasError()) {
        QLayout* layout = tableError_->layout();
        // takeAt only removes the item from the layout; the item and its widget must both be
        // deleted here, or old error widgets would pile up under the new one.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout->addWidget(new ErrorDisplayWidget(table_.error(), [this] { refresh(); }, std::nullopt, tableError_));
        tableStack_->setCurrentWidget(tableError_);
        return;
    }
    const QList<BusinessLocation>& rows = table_.value();
    list_->setRows(std::vector<BusinessLocation>(rows.begin(), rows.end()));
    tableStack_->setCurrentWidget(list_);
}

// The stored list is invalidated first, so that a fallback inside loadTable computes it anew
// instead of reusing the earlier result. On the other pages nothing is loaded, as no table is
// visible there.
QCoro::Task<void> BusinessLocationsScreenDesktop::refresh()
{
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
    // Noted before location is moved into the form; it selects the success text at the end.
    const bool isNew = !location.has_value();
    const std::optional<bool> saved = co_await openForm_(this, std::move(location));
    // No value and false both mean that nothing was saved, so the list is not read again and no
    // notice appears.
    if (!self || !saved || !*saved)
        co_return;
    const S& s = S::of(this);
    // The list is read before the notice, so the message normally appears over the updated rows.
    // With a slow server it can be late by listTimeout_, 15 seconds by default.
    co_await refresh();
    if (!self)
        co_return;
    notify(s.commonSuccess(), isNew ? s.businessLocations_form_successAdd() : s.businessLocations_form_successEdit(), true);
}

// Confirms, deletes, reports and reads the list again, in that order. The success notice does not
// wait for the new list, unlike in openLocationForm. A failed deletion is logged and reported, and
// the list is left as it is.
QCoro::Task<void> BusinessLocationsScreenDesktop::deleteLocation(BusinessLocation location)
{
    QPointer<BusinessLocationsScreenDesktop> self(this);
    const QString name = orEmpty(location.name);
    {
        const S& s = S::of(this);
        const bool confirmed = co_await confirm_(this, s.businessLocations_deleteConfirmTitle(),
                                                 s.businessLocations_deleteConfirmContent(name), s.common_delete());
        if (!self || !confirmed)
            co_return;
    }
    QString failure;
    try {
        co_await container_.read(businessLocationRepositoryProvider).deleteBusinessLocation(location.id);
    } catch (const std::exception& e) {
        failure = failureText(e);
        logger().error(QStringLiteral("[BusinessLocationsScreen] Deleting location %1 failed").arg(location.id), failure);
    }
    // The request may have succeeded although the screen was closed meanwhile; there is then no
    // place left for a notice or a new list.
    if (!self)
        co_return;
    const S& s = S::of(this);
    if (!failure.isEmpty()) {
        notify(s.common_error(), s.businessLocations_deleteError(failure), false);
        co_return;
    }
    notify(s.commonSuccess(), s.businessLocations_deletedSuccess(name), true);
    co_await refresh();
}

// The question is worded by the state the row was drawn with, but the request carries only the id
// and not the wanted state. The success text therefore follows the returned location: if the row
// was active and the answer is active too, the activated text shows.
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
    // Goes by the missing result and not by the failure text, so an exception with an empty
    // message is still reported as an error.
    if (!changed) {
        notify(s.common_error(), s.businessLocations_statusToggleError(failure), false);
        co_return;
    }
    const QString newName = orEmpty(changed->name);
    const QString newCode = orEmpty(changed->locationId);
    notify(s.commonSuccess(), changed->isActive ? s.businessLocations_activatedSuccess(newName, newCode)
                                                : s.businessLocations_deactivatedSuccess(newName, newCode),
           true);
    co_await refresh();
}
