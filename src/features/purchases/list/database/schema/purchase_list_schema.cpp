// The offline copy of the purchase lists (PurchaseOfflineStore reads and
// writes it with plain SQL): made on every open when missing. An existing
// table keeps its columns.

#include "core/database/schema_parts.h"

POS_SCHEMA(feature_purchases_list_schema)
{
    parts.onOpenSql(140, QStringLiteral(
        "CREATE TABLE IF NOT EXISTS wf_purchases ("
        "id INTEGER PRIMARY KEY, type TEXT NOT NULL, transaction_date TEXT, ref_no TEXT, location_id INTEGER, "
        "contact_id INTEGER, status TEXT, payment_status TEXT, shipping_status TEXT, final_total REAL, "
        "payment_due REAL, supplier TEXT, location TEXT, added_by TEXT, delivery_date TEXT, search TEXT, "
        "row_json TEXT NOT NULL)"));
    parts.onOpenSql(150,
        QStringLiteral("CREATE INDEX IF NOT EXISTS wf_purchases_type_date_idx ON wf_purchases (type, transaction_date)"));
    // The offline purchase lists sorted by amount, with and without a payment filter.
    parts.onOpenSql(160, QStringLiteral("CREATE INDEX IF NOT EXISTS wf_purchases_type_total_idx ON wf_purchases (type, final_total)"));
    parts.onOpenSql(170, QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_purchases_type_status_total_idx ON wf_purchases (type, payment_status, final_total)"));
    // Every column the offline purchase lists filter, search and sort by, so
    // that a page is counted, summed and chosen without reading the row texts.
    parts.onOpenSql(180, QStringLiteral(
        "CREATE INDEX IF NOT EXISTS wf_purchases_list_page_idx ON wf_purchases (type, payment_status, location_id, "
        "contact_id, status, final_total, transaction_date, supplier, location, ref_no, added_by, search)"));

    parts.clearOnReset(ResetPhase::AfterUsers, 60, QStringLiteral("wf_purchases"));
}
