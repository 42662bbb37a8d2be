// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/stock_adjustments/sync/stock_adjustment_sync_handler.h"
#include "features/stock_adjustments/views/stock_adjustments_screen_desktop.h"
#include "generated/l10n/s.h"

// Registers the feature's sync, list screen, pane entry and the display text of a queued create.
POS_FEATURE(feature_stock_adjustments)
{
    features.addSync(registerStockAdjustmentSync);
    features.addScreen(QStringLiteral("stock_adjustment_list"), [](ProviderContainer& c) { return new StockAdjustmentsScreenDesktop(c); });
    // Carries the same key as the screen registered above; change both together, or the entry
    // names a screen that is not there.
    features.addPaneEntry({PaneSection::stock, 20, QStringLiteral("stock_adjustment_list"), &S::stock_adjustments,
                           u'\uEB8C'});
    features.addOperationTexts({
        {QStringLiteral("createAdjustment"), &S::op_createAdjustment},
    });
}
