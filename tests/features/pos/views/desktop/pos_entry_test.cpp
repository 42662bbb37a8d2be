// The point-of-sale entry: the register step, the preparation, their error
// views with retry, and the fresh selling screen after a connectivity change.
#include "pos_screen_fixture.h"

#include "core/connectivity/connectivity_service.h"
#include "core/database/connection.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/desktop/screens/pos_initialization_wrapper_desktop.h"
#include "features/pos/views/desktop/screens/pos_screen_hooks.h"
#include "features/pos/views/desktop/widgets/product_search_box.h"

#include "features/pos/views/desktop/widgets/classic_action_bar.h"
#include "features/products/providers/product_list_provider.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs the real entry with only the register check replaced. The replacement reads the fixture's
// fields each time it is called, not when it is installed, so a test can change the answer between
// the first check and a retry.
class PosEntryTest : public PosScreenTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        PosScreenTest::configure(container);
        container.overrideWithBuild(posRegisterHooksProvider, [this](Ref&) {
            // Starts from the default hooks and swaps a single one, so the other register actions
            // keep their normal behaviour.
            auto hooks = std::make_unique<PosRegisterHooks>(defaultPosRegisterHooks());
            hooks->hasOpenRegister = [this](ProviderContainer&) -> QCoro::Task<bool> {
                // Counted before the failure is thrown, so failed checks count too.
                ++registerChecks_;
                if (registerFailure_)
                    throw AppException(*registerFailure_);
                co_return registerOpen_;
            };
            return hooks;
        });
    }
    void TearDown() override
    {
        // The entry was built on the base fixture's container, so it is destroyed before the base
        // class tears down.
        entry_.reset();
        PosScreenTest::TearDown();
    }
    PosInitializationWrapperDesktop& openEntry()
    {
        entry_ = std::make_unique<PosInitializationWrapperDesktop>(container());
        entry_->resize(1366, 768);
        entry_->show();
        return *entry_;
    }
    bool registerOpen_ = true;
    std::optional<QString> registerFailure_;
    int registerChecks_ = 0;
    std::unique_ptr<PosInitializationWrapperDesktop> entry_;
};

using Phase = PosInitializationWrapperDesktop::Phase;

// The register is asked about first, and without an open one the entry stops there: no product
// filter is set, which shows that the preparation has not run.
TEST_F(PosEntryTest, WithoutAnOpenRegisterTheRegisterStepShowsAndNothingIsPrepared)
{
    registerOpen_ = false;
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::noRegister; }));
    ASSERT_NE(entry.registerPage(), nullptr);
    EXPECT_FALSE(container().read(paginatedProductsProvider).state().currentFilter);
    // Set before the click, because the click leads to a second check that reads this answer. The
    // count of 2 below is the check at opening plus this one.
    registerOpen_ = true;
    auto* open = entry.registerPage()->findChild<QPushButton*>(QStringLiteral("openRegisterButton"));
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    ASSERT_NE(entry.screen(), nullptr);
    EXPECT_EQ(entry.screen()->key(), 0);
    EXPECT_EQ(registerChecks_, 2);
}

TEST_F(PosEntryTest, AFailedRegisterCheckShowsItsErrorAndRetries)
{
    registerFailure_ = QStringLiteral("Exception: register service down");
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::registerError; }));
    EXPECT_EQ(entry.errorText(), QStringLiteral("Exception: register service down"));
    // The failure is cleared before the retry is pressed, so the repeated check gives the normal
    // answer, which is an open register.
    registerFailure_.reset();
    QTest::mouseClick(entry.retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
}

TEST_F(PosEntryTest, NoLocationFailsThePreparationUntilOneIsChosen)
{
    // No location is stored that the entry could take by itself.
    db().runBlocking([](Connection& c) { c.execute(QStringLiteral("DELETE FROM business_locations")); });
    // Deleting the rows alone would not reach a list that has already been read; invalidating
    // makes the provider load it again.
    container().invalidate(businessLocationsProvider);
    container().read(selectedLocationIdProvider).set(std::nullopt);
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::initError; }));
    EXPECT_EQ(entry.errorText(), QStringLiteral("Exception: No location selected for initialization."));
    // A retry keeps the error view until its answer arrives.
    QTest::mouseClick(entry.retryButton(), Qt::LeftButton);
    EXPECT_EQ(entry.phase(), Phase::initError);
    container().read(selectedLocationIdProvider).set(1);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    // The filter is set by the preparation, so its location id proves that the preparation ran for
    // the location chosen afterwards.
    const auto& filter = container().read(paginatedProductsProvider).state().currentFilter;
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->locationId, 1);
}

TEST_F(PosEntryTest, AConnectivityChangeReplacesTheScreenWithAFreshOne)
{
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    // A QPointer turns null when its widget is destroyed, so the old screen can be compared with
    // the new one and its end awaited without touching a dangling pointer. The new screen may be
    // up before the old one is gone, hence the separate wait at the end.
    QPointer<PosScreenDesktop> first = entry.screen();
    first->searchField()->setText(QStringLiteral("half typed"));
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready && entry.screen() != first.data(); }));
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
        const PosScreenHooks real = defaultPosScreenHooks();
        hooks.confirm = real.confirm;
        hooks.holdLabel = real.holdLabel;
        hooks.suspendReference = real.suspendReference;
        PosInitializationWrapperDesktop& entry = openEntry();
        ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
        const int key = entry.screenKey();
        QPointer<PosScreenDesktop> first = entry.screen();
        const Product cola = awaitTask(container().read(productRepositoryProvider).getProductByServerId(101)).value();
        // One line is put in the cart, and the test then waits for the button, since a click on a
        // disabled button would open no question.
        container().read(cartProvider).addItem(cola, cola.productVariations[0].variations[0], 1, 1);
        ASSERT_TRUE(waitUntil([&] { return first->actionBar()->button(QString::fromLatin1(button))->isEnabled(); }));

        // Once the question shows, the connection flips.
        bool asked = false;
        // The click further down does not return while its question is open, so the connection has
        // to change from a timer that fires inside the question's own event loop. It looks every 5
        // ms for a modal widget, and the flag makes it flip just once.
        QTimer flip;
        flip.setInterval(5);
        QObject::connect(&flip, &QTimer::timeout, [&] {
            if (asked || !QApplication::activeModalWidget())
                return;
            asked = true;
            // Takes the opposite of the current state instead of a fixed value, so that each round
            // of the loop brings a real change whatever the round before left behind.
            setConnected(!container().read(isConnectedProvider).value());
        });
        flip.start();
        QTest::mouseClick(first->actionBar()->button(QString::fromLatin1(button)), Qt::LeftButton);
        flip.stop();
        EXPECT_TRUE(asked);
        // The click has returned, so the question's event loop has ended; no modal window may be
        // left behind either.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return first.isNull() && entry.phase() == Phase::ready; }));
        // Exactly one replacement: a single flip raises the key by one.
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
        // The cart lives in the container and outlasts the entry. Without clearing it the next
        // round would not start from an empty cart, and its check for a single line could fail.
        container().read(cartProvider).clearCartItems();
        entry_.reset();
    }
}

TEST_F(PosEntryTest, TheScreenWithoutALocationShowsOnlyItsLoadingView)
{
    PosInitializationWrapperDesktop& entry = openEntry();
    ASSERT_TRUE(waitUntil([&] { return entry.phase() == Phase::ready; }));
    PosScreenDesktop* screen = entry.screen();
    // The entry prepares again for a new location; the screen alone waits.
    PosScreenDesktop lone(container(), 7);
    container().read(selectedLocationIdProvider).set(std::nullopt);
    EXPECT_TRUE(lone.showsLoadingOnly());
    (void)screen;
}

} // namespace
