/*
 * Builds the selling screen and keeps it in step with the providers. A user action usually changes
 * a provider, mostly the cart; the listeners from the constructor then call onCartChanged, which
 * hands the current state to the cart list, the totals, the customer box, the action bar and the
 * customer display. refreshProductPanelInputs leads to refreshFlags and that to onCartChanged, so
 * a call to an earlier one includes the later ones. Startup has two stages: the constructor fills
 * the widgets, and afterFirstFrame fills the entry boxes and sets started_. Work that waits runs
 * as coroutines in calls_.
 */
#include "features/pos/views/screens/pos_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/utils/user_activity.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_service.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "core/theme/theme_provider.h"
#include "core/utils/pos_settings.h"
#include "core/widgets/offline_strip.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/classic_action_bar.h"
#include "features/pos/views/widgets/pos_cart_items_list_desktop.h"
#include "features/pos/views/widgets/pos_customer_selector_desktop.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/pos/views/widgets/pos_product_panel_desktop.h"
#include "features/pos/views/widgets/pos_screen_header_desktop.h"
#include "features/pos/views/widgets/pos_sound_player.h"
#include "features/pos/views/widgets/pos_totals_details_desktop.h"
#include "features/pos/views/widgets/price_group_selector.h"
#include "features/pos/views/widgets/product_image_cache.h"
#include "features/pos/views/widgets/product_search_box.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "features/units/providers/unit_providers.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPen>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

#include "core/widgets/progress_ring.h"
#include "features/pos/views/customer_display/customer_display_profile.h"
#include "features/pos/views/customer_display/customer_display_window_service.h"

namespace {
// A panel of the screen: a rounded card of the base colour with a thin
// border, painted here rather than by a style sheet, under which every
// widget of the panel (each cart row a scan adds) would be styled through
// the sheet's rules.
class PosPanelCard : public QFrame
{
public:
    // The one-pixel margin keeps the card's children off the painted border.
    explicit PosPanelCard(QWidget* parent) : QFrame(parent) { setContentsMargins(1, 1, 1, 1); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // A change inside the card (the search box, a total) repaints the
        // card's face there only: the rounded border is stroked whole, which
        // costs as much as the card is large, however little is repainted.
        constexpr int kBorderBand = 10;
        // On a card of 400 by 300 the inner area is 380 by 280, starting at 10,10. A repaint of
        // 100 by 30 at 50,50 lies inside and is a plain fill; one that starts at x 5 touches the
        // band and takes the full path below. The band must stay wider than the corner radius of
        // 8.
        if (rect().adjusted(kBorderBand, kBorderBand, -kBorderBand, -kBorderBand).contains(event->rect())) {
            painter.fillRect(event->rect(), palette().color(QPalette::Base));
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(palette().color(QPalette::Base));
        // The half-pixel inset centres the one-pixel pen on the pixel grid, so the outline is
        // neither blurred over two pixels nor clipped at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};
} // namespace

PosScreenDesktop::PosScreenDesktop(ProviderContainer& container, int key, QWidget* parent)
    : QWidget(parent), container_(container), key_(key)
{
    // A dialog the screen cannot open would be a button that does nothing.
    if (const QStringList missing = container_.read(posScreenHooksProvider).missing(); !missing.isEmpty())
        throw std::logic_error(("The point of sale was built without " + missing.join(QStringLiteral(", ")) +
                                QStringLiteral(": no feature registered them"))
                                   .toStdString());
    setObjectName(QStringLiteral("posScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The mute setting is handed over as a function that reads the provider, so a later change
    // needs no new player.
    sound_ = new PosSoundPlayer([this] { return container_.read(soundMutedProvider).state(); }, this);
    images_ = new ProductImageCache(QString(), this);
    updateCheckTimer_.setInterval(kUpdateCheckIntervalMs);
    connect(&updateCheckTimer_, &QTimer::timeout, this, [this] {
        if (UserActivity::notInUse()) {
            logger().info(QStringLiteral("[PosScreenDesktop] Machine not in use: skipping the update check."));
            return;
        }
        logger().info(QStringLiteral("[PosScreenDesktop] Periodic update check."));
        calls_.start(runRecentUpdateCheck(true));
    });
    // The layout has to exist before the listeners are registered, because their handlers use the
    // widgets without testing for null.
    buildLayout();
    // F8 holds the order and F9 shows the held orders, repeats included,
    // while no stored sale is being edited.
    holdKey_ = new QShortcut(QKeySequence(Qt::Key_F8), this, [this] { holdCurrentOrder(); }, Qt::WidgetWithChildrenShortcut);
    // Both shortcuts work while the focus is inside this screen. refreshEditingBanner switches
    // them on and off.
    heldKey_ = new QShortcut(QKeySequence(Qt::Key_F9), this, [this] { calls_.start(showHeldOrders()); }, Qt::WidgetWithChildrenShortcut);

    container_.listen<CartNotifier>(cartProvider, this, [this](CartNotifier&) { onCartChanged(); });
    container_.listen<BusinessDetailsNotifier>(businessDetailsProvider, this, [this](BusinessDetailsNotifier& n) {
        if (n.current())
            sendCartUpdateToCustomerDisplay();
        // The business details feed the money format and the overselling setting, so both the cart
        // side and the product side are refreshed.
        onCartChanged();
        refreshProductPanelInputs();
    });
    // The customer display takes the look of this window, also when the
    // desktop switches between light and dark under the system mode.
    container_.listen<ThemeNotifier>(themeProvider, this, [this](ThemeNotifier&) { sendCartUpdateToCustomerDisplay(); });
    container_.listen<ConnectivityNotifier>(connectivityProvider, this, [this](ConnectivityNotifier& n) {
        const auto& st = n.state();
        if (!st.hasValue())
            return;
        // A state without a value left above, so neither the banner nor the timer reacts to a
        // connection that is still being determined. started_ keeps a connection that returns very
        // early from starting the timer before afterFirstFrame does.
        const bool none = st.value() == ConnectivityResult::none;
        networkBanner_->setVisible(none);
        if (none)
            stopPeriodicUpdateCheckTimer();
        else if (started_)
            startPeriodicUpdateCheckTimer();
    });
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this,
                                           [this](IsConnectedNotifier& n) { offlineStrip_->setConnected(n.value()); });
    container_.listen<ValueNotifier<std::optional<int>>>(selectedLocationIdProvider, this,
                                                         [this](ValueNotifier<std::optional<int>>&) { onLocationChanged(); });
    container_.listen<SyncStatusNotifier>(syncStatusProvider, this,
                                          [this](SyncStatusNotifier& n) { onSyncStatus(n.value()); });
    container_.listen<ValueNotifier<std::optional<SellDetailsModel>>>(
        posEditingSaleProvider, this, [this](ValueNotifier<std::optional<SellDetailsModel>>&) { refreshEditingBanner(); });
    container_.listen<ValueNotifier<PosPermissions>>(posPermissionsProvider, this,
                                                     [this](ValueNotifier<PosPermissions>&) { onCartChanged(); });
    container_.listen<HeldOrdersNotifier>(heldOrdersProvider, this, [this](HeldOrdersNotifier&) { onCartChanged(); });
    container_.listen<FetchNotifier<QList<Unit>>>(unitsProvider, this, [this](FetchNotifier<QList<Unit>>&) { onCartChanged(); });
    container_.listen<ValueNotifier<bool>>(showInStockOnlyProvider, this,
                                           [this](ValueNotifier<bool>&) { refreshProductPanelInputs(); });
    container_.listen<PosLayoutNotifier>(posLayoutProvider, this, [this](PosLayoutNotifier&) { arrangePanels(); });
    // A notice left by a sale; one that arrives while a sale is being
    // completed is told together with that sale's own notice.
    container_.listen<ValueNotifier<std::optional<QString>>>(posSaleNoticeProvider, this,
                                                             [this](ValueNotifier<std::optional<QString>>&) {
                                                                 if (isProcessingSale_)
                                                                     return;
                                                                 if (const auto notice = takeSaleNotice())
                                                                     showPosInfoBar(*notice, PosSeverity::info, 8000);
                                                             });
    container_.keepAlive(unsyncedSellsProvider, this);
    // The buildLayout order puts the cart first; this applies the stored choice if it differs.
    arrangePanels();
    // Set before onLocationChanged runs below, so that first call sees no change and does not
    // fetch products the entry page has just loaded. lastSync_ likewise keeps the status already
    // in force from being announced.
    lastLocation_ = selectedLocationId();
    lastSync_ = container_.read(syncStatusProvider).value();
    offlineStrip_->setConnected(container_.read(isConnectedProvider).value());

    // Once per state: the initial update check, then (after the first frame)
    // the boxes from the cart, the timer, the sync service and the focus.
    calls_.start(runRecentUpdateCheck(false));
    QTimer::singleShot(0, this, [this] { afterFirstFrame(); });
    onCartChanged();
    refreshEditingBanner();
    refreshProductPanelInputs();
    onLocationChanged();
}

PosScreenDesktop::~PosScreenDesktop()
{
    *alive_ = false;
    // An update check that is still waiting holds its own copy of the alive flag, which is already
    // false at this point, so it ends without using the screen.
    updateCheckTimer_.stop();
    // QWidget's own destructor closes the window, and the focus leaving the
    // discount or shipping field would still reach this screen's slots.
    disconnect(totals_, nullptr, this, nullptr);
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The notice is a child of the window, not of this screen, so it would otherwise outlive it.
    // infoBar_ is a guarded pointer and is null if the window took the notice down first.
    if (infoBar_)
        delete infoBar_.data();
}

// Completes the startup once the event loop runs again after the constructor, by which time the
// caller has placed the screen in its page.
void PosScreenDesktop::afterFirstFrame()
{
    CartNotifier& cart = container_.read(cartProvider);
    selectedDiscountType_ = cart.state().overallDiscountType;
    updateFieldsFromCart(cart.state());
    // Set after the boxes have been filled. From here on onCartChanged refills them when the cart
    // brings another discount or shipping, and the connectivity listener may start the timer.
    started_ = true;
    startPeriodicUpdateCheckTimer();
    container_.read(syncServiceProvider);
    requestFocusOnSearch();
    CartAutosaveMemory& memory = cart.autosaveMemory();
    if (memory.orderRestoredFromAutosave) {
        // Cleared as soon as it is used: the memory belongs to the cart, which outlives the
        // screen, so a screen rebuilt for another language would tell the user again.
        memory.orderRestoredFromAutosave = false;
        showPosInfoBar(S::of(this).pos_orderRestored(), PosSeverity::info, 4000);
    }
}

QLineEdit* PosScreenDesktop::searchField() const { return searchBox_->field(); }
QLineEdit* PosScreenDesktop::shippingField() const { return totals_->shippingBox(); }
QLineEdit* PosScreenDesktop::discountField() const { return totals_->discountBox(); }

MoneyFormat PosScreenDesktop::money() const { return currentMoneyFormat(container_); }

bool PosScreenDesktop::allowOverselling() const
{
    const BusinessDetails* details = container_.read(businessDetailsProvider).current();
    // Business details that are not loaded, or that carry no settings, count as overselling not
    // allowed.
    if (!details || !details->posSettings)
        return false;
    return settingOn(details->posSettings->value(QStringLiteral("allow_overselling")));
}

std::optional<int> PosScreenDesktop::selectedLocationId() const
{
    return container_.read(selectedLocationIdProvider).state();
}

bool PosScreenDesktop::portuguese() const { return S::of(this).localeName() == QLatin1String("pt"); }

bool PosScreenDesktop::showsLoadingOnly() const { return pages_->currentWidget() == loadingPage_; }

// Creates the loading page and the main page and wires the child widgets to this screen's
// handlers. The children mostly receive their contents later through the refresh methods, so
// little state is set here. The main page stacks the strip, the editing banner, the header, the
// offline banner, the two panels and the action bar from top to bottom.
void PosScreenDesktop::buildLayout()
{
    const S& s = S::of(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    // Shown by onLocationChanged for as long as no location is selected.
    loadingPage_ = new QWidget(pages_);
    auto* loadingColumn = new QVBoxLayout(loadingPage_);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new ProgressRing(loadingPage_, 36), 0, Qt::AlignCenter);
    loadingColumn->addSpacing(16);
    auto* loadingText = new QLabel(s.authWrapper_determiningLocation(), loadingPage_);
    loadingText->setObjectName(QStringLiteral("posLoadingText"));
    loadingText->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText);
    loadingColumn->addStretch();
    pages_->addWidget(loadingPage_);

    mainPage_ = new QWidget(pages_);
    auto* column = new QVBoxLayout(mainPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    offlineStrip_ = new OfflineStrip(mainPage_);
    column->addWidget(offlineStrip_);

    editingBanner_ = new QFrame(mainPage_);
    editingBanner_->setObjectName(QStringLiteral("posEditingBanner"));
    editingBanner_->setStyleSheet(QStringLiteral("#posEditingBanner { background: #fff4ce; } #posEditingBanner QLabel { color: #3b2e00; }"));
    auto* bannerRow = new QHBoxLayout(editingBanner_);
    bannerRow->setContentsMargins(14, 6, 14, 6);
    auto* bannerIcon = new QLabel(editingBanner_);
    bannerIcon->setPixmap(posview::icon(u'\uE70F', QColor(0x9d, 0x5d, 0x00), 16).pixmap(16, 16));
    bannerRow->addWidget(bannerIcon);
    editingText_ = new QLabel(editingBanner_);
    editingText_->setObjectName(QStringLiteral("posEditingText"));
    editingText_->setWordWrap(true);
    QFont bf = editingText_->font();
    bf.setWeight(QFont::DemiBold);
    editingText_->setFont(bf);
    bannerRow->addWidget(editingText_, 1);
    cancelEditing_ = new QPushButton(editingBanner_);
    cancelEditing_->setObjectName(QStringLiteral("posCancelEditing"));
    connect(cancelEditing_, &QPushButton::clicked, this, &PosScreenDesktop::cancelEditing);
    bannerRow->addWidget(cancelEditing_);
    column->addWidget(editingBanner_);

    PosScreenHeaderDesktop::Actions headerActions;
    headerActions.locationChanged = [this](int id) { handleLocationChange(id); };
    headerActions.goBack = [this] {
        AppNavigator& navigator = container_.read(appNavigatorProvider);
        // The bottom page of the navigator is never popped from here, which would leave the window
        // without content.
        if (navigator.depth() > 1)
            navigator.pop();
    };
    headerActions.closeRegister = [this] { calls_.start(closeRegister()); };
    headerActions.registerDetails = [this] { calls_.start(showRegisterDetailsDialog()); };
    headerActions.calculator = [this] { calls_.start(showCalculatorDialog()); };
    headerActions.addExpense = [this] { calls_.start(showAddExpenseDialog(selectedLocationId().value_or(0))); };
    headerActions.refreshData = [this] { calls_.start(handleRefreshData()); };
    headerActions.suspendedSales = [this] { calls_.start(showSuspendedSalesDialog()); };
    headerActions.customerDisplay = [this] { calls_.start(openCustomerDisplay()); };
    headerActions.swapPanels = [this] { container_.read(posLayoutProvider).swapPanels(); };
    headerActions.drafts = [this] { container_.read(posScreenHooksProvider).draftList(*this, false); };
    headerActions.quotations = [this] { container_.read(posScreenHooksProvider).draftList(*this, true); };
    headerActions.printerSettings = [this] { container_.read(posScreenHooksProvider).printerSettings(*this); };
    const PosScreenHooks::DirectPrint& directPrint = container_.read(posScreenHooksProvider).directPrint;
    // The setting is asked for at every call, so the header keeps no copy that could go stale.
    headerActions.directPrintEnabled = [this] { return container_.read(posScreenHooksProvider).directPrint.enabled(container_); };
    headerActions.setDirectPrint = [this](bool on) {
        calls_.start(container_.read(posScreenHooksProvider).directPrint.set(container_, on));
    };
    header_ = new PosScreenHeaderDesktop(container_, headerActions, mainPage_);
    directPrint.watch(container_, header_, [header = header_] { header->directPrintChanged(); });
    column->addWidget(header_);

    networkBanner_ = new QFrame(mainPage_);
    networkBanner_->setObjectName(QStringLiteral("posOfflineBanner"));
    networkBanner_->setStyleSheet(QStringLiteral("#posOfflineBanner { background: rgba(255,140,0,230); } QLabel { color: white; }"));
    auto* networkRow = new QHBoxLayout(networkBanner_);
    networkRow->addStretch();
    auto* wifiOff = new QLabel(networkBanner_);
    wifiOff->setPixmap(posview::icon(u'\uEB5E', Qt::white, 16).pixmap(16, 16));
    networkRow->addWidget(wifiOff);
    networkRow->addWidget(new QLabel(s.pos_offlineMessage(), networkBanner_));
    networkRow->addStretch();
    // The banner follows connectivity notifications; the strip above is driven separately by
    // isConnectedProvider.
    networkBanner_->hide();
    column->addWidget(networkBanner_);

    auto* body = new QWidget(mainPage_);
    body->setObjectName(QStringLiteral("posBody"));
    auto* panels = new QHBoxLayout(body);
    panels_ = panels;
    panels->setContentsMargins(10, 10, 10, 10);
    panels->setSpacing(10);
    auto card = [](QWidget* parent, const QString& name) {
        QFrame* f = new PosPanelCard(parent);
        f->setObjectName(name);
        return f;
    };
    QFrame* cartPanel = card(body, QStringLiteral("posCartPanel"));
    cartPanel_ = cartPanel;
    auto* cartColumn = new QVBoxLayout(cartPanel);
    cartColumn->setContentsMargins(10, 10, 10, 0);
    cartColumn->setSpacing(8);
    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(10);
    PosCustomerSelectorDesktop::Actions customerActions;
    customerActions.customerSelected = [this](std::optional<Contact> c) {
        container_.read(cartProvider).setCustomer(std::move(c));
    };
    customerActions.customersChanged = [this] {
        container_.invalidate(customerListProviderFamily(qint64(selectedLocationId().value_or(0))));
    };
    customerActions.addCustomer = [this]() -> QCoro::Task<std::optional<Contact>> {
        // The hook and the type are named locals, so both stay in the coroutine frame until the
        // dialog's task has ended.
        auto hook = container_.read(posScreenHooksProvider).addCustomer;
        const QString type = QStringLiteral("customer");
        std::optional<Contact> created = co_await hook(*this, type);
        co_return created;
    };
    customerActions.showSuccess = [this](const QString& text) { showPosInfoBar(text, PosSeverity::success); };
    customerSelector_ = new PosCustomerSelectorDesktop(container_, customerActions, cartPanel);
    auto* customerColumn = new QVBoxLayout;
    customerColumn->setSpacing(2);
    customerColumn->addWidget(customerSelector_);
    overdue_ = new QLabel(cartPanel);
    overdue_->setObjectName(QStringLiteral("posCustomerOverdue"));
    overdue_->setStyleSheet(QStringLiteral("color: #c42b1c; font-weight: bold;"));
    overdue_->hide();
    customerColumn->addWidget(overdue_);
    topRow->addLayout(customerColumn, 5);
    ProductSearchBox::Actions searchActions;
    searchActions.clearSearch = [this] { clearSearch(); };
    searchActions.productSelected = [this](const Product& p) { onProductTapped(p); };
    searchActions.addScannedItem = [this](const Product& p, const VariationDetail& v, double q) { addScannedItem(p, v, q); };
    searchActions.noMatch = [this](const QString& code) {
        showPosInfoBar(S::of(this).pos_scanNoMatch(code), PosSeverity::warning);
    };
    searchBox_ = new ProductSearchBox(container_, searchActions, cartPanel);
    topRow->addWidget(searchBox_, 7, Qt::AlignTop);
    cartColumn->addLayout(topRow);
    priceGroups_ = new PriceGroupSelector(container_, cartPanel);
    connect(priceGroups_, &PriceGroupSelector::chosen, this, &PosScreenDesktop::onPriceGroupChosen);
    cartColumn->addWidget(priceGroups_);
    cartList_ = new PosCartItemsListDesktop(cartPanel);
    connect(cartList_, &PosCartItemsListDesktop::clearCartRequested, this, &PosScreenDesktop::clearCart);
    cartColumn->addWidget(cartList_, 1);
    totals_ = new PosTotalsDetailsDesktop(cartPanel);
    connect(totals_, &PosTotalsDetailsDesktop::discountChanged, this, &PosScreenDesktop::updateOverallDiscount);
    connect(totals_, &PosTotalsDetailsDesktop::shippingChanged, this, &PosScreenDesktop::updateShippingCharges);
    connect(totals_, &PosTotalsDetailsDesktop::discountTypeChanged, this,
            [this](const QString& t) { handleOverallDiscountTypeChange(t); });
    connect(totals_, &PosTotalsDetailsDesktop::shippingDetailsRequested, this, [this] { calls_.start(showShippingDetailsDialog()); });
    connect(totals_, &PosTotalsDetailsDesktop::optionsRequested, this, [this] { calls_.start(showAdditionalOptionsDialog()); });
    cartColumn->addWidget(totals_);
    // Stretch 11 here and 9 for the product card divide the width about 55 to 45: of 1000 free
    // pixels the cart gets roughly 550. arrangePanels repeats these factors, so the two places
    // must be changed together.
    panels->addWidget(cartPanel, 11);

    QFrame* productCard = card(body, QStringLiteral("posProductCard"));
    productCard_ = productCard;
    auto* productColumn = new QVBoxLayout(productCard);
    productColumn->setContentsMargins(0, 0, 0, 0);
    productPanel_ = new PosProductPanelDesktop(container_, images_, productCard);
    productColumn->addWidget(productPanel_);
    connect(productPanel_, &PosProductPanelDesktop::productTapped, this, &PosScreenDesktop::onProductTapped);
    connect(productPanel_, &PosProductPanelDesktop::priceGroupChanged, this, &PosScreenDesktop::onPriceGroupChosen);
    connect(productPanel_, &PosProductPanelDesktop::toggleUnsynced, this, [this](bool on) {
        // The chosen tab is kept here and handed back to the panel as an input, so later refreshes
        // do not switch it.
        productPanelTab_ = on ? 1 : 0;
        refreshProductPanelInputs();
    });
    panels->addWidget(productCard, 9);
    column->addWidget(body, 1);

    actionBar_ = new ClassicActionBar(mainPage_);
    connect(actionBar_, &ClassicActionBar::cancelRequested, this, &PosScreenDesktop::clearCart);
    connect(actionBar_, &ClassicActionBar::draftRequested, this, [this] { calls_.start(saveAsDraft()); });
    connect(actionBar_, &ClassicActionBar::quotationRequested, this, [this] { calls_.start(saveAsQuotation()); });
    connect(actionBar_, &ClassicActionBar::suspendRequested, this, &PosScreenDesktop::suspendSale);
    connect(actionBar_, &ClassicActionBar::creditRequested, this, &PosScreenDesktop::handleQuickCreditSale);
    connect(actionBar_, &ClassicActionBar::cardRequested, this, [this] { handleQuickPayment(QStringLiteral("card")); });
    connect(actionBar_, &ClassicActionBar::cashRequested, this, [this] { handleQuickPayment(QStringLiteral("cash")); });
    connect(actionBar_, &ClassicActionBar::multiplePayRequested, this, [this] { calls_.start(showPaymentDialog()); });
    connect(actionBar_, &ClassicActionBar::holdRequested, this, &PosScreenDesktop::holdCurrentOrder);
    connect(actionBar_, &ClassicActionBar::heldRequested, this, [this] { calls_.start(showHeldOrders()); });
    connect(actionBar_, &ClassicActionBar::recentRequested, this,
            [this] { container_.read(posScreenHooksProvider).recentTransactions(*this); });
    column->addWidget(actionBar_);
    pages_->addWidget(mainPage_);

    // While a sale is being saved nothing under this layer can be used.
    cover_ = new QWidget(mainPage_);
    // The cover belongs to no layout, so it lies over the other widgets instead of taking a row.
    // refreshFlags and showEvent therefore give it its size.
    cover_->setObjectName(QStringLiteral("posProcessingCover"));
    cover_->setAttribute(Qt::WA_StyledBackground);
    cover_->setStyleSheet(QStringLiteral("#posProcessingCover { background: rgba(0,0,0,80); }"));
    auto* coverColumn = new QVBoxLayout(cover_);
    coverColumn->addWidget(new ProgressRing(cover_, 40), 0, Qt::AlignCenter);
    cover_->hide();

    // This signal belongs to the application and fires for focus moves in its other windows too.
    // The destructor disconnects it explicitly, before the child widgets read by the handler go
    // away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { handleFocusChange(); });
}

// The layout itself is the record of the current order, so no separate flag can disagree with it.
bool PosScreenDesktop::isCartOnLeft() const { return panels_->indexOf(cartPanel_) == 0; }

void PosScreenDesktop::arrangePanels()
{
    // "Swap Panels" puts the cart on the other side (the leading side in a
    // right-to-left language); the choice lives as long as the process.
    const bool cartFirst = container_.read(posLayoutProvider).state().isCartOnLeft;
    if (isCartOnLeft() == cartFirst)
        return;
    // Both panels are taken out and added again in the wanted order. Removing a widget also drops
    // its stretch factor, which is why the factors are given anew.
    panels_->removeWidget(cartPanel_);
    panels_->removeWidget(productCard_);
    QWidget* first = cartFirst ? cartPanel_ : productCard_;
    QWidget* second = cartFirst ? productCard_ : cartPanel_;
    panels_->addWidget(first, first == cartPanel_ ? 11 : 9);
    panels_->addWidget(second, second == cartPanel_ ? 11 : 9);
}

void PosScreenDesktop::handleFocusChange()
{
    // The on-screen keyboard follows the three boxes only in touch mode or when forced.
    if (!container_.read(isTouchModeProvider).state() && !container_.read(forceVirtualKeyboardProvider).state())
        return;
    // Focus on another widget, or on none at all, hides the keyboard. Outside touch mode and
    // forced mode the method has returned already, so it neither shows nor hides anything.
    QWidget* focused = QApplication::focusWidget();
    const bool watched = focused == searchBox_->field() || focused == totals_->shippingBox()
                         || focused == totals_->discountBox();
    if (watched)
        VirtualKeyboardService::show(KeyboardMode::full);
    else
        VirtualKeyboardService::hide();
}

// The central refresh of the screen. It serves the cart and also the permissions, the units, the
// held orders and the business details, so it reads the providers afresh and passes complete
// inputs rather than a difference. It can run many times in a row and from within other refreshes;
// a step added here must tolerate that and must not change the cart unconditionally, or the cart's
// listener would bring it straight back.
void PosScreenDesktop::onCartChanged()
{
    const CartState& cart = container_.read(cartProvider).state();
    const PosPermissions permissions = container_.read(posPermissionsProvider).state();
    const int location = selectedLocationId().value_or(0);
    const MoneyFormat format = money();
    PosCartItemsListDesktop::Inputs in;
    in.money = format;
    in.locationId = location;
    in.allowOverselling = allowOverselling();
    in.canEditPrice = permissions.canEditPrice();
    in.canViewPurchasePrice = permissions.canViewPurchasePrice();
    const auto& units = container_.read(unitsProvider).state();
    // While the units are not loaded the list receives the default value; the listener on
    // unitsProvider repeats this call when they arrive.
    if (units.hasValue())
        in.allUnits = units.value();
    CartNotifier* notifier = &container_.read(cartProvider);
    in.remove = [notifier](int id) { notifier->removeItem(id); };
    in.setQuantity = [notifier](int id, double q) { notifier->updateQuantity(id, q); };
    in.setUnit = [notifier](int id, const Unit& u, int base) { notifier->setItemUnit(id, u, base); };
    in.setPrice = [notifier](int id, double price) { notifier->updateUnitPrice(id, price); };
    // The location is captured by value, so the limit belongs to the location of this refresh. A
    // change of location leads back here and replaces the callback.
    in.maxQuantity = [notifier, location](int id) { return notifier->maxQuantityFor(id, location); };
    in.showError = [this](const QString& text) { showPosInfoBar(text, PosSeverity::error); };
    cartList_->setItems(cart.items, in);
    totals_->setCart(cart, format);
    // Once the screen has filled its boxes, they follow every cart that
    // brings another discount or shipping, so that leaving a box never puts
    // the previous cart's text on this one.
    if (started_ && boxesFilledFrom_ != BoxValues{cart.overallDiscountType, cart.overallDiscountValue, cart.shippingCharges})
        updateFieldsFromCart(cart);
    totals_->setDiscountType(selectedDiscountType_);
    totals_->setCanEditDiscount(permissions.canEditOrderDiscount());
    priceGroups_->setSelected(cart.sellingPriceGroupId);
    customerSelector_->setLocationId(location);
    customerSelector_->setSelectedCustomer(cart.customer);
    ClassicActionBar::Inputs bar;
    bar.permissions = permissions;
    // The actions are off for an empty cart and while a sale is being saved, which is why
    // refreshFlags ends with this method.
    bar.actionsEnabled = !cart.items.isEmpty() && !isProcessingSale_;
    const qint64 customerId = cart.customer ? cart.customer->id : 0;
    if (customerId != overdueFor_) {
        // The id is stored before the lookup starts. When the customer changes from 12 to 15, the
        // figures of 12 are cleared and one request for 15 goes out; its answer calls this method
        // again, finds 15 already stored and shows the badge without asking a second time. A cart
        // without a customer uses id 0.
        overdueFor_ = customerId;
        overdueCount_ = 0;
        overdueAmount_ = 0;
        // A customer known only here (a negated local id) has no server record to ask about.
        if (customerId >= 1)
            calls_.start(fetchCustomerOverdue(customerId));
    }
    overdue_->setVisible(overdueCount_ > 0);
    if (overdueCount_ > 0)
        overdue_->setText(S::of(this).pos_customerOverdueBadge(QString::number(overdueCount_), format.format(overdueAmount_)));
    bar.overdueCount = overdueCount_;
    // The amount beside the payment buttons comes from the same cart state and money format as the
    // totals, so the two agree within one refresh.
    bar.totalText = format.format(cart.finalTotal());
    bar.heldCount = int(container_.read(heldOrdersProvider).state().size());
    actionBar_->setInputs(bar);
    // Called at the end of each refresh; the method returns early when no customer window is open.
    sendCartUpdateToCustomerDisplay();
}

// Asks how many sales of the customer are overdue and for what amount, then lets onCartChanged
// draw the result. A failure leaves both at zero, which hides the badge and does not block the
// sale.
QCoro::Task<void> PosScreenDesktop::fetchCustomerOverdue(qint64 customerId)
{
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    int count = 0;
    double amount = 0;
    try {
        const QJsonObject answer = co_await container->read(posActionsProvider).customerOverdue(customerId);
        // A field that is missing or is not a number is read as 0.
        count = int(answer.value(QStringLiteral("count")).toDouble(0));
        amount = answer.value(QStringLiteral("amount")).toDouble(0);
    } catch (const std::exception& e) {
        // No answer counts as nothing overdue; the sale itself checks again.
        logger().warning(QStringLiteral("[PosScreenDesktop] Overdue lookup for customer %1 failed: %2")
                             .arg(customerId)
                             .arg(QString::fromUtf8(e.what())));
    }
    // Dropped when the screen is gone or another customer was chosen meanwhile.
    if (!self || self->overdueFor_ != customerId)
        co_return;
    // Negative figures are raised to zero, so the badge cannot show them.
    self->overdueCount_ = qMax(0, count);
    self->overdueAmount_ = qMax(0.0, amount);
    self->onCartChanged();
}

// Takes the waiting notice out of its provider, so it is told once. A blank one is removed as well
// but yields nothing to show.
std::optional<QString> PosScreenDesktop::takeSaleNotice()
{
    ValueNotifier<std::optional<QString>>& notice = container_.read(posSaleNoticeProvider);
    const std::optional<QString> text = notice.state();
    if (!text)
        return std::nullopt;
    // Clearing the provider can run the constructor's listener again, which comes back here, finds
    // nothing and stops. text is a copy and keeps its contents through that.
    notice.set(std::nullopt);
    if (text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Passes the busy states to the header, the cover and the action bar. It has to be called after
// isProcessingSale_, isRefreshingData_ or isPrinting_ changes, since those are plain members that
// notify nobody.
void PosScreenDesktop::refreshFlags()
{
    PosScreenHeaderDesktop::Flags flags;
    flags.selectedLocationId = selectedLocationId().value_or(0);
    flags.saleInProgress = isProcessingSale_;
    flags.refreshing = isRefreshingData_;
    flags.printing = isPrinting_;
    flags.inStockOnly = container_.read(showInStockOnlyProvider).state();
    flags.allowOverselling = allowOverselling();
    header_->setFlags(flags);
    cover_->setVisible(isProcessingSale_);
    if (isProcessingSale_) {
        // The size is taken when the cover appears, and raising it puts it above widgets created
        // after it.
        cover_->setGeometry(mainPage_->rect());
        cover_->raise();
    }
    onCartChanged();
}

// Gives the product panel and the search box their current inputs, then refreshes the rest of the
// screen through refreshFlags.
void PosScreenDesktop::refreshProductPanelInputs()
{
    PosProductPanelDesktop::Inputs in;
    const auto& current = container_.read(paginatedProductsProvider).state().currentFilter;
    const int location = selectedLocationId().value_or(0);
    // The filter in use is passed on whole, so a brand, a category or a search survives the
    // refresh. Before the first fetch there is none, and a plain one for the location is made up
    // here.
    if (current) {
        in.filter = *current;
    } else {
        in.filter.locationId = location;
        in.filter.searchTerm = QString();
        in.filter.onlyInStock = container_.read(showInStockOnlyProvider).state();
    }
    in.selectedTab = productPanelTab_;
    in.money = money();
    in.locationId = location;
    in.priceGroupId = container_.read(cartProvider).state().sellingPriceGroupId;
    in.allowOverselling = allowOverselling();
    productPanel_->setInputs(in);
    searchBox_->setLocation(location, container_.read(showInStockOnlyProvider).state());
    refreshFlags();
}

// Switches between the loading page and the main page and reloads the products when the location
// really is another one. Later refreshes that find the same location do not fetch again.
void PosScreenDesktop::onLocationChanged()
{
    const std::optional<int> location = selectedLocationId();
    pages_->setCurrentWidget(location ? mainPage_ : loadingPage_);
    refreshEditingBanner();
    if (location && location != lastLocation_) {
        logger().info(QStringLiteral("[PosScreenDesktop] Location change detected from %1 to %2. Refetching products.")
                          .arg(lastLocation_ ? QString::number(*lastLocation_) : QStringLiteral("null"))
                          .arg(*location));
        lastLocation_ = location;
        fetchInitialProducts();
    }
    // An empty selection is recorded too. After 3, none and 3 again, the last step compares 3 with
    // none and fetches the products anew.
    lastLocation_ = location;
    refreshProductPanelInputs();
}

// Turns changes of the sync status into notices. A success is announced only when it directly
// follows syncing, so one reached from another status stays silent.
void PosScreenDesktop::onSyncStatus(SyncStatus status)
{
    const std::optional<SyncStatus> previous = lastSync_;
    lastSync_ = status;
    if (previous == status)
        return;
    const S& s = S::of(this);
    if (status == SyncStatus::syncing)
        showPosInfoBar(s.posHeader_sync_syncing(), PosSeverity::info, 5000);
    else if (status == SyncStatus::success && previous == SyncStatus::syncing)
        showPosInfoBar(s.pos_syncSuccess(), PosSeverity::success, 2000);
    else if (status == SyncStatus::failed && previous != SyncStatus::failed)
        showPosInfoBar(s.pos_syncFailed(), PosSeverity::error, 3000);
}

void PosScreenDesktop::refreshEditingBanner()
{
    const std::optional<SellDetailsModel>& editing = container_.read(posEditingSaleProvider).state();
    editingBanner_->setVisible(editing.has_value());
    // Holding and recalling orders is off while a stored sale is edited, since either would mix
    // that sale with another cart, and also while no location is selected.
    const bool keys = !editing && selectedLocationId().has_value();
    holdKey_->setEnabled(keys);
    heldKey_->setEnabled(keys);
    if (!editing)
        return;
    const S& s = S::of(this);
    QString kind;
    // The quotation mark is tested before the status, so a record that is both marked as a
    // quotation and has the status draft is named a quotation.
    if (editing->isQuotation && *editing->isQuotation == 1)
        kind = s.pos_editingKindQuotation();
    else if (editing->status && *editing->status == QLatin1String("draft"))
        kind = s.pos_editingKindDraft();
    else
        kind = s.pos_editingKindSale();
    editingText_->setText(s.pos_editingBanner(kind, editing->invoiceNo));
    cancelEditing_->setText(s.pos_cancelEditing());
}

void PosScreenDesktop::cancelEditing()
{
    // The mark is removed before the page is popped, because whoever opened the sale for editing
    // judges by it, once the page has closed, whether the edit ended here.
    container_.read(posEditingSaleProvider).set(std::nullopt);
    calls_.start(container_.read(cartProvider).resetCartAndCustomer());
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    // Pops only if the page on top contains this screen and another page lies beneath it. Without
    // the ancestor test a different page on top could be closed instead.
    if (navigator.depth() > 1 && navigator.current() && navigator.current()->isAncestorOf(this))
        navigator.pop();
}

void PosScreenDesktop::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void PosScreenDesktop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The main page may have had another size while the screen was hidden, and no layout adjusts
    // the cover.
    if (isProcessingSale_)
        cover_->setGeometry(mainPage_->rect());
}

// ---- feedback ----------------------------------------------------------------------

QString PosScreenDesktop::severityTitle(PosSeverity severity) const
{
    const S& s = S::of(this);
    switch (severity) {
    case PosSeverity::info: return s.infoBar_info();
    case PosSeverity::warning: return s.infoBar_warning();
    case PosSeverity::error: return s.posScreen_error();
    case PosSeverity::success: return s.commonSuccess();
    }
    return QString();
}

// Shows a notice with its sound. Only one bar exists at a time: a visible one in the same window
// takes the new text, otherwise the old bar is deleted and a new one made. The sound plays even
// when the screen itself is hidden.
void PosScreenDesktop::showPosInfoBar(const QString& message, PosSeverity severity, int durationMs)
{
    sound_->play(severity);
    // The bar hangs on the top-level window. If the screen has moved to another window since the
    // last notice, the parent test below fails and a new bar is built there.
    QWidget* host = window();
    // The bar on show takes the new notice (a scan after a scan shows no new window).
    if (infoBar_ && infoBar_->isVisible() && infoBar_->parentWidget() == host) {
        infoBar_->showNotice(severityTitle(severity), message, severity, durationMs);
    } else {
        if (infoBar_)
            delete infoBar_.data();
        infoBar_ = new PosInfoBar(host, severityTitle(severity), message, severity, durationMs);
    }
    // On a hidden screen the bar is created but not shown.
    if (isVisible())
        infoBar_->show();
}

// Moves the focus to the search box after a short delay, so that the next scan lands there.
// pendingFocusRequests_ counts the requests still waiting; several may overlap, and each takes
// back its own count.
void PosScreenDesktop::requestFocusOnSearch()
{
    ++pendingFocusRequests_;
    QTimer::singleShot(kFocusDelayMs, this, [this] {
        --pendingFocusRequests_;
        QLineEdit* field = searchBox_->field();
        // Conditions are tested when the delay ends, not when it was asked for: a dialog opened in
        // between keeps the focus.
        if (!field->isEnabled() || !field->isVisible() || QApplication::activeModalWidget())
            return;
        if (!field->isActiveWindow())
            field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    });
}

std::optional<bool> PosScreenDesktop::showConfirmationDialog(const QString& title, const QString& content,
                                                             const QString& confirmText, const QString& cancelText)
{
    // The screen may be replaced while the question runs: then it has no answer.
    QPointer<PosScreenDesktop> self(this);
    auto confirm = container_.read(posScreenHooksProvider).confirm;
    // The hook returns only after the user has answered, and events run meanwhile. Beyond this
    // point self must be tested before a member is used; an empty result tells the caller to stop
    // as well.
    const std::optional<bool> answer = confirm(*this, title, content, confirmText, cancelText);
    if (!self)
        return std::nullopt;
    requestFocusOnSearch();
    return answer;
}

// Puts together the full message for the customer display: the cart, the business profile if the
// details are loaded, and the theme. Since it is complete, a window that missed earlier messages
// needs just the latest one.
QJsonObject PosScreenDesktop::customerDisplayMessage() const
{
    const CartNotifier& notifier = container_.read(cartProvider);
    const CartState& cart = notifier.state();
    QJsonObject message;
    message.insert(QStringLiteral("cart"), cart.toJson());
    // Only what the display draws of the business goes to the other process.
    if (const BusinessDetails* details = container_.read(businessDetailsProvider).current())
        message.insert(QStringLiteral("businessDetails"),
                       CustomerDisplayProfile::of(*details, cart, notifier.taxRates()).toJson());
    message.insert(QStringLiteral("themeMode"),
                   container_.read(themeProvider).isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
    return message;
}

void PosScreenDesktop::sendCartUpdateToCustomerDisplay()
{
    CustomerDisplayWindowService& display = container_.read(customerDisplayWindowProvider);
    // Without an open window or loaded business details nothing is built, which keeps the frequent
    // calls from onCartChanged cheap.
    if (!display.windowId())
        return;
    if (!container_.read(businessDetailsProvider).current())
        return;
    // displaySends_ counts the updates the service reported as sent, not the attempts.
    if (display.sendUpdate(customerDisplayMessage()))
        ++displaySends_;
}

// Opens the customer window and, if one was created, sends it the cart half a second later to give
// it time to start. When none was created there is no extra message; the usual updates continue.
QCoro::Task<void> PosScreenDesktop::openCustomerDisplay()
{
    QPointer<PosScreenDesktop> self(this);
    ProviderContainer* container = &container_;
    try {
        const bool created = co_await container->read(customerDisplayWindowProvider).open();
        // The new window starts with the current cart.
        if (created && self)
            QTimer::singleShot(500, self, [self] {
                if (self)
                    self->sendCartUpdateToCustomerDisplay();
            });
    } catch (const std::exception& e) {
        // The failure is logged even if the screen has gone during the wait; the notice needs the
        // screen and is skipped then.
        logger().error(QStringLiteral("Could not open customer display: ") + QString::fromUtf8(e.what()));
        if (self)
            self->showPosInfoBar(S::of(self).customerDisplay_openFailed(QString::fromUtf8(e.what())), PosSeverity::error);
    }
}

#include "moc_pos_screen_desktop.cpp"
