// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/cash_register/sync/cash_register_sync_handler.h"
#include "features/cash_register/views/register_report_screen_desktop.h"
#include "generated/l10n/s.h"

// Registers the sync handler, the report screen with its pane entry, and the texts of the queued
// operations; the pane entry and the screen share the key "register_report_main", and the
// operation keys are the type names the DAO looks for in the queue.
POS_FEATURE(feature_cash_register)
{
    features.addSync(registerCashRegisterSync);
    features.addScreen(QStringLiteral("register_report_main"), [](ProviderContainer& c) { return new RegisterReportScreenDesktop(c); });
    features.addPaneEntry({PaneSection::reports, 190, QStringLiteral("register_report_main"), &S::registerReport,
                           u'\uEB57', {.anyPermission = {"register_report.view"}}});
    features.addOperationTexts({
        {QStringLiteral("openRegister"), &S::op_openRegister},
        {QStringLiteral("closeRegister"), &S::op_closeRegister},
    });
}
