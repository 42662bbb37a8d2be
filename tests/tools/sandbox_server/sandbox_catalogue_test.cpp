// The catalogue's pages: the ids of a query are kept from page to page, and
// every write, of the sandbox itself or of another connection to its store,
// is in the next page asked for.

#include "sandbox_server/routes/products.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/sandbox_client.h"

#include <SQLiteCpp/Database.h>

using namespace sandbox;
using namespace sandbox::testing;

namespace {

using SandboxCatalogueTest = SandboxTest;

struct CataloguePage
{
    std::vector<long long> ids;
    long long total = -1;
    long long lastPage = -1;
};

TEST_F(SandboxCatalogueTest, EachPageFollowsTheWritesBeforeIt)
{
    rawSignIn();
    auto page = [this](int n) {
        const Answer answer = rawClient().api("GET", "/new_product?location_id=1&per_page=2&page=" + std::to_string(n));
        EXPECT_EQ(answer.status, 200);
        CataloguePage out;
        for (const QJsonValue& p : answer.data().toArray())
            out.ids.push_back(p.toObject().value(QStringLiteral("id")).toInteger());
        const QJsonObject meta = answer.object().value(QStringLiteral("meta")).toObject();
        out.total = meta.value(QStringLiteral("total")).toInteger();
        out.lastPage = meta.value(QStringLiteral("last_page")).toInteger();
        return out;
    };
    using Ids = std::vector<long long>;
    // Business 1 offers four products at location 1.
    EXPECT_EQ(page(1).ids, (Ids{1, 2}));
    EXPECT_EQ(page(2).ids, (Ids{3, 4}));
    EXPECT_EQ(page(2).total, 4);

    // A write of the sandbox's own connection.
    server().database().exec("DELETE FROM product_locations WHERE product_id = 2 AND location_id = 1");
    EXPECT_EQ(page(1).ids, (Ids{1, 3}));
    const CataloguePage after = page(2);
    EXPECT_EQ(after.ids, (Ids{4}));
    EXPECT_EQ(after.total, 3);
    EXPECT_EQ(after.lastPage, 2);

    // A commit of another connection to the same file.
    {
        SQLite::Database other(server().database().path(), SQLite::OPEN_READWRITE);
        other.setBusyTimeout(5000);
        other.exec("INSERT INTO product_locations (product_id, location_id) VALUES (2, 1)");
    }
    EXPECT_EQ(page(1).ids, (Ids{1, 2}));
    EXPECT_EQ(page(2).total, 4);

    // Products made after the first page.
    const long long first = generateProductCatalogue(server().database(), 1, 3, {1});
    const CataloguePage last = page(4);
    EXPECT_EQ(last.ids, (Ids{first + 2}));
    EXPECT_EQ(last.total, 7);
    EXPECT_TRUE(page(5).ids.empty());
}

} // namespace
