// The point-of-sale entry: the register step, the preparation, their error
// views with retry, and the fresh selling screen after a connectivity change.
#include "pos_screen_fixture.h"

#include "core/connectivity/connectivity_service.h"
#include "core/database/connection.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/screens/pos_initialization_wrapper_desktop.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/pos/views/widgets/product_search_box.h"

#include "core/navigation/app_navigator.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/dialogs/payment_dialog_desktop.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/screens/open_sale_in_pos.h"
#include "features/pos/views/widgets/classic_action_bar.h"
#include "features/pos/views/widgets/pos_info_bar.h"
#include "features/pos/views/widgets/pos_screen_header_desktop.h"
#include "features/products/providers/product_list_provider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QStackedWidget>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs the point-of-sale entry through its phases with the register replaced by members of the
// fixture, which decide what a check answers, whether it throws, and what a reload reports. A test
// sets these members, calls openEntry, waits for a phase, then changes a member, a provider or the
// connection and waits for the next phase. The members are set before the step that reads them,
// because the hooks look at them only when called. The fixture derived from this one adds a
// navigator and a stored sale, and follows the sale from opening to the answer given to its
// caller.
class PosEntryTest : public PosScreenTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        // The base goes first, so the register override is added on top of the settings shared by
        // the screen tests.
        PosScreenTest::configure(container);
        container.overrideWithBuild(posRegisterHooksProvider, [this](Ref&) {
            auto hooks = std::make_unique<PosRegisterHooks>();
            // A page of one button that opens the register.
            hooks->openRegisterPage = [](ProviderContainer&, std::function<void()> opened) -> QWidget* {
                // The page is returned without a parent. Its layout and button belong to it and go
                // when it goes.
                auto* page = new QWidget;
                auto* column = new QVBoxLayout(page);
                auto* open = new QPushButton(QStringLiteral("Open"), page);
                open->setObjectName(QStringLiteral("openRegisterButton"));
                // The callback is copied into the slot because the argument ends with this call.
                // With the page as context, the connection ends when the page is destroyed.
                QObject::connect(open, &QPushButton::clicked, page, [opened] { opened(); });
                column->addWidget(open);
                return page;
            };
            hooks->hasOpenRegister = [this](ProviderContainer&) -> QCoro::Task<bool> {
                // Counted before the failure is looked at, so a check that throws counts too.
                ++registerChecks_;
                // Thrown inside a coroutine, the exception reaches whoever awaits the check, as a
                // failing register service would.
                if (registerFailure_)
                    throw AppException(*registerFailure_);
                co_return registerOpen_;
            };
            hooks->watchRegister = [this](ProviderContainer&, QObject*, std::function<void(bool)> settled) {
                // Kept so that a test can report a register state itself, at a moment of its
                // choosing. A later entry replaces the callback of the one before.
                registerSettled_ = std::move(settled);
            };
            // As the registers' own hook: the state read again settles soon
            // after, with what the register was when it was read.
            hooks->reloadRegister = [this](ProviderContainer&) {
                ++registerReloads_;
                // A zero timer fires only when control is back in the event loop, so
                // reloadRegister has returned before the answer arrives.
                QTimer::singleShot(0, [this, open = registerOpen_] {
                    // Empty until something watches the register, and calling an empty
                    // std::function would throw.
                    if (registerSettled_)
                        registerSettled_(open);
                });
            };
            return hooks;
        });
    }
    void TearDown() override
    {
        // The entry was built on the container, so it has to go before the base takes its own
        // state down.
        entry_.reset();
        PosScreenTest::TearDown();
    }
    PosInitializationWrapperDesktop& openEntry()
    {
        // The new entry is built before the assignment destroys an old one. A test that opens
        // several in turn resets entry_ in between, so that two never exist together.
        entry_ = std::make_unique<PosInitializationWrapperDesktop>(container());
        entry_->resize(1366, 768);
        entry_->show();
        return *entry_;
    }
    // Open by default, so a test that is not about the register reaches the ready phase without
    // preparing anything.
    bool registerOpen_ = true;
    // While set, each check throws an exception with this text; resetting it lets the next check
    // answer from registerOpen_.
    std::optional<QString> registerFailure_;
    int registerChecks_ = 0;
    int registerReloads_ = 0;
    std::function<void(bool)> registerSettled_;
    std::unique_ptr<PosInitializationWrapperDesktop> entry_;
};

using Phase = PosInitializationWrapperDesktop::Phase;

TEST_F(PosEntryTest, WithoutAnOpenRegisterTheRegisterStepShowsAndNothingIsPrepared)
{
    registerOpen_ = false;
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::noRegister; }));
    ASSERT_NE(entry.registerPage(), nullptr);
    // No product filter has been set, which shows that the preparation did not begin while the
    // register was closed.
    EXPECT_FALSE(container().read(paginatedProductsProvider).state().currentFilter);
    // Switched before the click, because reporting the register as opened makes the entry check
    // again, and that check reads this flag.
    registerOpen_ = true;
    auto* open = entry.registerPage()->findChild<QPushButton*>(QStringLiteral("openRegisterButton"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    ASSERT_NE(entry.screen(), nullptr);
    EXPECT_EQ(entry.screen()->key(), 0);
    // One check when the entry opened, which found the register closed, and one after the button
    // reported it open.
    EXPECT_EQ(registerChecks_, 2);
}

// Closing the shift from the header leaves no register: the selling screen
// goes and the open-register step takes its place.
TEST_F(PosEntryTest, AClosedRegisterTakesTheSellingScreenDown)
{
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    // Fatal, because the callback is called directly below and an empty one would throw.
    ASSERT_TRUE(registerSettled_);
    registerSettled_(true); // a check that still finds it open changes nothing
    EXPECT_EQ(entry.phase(), Phase::ready);
    // The flag changes together with the report, so a check made afterwards would find the
    // register closed as well.
    registerOpen_ = false;
    registerSettled_(false);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::noRegister; }));
    EXPECT_EQ(entry.screen(), nullptr);
    ASSERT_NE(entry.registerPage(), nullptr);
}

// The first opening of the payment dialog finds the methods still loading;
// the list that arrives later must reach the dialog, which waited for ever.
TEST_F(PosEntryTest, TheFirstPaymentDialogGetsTheMethodsThatArriveAfterItOpened)
{
    // Puts in the dialogs of the application before the entry is opened, since this test is about
    // the payment dialog itself.
    addPosDialogs(container().read(posScreenHooksProvider), container());
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    PosScreenDesktop* screen = entry.screen();
    const Product cola = awaitTask(container().read(productRepositoryProvider).getProductByServerId(103)).value();
    container().read(cartProvider).addItem(cola, cola.productVariations[0].variations[0], 1, 1);
    QAbstractButton* pay = screen->actionBar()->button(QStringLiteral("multiplePay"));
    // The button has to notice the new cart item first; a click on a disabled button does nothing.
    ASSERT_TRUE(waitUntil([&] { return pay->isEnabled(); }));
    QTest::mouseClick(pay, Qt::LeftButton);
    PaymentDialogDesktop* payment = nullptr;
    // The dialog is searched for again on each poll, because it may not exist yet just after the
    // click. The assignment inside the condition keeps the pointer for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (payment = screen->window()->findChild<PaymentDialogDesktop*>()) && payment->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return !payment->isLoading(); }));
    auto* method = payment->findChild<QComboBox*>();
    ASSERT_NE(method, nullptr);
    // More than one entry shows that the late list reached the box, and cash must be the method
    // chosen at first.
    EXPECT_GT(method->count(), 1);
    EXPECT_EQ(method->currentData().toString(), QStringLiteral("cash"));
    payment->reject();
}

// The full data refresh of the header reads the register again: one closed
// on another till meanwhile takes the selling screen down.
TEST_F(PosEntryTest, AFullRefreshReadsTheRegisterAgain)
{
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    // A guarded pointer turns null when the screen is destroyed, which the last check waits for; a
    // plain pointer could not show that.
    QPointer<PosScreenDesktop> screen(entry.screen());
    // Supplies the info bar's message for a failed wait. It yields an empty text when the screen
    // or its bar is gone, so it may be called at any stage of the test.
    auto notice = [&] { return (screen && screen->infoBar() ? screen->infoBar()->message() : QString()).toStdString(); };
    screen->handleRefreshData();
    ASSERT_TRUE(waitUntil([&] { return registerReloads_ == 1; }, 15000)) << notice();
    EXPECT_EQ(entry.phase(), Phase::ready) << "still open: the screen stays";
    // The second refresh starts only after the first has ended, so the two reloads counted at the
    // end belong to one refresh each.
    ASSERT_TRUE(waitUntil([&] { return screen && !screen->isRefreshingData(); }));

    registerOpen_ = false;
    screen->handleRefreshData();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::noRegister; }, 15000)) << notice();
    EXPECT_EQ(registerReloads_, 2);
    // Waited for separately, since the entry may leave the ready phase before the old screen is
    // actually destroyed.
    EXPECT_TRUE(waitUntil([&] { return !screen; })) << "the selling screen is gone";
}

TEST_F(PosEntryTest, AFailedRegisterCheckShowsItsErrorAndRetries)
{
    registerFailure_ = QStringLiteral("Exception: register service down");
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::registerError; }));
    EXPECT_EQ(entry.errorText(), QStringLiteral("Exception: register service down"));
    // Cleared before the retry is clicked, so the repeated check finds the register open and the
    // entry can go on to the preparation.
    registerFailure_.reset();
    QTest::mouseClick(entry.retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
}

TEST_F(PosEntryTest, NoLocationFailsThePreparationUntilOneIsChosen)
{
    // No location is stored that the entry could take by itself.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("DELETE FROM business_locations")); });
    // The provider may still hold the list read before the rows were deleted. Invalidating it
    // makes the next read see the empty table, and clearing the selection below removes the other
    // source of a location.
    container().invalidate(businessLocationsProvider);
    container().read(selectedLocationIdProvider).set(std::nullopt);
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::initError; }));
    EXPECT_EQ(entry.errorText(), QStringLiteral("Exception: No location selected for initialization."));
    // A retry keeps the error view until its answer arrives.
    QTest::mouseClick(entry.retryButton(), Qt::LeftButton);
    EXPECT_EQ(entry.phase(), Phase::initError);
    // The location is chosen while the retry may still be under way; the entry has to become ready
    // in either case.
    container().read(selectedLocationIdProvider).set(1);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    const auto& filter = container().read(paginatedProductsProvider).state().currentFilter;
    ASSERT_TRUE(filter);
    // The products were prepared for the location just chosen, not merely for some location.
    EXPECT_EQ(filter->locationId, 1);
}

TEST_F(PosEntryTest, AConnectivityChangeReplacesTheScreenWithAFreshOne)
{
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    QPointer<PosScreenDesktop> first = entry.screen();
    // Leaves a mark on the old screen: a new screen that took over any of its state would show
    // this text.
    first->searchField()->setText(QStringLiteral("half typed"));
    setConnected(false);
    // If the old screen is already destroyed, data() is null, and the comparison then still
    // demands that a new screen exists.
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready && entry.screen() != first.data(); }));
    // Keys count the screens of one entry from 0, so the first replacement has key 1, both in the
    // entry and on the screen itself.
    EXPECT_EQ(entry.screenKey(), 1);
    EXPECT_EQ(entry.screen()->key(), 1);
    EXPECT_TRUE(entry.screen()->searchField()->text().isEmpty());
    EXPECT_EQ(entry.screen()->selectedDiscountType(), QStringLiteral("fixed"));
    EXPECT_EQ(entry.screen()->productPanelTab(), 0);
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
}

// A question the screen asks (clear the cart, the hold label, the suspend
// reference) may still be open when the connection changes and the entry
// replaces the screen: the question goes with its screen, nothing acts on the
// screen that is gone, and the new screen works.
TEST_F(PosEntryTest, AQuestionOpenWhileTheConnectionChangesGoesWithItsScreen)
{
    for (const char* button : {"cancel", "hold", "suspend"}) {
        SCOPED_TRACE(button);
        // The real questions, not the answers the other tests give.
        PosScreenHooks& hooks = container().read(posScreenHooksProvider);
        // The questions are built in a separate object and only three are copied over, so the
        // other hooks of the fixture keep their prepared answers.
        PosScreenHooks real;
        addPosDialogs(real, container());
        addPosQuestions(real, container());
        hooks.confirm = real.confirm;
        hooks.holdLabel = real.holdLabel;
        hooks.suspendReference = real.suspendReference;
        PosInitializationWrapperDesktop& entry = openEntry();
        ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
        // Remembered so that the end of the pass can demand exactly one replacement.
        const int key = entry.screenKey();
        QPointer<PosScreenDesktop> first = entry.screen();
        const Product cola = awaitTask(container().read(productRepositoryProvider).getProductByServerId(101)).value();
        container().read(cartProvider).addItem(cola, cola.productVariations[0].variations[0], 1, 1);
        ASSERT_TRUE(waitUntil([&] { return first->actionBar()->button(QString::fromLatin1(button))->isEnabled(); }));

        // Once the question shows, the connection flips.
        bool asked = false;
        // A modal question may run its own event loop and keep the click below from returning. A
        // repeating timer still fires inside that loop, so the connection can change while the
        // question is open.
        QTimer flip;
        flip.setInterval(5);
        QObject::connect(&flip, &QTimer::timeout, [&] {
            // Acts only once per pass. A second flip would replace the screen again and the key
            // would grow by two.
            if (asked || !QApplication::activeModalWidget())
                return;
            asked = true;
            // Inverts the present state instead of setting a fixed one, because the passes share a
            // container: what one pass leaves disconnected, the next one connects.
            setConnected(!container().read(isConnectedProvider).value());
        });
        // Started before the click, which may not return while the question is open.
        flip.start();
        QTest::mouseClick(first->actionBar()->button(QString::fromLatin1(button)), Qt::LeftButton);
        // A question that runs on its own (the suspend reference) shows after the click returns.
        EXPECT_TRUE(waitUntil([&] { return asked; }));
        flip.stop();
        // Both are needed: the old screen must really be destroyed, and the entry must have
        // finished preparing the new one.
        ASSERT_TRUE(waitUntil([&] { return first.isNull() && entry.phase() == Phase::ready; }));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(entry.screenKey(), key + 1);
        // Nothing was answered: the cart is as it was and no order was put aside.
        EXPECT_EQ(cart().items.size(), 1);
        EXPECT_TRUE(container().read(heldOrdersProvider).state().isEmpty());
        // The new screen asks again.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        PosScreenDesktop* second = entry.screen();
        ASSERT_TRUE(waitUntil([&] { return second->actionBar()->button(QString::fromLatin1(button))->isEnabled(); }));
        QTest::mouseClick(second->actionBar()->button(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_EQ(cart().items.size(), 1);
        // The cart lives in the container and outlasts the entry, so it is emptied here for the
        // next pass, which again expects exactly one item.
        container().read(cartProvider).clearCartItems();
        // Destroyed before the next pass opens its own entry, so only one at a time reacts to the
        // connection.
        entry_.reset();
    }
}

// --- a stored sale opened for editing --------------------------------------------------------

class OpenSaleTest : public PosEntryTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since everything below uses the container it provides.
        PosEntryTest::SetUp();
        addPosDialogs(container().read(posScreenHooksProvider), container());
        host_ = std::make_unique<QStackedWidget>();
        host_->resize(1366, 768);
        navigator().setHost(host_.get());
        caller_ = new QWidget;
        // Leaves the caller as the only page, so a depth of 1 means that the sale is closed and 2
        // that one page lies on top.
        navigator().replaceAllWith(caller_);
        host_->show();
        sale_.id = 88;
        sale_.invoiceNo = QStringLiteral("0042");
        sale_.contactId = 1;
        sale_.locationId = 1;
        // Two pieces of variation 1010; the tests find the line in the cart by this variation id.
        SellLine line;
        line.id = 1;
        line.productId = 101;
        line.variationId = 1010;
        line.quantity = 2.0;
        sale_.sellLines = {line};
        // A part payment of 3.00 in cash, less than the total, so that something is left to pay
        // when the sale is opened.
        PaymentLine paid(QStringLiteral("cash"), QStringLiteral("2026-12-01 10:00:00"));
        paid.amount = 3.0;
        sale_.paymentLines = {paid};
    }
    void TearDown() override
    {
        // The pages in the host may use the container, so the host goes before the base tears
        // down.
        host_.reset();
        PosEntryTest::TearDown();
    }
    AppNavigator& navigator() { return container().read(appNavigatorProvider); }
    // Starts the opening; `result_` holds its answer once it is done.
    void open()
    {
        result_.reset();
        // The fixture is passed as a parameter and not captured: a coroutine keeps copies of its
        // parameters in its frame, while captures would vanish with this temporary lambda. The
        // task is stored in a member, so it outlasts this call.
        task_.emplace([](OpenSaleTest* t) -> QCoro::Task<void> {
            t->result_ = co_await openSaleInPos(t->caller_, t->container(), t->sale_);
        }(this));
    }
    PosInitializationWrapperDesktop* posPage()
    {
        // Null unless exactly one page lies above the caller and that page is the entry, so the
        // function can be polled while the navigation is still under way.
        return navigator().depth() == 2 ? qobject_cast<PosInitializationWrapperDesktop*>(navigator().current()) : nullptr;
    }
    PosScreenDesktop* readyScreen()
    {
        PosInitializationWrapperDesktop* page = posPage();
        // Null in any phase but ready, which makes it usable directly as a wait condition.
        return page && page->phase() == Phase::ready ? page->screen() : nullptr;
    }

    std::unique_ptr<QStackedWidget> host_;
    QWidget* caller_ = nullptr;
    SellDetailsModel sale_;
    // Empty while the sale is open; true and false are both real answers, so a plain bool could
    // not tell "not yet".
    std::optional<bool> result_;
    std::optional<QCoro::Task<void>> task_;
};

TEST_F(OpenSaleTest, TheSaleOpensWithItsBannerAndCartAndPaymentAsksOnlyWhatIsStillDue)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return readyScreen() != nullptr; }));
    PosScreenDesktop* screen = readyScreen();
    EXPECT_FALSE(screen->editingBanner()->isHidden());
    EXPECT_TRUE(screen->editingBannerText()->text().startsWith(QStringLiteral("Editing sale 0042.")));
    // The ready screen may appear before the sale's lines are in the cart, so the line is waited
    // for on its own.
    ASSERT_TRUE(waitUntil([&] { return cart().lineOf(1010) != nullptr; }));
    EXPECT_EQ(cart().lineOf(1010)->quantity, 2);
    EXPECT_EQ(cart().originallyPaidAmount, 3);
    // The caller gets no answer as long as the page is open.
    EXPECT_FALSE(result_);

    // 5.00 for two colas, 3.00 paid before: the payment starts from 2.00.
    QTest::mouseClick(screen->actionBar()->button(QStringLiteral("multiplePay")), Qt::LeftButton);
    PaymentDialogDesktop* payment = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (payment = screen->window()->findChild<PaymentDialogDesktop*>()) && payment->isVisible(); }));
    ASSERT_FALSE(payment->lines().isEmpty());
    // The first comparison ties the amount to the cart's own total, the second to the number
    // itself. A wrong price in the cart would pass the first and fail the second.
    EXPECT_NEAR(payment->lines()[0].amount, cart().finalTotal() - 3.0, 1e-9);
    EXPECT_NEAR(payment->lines()[0].amount, 2.0, 1e-9);
    // The dialog is closed before the screen below it is clicked again.
    payment->reject();

    // Cancelling the edit in the point of sale finishes it: the answer is true.
    QTest::mouseClick(screen->cancelEditingButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result_.has_value(); }));
    EXPECT_TRUE(*result_);
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(container().read(posEditingSaleProvider).state());
    EXPECT_TRUE(cart().items.isEmpty());
}

TEST_F(OpenSaleTest, LeavingWithTheSaleStillOpenDropsTheEditAndAnswersFalse)
{
    open();
    ASSERT_TRUE(waitUntil([&] { return readyScreen() != nullptr; }));
    // Leaving waits until the cart is filled; otherwise the empty cart checked at the end would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return cart().lineOf(1010) != nullptr; }));
    QTest::mouseClick(readyScreen()->header()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return result_.has_value(); }));
    EXPECT_FALSE(*result_);
    EXPECT_FALSE(container().read(posEditingSaleProvider).state());
    // Waited for, because the cart may be emptied only after the answer has arrived.
    ASSERT_TRUE(waitUntil([&] { return cart().items.isEmpty(); }));
}

TEST_F(OpenSaleTest, ACartWithItemsAsksFirstAndCancelChangesNothing)
{
    // A different product from the one in the sale: variation 1030 here against 1010 there, so the
    // last check can tell which of the two carts is left.
    const Product cola = awaitTask(container().read(productRepositoryProvider).getProductByServerId(103)).value();
    container().read(cartProvider).addItem(cola, cola.productVariations[0].variations[0], 1, 1);
    QString asked;
    // Set before open(), so that it fires from whichever event loop runs once the question is up.
    // Without a modal window it leaves the text empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // The texts of all labels are joined, so the checks do not depend on which label shows the
        // title and which the explanation.
        for (QLabel* l : modal->findChildren<QLabel*>())
            asked += l->text() + QLatin1Char('|');
        // Queued, so the dialog is rejected from the event loop after this callback has returned.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return result_.has_value(); }));
    EXPECT_FALSE(*result_);
    EXPECT_TRUE(asked.contains(QStringLiteral("Replace the POS cart?")));
    EXPECT_TRUE(asked.contains(QStringLiteral("The POS cart has items. They will be cleared to edit 0042.")));
    EXPECT_EQ(navigator().depth(), 1);
    EXPECT_FALSE(container().read(posEditingSaleProvider).state());
    // Exactly the item put in before: the cart was neither emptied nor mixed with the sale's line.
    ASSERT_EQ(cart().items.size(), 1);
    EXPECT_NE(cart().lineOf(1030), nullptr);
}

TEST_F(PosEntryTest, TheScreenWithoutALocationShowsOnlyItsLoadingView)
{
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    PosScreenDesktop* screen = entry.screen();
    // The entry prepares again for a new location; the screen alone waits.
    PosScreenDesktop lone(container(), 7);
    // Cleared only after the second screen was built with a location, so that screen has to react
    // to the change. The check follows without a wait, so it must do so at once.
    container().read(selectedLocationIdProvider).set(std::nullopt);
    EXPECT_TRUE(lone.showsLoadingOnly());
    (void)screen;
}

} // namespace
