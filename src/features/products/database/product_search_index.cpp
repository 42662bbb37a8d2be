#include "features/products/database/product_search_index.h"

#include "core/database/connection.h"

namespace {

// The indexed text of the product whose local id is `id` (an SQL expression
// over products_table aliased "p"). Fields are separated by line breaks,
// which no search word contains, so no match spans two fields.
QString documentOf()
{
    return QStringLiteral(
        "p.name || char(10) || coalesce(p.sku, '') || coalesce((SELECT char(10) || group_concat(coalesce(v.name, '') || "
        "char(10) || coalesce(v.sub_sku, ''), char(10)) FROM variations v WHERE v.product_local_id = p.local_id), '')");
}

QString refresh(const QString& idExpression)
{
    return QStringLiteral("DELETE FROM catalogue_search_fts WHERE rowid = %1; "
                          "INSERT INTO catalogue_search_fts (rowid, doc) SELECT p.local_id, %2 FROM products_table p "
                          "WHERE p.local_id = %1;")
        .arg(idExpression, documentOf());
}

QStringList statements()
{
    return {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS catalogue_search_fts USING fts5(doc, tokenize='trigram')"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_ai AFTER INSERT ON products_table BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_au AFTER UPDATE OF name, sku ON "
                       "products_table BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_ad AFTER DELETE ON products_table BEGIN "
                       "DELETE FROM catalogue_search_fts WHERE rowid = old.local_id; END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_variation_ai AFTER INSERT ON variations BEGIN ")
            + refresh(QStringLiteral("new.product_local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_variation_au AFTER UPDATE OF name, sub_sku, "
                       "product_local_id ON variations BEGIN ")
            + refresh(QStringLiteral("old.product_local_id")) + refresh(QStringLiteral("new.product_local_id"))
            + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_variation_ad AFTER DELETE ON variations BEGIN ")
            + refresh(QStringLiteral("old.product_local_id")) + QStringLiteral(" END"),
        // Stock lookups by variation (sales, the sub-SKU stock check, the assembly).
        QStringLiteral("CREATE INDEX IF NOT EXISTS vld_variation_server_idx ON variation_location_details_table "
                       "(variation_server_id, location_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS vld_variation_local_idx ON variation_location_details_table "
                       "(variation_local_id, location_id)"),
    };
}

} // namespace

void ensureProductSearchIndex(Connection& c)
{
    if (!c.tableExists(QStringLiteral("products_table")) || !c.tableExists(QStringLiteral("variations")))
        return;
    const bool fresh = !c.tableExists(QStringLiteral("catalogue_search_fts"));
    for (const QString& sql : statements())
        c.executeScript(sql);
    if (fresh)
        c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (rowid, doc) SELECT p.local_id, ") + documentOf()
                  + QStringLiteral(" FROM products_table p"));
}
