/*
 * Keeps a trigram index of invoice numbers in step with sells_table through SQL triggers, and
 * tells callers which search texts it can serve. ensureSellSearchIndex creates the tables and
 * triggers and fills them once from the sales already stored; from then on the triggers do the
 * work, using sells_search_docs as the record of what was last indexed.
 */
#include "features/sell/database/sell_search_index.h"

#include "core/database/connection.h"

#include <QStringList>

namespace {

// Brings the entry of sale `id` (an SQL expression) up to date; the index's
// old entry is removed with the exact text it was made from.
QString refresh(const QString& id)
{
    // The order matters: FTS5's 'delete' needs the text as it was indexed, so it reads the
    // sells_search_docs row before that row goes. For a sale changed from A-1 to A-2, A-1 is taken
    // out, then A-2 is recorded and indexed. With a null invoice number the last two statements
    // add nothing.
    return QStringLiteral("INSERT INTO sells_search_fts (sells_search_fts, rowid, invoice_no) SELECT 'delete', local_id, "
                          "invoice_no FROM sells_search_docs WHERE local_id = %1; "
                          "DELETE FROM sells_search_docs WHERE local_id = %1; "
                          "INSERT INTO sells_search_docs (local_id, invoice_no) SELECT local_id, invoice_no FROM sells_table "
                          "WHERE local_id = %1 AND invoice_no IS NOT NULL; "
                          "INSERT INTO sells_search_fts (rowid, invoice_no) SELECT local_id, invoice_no FROM sells_search_docs "
                          "WHERE local_id = %1;")
        .arg(id);
}

QString removal(const QString& id)
{
    return QStringLiteral("INSERT INTO sells_search_fts (sells_search_fts, rowid, invoice_no) SELECT 'delete', local_id, "
                          "invoice_no FROM sells_search_docs WHERE local_id = %1; "
                          "DELETE FROM sells_search_docs WHERE local_id = %1;")
        .arg(id);
}

QStringList statements()
{
    // The update trigger fires only for statements that set invoice_no or local_id, so changes to
    // the sync flags alone cost nothing here. It clears the old id first: a sale moved from id 5
    // to 9 leaves no entry under 5.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS sells_search_docs (local_id INTEGER PRIMARY KEY, invoice_no TEXT NOT NULL)"),
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS sells_search_fts USING fts5(invoice_no, "
                       "content='sells_search_docs', content_rowid='local_id', tokenize='trigram')"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS sells_search_ai AFTER INSERT ON sells_table BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS sells_search_au AFTER UPDATE OF invoice_no, local_id ON sells_table BEGIN ")
            + removal(QStringLiteral("old.local_id")) + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS sells_search_ad AFTER DELETE ON sells_table BEGIN ")
            + removal(QStringLiteral("old.local_id")) + QStringLiteral(" END"),
    };
}

} // namespace

void ensureSellSearchIndex(Connection& c)
{
    if (!c.tableExists(QStringLiteral("sells_table")))
        return;
    // Must be read before the statements below create the table; afterwards it would be false and
    // the sales already stored would not be indexed.
    const bool fresh = !c.tableExists(QStringLiteral("sells_search_docs"));
    if (fresh)
        c.execute(QStringLiteral("DROP TABLE IF EXISTS sells_search_fts"));
    for (const QString& sql : statements())
        c.executeScript(sql);
    if (fresh) {
        c.execute(QStringLiteral("INSERT INTO sells_search_docs (local_id, invoice_no) SELECT local_id, invoice_no "
                                 "FROM sells_table WHERE invoice_no IS NOT NULL"));
        // 'rebuild' makes the index from sells_search_docs, so that table has to be filled first.
        c.execute(QStringLiteral("INSERT INTO sells_search_fts (sells_search_fts) VALUES ('rebuild')"));
    }
}

// Counts the current run of literal characters and stops at three: "12%34" has two runs of 2 and
// gives false, "INV%1" gives true at the V, and an empty text gives false.
bool sell_search::indexCanAnswer(const QString& text)
{
    int run = 0;
    for (const QChar ch : text) {
        if (ch.isLowSurrogate())
            continue; // the index counts characters, not UTF-16 units
        if (ch == QLatin1Char('%') || ch == QLatin1Char('_')) {
            run = 0;
            continue;
        }
        if (++run >= 3)
            return true;
    }
    return false;
}
