#pragma once
// The client id and secret the test servers are started with (the fixture's),
// apart from the raw client so that a suite that never talks below the
// desktop client's pipeline does not compile the HTTP library for them.

namespace sandbox::testing {

inline constexpr const char* kRawClientId = "1";
inline constexpr const char* kRawSecret = "sandbox-test-secret-0123456789abcdefghij";

} // namespace sandbox::testing
