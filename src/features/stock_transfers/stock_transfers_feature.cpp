// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/stock_transfers/sync/stock_transfer_sync_handler.h"
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_stock_transfers)
{
    // Without this handler, queued stock transfer operations have nothing to replay them.
    features.addSync(registerStockTransferSync);
    features.addScreen(QStringLiteral("stock_transfer_list"), [](ProviderContainer& c) { return new StockTransfersScreenDesktop(c); });
    // Uses the same id as the screen added above; change both together.
    features.addPaneEntry({PaneSection::stock, 10, QStringLiteral("stock_transfer_list"), &S::stock_transfer,
                           u'\uE981'});
    // The key has to match the operation type string stored in the queue, which the sync handler
    // compares too.
    features.addOperationTexts({
        {QStringLiteral("createStockTransfer"), &S::op_createStockTransfer},
    });
}
