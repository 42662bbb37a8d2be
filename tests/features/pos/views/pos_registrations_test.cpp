#include "core/feature_registry/feature_registry.h"
#include "core/providers/provider_container.h"
#include "core/printing/web_views/sale_document_printing.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

POS_FEATURE(feature_pos_registration);
POS_FEATURE(feature_sells_workflow);

namespace {

// The selling screen's hooks, its entry's register step, the sales lists'
// row actions and printing's sources are each filled whole by the features
// that own them.
TEST(PosRegistrations, TheOwningFeaturesFillEveryHook)
{
    FeatureRegistry features;
    posFeature_feature_pos_registration(features);
    posFeature_feature_sells_workflow(features);
    ProviderContainer container;
    features.setUpContainer(container);
    EXPECT_EQ(container.read(posScreenHooksProvider).missing(), QStringList());
    EXPECT_EQ(container.read(posRegisterHooksProvider).missing(), QStringList());
    EXPECT_EQ(container.read(salesListHooksProvider).missing(), QStringList());
    EXPECT_EQ(container.read(saleDocumentSourcesProvider).missing(), QStringList());
}

// Without the sales lists' feature their printing is registered by no one:
// the start-up fails and names it, instead of a print entry that does nothing.
TEST(PosRegistrations, LeavingOutTheSalesListsFailsTheStartUp)
{
    FeatureRegistry features;
    posFeature_feature_pos_registration(features);
    ProviderContainer container;
    try {
        features.setUpContainer(container);
        ADD_FAILURE() << "the set-up went through";
    } catch (const std::logic_error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("printSaleDocument, showInvoicePage"));
    }
}

} // namespace
