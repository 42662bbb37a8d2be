#pragma once

#include "sandbox_server/sandbox_context.h"

#include <SQLiteCpp/Database.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// What one resource family of the sandbox brings, declared in its own source
// file by one function named after the file (routes/brands.cpp defines
// declareBrands):
//
//   void declareBrands(Resource& r)
//   {
//       r.tables(R"SQL(CREATE TABLE brands (...);)SQL");
//       r.seed(R"SQL(INSERT INTO brands (...) VALUES (...);)SQL");
//       r.get("/brands", Access::User, listBrands);
//       r.post("/brands", Access::User, createBrand);
//   }
//
// sandbox_add_resources in tools/sandbox_server/CMakeLists.txt lists the files
// and writes the source that calls these functions in that order; a listed
// file without its function fails the link. The server runs each kind of
// part for every resource in the listed order, one kind after the other:
//
//   onOpen   every time the store opens, before a new one is filled
//   tables   a new data folder's tables,
//   seed     then its rows, once every resource's tables are there (both in
//            the one transaction that makes the folder)
//   onStart  every time the server starts, before it serves
//   routes   the routes
//
// So the list's order is the order of a new folder's tables and rows: a seed
// that reads another resource's rows (ids, names) comes after it.
class Resource
{
public:
    using DatabaseWork = std::function<void(SQLite::Database&)>;
    using StartWork = std::function<void(SandboxContext&)>;

    struct Route
    {
        std::string method; // "GET", "POST", "PUT", "PATCH" or "DELETE"
        std::string pattern; // as declared: an API route without "/desktopapi/api"
        Access access;
        RouteHandler handler;

        // The pattern the server matches the whole request path against.
        std::string fullPattern() const;
    };

    explicit Resource(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Statements that make the resource's tables in a new data folder.
    void tables(std::string_view sql) { tables_.emplace_back(sql); }
    // Rows a new data folder starts with.
    void seed(std::string sql);
    void seed(DatabaseWork rows) { seeds_.push_back(std::move(rows)); }
    // Work at every open of the store: tables (CREATE TABLE IF NOT EXISTS)
    // and rows (INSERT OR IGNORE) that a folder made before them lacks.
    void onOpen(DatabaseWork work) { opens_.push_back(std::move(work)); }
    // Work at every start of the server, likewise kept to what is not there yet.
    void onStart(StartWork work) { starts_.push_back(std::move(work)); }

    // Signed and User routes are API routes: their patterns are given without
    // "/desktopapi/api". A pattern is a regular expression matched against the
    // whole path; its groups are Call::pathArg(1) ...
    void get(std::string pattern, Access access, RouteHandler handler);
    void post(std::string pattern, Access access, RouteHandler handler);
    void put(std::string pattern, Access access, RouteHandler handler);
    void patch(std::string pattern, Access access, RouteHandler handler);
    void del(std::string pattern, Access access, RouteHandler handler);

    const std::vector<DatabaseWork>& openWork() const { return opens_; }
    const std::vector<std::string>& tableStatements() const { return tables_; }
    const std::vector<DatabaseWork>& seeds() const { return seeds_; }
    const std::vector<StartWork>& startWork() const { return starts_; }
    const std::vector<Route>& routes() const { return routes_; }

private:
    std::string name_;
    std::vector<DatabaseWork> opens_;
    std::vector<std::string> tables_;
    std::vector<DatabaseWork> seeds_;
    std::vector<StartWork> starts_;
    std::vector<Route> routes_;
};

// Every resource of the sandbox, declared in the order the build lists them
// (the source the build writes defines it).
std::vector<Resource> declaredResources();

} // namespace sandbox
