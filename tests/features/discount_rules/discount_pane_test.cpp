// The navigation pane's "discounts" and "tax_rates_settings" entries open the
// discount list and the tax rates page of the program.

#include "app_registrations.h"
#include "core/navigation/navigation_screens.h"
#include "features/discount_rules/views/discount_list_screen_desktop.h"
#include "features/schema/app_schema.h"
#include "features/tax_rates/views/tax_rates.h"
#include "test_support/sandbox_fixture.h"

#include <memory>

namespace {

// Runs the program's own registrations against a signed-in sandbox, so the test covers the real
// link from entry name to screen.
class DiscountPaneTest : public SandboxTest
{
protected:
    DiscountPaneTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }
    void configure(ProviderContainer& container) override { provideFeatureValues(container); }
};

TEST_F(DiscountPaneTest, EntriesOpenTheirScreens)
{
    // Screens must be registered before create can find them by name.
    registerScreens(container());
    const NavigationScreens& screens = container().read(navigationScreensProvider);
    // The test owns the created widget and deletes it at the end.
    std::unique_ptr<QWidget> discounts(screens.create(QStringLiteral("discounts"), container()));
    // dynamic_cast gives null for a wrong type and for a missing widget alike, so one check covers
    // both.
    EXPECT_NE(dynamic_cast<DiscountListScreenDesktop*>(discounts.get()), nullptr);
    std::unique_ptr<QWidget> taxes(screens.create(QStringLiteral("tax_rates_settings"), container()));
    EXPECT_NE(dynamic_cast<TaxRateListScreen*>(taxes.get()), nullptr);
}

} // namespace
