#pragma once
// Logging for tests: the shared test main already starts it in the test's own
// temporary home, so fixtures only make sure of it.
#include "core/logging/logging_service.h"

inline void ensureLogging() { LoggingService::init(); }
