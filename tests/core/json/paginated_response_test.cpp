#include "core/json/paginated_response.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
struct Item {
    int id = 0;
    QString name;
    bool operator==(const Item&) const = default;
    static Item fromJson(const QJsonValue& v)
    {
        const QJsonObject o = v.toObject();
        if (!o.value("id").isDouble())
            throw JsonReadError("id", "expected a number");
        return {o.value("id").toInt(), o.value("name").toString()};
    }
};

QJsonObject page(const char* text) { return QJsonDocument::fromJson(text).object(); }
const char* kPage = R"({"data":[{"id":1,"name":"a"},{"id":2,"name":"b"}],
    "links":{"first":"f","last":"l","prev":null,"next":"n"},
    "meta":{"currentPage":1,"from":1,"lastPage":3,"path":"p","perPage":2.0,"to":2,"total":6},
    "success":true,"message":"ok"})";
} // namespace

TEST(PaginatedResponse, FromDataComputesLinksAndMeta)
{
    struct Case {
        int page, items, perPage, total;
        int lastPage, from, to;
        bool prev, next;
    };
    const Case cases[] = {
        {1, 20, 20, 45, 3, 1, 20, false, true},
        {3, 5, 20, 45, 3, 41, 45, true, false},
        {1, 0, 20, 0, 1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto p = PaginatedResponse<int>::fromData(c.page, QList<int>(c.items, 7), c.perPage, c.total);
        EXPECT_EQ(p.meta.lastPage, c.lastPage);
        EXPECT_EQ(p.meta.from, c.from);
        EXPECT_EQ(p.meta.to, c.to);
        EXPECT_EQ(p.meta.path, QString("local_db"));
        EXPECT_EQ(p.links.prev.has_value(), c.prev);
        EXPECT_EQ(p.links.next.has_value(), c.next);
        if (c.prev) {
            EXPECT_EQ(*p.links.prev, "local_prev");
        }
        if (c.next) {
            EXPECT_EQ(*p.links.next, "local_next");
        }
        EXPECT_EQ(p.success, true);
    }
}

TEST(PaginatedResponse, ReadsJsonAndComparesByValue)
{
    const auto a = PaginatedResponse<Item>::fromJson(page(kPage), &Item::fromJson);
    const auto b = PaginatedResponse<Item>::fromJson(page(kPage), &Item::fromJson);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.data.size(), 2);
    EXPECT_EQ(a.meta.perPage, 2);
    EXPECT_EQ(a.links.prev, std::nullopt);
    EXPECT_EQ(a.message, QString("ok"));
    auto changed = a;
    changed.data[1].name = "c";
    EXPECT_NE(a, changed);
    EXPECT_EQ(PaginationMeta::fromJson(a.meta.toJson()), a.meta);
    EXPECT_EQ(PaginationLinks::fromJson(a.links.toJson()), a.links);
}

TEST(PaginatedResponse, MissingPartsAreReadingFailures)
{
    for (const char* text : {R"({"links":{},"meta":{}})", R"({"data":[],"meta":{}})", R"({"data":[],"links":{},"meta":[]})",
                             R"({"data":[{"id":"x"}],"links":{},"meta":{}})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(PaginatedResponse<Item>::fromJson(page(text), &Item::fromJson), JsonReadError);
    }
}
