// The offline copies of the sales lists and of the delivery riders
// (WorkflowOfflineStore reads and writes them with plain SQL): made on every
// open when missing. An existing table keeps its columns.

#include "core/database/connection.h"
#include "core/database/schema_parts.h"

#include <initializer_list>

namespace {

const QString kCreateWfSales = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS wf_sales ("
    "id INTEGER PRIMARY KEY, list TEXT NOT NULL, invoice_no TEXT, invoice_token TEXT, transaction_date TEXT, "
    "location_id INTEGER, contact_id INTEGER, created_by INTEGER, rider_id INTEGER, payment_status TEXT, "
    "shipping_status TEXT, is_verified INTEGER, workflow_status TEXT, status TEXT, sub_status TEXT, "
    "is_direct_sale INTEGER, final_total REAL, customer TEXT, mobile TEXT, location TEXT, route TEXT, rider TEXT, "
    "added_by TEXT, total_paid REAL, total_items REAL, search TEXT, row_json TEXT NOT NULL, lines_json TEXT, "
    "pending INTEGER NOT NULL DEFAULT 0)");

const QString kCreateWfRiders = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS wf_riders (id INTEGER PRIMARY KEY, name TEXT, rider_code TEXT, contact_number TEXT)");

// The offline sales list's word search: a trigram index over the lower-cased
// search text of wf_sales, kept in step by triggers. It only narrows the rows
// (without positions it may let a few too many through); the list query
// tests every word on the rows it yields. The text is indexed with one blank
// after it, so that every two characters of it start a trigram and a
// two-character word can be asked of the index as well. A file whose index
// is missing or was made without that blank gets it made and filled once.
void ensureWorkflowSearchIndex(Connection& c)
{
    const std::optional<SqlValue> trigger =
        c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'wf_sales_search_ai'"));
    const bool current = trigger && !trigger->isNull() && trigger->toString().contains(QStringLiteral("new.search || ' '"));
    if (!current) {
        for (const char* t : {"wf_sales_search_ai", "wf_sales_search_ad", "wf_sales_search_au"})
            c.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(t));
        c.execute(QStringLiteral("DROP TABLE IF EXISTS wf_sales_search"));
    }
    c.execute(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS wf_sales_search USING fts5(search, content='wf_sales', "
                             "content_rowid='id', tokenize='trigram case_sensitive 1', detail='none')"));
    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS wf_sales_search_ai AFTER INSERT ON wf_sales BEGIN "
                             "INSERT INTO wf_sales_search (rowid, search) VALUES (new.id, new.search || ' '); END"));
    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS wf_sales_search_ad AFTER DELETE ON wf_sales BEGIN "
                             "INSERT INTO wf_sales_search (wf_sales_search, rowid, search) VALUES ('delete', old.id, old.search || ' '); END"));
    c.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS wf_sales_search_au AFTER UPDATE OF id, search ON wf_sales BEGIN "
                             "INSERT INTO wf_sales_search (wf_sales_search, rowid, search) VALUES ('delete', old.id, old.search || ' '); "
                             "INSERT INTO wf_sales_search (rowid, search) VALUES (new.id, new.search || ' '); END"));
    if (!current)
        c.execute(QStringLiteral("INSERT INTO wf_sales_search (rowid, search) SELECT id, search || ' ' FROM wf_sales"));
}

} // namespace

POS_SCHEMA(feature_sells_workflow_schema)
{
    parts.onOpenSql(50, kCreateWfSales);
    parts.onOpenSql(60, QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_list_date_idx ON wf_sales (list, transaction_date)"));
    parts.onOpenSql(70, QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_invoice_idx ON wf_sales (invoice_no)"));
    parts.onOpenSql(80, QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_token_idx ON wf_sales (invoice_token)"));
    // Every column the offline sales list filters and sorts by, so that a page is counted and chosen without the row texts.
    parts.onOpenSql(90, QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_sales_list_page_idx ON wf_sales (list, transaction_date, status, sub_status, "
        "is_direct_sale, payment_status, shipping_status, location_id, contact_id, created_by, rider_id, is_verified, "
        "workflow_status, final_total, total_paid, total_items, customer, mobile, location, route, rider, added_by, "
        "invoice_no, search)"));
    // Sorting by amount, alone or within one payment status, walks these in order.
    parts.onOpenSql(100, QStringLiteral("CREATE INDEX IF NOT EXISTS wf_sales_list_total_idx ON wf_sales (list, final_total)"));
    parts.onOpenSql(110, QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_sales_list_status_total_idx ON wf_sales (list, payment_status, final_total)"));
    parts.onOpen(120, QStringLiteral("offline sales search index"), &ensureWorkflowSearchIndex);
    parts.onOpenSql(190, kCreateWfRiders);

    parts.clearOnReset(ResetPhase::AfterUsers, 40, QStringLiteral("wf_sales"));
    parts.clearOnReset(ResetPhase::AfterUsers, 50, QStringLiteral("wf_riders"));
}
