#pragma once

// A client that gives up on an answer after `timeout`, so that an answer the
// sandbox holds back for longer (FaultRule::slowAfterRead) arrives too late:
// called from a fixture's configure().

#include "core/http/api_client.h"
#include "core/providers/provider_container.h"

#include <chrono>

inline void giveUpOnAnswersAfter(ProviderContainer& container, std::chrono::milliseconds timeout)
{
    container.overrideWithBuild<ApiClient>(dioProvider, [timeout](Ref& ref) {
        ApiClientOptions options; // the server's address is read at each request
        options.receiveTimeout = timeout;
        return buildApiClient(ref.container(), std::move(options));
    });
}
