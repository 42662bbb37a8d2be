/*
 * Shows the cached tax rates in a table and lets the user add, edit, delete and download them.
 * render() is the one place that chooses what is on show, from the user's profile, the connection
 * and the list in taxListProvider; listeners call it when one of these changes. Saving, deleting
 * and refreshing do not touch the table: they invalidate the providers, and the change comes back
 * through the listener. The coroutines hold a guarded pointer to the screen and test it after each
 * wait, since the user may have left.
 */
#include "features/tax_rates/views/tax_rates_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_submission.h"
#include "core/l10n/retranslate.h"
#include "core/l10n/tr.h"
#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/widget_icons.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "features/tax_rates/views/tax_rate_form_screen_desktop.h"
#include "generated/l10n/s.h"

#include <QPointer>
#include <QPushButton>

namespace {
constexpr char16_t kAddGlyph = 0xe145;
// A task that is already done, for a page request that needs no fetching.
QCoro::Task<void> nothingMore() { co_return; }
} // namespace

// The two keys are those that taxRateList() gives as its .prefs.
TaxRatesScreenDesktop::TaxRatesScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<TaxRate>(QStringLiteral("Tax Rates"), {QStringLiteral("tax_rates"), QStringLiteral("tax_rates_hidden_cols")},
                         parent),
      container_(container)
{
    setObjectName(QStringLiteral("TaxRatesScreenDesktop"));
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setProperty("accent", true);
    addHeaderWidget(add_);
    // No rate means a new one.
    connect(add_, &QPushButton::clicked, this, [this] { openForm(std::nullopt); });
    setSearchPlaceholder(QStringLiteral("Search ..."), 260);
    // The table holds all the rows, so a search has no request to hold back.
    setSearchDelay(0);
    setNewSortAscending(true);
    setColumns({
        listColumn<TaxRate>(QStringLiteral("name"), QStringLiteral("Name"), 260, [](const TaxRate& r) { return r.name; },
                            QStringLiteral("name")),
        listColumn<TaxRate>(QStringLiteral("amount"), QStringLiteral("Tax Rate %"), 140,
                            [](const TaxRate& r) { return Formatters::formatDecimal(r.amount); }, QStringLiteral("amount"), true),
        listColumn<TaxRate>(QStringLiteral("type"), QStringLiteral("Type"), 140,
                            [this](const TaxRate& r) {
                                return l10n::tr(this, r.isTaxGroup ? QStringLiteral("Tax group") : QStringLiteral("Tax rate"));
                            },
                            QStringLiteral("type")),
    });
    setRowActions([this](const TaxRate&) {
        using Action = ListRowAction<TaxRate>;
        // The conditions are functions, so they read the connection and the rights when they are
        // asked, not when the actions are set up.
        return std::vector<Action>{
            {QStringLiteral("Edit"), glyphs::kEdit, [this] { return online_ && may(QStringLiteral("update")); },
             [this](const TaxRate& r) { openForm(r); }},
            {QStringLiteral("Delete"), glyphs::kDelete, [this] { return online_ && may(QStringLiteral("delete")); },
             [this](const TaxRate& r) { deleteRate(r); }, true}};
    }, 190);
    // The same condition as the Edit action, so a double tap is no way round a missing right.
    setOnRowDoubleTap([this](const TaxRate& r) {
        if (online_ && may(QStringLiteral("update")))
            openForm(r);
    });
    // The rates come whole from the cache; Refresh downloads them again first.
    setPageRequester([this](ListRequest request) {
        // A fresh request starts a download; for others the rows are already there, given by
        // render().
        if (request.fresh)
            return refreshRates();
        return nothingMore();
    });
    // Read once here, because the first render() below needs it; the listener keeps it up to date.
    online_ = container_.read(isConnectedProvider).value();
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier& n) {
        // Set before the two calls that follow: render() and the conditions of the row actions
        // read it.
        online_ = n.value();
        rebuildColumns();
        render();
    });
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) { render(); });
    // The redraw after a save, a delete or a refresh arrives here, once taxListProvider has been
    // invalidated.
    container_.listen<FetchNotifier<QList<TaxRate>>>(taxListProvider, this, [this](FetchNotifier<QList<TaxRate>>&) { render(); });
    // Also does the first render(), so the columns, the actions and online_ must be set by now.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

QString TaxRatesScreenDesktop::titleText() const { return S::of(this).taxRates_manageTitle(); }

void TaxRatesScreenDesktop::retranslate()
{
    setTitle(QStringLiteral("Tax Rates")); // shown as titleText() gives it
    add_->setText(S::of(this).taxRates_addTaxRateButton());
    // Headings and the cells of the type column are translated texts, so the columns are built
    // anew before the rows are drawn.
    rebuildColumns();
    render();
}

bool TaxRatesScreenDesktop::may(const QString& what) const
{
    // Without a loaded profile nothing is allowed. Otherwise the Admin role is enough by itself;
    // for others may("update") looks for "tax_rate.update".
    const UserAuthProfile* profile = container_.read(userAuthProfileProvider).state().valueOrNull();
    if (!profile)
        return false;
    return user_auth_profile::texts(*profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(*profile, user_auth_profile::kPermissions).contains(QStringLiteral("tax_rate.") + what);
}

QString TaxRatesScreenDesktop::screenState() const
{
    // render() uses a notice just for permissions that failed to load, so it counts as an error.
    // States other than loading and error are reported as the table.
    const QString state = ListShell<TaxRate>::stateName();
    if (state == QLatin1String("notice"))
        return QStringLiteral("error");
    if (state == QLatin1String("loading") || state == QLatin1String("error"))
        return state;
    return QStringLiteral("table");
}

void TaxRatesScreenDesktop::render()
{
    const auto& profile = container_.read(userAuthProfileProvider).state();
    add_->setVisible(profile.hasValue() && online_ && may(QStringLiteral("create")));
    // An error counts only when there is no profile at all; one loaded earlier stays in use if a
    // later load fails.
    if (profile.hasError() && !profile.hasValue()) {
        showNotice(QStringLiteral("Error loading permissions: ") + profile.error());
        return;
    }
    if (!profile.hasValue()) {
        // A notice from an earlier render() must go before another state is shown.
        clearNotice();
        showState(AsyncValue<ListPage<TaxRate>>::loading());
        return;
    }
    clearNotice();
    const auto& rates = container_.read(taxListProvider).state();
    // Unlike the profile, a list that comes with an error is not shown: the error takes its place.
    // An empty list is a valid result and gives a table without rows.
    if (const QList<TaxRate>* list = rates.valueOrNull(); list && !rates.hasError())
        showAllRows(std::vector<TaxRate>(list->cbegin(), list->cend()), !online_);
    else if (rates.hasError())
        showState(AsyncValue<ListPage<TaxRate>>::error(rates.error()));
    else
        showState(AsyncValue<ListPage<TaxRate>>::loading());
}

void TaxRatesScreenDesktop::openForm(std::optional<TaxRate> rate)
{
    // Checked here too, because the connection or the rights can change between drawing a button
    // and pressing it. The test needs the rate, so it stands before the move below.
    if (!online_ || !may(rate ? QStringLiteral("update") : QStringLiteral("create")))
        return;
    auto* dialog = new TaxRateFormScreenDesktop(container_, std::move(rate), this);
    // The dialog deletes itself when it closes, so no pointer to it is kept.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TaxRatesScreenDesktop> self(this);
    // Comes after a save only; a cancelled form leaves the providers as they are.
    connect(dialog, &QDialog::accepted, this, [self] {
        if (!self)
            return;
        self->container_.invalidate(paginatedTaxRatesProvider);
        self->container_.invalidate(taxListProvider);
    });
    // Returns at once; the outcome arrives through the accepted signal.
    dialog->open();
}

// The rate is taken by value: the coroutine needs its id and name after the waits, when the row it
// came from may have been replaced.
QCoro::Task<void> TaxRatesScreenDesktop::deleteRate(TaxRate rate)
{
    QPointer<TaxRatesScreenDesktop> self(this);
    const S& s = S::of(this);
    // The name is embedded with its own direction, so that a right-to-left name does not disturb
    // the order of the sentence around it.
    const bool confirmed = co_await showConfirmDialog(this, s.taxRates_deleteConfirmTitle(),
                                                      s.taxRates_deleteConfirmContent(bidi::embed(rate.name, this)),
                                                      s.common_delete(), true, s.common_cancel());
    if (!self || !confirmed)
        co_return;
    QString failure;
    bool done = false;
    // The outcome is kept in locals and shown later: co_await is not allowed in a catch block, and
    // the screen has to be tested first.
    try {
        co_await container_.read(taxRateRepositoryProvider).remove(rate.id);
        done = true;
    } catch (const std::exception& e) {
        // The screen may be gone at this point, so just locals and the logger are used.
        failure = FormSubmission::errorTextForm(e);
        logger().error(QStringLiteral("[TaxRates] Error deleting tax rate %1: %2").arg(rate.id).arg(failure));
    }
    if (!self)
        co_return;
    // Fetched again, as the language may have changed while the question or the request was open.
    const S& now = S::of(this);
    if (!done) {
        // The providers are not invalidated after a failure, so the row stays in the table.
        AppUtils::showInfoBar(this, now.taxRates_deleteErrorContent(failure), InfoBarSeverity::error);
        co_return;
    }
    AppUtils::showInfoBar(this, now.taxRates_deletedSuccess(bidi::embed(rate.name, this)), InfoBarSeverity::success);
    container_.invalidate(paginatedTaxRatesProvider);
    container_.invalidate(taxListProvider);
}

QCoro::Task<void> TaxRatesScreenDesktop::refreshRates()
{
    QPointer<TaxRatesScreenDesktop> self(this);
    AppUtils::showInfoBar(this, S::of(this).sync_label_syncing(), InfoBarSeverity::info);
    QString failure;
    bool done = false;
    try {
        // The same call as in the initial sync.
        co_await container_.read(taxRateRepositoryProvider).syncAndCacheAllTaxes();
        done = true;
    } catch (const std::exception& e) {
        failure = FormSubmission::errorTextForm(e);
    }
    if (!self)
        co_return;
    if (!done) {
        // The cached list stays on show.
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error);
        co_return;
    }
    // Reached after a complete download only; the list is then read again from the new cache.
    container_.invalidate(paginatedTaxRatesProvider);
    container_.invalidate(taxListProvider);
    AppUtils::showInfoBar(this, S::of(this).sync_label_success(), InfoBarSeverity::success);
}

#include "moc_tax_rates_screen_desktop.cpp"
