// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/sell/sync/sell_sync_handler.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_sell)
{
    features.addSync(registerSellSyncSteps);
    // The keys are the operation types that SellSyncHandler::handle tells apart; createSell has a
    // translated text, while the two below keep one fixed English text.
    features.addOperationTexts({
        {QStringLiteral("createSell"), &S::op_createSell},
    });
    features.addFixedOperationTexts({
        {QStringLiteral("updateSell"), QStringLiteral("Edit sale")},
        {QStringLiteral("deleteSell"), QStringLiteral("Delete sale")},
    });
}
