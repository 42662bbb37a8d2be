// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/queued_operation/views/queued_operations_screen_desktop.h"
#include "generated/l10n/s.h"

POS_FEATURE(feature_queued_operation)
{
    features.addScreen(QStringLiteral("queued_ops"), [](ProviderContainer& c) { return new QueuedOperationsScreenDesktop(c); });
    features.addPaneEntry({PaneSection::core, 20, QStringLiteral("queued_ops"), &S::home_pane_queuedOps, u'\uEB14'});
    // Advances: no screen of this client queues one yet, but the catalogue
    // names them, so one found in the queue still reads as what it is.
    features.addOperationTexts({
        {QStringLiteral("createAdvance"), &S::op_createAdvance},
        {QStringLiteral("updateAdvance"), &S::op_updateAdvance},
        {QStringLiteral("deleteAdvance"), &S::op_deleteAdvance},
    });
}
