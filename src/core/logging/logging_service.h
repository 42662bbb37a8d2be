#pragma once

#include "core/logging/logger.h"

#include <QString>

#include <memory>

class FileLogOutput;

// Creates the process-wide logger (log file first, then the console) and routes
// Qt's own debug output into it with the prefix "PRINT: ".
class LoggingService
{
public:
    // Idempotent. `directory` defaults to the application-support directory.
    static void init(const QString& directory = {});
    static bool initialized();
    static Logger& logger();
    // The log file's path, empty when logging goes to the console alone.
    static QString logFilePath();

    // Test seam: an extra output that receives every message after the others.
    static void addOutputForTesting(std::shared_ptr<LogOutput> output);
    // Test seam: forgets the logger so that init() runs again.
    static void resetForTesting();
};
