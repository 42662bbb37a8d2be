#pragma once

#include "core/logging/logging_service.h"

#include <QString>

// The database logs through the process logger once it exists; tools and
// tests that never set up logging open databases too.
namespace database_log {
inline void info(const QString& message)
{
    if (LoggingService::initialized())
        LoggingService::logger().info(message);
}
inline void debug(const QString& message)
{
    if (LoggingService::initialized())
        LoggingService::logger().debug(message);
}
inline void warning(const QString& message, const QString& error = {})
{
    if (LoggingService::initialized())
        LoggingService::logger().warning(message, error);
}
inline void error(const QString& message, const QString& error = {})
{
    if (LoggingService::initialized())
        LoggingService::logger().error(message, error);
}
} // namespace database_log
