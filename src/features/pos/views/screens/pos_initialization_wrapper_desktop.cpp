/*
 * Leads from opening the point of sale to a usable selling screen in two chained coroutines:
 * checkRegister looks for an open cash register, and rerunInitialization then starts initialize,
 * which prepares the cart and the first products before showScreen builds the screen. Both report
 * through one stacked widget that holds the loading, error, register and selling pages, and
 * through phaseChanged. Either step can be started again while an earlier run is still waiting, so
 * each run carries a generation number and gives up once a newer one exists. The provider
 * listeners set up in the constructor are what start these repeats.
 */
#include "features/pos/views/screens/pos_initialization_wrapper_desktop.h"

#include "core/l10n/retranslate.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "core/widgets/progress_ring.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/screens/pos_screen_desktop.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "generated/l10n/s.h"

#include <QLabel>
#include <QStringList>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

// Builds the fixed pages, records the present provider values, registers the listeners and only
// then starts the first register check. A QCoro task runs at once up to its first suspension, so
// the first phaseChanged is emitted inside this constructor, before a caller can connect to it; a
// caller that needs the starting phase reads phase().
PosInitializationWrapperDesktop::PosInitializationWrapperDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    // Without the registers' step the entry could not tell whether the user may sell.
    if (const QStringList missing = container_.read(posRegisterHooksProvider).missing(); !missing.isEmpty())
        throw std::logic_error(("The point of sale's entry was built without " + missing.join(QStringLiteral(", ")) +
                                QStringLiteral(": no feature registered them"))
                                   .toStdString());
    setObjectName(QStringLiteral("posEntry"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_);

    loadingPage_ = new QWidget(pages_);
    auto* loadingColumn = new QVBoxLayout(loadingPage_);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new ProgressRing(loadingPage_, 36), 0, Qt::AlignCenter);
    loadingColumn->addSpacing(16);
    loadingText_ = new QLabel(loadingPage_);
    loadingText_->setObjectName(QStringLiteral("posEntryLoadingText"));
    loadingText_->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText_);
    loadingColumn->addStretch();
    pages_->addWidget(loadingPage_);

    errorPage_ = new QWidget(pages_);
    auto* errorColumn = new QVBoxLayout(errorPage_);
    errorColumn->addStretch();
    errorTitle_ = new QLabel(errorPage_);
    errorTitle_->setObjectName(QStringLiteral("posEntryErrorTitle"));
    QFont f = errorTitle_->font();
    f.setBold(true);
    errorTitle_->setFont(f);
    errorTitle_->setAlignment(Qt::AlignCenter);
    errorDetail_ = new QLabel(errorPage_);
    errorDetail_->setObjectName(QStringLiteral("posEntryErrorDetail"));
    errorDetail_->setAlignment(Qt::AlignCenter);
    errorDetail_->setWordWrap(true);
    errorDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    retry_ = new QPushButton(S::of(this).common_retry(), errorPage_);
    retry_->setObjectName(QStringLiteral("posEntryRetry"));
    errorColumn->addWidget(errorTitle_);
    errorColumn->addWidget(errorDetail_);
    errorColumn->addWidget(retry_, 0, Qt::AlignCenter);
    errorColumn->addStretch();
    pages_->addWidget(errorPage_);
    // One button serves both error views, and phase_ tells which step failed. The initialisation
    // is repeated with false so that the error text stays up during the new attempt, while a new
    // register check goes back to the loading page.
    connect(retry_, &QPushButton::clicked, this, [this] {
        if (phase_ == Phase::registerError)
            recheckRegister();
        else
            rerunInitialization(false);
    });

    // These values are the baseline the listeners below compare with, so they are taken before the
    // listeners are registered. A notification that carries the same value again then causes no
    // new preparation.
    lastLocation_ = container_.read(selectedLocationIdProvider).state();
    lastInStock_ = container_.read(showInStockOnlyProvider).state();
    const ConnectivityState& connectivity = container_.read(connectivityProvider).state();
    // The outer optional says whether a state was recorded at all, the inner one whether that
    // state had a value. Connectivity that is still unknown is therefore stored as a recorded
    // state with an empty inner value.
    lastConnectivity_ = std::optional<std::optional<ConnectivityResult>>(
        connectivity.hasValue() ? std::optional(connectivity.value()) : std::nullopt);
    container_.listen<ConnectivityNotifier>(connectivityProvider, this,
                                            [this](ConnectivityNotifier& n) { onConnectivity(n.state()); });
    // The initialisation watches the location and the in-stock choice.
    container_.listen<ValueNotifier<std::optional<int>>>(selectedLocationIdProvider, this,
                                                         [this](ValueNotifier<std::optional<int>>& n) {
                                                             if (n.state() == lastLocation_)
                                                                 return;
                                                             // Recorded even when no register is open, so that
                                                             // the next comparison is made with the current
                                                             // location. The preparation itself can wait in that
                                                             // case: a successful register check starts it and
                                                             // reads the location then.
                                                             lastLocation_ = n.state();
                                                             if (hasRegister_)
                                                                 rerunInitialization();
                                                         });
    container_.listen<ValueNotifier<bool>>(showInStockOnlyProvider, this, [this](ValueNotifier<bool>& n) {
        if (n.state() == lastInStock_)
            return;
        lastInStock_ = n.state();
        if (hasRegister_)
            rerunInitialization();
    });
    container_.keepAlive(unsyncedSellsProvider, this);
    // A shift closed from the header leaves no register to sell on: the entry
    // goes back to the open-register step instead of keeping the screen.
    container_.read(posRegisterHooksProvider).watchRegister(container_, this, [this](bool open) {
        // hasRegister_ is false during a check and on the open-register page, so a report of a
        // closed register that arrives then does not start yet another check.
        if (!open && hasRegister_)
            recheckRegister();
    });
    // The selling screen is built again on a change of language, as it is on
    // a change of connection: the cart, the held orders and the unsent sales
    // live in providers, and every text of the screen and its panels is then
    // of the new language.
    l10n::onLanguageChange(this, [this] {
        retry_->setText(S::of(this).common_retry());
        // Comparing with the language the screen was built in avoids a needless rebuild when the
        // screen already has the new texts. In the other phases there is no selling screen to
        // replace.
        if (phase_ == Phase::ready && screen_ && builtLanguage_ != S::of(this).localeName())
            showScreen();
    });
    recheckRegister();
}

// The coroutines hold their own shared copy of this flag, so it can still be read after the object
// is gone; a run that resumes later sees false and returns before it uses a member.
PosInitializationWrapperDesktop::~PosInitializationWrapperDesktop() { *alive_ = false; }

QString PosInitializationWrapperDesktop::errorText() const { return errorDetail_->text(); }

// The screen is removed with deleteLater because the call that led here may come from one of its
// own slots. screen_ is cleared at once all the same, so screen() stops handing it out, and phase_
// is set before the signal so that a receiver reads the new phase.
void PosInitializationWrapperDesktop::showLoading(const QString& message, Phase phase)
{
    loadingText_->setText(message);
    pages_->setCurrentWidget(loadingPage_);
    if (screen_) {
        screen_->deleteLater();
        screen_ = nullptr;
    }
    phase_ = phase;
    Q_EMIT phaseChanged(phase);
}

void PosInitializationWrapperDesktop::showError(const QString& title, const QString& detail, Phase phase)
{
    errorTitle_->setText(title);
    errorDetail_->setText(detail);
    pages_->setCurrentWidget(errorPage_);
    if (screen_) {
        screen_->deleteLater();
        screen_ = nullptr;
    }
    phase_ = phase;
    Q_EMIT phaseChanged(phase);
}

void PosInitializationWrapperDesktop::recheckRegister()
{
    calls_.start(checkRegister());
}

// Looks for an open register, picks a location when none is selected, and ends on the error page,
// on the open-register page or in rerunInitialization. After each await the alive flag is tested
// before self is used, then the generation. With two quick calls the first holds 1 and the second
// 2; when the first resumes it finds 2 in registerGeneration_ and leaves the pages to the second.
QCoro::Task<void> PosInitializationWrapperDesktop::checkRegister()
{
    const quint64 generation = ++registerGeneration_;
    ++initGeneration_; // an initialisation under way belongs to the old check
    // Until the check succeeds, the location, in-stock and register listeners see false here and
    // start nothing of their own.
    hasRegister_ = false;
    showLoading(S::of(this).authWrapper_checkingShiftStatus(), Phase::checkingRegister);
    const std::shared_ptr<bool> alive = alive_;
    QPointer<PosInitializationWrapperDesktop> self(this);
    ProviderContainer* container = &container_;
    bool open = false;
    QString failure;
    try {
        // The hook is copied into the coroutine's frame, so the callable lives until its task has
        // finished.
        auto check = container->read(posRegisterHooksProvider).hasOpenRegister;
        open = co_await check(*container);
        if (!*alive || generation != self->registerGeneration_)
            co_return;
        // Without a selected location the first one the user may use is taken.
        if (!container->read(selectedLocationIdProvider).state()) {
            BusinessLocationsNotifier& locations = container->read(businessLocationsProvider);
            const QList<BusinessLocation> list = co_await locations.future();
            if (!*alive || generation != self->registerGeneration_)
                co_return;
            // The selection is read again because the user or another part may have set one while
            // the locations were loading; such a choice is kept. With an empty list no location is
            // selected, and initialize reports that later.
            if (!list.isEmpty() && !container->read(selectedLocationIdProvider).state()) {
                // Recorded before the provider is set, so the listener above takes the value as
                // already known. The initialisation started at the end of this check picks the
                // location up.
                self->lastLocation_ = list.first().id;
                container->read(selectedLocationIdProvider).set(list.first().id);
            }
        }
    } catch (const std::exception& e) {
        // An empty failure means success further down, so an exception without text gets a general
        // message instead of passing unnoticed.
        failure = QString::fromUtf8(e.what());
        if (failure.isEmpty())
            failure = S::of(nullptr).common_unknownError();
    }
    if (!*alive || generation != self->registerGeneration_)
        co_return;
    if (!failure.isEmpty()) {
        self->showError(S::of(self).authWrapper_shiftCheckError(), failure, Phase::registerError);
        co_return;
    }
    if (!open) {
        self->phase_ = Phase::noRegister;
        // Another check can end here again, for instance when the register is still closed after
        // the page reported back; the page of the previous round is then replaced.
        if (self->registerPage_)
            self->registerPage_->deleteLater();
        auto factory = container->read(posRegisterHooksProvider).openRegisterPage;
        QPointer<PosInitializationWrapperDesktop> guard = self;
        self->registerPage_ = factory(*container, [guard] {
            // The new check waits for the event loop, so the page's own handler has returned
            // before its page is switched away. The guard covers a report that comes after this
            // widget was destroyed.
            if (guard)
                QTimer::singleShot(0, guard, [guard] { guard->recheckRegister(); });
        });
        self->pages_->addWidget(self->registerPage_);
        self->pages_->setCurrentWidget(self->registerPage_);
        Q_EMIT self->phaseChanged(Phase::noRegister);
        co_return;
    }
    self->hasRegister_ = true;
    self->rerunInitialization();
}

// Starts a new initialisation and makes the running one obsolete. With showLoadingView false the
// current page stays only if it is the initialisation error; from another phase the loading page
// is shown regardless.
void PosInitializationWrapperDesktop::rerunInitialization(bool showLoadingView)
{
    const quint64 generation = ++initGeneration_;
    if (showLoadingView || phase_ != Phase::initError)
        showLoading(S::of(this).pos_initializing(), Phase::initializing);
    calls_.start(initialize(generation));
}

QCoro::Task<void> PosInitializationWrapperDesktop::initialize(quint64 generation)
{
    const std::shared_ptr<bool> alive = alive_;
    QPointer<PosInitializationWrapperDesktop> self(this);
    ProviderContainer* container = &container_;
    QString failure;
    std::optional<int> location;
    try {
        // Read once at the start. If the choice changes during the awaits, the listener raises
        // initGeneration_ and this run's result is dropped.
        const bool inStock = container->read(showInStockOnlyProvider).state();
        // For a stored sale being edited the cart already holds that sale; restoring an unfinished
        // order or setting the default customer would interfere with it, so both are skipped.
        if (!container->read(posEditingSaleProvider).state()) {
            // A sale the last process was still sending is kept as a sale,
            // before its cart could come back as an unfinished order.
            co_await recoverInterruptedSales(*container);
            if (!*alive || generation != self->initGeneration_)
                co_return;
            CartNotifier& cart = container->read(cartProvider);
            co_await cart.restoreAutosavedOrder();
            if (!*alive || generation != self->initGeneration_)
                co_return;
            // The cart is looked up again after the await instead of carrying the earlier
            // reference across it.
            CartNotifier& again = container->read(cartProvider);
            co_await again.initializeDefaultCustomer();
            if (!*alive || generation != self->initGeneration_)
                co_return;
        }
        // Read after the cart steps so that the products belong to the location selected now. The
        // exception for a missing one is caught below and ends on the error page with its retry
        // button.
        location = container->read(selectedLocationIdProvider).state();
        if (!location)
            throw AppException(QStringLiteral("Exception: ") + S::of(nullptr).pos_noLocationSelected());
        ProductFilter filter;
        filter.locationId = *location;
        filter.searchTerm = QString();
        filter.onlyInStock = inStock;
        PaginatedProductsNotifier& pages = container->read(paginatedProductsProvider);
        co_await pages.fetchInitial(filter);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        if (failure.isEmpty())
            failure = S::of(nullptr).common_unknownError();
    }
    if (!*alive || generation != self->initGeneration_)
        co_return;
    if (!failure.isEmpty()) {
        self->showError(S::of(self).pos_initializationError(), failure, Phase::initError);
        co_return;
    }
    // location has a value here: a missing one threw above, and a failure has already returned.
    logger().info(QStringLiteral("[posInitializationProvider] Initial products fetched for location %1.").arg(*location));
    self->showScreen();
}

// Also called for a change of language while a screen is up, which is why an existing one is
// dropped first. The key is left alone here; it rises only with connectivity.
void PosInitializationWrapperDesktop::showScreen()
{
    if (screen_)
        screen_->deleteLater();
    screen_ = new PosScreenDesktop(container_, screenKey_, pages_);
    builtLanguage_ = S::of(this).localeName();
    pages_->addWidget(screen_);
    pages_->setCurrentWidget(screen_);
    phase_ = Phase::ready;
    Q_EMIT phaseChanged(phase_);
}

void PosInitializationWrapperDesktop::onConnectivity(const ConnectivityState& state)
{
    const std::optional<ConnectivityResult> next = state.hasValue() ? std::optional(state.value()) : std::nullopt;
    if (!lastConnectivity_) {
        lastConnectivity_ = next;
        return;
    }
    const std::optional<ConnectivityResult> previous = *lastConnectivity_;
    lastConnectivity_ = next;
    if (previous == next)
        return;
    // An unknown value is logged as Online, so a change from one kind of connection to another
    // reads Online -> Online although the screen is reloaded.
    auto side = [](const std::optional<ConnectivityResult>& v) {
        return v && *v == ConnectivityResult::none ? QStringLiteral("Offline") : QStringLiteral("Online");
    };
    logger().info(QStringLiteral("[PosInitializationWrapper] Connectivity changed (%1 -> %2). Forcing POS screen reload by "
                                 "changing key.")
                      .arg(side(previous), side(next)));
    // The cached locations are dropped first, so the register check below asks for them anew if it
    // has to choose one.
    container_.invalidate(businessLocationsProvider);
    ++screenKey_;
    recheckRegister();
}

#include "moc_pos_initialization_wrapper_desktop.cpp"
