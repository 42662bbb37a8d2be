#pragma once

class Connection;

// The trigram index of the word search: catalogue_search_fts holds one row
// per product (its rowid is the product's local id) whose text is the
// product's name and SKU and every variation's name and sub-SKU, one per
// line, kept up to date by triggers on products_table and variations. A
// search word then narrows the candidates in one index lookup; the exact
// LIKE conditions decide. Run on every open (idempotent); a file that lacked
// the index gets it filled once.
void ensureProductSearchIndex(Connection& c);
