#include "core/json/paged_download.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A server as the walk sees it: the ids and the meta of the page asked for.
struct Answer {
    QStringList ids;
    QJsonObject meta;
};
using Server = std::function<Answer(int page)>;

QStringList ids(int from, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(from + i);
    return out;
}

// `total` records served `perPage` at a time, honouring the page asked for
// or (`ignoresPage`) always sending the first; with or without meta.
Server catalogue(int total, int perPage, bool withMeta, bool ignoresPage = false)
{
    return [=](int asked) {
        const int page = ignoresPage ? 1 : asked;
        const int from = (page - 1) * perPage;
        Answer a{ids(from, std::max(0, std::min(perPage, total - from))), {}};
        if (withMeta)
            a.meta = QJsonObject{{"current_page", page}, {"last_page", std::max(1, (total + perPage - 1) / perPage)},
                                 {"total", total}};
        return a;
    };
}

TEST(PagedDownload, EndsOnTheLastPageARepeatOrTheBoundAndSaysWhy)
{
    struct Case {
        const char* name;
        Server server;
        PagedDownload::Options options;
        int requests;
        int records;
        bool complete;
        const char* reason; // a part of it
    };
    const Case cases[] = {
        {"meta names the last page", catalogue(2500, 1000, true), {1000, 50}, 3, 2500, true, "is the last the server names"},
        {"exactly a page, with meta", catalogue(1000, 1000, true), {1000, 50}, 1, 1000, true, "is the last"},
        {"exactly a page, no meta", catalogue(1000, 1000, false), {1000, 50}, 2, 1000, true, "was empty"},
        {"short page, no meta", catalogue(1500, 1000, false), {1000, 50}, 2, 1500, true, "500 records on it"},
        {"no page size and no meta: one page", catalogue(30, 100, false), {0, 50}, 1, 30, true, "was the last"},
        {"ignores the page, meta says more", catalogue(1500, 1000, true, true), {1000, 50}, 2, 1000, false,
         "only 1000 of 1500 records"},
        {"ignores the page, no meta, full pages", catalogue(5000, 1000, false, true), {1000, 50}, 2, 1000, false,
         "it does not page"},
        {"ignores page and page size: sends all each time",
         [](int) { return Answer{ids(0, 1500), {}}; }, {1000, 50}, 2, 1500, true, "all 1500 records are in"},
        {"bound before the last page", catalogue(4, 1, true), {1, 2}, 2, 2, false, "bound of 2 pages"},
        {"a server that never ends", [](int page) { return Answer{ids(page * 10, 10), {}}; }, {10, 5}, 5, 50, false,
         "names no last page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedDownload walk(QStringLiteral("test records"), c.options);
        int requests = 0;
        QSet<QString> kept;
        for (int page = 1; !walk.finished() && requests < 100; ++page) {
            const Answer a = c.server(page);
            ++requests;
            for (qsizetype i : walk.take(page, a.ids, a.meta)) {
                EXPECT_FALSE(kept.contains(a.ids.at(i))) << "a record is kept once";
                kept.insert(a.ids.at(i));
            }
        }
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(walk.records(), c.records);
        EXPECT_EQ(int(kept.size()), c.records);
        EXPECT_EQ(walk.complete(), c.complete);
        EXPECT_TRUE(walk.reason().contains(QLatin1String(c.reason))) << walk.reason().toStdString();
        EXPECT_TRUE(walk.reason().contains(QLatin1String("test records"))) << walk.reason().toStdString();
    }
}

TEST(PagedDownload, ReadsTheMetaWhereverTheListPutsIt)
{
    const QJsonObject nested{{"data", QJsonArray()}, {"meta", QJsonObject{{"last_page", 3}}}};
    const QJsonObject top{{"data", QJsonArray()}, {"last_page", "3"}};
    EXPECT_EQ(PagedDownload::metaOf(nested), (QJsonObject{{"last_page", 3}}));
    EXPECT_EQ(PagedDownload::metaOf(top), top);

    // "lastPage" and a numeric text count as well.
    PagedDownload walk(QStringLiteral("sales"), {2, 10});
    walk.take(1, {QStringLiteral("1"), QStringLiteral("2")}, QJsonObject{{"lastPage", "2"}});
    EXPECT_FALSE(walk.finished());
    walk.take(2, {QStringLiteral("3"), QStringLiteral("4")}, QJsonObject{{"lastPage", "2"}});
    EXPECT_TRUE(walk.complete());
    // Records without an id are never taken for repeats.
    PagedDownload anonymous(QStringLiteral("rows"), {2, 10});
    EXPECT_EQ(anonymous.take(1, {QString(), QString()}, {}).size(), 2);
    EXPECT_EQ(anonymous.take(2, {QString()}, {}).size(), 1);
    EXPECT_TRUE(anonymous.complete());
    EXPECT_EQ(anonymous.records(), 3);
}

} // namespace
