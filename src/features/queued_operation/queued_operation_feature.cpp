// What this feature brings to the program.

#include "core/feature_registry/feature_registry.h"
#include "features/queued_operation/views/desktop/queued_operations_screen_desktop.h"

POS_FEATURE(feature_queued_operation)
{
    features.addScreen(QStringLiteral("queued_ops"), [](ProviderContainer& c) { return new QueuedOperationsScreenDesktop(c); });
}
