#pragma once

class Connection;

// The word search's own tables, kept up to date by triggers on
// products_table and variations:
//  - catalogue_search_docs: one row per product (local_id = the product's
//    local id) whose `doc` is the product's name and SKU and every
//    variation's name and sub-SKU, one per line, lower-cased the way SQL's
//    lower() does it. A search word without LIKE wildcards is in one of the
//    fields exactly when `doc LIKE '%word%'` holds, since no word holds a line
//    break; one short row decides a product instead of a LIKE per field and a
//    look into its variations.
//  - catalogue_search_fts: a case-sensitive trigram index over those docs
//    (external content). As the docs are lower-cased already, a phrase of
//    three characters or more matches exactly the docs holding the word: the
//    index alone decides such words.
// Run on every open (idempotent); a file that lacked the tables, or had the
// older index, gets them filled once.
void ensureProductSearchIndex(Connection& c);
