// The selling screen's part that keeps its data fresh: the first product
// page, the recent-update check and its timer, the full refresh and the
// change of location.
#include "features/pos/views/screens/pos_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_service.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "features/products/providers/product_list_provider.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "generated/l10n/s.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

namespace {
// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count)
{
    // Counting graphemes keeps an accented letter or an emoji of several code units whole, where
    // cutting by QChar could split it.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    // toNextBoundary moves to -1 once the end is passed. For "abc" and a count of 2 the position
    // is 2 and the result "ab"; for a count of 5 the position ends at -1 and the whole text is
    // returned.
    const qsizetype end = finder.position() < 0 ? text.size() : finder.position();
    return text.left(end);
}
} // namespace

// Reloads the first page for the selected location. The search term is dropped, while the brand
// and category of the current filter are kept so that a reload does not undo the user's choice.
// The fetch runs in calls_ and is not awaited.
void PosScreenDesktop::fetchInitialProducts()
{
    const std::optional<int> location = selectedLocationId();
    if (!location || *location <= 0) {
        logger().warning(QStringLiteral("PosScreenDesktop fetchInitialProducts: Invalid or unset location ID (%1), skipping fetch.")
                             .arg(location ? QString::number(*location) : QStringLiteral("null")));
        return;
    }
    PaginatedProductsNotifier& pages = container_.read(paginatedProductsProvider);
    ProductFilter filter;
    filter.locationId = *location;
    filter.searchTerm = QString();
    filter.onlyInStock = container_.read(showInStockOnlyProvider).state();
    if (pages.state().currentFilter) {
        filter.brandId = pages.state().currentFilter->brandId;
        filter.categoryId = pages.state().currentFilter->categoryId;
    }
    const std::optional<int> group = container_.read(cartProvider).state().sellingPriceGroupId;
    logger().info(QStringLiteral("PosScreenDesktop fetchInitialProducts: Triggering fetch for Loc=%1, Term='', GroupID=%2")
                      .arg(*location)
                      .arg(group ? QString::number(*group) : QStringLiteral("null")));
    calls_.start(pages.fetchInitial(filter));
}

// Pulls product changes from the server and reloads the list when there are some. A periodic run
// speaks up only for changed products; a run that is not periodic also reports its start, an
// unchanged list and failures, and refreshes the cart's tax rates.
QCoro::Task<void> PosScreenDesktop::runRecentUpdateCheck(bool isPeriodic)
{
    QPointer<PosScreenDesktop> self(this);
    const std::shared_ptr<bool> alive = alive_;
    ProviderContainer* container = &container_;
    const std::optional<int> location = selectedLocationId();
    if (!isPeriodic) {
        // The tax-rate table of the cart, alongside the check.
        calls_.start([](ProviderContainer* c, std::shared_ptr<bool> alive) -> QCoro::Task<void> {
            // The lambda takes its values as parameters because those are copied into the
            // coroutine frame, whereas captures would vanish with the temporary lambda at the
            // first suspension. A failure is only logged, and the cart keeps the table it has.
            try {
                const QList<TaxRate> rates = co_await c->read(taxRateRepositoryProvider).getAllTaxesForDropdown();
                if (!*alive)
                    co_return;
                QHash<int, double> table;
                for (const TaxRate& r : rates)
                    table.insert(r.id, r.amount);
                c->read(cartProvider).setTaxRates(table);
            } catch (const std::exception& e) {
                logger().warning(QStringLiteral("[POS] Tax rates: ") + QString::fromUtf8(e.what()));
            }
        }(container, alive));
    }
    // The tax rates above are requested before this test, so they load even when a check is
    // running or the connection is down.
    if (isCheckingUpdates_) {
        logger().warning(QStringLiteral("[Update Check] A check is already running."));
        co_return;
    }
    if (!location || *location == 0)
        co_return;
    if (!container_.read(isConnectedProvider).value()) {
        logger().info(QStringLiteral("[Update Check] Offline: skipped."));
        co_return;
    }
    // Set after the early returns, so none of them can leave the flag up and block later checks.
    isCheckingUpdates_ = true;
    const S& s = S::of(this);
    if (!isPeriodic)
        showPosInfoBar(s.pos_checkingUpdates(), PosSeverity::info, 2000);
    try {
        ProductRepository& repository = container->read(productRepositoryProvider);
        const std::optional<int> changed = co_await repository.pullProductChanges();
        if (!*alive)
            co_return;
        // The answer has three cases: 4 reloads the list and is announced even by a periodic run,
        // 0 means nothing changed, and an empty optional is reported as a server that could not be
        // reached.
        if (changed && *changed > 0) {
            logger().info(QStringLiteral("[Update Check] %1 products changed. Reloading the list.").arg(*changed));
            self->fetchInitialProducts();
            self->showPosInfoBar(S::of(self).pos_productsUpdated(), PosSeverity::success, 3000);
        } else if (changed) {
            if (!isPeriodic)
                self->showPosInfoBar(S::of(self).pos_updateCheckProductsSynced(), PosSeverity::success, 2000);
        } else if (!isPeriodic) {
            self->showPosInfoBar(S::of(self).pos_updateCheckError(S::of(self).pos_serverNotReachable()),
                                 PosSeverity::warning, 3000);
        }
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        const QString text = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[Update Check] ") + text);
        if (!isPeriodic)
            self->showPosInfoBar(S::of(self).pos_updateCheckError(firstCharacters(text, 100)), PosSeverity::error, 3000);
    }
    // Reached after success and after a caught error alike. The returns that skip it happen only
    // once the screen is gone.
    self->isCheckingUpdates_ = false;
}

QCoro::Task<void> PosScreenDesktop::handleRefreshData()
{
    const S& s = S::of(this);
    const std::optional<bool> answer = showConfirmationDialog(s.pos_refreshDataDialogTitle(), s.pos_refreshDataDialogContent(),
                                                              s.pos_refreshDataDialogConfirm(), s.posScreen_cancel());
    // An empty answer counts as no. It also covers a screen that was replaced while the question
    // was open, so nothing of this object may be used before this test.
    if (answer != true)
        co_return;
    QPointer<PosScreenDesktop> self(this);
    const std::shared_ptr<bool> alive = alive_;
    // refreshFlags passes the flag on to the header, so it has to follow each change of
    // isRefreshingData_, here and at the end.
    isRefreshingData_ = true;
    refreshFlags();
    showPosInfoBar(s.pos_refreshingData(), PosSeverity::info, 15000);
    ProviderContainer* container = &container_;
    try {
        const FullRefreshOutcome outcome = co_await container->read(syncServiceProvider).forceFullDataRefresh();
        if (!*alive)
            co_return;
        if (outcome.skippedRecords.isEmpty()) {
            self->showPosInfoBar(S::of(self).pos_refreshDataSuccess(), PosSeverity::success, 3000);
        } else {
            // The records the server sent that could not be read: the first
            // few by name (the log has them all).
            QStringList named = outcome.skippedRecords.mid(0, 3);
            // With 5 skipped records the notice names three, adds the ellipsis and still gives the
            // full count of 5.
            if (outcome.skippedRecords.size() > named.size())
                named << QStringLiteral("…");
            self->showPosInfoBar(S::of(self).pos_refreshDataSkipped(int(outcome.skippedRecords.size()),
                                                                    named.join(QStringLiteral("; "))),
                                 PosSeverity::warning, 8000);
        }
        self->resetPosStateAfterRefresh();
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        self->showPosInfoBar(
            S::of(self).pos_refreshDataFailed(posview::withoutExceptionPrefix(QString::fromUtf8(e.what()))),
            PosSeverity::error, 3000);
    }
    self->isRefreshingData_ = false;
    self->refreshFlags();
}

// Brings the screen in line with freshly loaded data: the search is emptied, the cached customers
// of the selected location are dropped and the products are fetched again. The cart is not
// touched.
void PosScreenDesktop::resetPosStateAfterRefresh()
{
    searchField()->clear();
    const std::optional<int> location = selectedLocationId();
    if (location)
        container_.invalidate(customerListProviderFamily(qint64(*location)));
    fetchInitialProducts();
    logger().info(QStringLiteral("[PosScreenDesktop] State reset after the full data refresh."));
    // The register may have been closed elsewhere meanwhile: it is read again,
    // and the entry takes this screen down when it is no longer open. Last,
    // since that may happen at once.
    ProviderContainer& container = container_;
    container.read(posRegisterHooksProvider).reloadRegister(container);
}

void PosScreenDesktop::handleLocationChange(int locationId)
{
    const std::optional<int> current = selectedLocationId();
    if (current == locationId)
        return;
    logger().info(QStringLiteral("User requested location change from %1 to: %2")
                      .arg(current ? QString::number(*current) : QStringLiteral("null"))
                      .arg(locationId));
    // The cart is emptied before the location changes, so lines picked for the old location do not
    // meet the new one.
    container_.read(cartProvider).clearCartItems();
    totals_->discountBox()->clear();
    totals_->shippingBox()->clear();
    // This reaches onLocationChanged, which fetches the products of the new location. The entry
    // page listens too and prepares everything again, but it removes this screen with deleteLater,
    // so the remaining steps still run on a live object.
    container_.read(selectedLocationIdProvider).set(locationId);
    searchField()->clear();
    selectedDiscountType_ = CartItem::kFixed;
    totals_->setDiscountType(selectedDiscountType_);
    showPosInfoBar(S::of(this).pos_branchChanged(), PosSeverity::info);
}

void PosScreenDesktop::startPeriodicUpdateCheckTimer()
{
    // Stopping first makes a repeated call start a full interval. Offline the timer stays stopped
    // until the connectivity listener calls this again.
    updateCheckTimer_.stop();
    if (container_.read(isConnectedProvider).value())
        updateCheckTimer_.start();
    logger().info(QStringLiteral("[PosScreenDesktop] Update check timer %1.")
                      .arg(updateCheckTimer_.isActive() ? QStringLiteral("started") : QStringLiteral("not started (offline)")));
}

void PosScreenDesktop::stopPeriodicUpdateCheckTimer()
{
    if (updateCheckTimer_.isActive()) {
        updateCheckTimer_.stop();
        logger().info(QStringLiteral("[PosScreenDesktop] Update check timer stopped."));
    }
}
