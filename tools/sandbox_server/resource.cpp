/*
 * Turns the declarations of a resource into stored entries, kept in call order for the server to
 * run or match later; no SQL runs and no handler is called at this point.
 */
#include "sandbox_server/resource.h"

#include "sandbox_server/sandbox_paths.h"

namespace sandbox {

// A User route "/brands" becomes "/desktopapi/api/brands", while the Public "/oauth/token" stays
// as declared.
std::string Resource::Route::fullPattern() const
{
    return access == Access::Public ? pattern : std::string(kApiPrefix) + pattern;
}

void Resource::seed(std::string sql)
{
    // The closure owns the SQL text because it runs long after the caller's string is gone.
    seeds_.push_back([sql = std::move(sql)](SQLite::Database& db) { db.exec(sql); });
}

void Resource::get(std::string pattern, Access access, RouteHandler handler)
{
    routes_.push_back({"GET", std::move(pattern), access, std::move(handler)});
}

void Resource::post(std::string pattern, Access access, RouteHandler handler)
{
    routes_.push_back({"POST", std::move(pattern), access, std::move(handler)});
}

void Resource::put(std::string pattern, Access access, RouteHandler handler)
{
    routes_.push_back({"PUT", std::move(pattern), access, std::move(handler)});
}

void Resource::patch(std::string pattern, Access access, RouteHandler handler)
{
    routes_.push_back({"PATCH", std::move(pattern), access, std::move(handler)});
}

void Resource::del(std::string pattern, Access access, RouteHandler handler)
{
    routes_.push_back({"DELETE", std::move(pattern), access, std::move(handler)});
}

} // namespace sandbox
