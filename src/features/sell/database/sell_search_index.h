#pragma once

#include <QString>

class Connection;

// The invoice-number search of the local sales lists, kept up to date by
// triggers on sells_table (so every write of a sale row updates it in the
// same transaction, whoever makes it):
//  - sells_search_docs: one row per sale (local_id = the sale's local id)
//    holding the invoice number the index was made from, so that an entry is
//    removed with its exact text even after an INSERT OR REPLACE.
//  - sells_search_fts: a trigram index over those numbers (external content).
//    Its case folding reaches beyond ASCII, so it finds every row that
//    `invoice_no LIKE pattern` matches and perhaps a few more: callers test
//    the LIKE again on what it finds.
// Run on every open (idempotent); a file that lacked the index gets it filled once.
void ensureSellSearchIndex(Connection& c);

namespace sell_search {
// Whether the trigram index can answer `LIKE '%text%'`: the text holds three
// characters in a row that are neither % nor _. Shorter texts make the index
// read every row.
bool indexCanAnswer(const QString& text);
} // namespace sell_search
