#include "features/products/database/product_search_index.h"

#include "core/database/connection.h"

namespace {

// The lower-cased text of the product aliased "p". Fields are separated by
// line breaks, which no search word contains, so no match spans two fields.
QString documentOf()
{
    return QStringLiteral(
        "lower(p.name || char(10) || coalesce(p.sku, '') || coalesce((SELECT char(10) || group_concat(coalesce(v.name, '') "
        "|| char(10) || coalesce(v.sub_sku, ''), char(10)) FROM variations v WHERE v.product_local_id = p.local_id), ''))");
}

// Statements that bring the doc of product `id` (an SQL expression) and its
// index entry up to date; the index's old entry must be removed with the
// exact text it was made from.
QString refresh(const QString& id)
{
    return QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts, rowid, doc) SELECT 'delete', local_id, "
                          "doc FROM catalogue_search_docs WHERE local_id = %1; "
                          "DELETE FROM catalogue_search_docs WHERE local_id = %1; "
                          "INSERT INTO catalogue_search_docs (local_id, doc) SELECT p.local_id, %2 FROM products_table p "
                          "WHERE p.local_id = %1; "
                          "INSERT INTO catalogue_search_fts (rowid, doc) SELECT local_id, doc FROM catalogue_search_docs "
                          "WHERE local_id = %1;")
        .arg(id, documentOf());
}

QString removal(const QString& id)
{
    return QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts, rowid, doc) SELECT 'delete', local_id, "
                          "doc FROM catalogue_search_docs WHERE local_id = %1; "
                          "DELETE FROM catalogue_search_docs WHERE local_id = %1;")
        .arg(id);
}

const char* const kTriggers[] = {"catalogue_search_product_ai",   "catalogue_search_product_au",
                                 "catalogue_search_product_ad",   "catalogue_search_variation_ai",
                                 "catalogue_search_variation_au", "catalogue_search_variation_ad"};

QStringList statements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS catalogue_search_docs (local_id INTEGER PRIMARY KEY, doc TEXT NOT NULL)"),
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS catalogue_search_fts USING fts5(doc, content='catalogue_search_docs', "
                       "content_rowid='local_id', tokenize='trigram case_sensitive 1')"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_ai AFTER INSERT ON products_table BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_au AFTER UPDATE OF name, sku ON "
                       "products_table BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_ad AFTER DELETE ON products_table BEGIN ")
            + removal(QStringLiteral("old.local_id")) + QStringLiteral(" END"),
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

// Files made before the docs table had a case-folding index over the raw
// text, with triggers of the same names: drop both so that they are made anew.
void dropOlderIndex(Connection& c)
{
    for (const char* trigger : kTriggers)
        c.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(trigger));
    c.execute(QStringLiteral("DROP TABLE IF EXISTS catalogue_search_fts"));
}

} // namespace

void ensureProductSearchIndex(Connection& c)
{
    if (!c.tableExists(QStringLiteral("products_table")) || !c.tableExists(QStringLiteral("variations")))
        return;
    const bool fresh = !c.tableExists(QStringLiteral("catalogue_search_docs"));
    if (fresh)
        dropOlderIndex(c);
    for (const QString& sql : statements())
        c.executeScript(sql);
    if (fresh) {
        c.execute(QStringLiteral("INSERT INTO catalogue_search_docs (local_id, doc) SELECT p.local_id, ") + documentOf()
                  + QStringLiteral(" FROM products_table p"));
        c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('rebuild')"));
    }
}
