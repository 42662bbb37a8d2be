#pragma once

#include <string>

namespace sandbox {

// Every API resource lives below this prefix; "/oauth/token", the probes and the
// password-reset pages do not.
inline constexpr const char* kApiPrefix = "/desktopapi/api";

// "/desktopapi/api/business-details" -> "/business-details"; empty for a path
// outside the API.
inline std::string apiRelativePath(const std::string& path)
{
    const std::string prefix = kApiPrefix;
    if (path.compare(0, prefix.size(), prefix) != 0)
        return {};
    if (path.size() == prefix.size())
        return "/";
    if (path[prefix.size()] != '/')
        return {};
    return path.substr(prefix.size());
}

} // namespace sandbox
