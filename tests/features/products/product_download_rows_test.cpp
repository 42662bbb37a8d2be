// The rows a download leaves in the store, compared line by line with the
// rows it left before the store's write path was rebuilt for speed: a first
// download in small pages, then a second one over it after changes on the
// server and here (a product edited here and not sent, stock rows made here
// beside the server's or in place of one).
#include "features/products/products_test_support.h"
#include "sandbox_server/routes/products.h"
#include "test_support/golden_file.h"

using namespace producttest;

namespace {

// Every row of the catalogue's tables in key order, without the columns
// that hold the time of the run.
QString catalogueRows(Connection& c)
{
    static const QStringList kTables{QStringLiteral("products_table"), QStringLiteral("variations"),
                                     QStringLiteral("variation_location_details_table"),
                                     QStringLiteral("product_locations"), QStringLiteral("selling_price_groups"),
                                     QStringLiteral("catalogue_search_docs")};
    static const QStringList kTimes{QStringLiteral("last_modified_offline"), QStringLiteral("created_at"),
                                    QStringLiteral("updated_at")};
    QString out;
    for (const QString& table : kTables) {
        if (!c.tableExists(table))
            continue;
        Statement s = c.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1, 2"));
        while (s.step()) {
            QStringList fields;
            for (int i = 0; i < s.columnCount(); ++i)
                if (!kTimes.contains(s.columnName(i)))
                    fields.append(s.columnName(i) + QLatin1Char('=')
                                  + (s.isNull(i) ? QStringLiteral("NULL") : s.value(i).toString()));
            out += table + QLatin1Char('|') + fields.join(QLatin1Char(';')) + QLatin1Char('\n');
        }
    }
    return out;
}

class DownloadRowsTest : public CatalogueSandboxTest
{
protected:
    QString rows()
    {
        return db().runBlocking([](Connection& c) {
            // The index agrees with the docs it was made from.
            c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('integrity-check')"));
            return catalogueRows(c);
        });
    }
};

TEST_F(DownloadRowsTest, TheStoreHoldsTheSameRowsAsBefore)
{
    sandbox::generateProductCatalogue(server().database(), 1, 40, {1, 2});
    // Pages that cut the catalogue anywhere, a product's copies on pages of both locations.
    context_.cataloguePageSize = 7;
    await(repository().forceFullProductSync());
    const QString first = rows();

    // Changes on the server: a name, a stock figure, a product gone from one location.
    server().database().exec("UPDATE products SET name = 'Renamed ' || name WHERE id % 5 = 0");
    server().database().exec("UPDATE variation_location_details SET qty_available = qty_available + 3 WHERE id % 4 = 0");
    server().database().exec("DELETE FROM product_locations WHERE location_id = 2 AND product_id % 6 = 0");
    // Changes here: a product edited and not sent, stock rows made here for
    // variations the server stocks too, and a row of the server's that is
    // known here only by its variation (made here before the server knew it).
    db().runBlocking([](Connection& c) {
        c.execute(QStringLiteral("UPDATE variation_location_details_table SET server_id = NULL WHERE variation_server_id "
                                 "IN (40, 41) AND location_id = 1"));
        c.execute(QStringLiteral("UPDATE products_table SET name = 'Edited here', needs_sync = 1 WHERE server_id = 12"));
        c.execute(QStringLiteral(
            "INSERT INTO variation_location_details_table (product_id, product_local_id, product_variation_id, "
            "variation_server_id, variation_local_id, location_id, qty_available, created_at) SELECT v.product_server_id, "
            "v.product_local_id, v.product_variation_id, v.server_id, v.local_id, 1, 99, 0 FROM variations v WHERE "
            "v.server_id IN (20, 21)"));
        c.execute(QStringLiteral(
            "INSERT INTO variation_location_details_table (product_id, product_local_id, product_variation_id, "
            "variation_server_id, variation_local_id, location_id, qty_available, created_at) SELECT v.product_server_id, "
            "v.product_local_id, v.product_variation_id, NULL, v.local_id, 2, 5, 0 FROM variations v WHERE v.server_id = 30"));
    });
    await(repository().forceFullProductSync());
    const QString text = first + QStringLiteral("--- after the second download\n") + rows();

    ASSERT_GT(text.count(QLatin1Char('\n')), 100);
    expectGoldenFile(QStringLiteral(GOLDEN_DIR "/download_rows.txt"), text);
}

// Each write of several pages brings the search index up to date for what it
// wrote: a product of the very last page is found once the download is done,
// and the index agrees with its docs.
TEST_F(DownloadRowsTest, AProductOfTheLastPageIsFoundAfterTheDownload)
{
    sandbox::generateProductCatalogue(server().database(), 1, 30, {1, 2});
    context_.cataloguePageSize = 4;
    context_.productsPerWrite = 9;
    await(repository().forceFullProductSync());
    const QJsonArray last = server().database().rows("SELECT sku, name FROM products WHERE business_id = 1 ORDER BY id DESC LIMIT 1");
    ASSERT_EQ(last.size(), 1);
    const QString sku = last.at(0).toObject().value(QStringLiteral("sku")).toString();
    const QList<Product> found = await(repository().searchLocalProducts(1, sku.toLower()));
    ASSERT_EQ(found.size(), 1) << sku.toStdString();
    EXPECT_EQ(found.first().sku, sku);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM catalogue_search_docs")),
              scalar(QStringLiteral("SELECT COUNT(*) FROM products_table")));
    rows(); // the index's integrity check
}

} // namespace
