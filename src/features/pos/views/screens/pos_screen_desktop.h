#pragma once

#include "core/providers/task_scope.h"
#include "core/sync/sync_status.h"
#include "features/business_details/models/money_format.h"
#include "features/pos/models/cart_state.h"
#include "features/pos/views/widgets/pos_info_bar.h"
#include "features/pos/views/widgets/variation_choice_list.h"
#include "features/products/models/product.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class ClassicActionBar;
class OfflineStrip;
class PosCartItemsListDesktop;
class PosCustomerSelectorDesktop;
class PosProductPanelDesktop;
class PosScreenHeaderDesktop;
class PosSoundPlayer;
class PosTotalsDetailsDesktop;
class PriceGroupSelector;
class ProductImageCache;
class ProductSearchBox;
class ProviderContainer;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class VariationSelectionDialogDesktop;

// The id of the customer display window; outlives every selling screen.
struct CustomerWindowId {
    std::optional<int> id;
};

// The page on which a cashier sells. One instance lives for one showing: the
// entry replaces it (and with it every field below) when the connectivity
// changes. It holds no sale logic: the cart notifier changes the cart and the
// sale actions save it.
class PosScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 100;
    static constexpr int kUpdateCheckIntervalMs = 240'000;

    PosScreenDesktop(ProviderContainer& container, int key, QWidget* parent = nullptr);
    ~PosScreenDesktop() override;

    ProviderContainer& container() const { return container_; }
    int key() const { return key_; }
    // Whether the screen has yet to take its first state, or a return of the
    // focus to the search field is still to come (tests wait for both).
    bool isSettling() const { return !started_ || pendingFocusRequests_ > 0; }

    // --- fields of the state ---------------------------------------------------
    QLineEdit* searchField() const;
    QLineEdit* shippingField() const;
    QLineEdit* discountField() const;
    QString selectedDiscountType() const { return selectedDiscountType_; }
    bool isProcessingSale() const { return isProcessingSale_; }
    bool isPrinting() const { return isPrinting_; }
    bool isRefreshingData() const { return isRefreshingData_; }
    bool isCheckingUpdates() const { return isCheckingUpdates_; }
    int productPanelTab() const { return productPanelTab_; }
    bool updateTimerActive() const { return updateCheckTimer_.isActive(); }

    // --- parts, for tests and screenshots ----------------------------------------
    ProductSearchBox* searchBox() const { return searchBox_; }
    PosCartItemsListDesktop* cartList() const { return cartList_; }
    PosCustomerSelectorDesktop* customerSelector() const { return customerSelector_; }
    PosTotalsDetailsDesktop* totals() const { return totals_; }
    ClassicActionBar* actionBar() const { return actionBar_; }
    PosProductPanelDesktop* productPanel() const { return productPanel_; }
    PosScreenHeaderDesktop* header() const { return header_; }
    QWidget* editingBanner() const { return editingBanner_; }
    QLabel* editingBannerText() const { return editingText_; }
    QPushButton* cancelEditingButton() const { return cancelEditing_; }
    QWidget* processingCover() const { return cover_; }
    PosInfoBar* infoBar() const { return infoBar_; }
    // The chosen customer's overdue invoices beside the customer box.
    QLabel* customerOverdueLabel() const { return overdue_; }
    int customerOverdueCount() const { return overdueCount_; }
    PosSoundPlayer* soundPlayer() const { return sound_; }
    bool showsLoadingOnly() const;
    // The cart panel stands before the product panel (left in a left-to-right language).
    bool isCartOnLeft() const;

    // --- search and cart -----------------------------------------------------------
    void addScannedItem(const Product& product, const VariationDetail& variation, double quantity);
    void addItemToCart(const Product& product, const VariationDetail& variation);
    void onProductTapped(const Product& product);
    void showVariationDialog(const Product& product);
    void clearSearch();
    void clearCart();
    void handleOverallDiscountTypeChange(const std::optional<QString>& type);
    void updateOverallDiscount();
    void updateShippingCharges();
    void updateFieldsFromCart(const CartState& cart);
    void onPriceGroupChosen(std::optional<int> priceGroupId);

    // --- data ----------------------------------------------------------------------
    void fetchInitialProducts();
    QCoro::Task<void> runRecentUpdateCheck(bool isPeriodic = false);
    QCoro::Task<void> handleRefreshData();
    // After a successful full refresh: the search emptied, the register and
    // the location's customers read again, the first product page reloaded.
    void resetPosStateAfterRefresh();
    void handleLocationChange(int locationId);
    void startPeriodicUpdateCheckTimer();
    void stopPeriodicUpdateCheckTimer();

    // --- dialogs -------------------------------------------------------------------
    QCoro::Task<void> showPaymentDialog();
    void suspendSale();
    QCoro::Task<void> showSuspendedSalesDialog();
    QCoro::Task<void> resumeSale(int id, QString cartStateJson);
    QCoro::Task<void> showAddExpenseDialog(int locationId);
    QCoro::Task<void> showCalculatorDialog();
    QCoro::Task<void> showShippingDetailsDialog();
    QCoro::Task<void> showAdditionalOptionsDialog();
    QCoro::Task<void> showRegisterDetailsDialog();
    QCoro::Task<void> closeRegister();
    void holdCurrentOrder();
    QCoro::Task<void> showHeldOrders();
    VariationSelectionDialogDesktop* openVariationDialog() const { return variationDialog_; }

    // --- completing a sale -------------------------------------------------------
    void handleQuickPayment(const QString& method);
    void handleQuickCreditSale();
    QList<QJsonObject> prepareQuickPayment(const QString& method) const;
    QCoro::Task<void> finalizeAndCreateSell(QList<QJsonObject> payments);
    QCoro::Task<void> handleReceiptPrinting(SellDetailsModel sale);
    QCoro::Task<void> saveAsQuotation();
    QCoro::Task<void> saveAsDraft();
    void cancelEditing();
    // The notice a completed sale left (posSaleNoticeProvider), taken off it.
    std::optional<QString> takeSaleNotice();

    // --- feedback --------------------------------------------------------------------
    void showPosInfoBar(const QString& message, PosSeverity severity, int durationMs = 3000);
    void requestFocusOnSearch();
    std::optional<bool> showConfirmationDialog(const QString& title, const QString& content, const QString& confirmText,
                                               const QString& cancelText);
    QString severityTitle(PosSeverity severity) const;
    // The message for the customer display window ("update_display").
    QJsonObject customerDisplayMessage() const;
    // Pushed on every cart change while a display window is open.
    void sendCartUpdateToCustomerDisplay();
    // The header's customer display action: opens the window, or brings the
    // open one to the front.
    QCoro::Task<void> openCustomerDisplay();
    int customerDisplaySends() const { return displaySends_; }

    MoneyFormat money() const;
    bool allowOverselling() const;
    std::optional<int> selectedLocationId() const;
    bool portuguese() const;

Q_SIGNALS:
    // A sale finished (created, saved locally or refused): what benchmarks and tests wait for.
    void saleFinished(bool ok);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void onCartChanged();
    void onLocationChanged();
    void onSyncStatus(SyncStatus status);
    void refreshFlags();
    void refreshEditingBanner();
    void refreshProductPanelInputs();
    void arrangePanels();
    QCoro::Task<void> fetchCustomerOverdue(qint64 customerId);
    void afterFirstFrame();
    QCoro::Task<void> saveUnpaid(bool quotation);
    void handleFocusChange();

    ProviderContainer& container_;
    int key_;
    QString selectedDiscountType_ = QStringLiteral("fixed");
    bool isProcessingSale_ = false;
    bool isPrinting_ = false;
    bool isRefreshingData_ = false;
    bool isCheckingUpdates_ = false;
    int productPanelTab_ = 0;
    bool started_ = false;
    int pendingFocusRequests_ = 0;
    std::optional<int> lastLocation_;
    std::optional<SyncStatus> lastSync_;
    int displaySends_ = 0;
    // The order discount and shipping of the cart the totals boxes were last
    // filled from: a cart that brings others (a new, held, suspended or
    // resumed one) fills them again.
    struct BoxValues {
        QString discountType;
        double discount = 0;
        double shipping = 0;
        bool operator==(const BoxValues&) const = default;
    };
    std::optional<BoxValues> boxesFilledFrom_;

    PosSoundPlayer* sound_ = nullptr;
    ProductImageCache* images_ = nullptr;
    QPointer<PosInfoBar> infoBar_;
    QTimer updateCheckTimer_;
    QStackedWidget* pages_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* mainPage_ = nullptr;
    OfflineStrip* offlineStrip_ = nullptr;
    QHBoxLayout* panels_ = nullptr;
    QWidget* cartPanel_ = nullptr;
    QWidget* productCard_ = nullptr;
    QWidget* networkBanner_ = nullptr;
    QWidget* editingBanner_ = nullptr;
    QLabel* editingText_ = nullptr;
    QPushButton* cancelEditing_ = nullptr;
    PosScreenHeaderDesktop* header_ = nullptr;
    ProductSearchBox* searchBox_ = nullptr;
    PriceGroupSelector* priceGroups_ = nullptr;
    PosCustomerSelectorDesktop* customerSelector_ = nullptr;
    QLabel* overdue_ = nullptr;
    qint64 overdueFor_ = 0;
    int overdueCount_ = 0;
    double overdueAmount_ = 0;
    PosCartItemsListDesktop* cartList_ = nullptr;
    PosTotalsDetailsDesktop* totals_ = nullptr;
    PosProductPanelDesktop* productPanel_ = nullptr;
    ClassicActionBar* actionBar_ = nullptr;
    QWidget* cover_ = nullptr;
    QPointer<VariationSelectionDialogDesktop> variationDialog_;
    QShortcut* holdKey_ = nullptr;
    QShortcut* heldKey_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The checks and reads this screen starts on its own; they end with it.
    TaskScope calls_;
};
