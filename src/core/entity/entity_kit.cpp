#include "core/entity/entity_kit.h"

namespace entity_kit {

bool mayHaveReachedServer(const QueuedOperation& op)
{
    return op.claimedBy.has_value() || op.retryCount > 0 || op.failureReason.has_value();
}

QString failureText(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

} // namespace entity_kit
