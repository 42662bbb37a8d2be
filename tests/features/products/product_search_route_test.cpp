#include "features/products/database/product_search_plan.h"
#include "features/products/products_test_support.h"

#include <QRegularExpression>

#include <sqlite3.h>

using namespace producttest;

namespace {

// What the index tells about each word decides the route: a rare code beside
// a common word is narrowed by both inside the index before any doc is read;
// a piece held by nearly every doc is not worth reading; words common
// together take the walk in the page's order.
TEST(ProductSearchRoute, ChoosesTheWalkOrTheIndexAndWhatItIntersects)
{
    struct Case {
        const char* what;
        std::vector<ProductSearchTerm> terms;
        qint64 wanted;
        bool walk;
        QStringList asked;
    };
    const auto t = [](const char* word, const char* term, qint64 docs) {
        return ProductSearchTerm{QString::fromLatin1(word), QString::fromLatin1(term), docs};
    };
    const QList<Case> cases{
        {"a code in a few hundred products beside a word in one in sixteen",
         {t("9999", "999", 256), t("chocolate", "ate", 6152)}, 2, false, {"999", "ate"}},
        {"the same, the word asked first", {t("chocolate", "ate", 6152), t("9999", "999", 256)}, 2, false, {"999", "ate"}},
        {"a code in a handful of products leads alone", {t("gen012345", "345", 40), t("large", "rge", 100000)}, 2, false,
         {"345"}},
        {"a piece in every product narrows nothing", {t("9999", "999", 256), t("gen", "gen", 100000)}, 2, false, {"999"}},
        {"two codes, both rare", {t("k0999", "999", 300), t("lot-12", "t-1", 900)}, 2, false, {"999", "t-1"}},
        {"two common words together", {t("large", "rge", 100000), t("zesty", "sty", 7143)}, 2, true, {"sty"}},
        {"one common word", {t("honey", "ney", 7143)}, 2, true, {"ney"}},
        {"two words in one product of fifteen each: a few hundred walked products hold two",
         {t("royal", "yal", 7143), t("mug", "mug", 6250)}, 2, true, {"mug", "yal"}},
        {"a word in no product asked with a common one", {t("zzq", "zzq", 1), t("honey", "ney", 7143)}, 2, false,
         {"zzq"}},
        {"every match of a rare word", {t("royal", "yal", 7143), t("mug", "mug", 6250)}, qint64(1) << 40, false,
         {"mug", "yal"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const ProductSearchRoute route = chooseProductSearchRoute(k.terms, 100000, k.wanted, 1.0);
        EXPECT_EQ(route.walk, k.walk);
        EXPECT_EQ(route.terms, k.asked);
    }
    EXPECT_TRUE(chooseProductSearchRoute({}, 100000, 2, 1.0).walk);
}

// A catalogue where a code is held by a few products of every kind and a
// word by half of them: the search intersects the two in the index, and
// finds what the plain scan finds, whichever columns hold the words.
//  - every product: "<Adjective> <Noun> <n>", SKU "K<n, 5 digits>",
//    variations "Small" (K…-1) and "Large" (K…-2); every second product is a
//    chocolate; one in ten keeps no stock;
//  - one in 25: the large variation's sub-SKU is "LOT-9999-<n>" (a code
//    beside the chocolates and the others alike);
//  - one in 50 (all of them odd, none a chocolate): "LOT-8888-<n>".
class SearchIntersectionTest : public CatalogueDatabaseTest
{
protected:
    void SetUp() override
    {
        CatalogueDatabaseTest::SetUp();
        const char* const adjectives[] = {"Classic", "Fresh", "Wild", "Royal", "Smoky"};
        const char* const others[] = {"Coffee", "Tea", "Mug", "Lamp"};
        db_->runBlocking([&](Connection& c) {
            c.transaction([&] {
                for (int n = 1; n <= kProducts; ++n) {
                    const QString sku = QStringLiteral("K%1").arg(n, 5, 10, QLatin1Char('0'));
                    const QString noun = n % 2 == 0 ? QStringLiteral("Chocolate") : QLatin1String(others[(n / 2) % 4]);
                    ProductsTableCompanion p =
                        productRow(QStringLiteral("%1 %2 %3").arg(QLatin1String(adjectives[n % 5]), noun).arg(n), sku, n,
                                   n % 10 != 0, QStringLiteral("variable"));
                    const qint64 local = productsTable.insert(c, p);
                    QString large = sku + QStringLiteral("-2");
                    if (n % 25 == 0)
                        large = QStringLiteral("LOT-9999-%1").arg(n);
                    else if (n % 50 == 1)
                        large = QStringLiteral("LOT-8888-%1").arg(n);
                    const qint64 small = qint64(n) * 10;
                    variationsTable.insert(c, variationRow(local, QStringLiteral("Small"), sku + QStringLiteral("-1"), small));
                    variationsTable.insert(c, variationRow(local, QStringLiteral("Large"), large, small + 1));
                    variationLocationDetailsTable.insert(c, stockRow(local, small, std::nullopt, 1, n % 3));
                }
            });
        });
    }

    // The products the plain LIKE scan finds for `term` in stock at location
    // 1, in the selling screen's order, the page of `limit` from `offset`.
    QList<qint64> scanned(const QString& term, qint64 limit, qint64 offset)
    {
        const SqlExpr where = productWordSearch(term, WordSearchMode::plain);
        return db_->runBlocking([&](Connection& c) {
            QList<qint64> ids;
            c.forEachRow(QStringLiteral("SELECT p.local_id FROM products_table p WHERE p.is_deleted_locally = 0 AND "
                                        "(p.enable_stock = 0 OR EXISTS (SELECT 1 FROM variation_location_details_table s "
                                        "WHERE s.product_local_id = p.local_id AND s.location_id = 1 AND s.qty_available > 0.0)) AND ")
                             + where.sql() + QStringLiteral(" ORDER BY p.sku DESC, p.local_id DESC LIMIT %1 OFFSET %2")
                                                 .arg(limit)
                                                 .arg(offset),
                         where.args(), [&](Statement& s) { ids.append(s.int64(0)); });
            return ids;
        });
    }

    QList<qint64> page(const QString& term, qint64 limit, qint64 offset)
    {
        QList<qint64> ids;
        for (const ProductDbEntity& row : await(dao().getProducts(1, term, limit, offset)))
            ids.append(row.localId);
        return ids;
    }

    // The queries the search asked of the index while finding one page (its
    // MATCH expressions, as bound), the estimates of earlier searches forgotten.
    QStringList indexQueries(const QString& term)
    {
        db_->runBlocking([this](Connection& c) {
            forgetProductSearchEstimates();
            sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* queries, void* statement, void*) -> int {
                    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
                    const QString text = QString::fromUtf8(sql ? sql : "");
                    sqlite3_free(sql);
                    static const QRegularExpression kMatch(QStringLiteral("MATCH '((?:[^']|'')*)'"));
                    if (const QRegularExpressionMatch m = kMatch.match(text); m.hasMatch())
                        static_cast<QStringList*>(queries)->append(m.captured(1));
                    return 0;
                },
                &queries_);
        });
        queries_.clear();
        page(term, 2, 0);
        db_->runBlocking([](Connection& c) { sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
        return queries_;
    }

    static constexpr int kProducts = 3000;
    QStringList queries_;
};

TEST_F(SearchIntersectionTest, TheIndexIntersectsACodeWithTheOtherWord)
{
    // The candidates are asked for with a piece of each word: the code's
    // products that are no chocolate are turned away inside the index.
    const QStringList queries = indexQueries(QStringLiteral("chocolate 9999"));
    EXPECT_TRUE(std::any_of(queries.cbegin(), queries.cend(), [](const QString& q) {
        return q.contains(QLatin1String("\"999\"")) && q.contains(QLatin1String("\"ate\""));
    })) << queries.join(QLatin1String(" | ")).toStdString();
}

TEST_F(SearchIntersectionTest, FindsWhatTheScanFinds)
{
    const QStringList terms{
        QStringLiteral("chocolate 9999"),   QStringLiteral("9999 chocolate"),  QStringLiteral("CHOCOLATE LOT-9999"),
        QStringLiteral("lot-9999 large"),   QStringLiteral("lot-9999 small"),  QStringLiteral("chocolate 8888"),
        QStringLiteral("lot-8888 coffee"),  QStringLiteral("9999 royal"),      QStringLiteral("choc%late 9999"),
        QStringLiteral("k00050 chocolate"), QStringLiteral("k02 chocolate 99"), QStringLiteral("zz9999 chocolate"),
        QStringLiteral("chocolate 100"),    QStringLiteral("999 ate"),         QStringLiteral("-9999-2 smoky"),
    };
    using Page = std::pair<qint64, qint64>;
    for (const QString& term : terms) {
        SCOPED_TRACE(term.toStdString());
        for (const auto& [limit, offset] : {Page{2, 0}, Page{3, 1}, Page{5, 10}, Page{20, 25}, Page{10, 1000}}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " offset " << offset);
            const QList<qint64> expected = scanned(term, limit, offset);
            EXPECT_EQ(page(term, limit, offset), expected);
            // Asked again, from the estimates the first search kept.
            EXPECT_EQ(page(term, limit, offset), expected);
        }
    }
    // The fixture holds what the cases mean: the code among chocolates and
    // others, the other code among no chocolate at all.
    EXPECT_EQ(scanned(QStringLiteral("chocolate 9999"), 1000, 0).size(), 60);
    EXPECT_GT(scanned(QStringLiteral("9999"), 1000, 0).size(), 60);
    EXPECT_TRUE(scanned(QStringLiteral("chocolate 8888"), 1000, 0).isEmpty());
    EXPECT_FALSE(scanned(QStringLiteral("8888"), 1000, 0).isEmpty());
}

} // namespace
