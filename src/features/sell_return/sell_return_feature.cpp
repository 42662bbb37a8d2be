// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/sell_return/sync/sell_return_sync_handler.h"
#include "features/sell_return/views/sell_return_list_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_sell_return)
{
    features.addSync(registerSellReturnSync);
    features.addScreen(QStringLiteral("sell_return_list"), [](ProviderContainer& c) { return new SellReturnListScreenDesktop(c); });
    // The key repeats the one given to addScreen above, so the two strings have to change
    // together.
    features.addPaneEntry({PaneSection::sales, 90, QStringLiteral("sell_return_list"), &S::sellMenu_listSellReturn,
                           u'\uF04B', {.anyPermission = {"access_sell_return", "access_own_sell_return"}}});
    // The text is filed under the operation type that the sync handler of this feature accepts, so
    // a renamed type has to be renamed here too.
    features.addOperationTexts({
        {QStringLiteral("createSellReturn"), &S::op_createSellReturn},
    });
}
