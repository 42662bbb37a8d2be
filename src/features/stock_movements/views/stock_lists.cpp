/*
 * Gathers the logic the stock lists share: the rights check, the location filter, the delete
 * dialog, the wiring to outside changes and the choice of what stands in for the rows. follow()
 * turns changes of the rights, locations, connection and sync state into calls of the list's own
 * callbacks. beforeRows() derives its answer afresh from the current rights and the list's state,
 * so it can be called at each redraw. confirmRemoval() suspends twice and checks after each wait
 * that its page still exists.
 */
#include "features/stock_movements/views/stock_lists.h"

#include "core/connectivity/connectivity_service.h"
#include "generated/phrases.h"
#include "core/sync/sync_status.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QPointer>

#include <memory>

namespace stock_lists {

bool can(ProviderContainer& container, const QString& permission)
{
    return user_auth_profile::grants(container.read(userAuthProfileProvider).state().valueOrNull(), permission);
}

void fillLocations(QComboBox* box, ProviderContainer& container, QHash<qint64, QString>* names)
{
    // Read before clear(), which loses it. Clearing and refilling change the current index, so
    // connected slots run unless the caller blocks the box's signals.
    const QVariant chosen = box->currentData();
    box->clear();
    box->addItem(l10n::tr(box, QStringLiteral("All")));
    if (const QList<BusinessLocation>* list = container.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list) {
            // A location without a name is listed by its id, while `names` gets an empty string
            // for a missing name. Entries already in `names` are not removed.
            box->addItem(l.name && !l.name->isEmpty() ? *l.name : QString::number(l.id), l.id);
            if (names)
                names->insert(l.id, l.name.value_or(QString()));
        }
    // findData() gives -1 when the chosen location is no longer listed, and the maximum turns that
    // into row 0, "All": with 7 chosen and only 3 and 5 left, the filter falls back to "All".
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
}

// `question` and `removal` are taken by value so that the coroutine owns them across its waits;
// `page` is a bare pointer, which is why it is watched through `self`.
QCoro::Task<bool> confirmRemoval(QWidget* page, QString question, std::function<QCoro::Task<void>()> removal)
{
    QPointer<QWidget> self(page);
    const S& s = S::of(page);
    const bool yes = co_await showConfirmDialog(page, s.common_deleteConfirmation(), question, s.common_delete(), true, s.common_cancel());
    if (!self || !yes)
        co_return false;
    QString failure;
    try {
        co_await removal();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The page went away during the removal. The answer is false even if the removal succeeded,
    // since there is no page left to act on it.
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        AppUtils::showInfoBar(page, failure, InfoBarSeverity::error, S::of(page).common_error());
        co_return false;
    }
    co_return true;
}

void follow(ProviderContainer& container, QObject* owner, Followers followers)
{
    // The listeners share one copy of the callbacks, which lives as long as any of them holds it.
    auto f = std::make_shared<Followers>(std::move(followers));
    container.listen<UserAuthProfileNotifier>(userAuthProfileProvider, owner, [f](UserAuthProfileNotifier&) { f->rerender(); });
    container.listen<BusinessLocationsNotifier>(businessLocationsProvider, owner, [f](BusinessLocationsNotifier&) {
        f->locationsChanged();
        f->rerender();
    });
    // Back online, the server's list is read again; after a pass of the
    // queue, the records it sent show as the server keeps them.
    auto online = std::make_shared<bool>(container.read(isConnectedProvider).value());
    container.listen<IsConnectedNotifier>(isConnectedProvider, owner, [f, online](IsConnectedNotifier& n) {
        // Only the step from offline to online counts, so the last value is remembered: false then
        // true reloads, true then true does not.
        const bool back = n.value() && !*online;
        *online = n.value();
        if (back && f->known())
            f->reload(true);
    });
    auto replaying = std::make_shared<bool>(container.read(syncStatusProvider).value() == SyncStatus::syncing);
    container.listen<SyncStatusNotifier>(syncStatusProvider, owner, [f, replaying](SyncStatusNotifier& n) {
        // The same for the queue: a pass has ended when the state leaves `syncing`, whatever state
        // follows.
        const bool ended = *replaying && n.value() != SyncStatus::syncing;
        *replaying = n.value() == SyncStatus::syncing;
        if (ended && f->known())
            f->reload(false);
    });
}

ListBeforeRows beforeRows(ProviderContainer& container, bool loaded, const std::optional<QString>& failure,
                          const QString& noPermission)
{
    // The stock lists are the purchases' rights' to see.
    const auto& profile = container.read(userAuthProfileProvider).state();
    // The order of the tests matters. A missing right comes first, so it hides even rows that were
    // already read.
    if (profile.hasValue() && !can(container, QStringLiteral("purchase.view")))
        return {.notice = noPermission};
    // An error counts only when there is no profile at all; one that is still held remains in use.
    if (!profile.hasValue() && profile.hasError())
        return {.notice = S::of(nullptr).error_loading_permissions(profile.error())};
    if (!profile.hasValue() || (!loaded && !failure))
        return {.loading = true};
    // A failure matters only before the first successful read: with `loaded` true and `failure`
    // set, the result is empty and the rows stay.
    if (!loaded)
        return {.failure = failure};
    return {};
}

} // namespace stock_lists
