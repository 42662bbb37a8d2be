#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
//  - catalogue_search_fts: an index over those docs (external content, no
//    positions) whose terms are every piece of one, two and three characters
//    of a doc that holds no white space (tokenizer "catalogue_grams"). A
//    word of up to three characters is in a doc exactly when the doc has it
//    as a term, so the index alone decides such words, however short; a
//    longer word is in a doc only if all its three-character pieces are,
//    and the doc then decides.
// Run on every open (idempotent); a file that lacked the tables, or had an
// older index, gets them filled once. Registers the tokenizer on the
// connection first: a connection without it cannot write products.
void ensureProductSearchIndex(Connection& c);

// Makes the index's tokenizer known to the connection: needed before
// anything reads, writes or drops the index (ensureProductSearchIndex does
// it), so a connection opened without the schema calls it first.
void registerProductSearchTokenizer(Connection& c);

// The index's query for the words (already lower-cased, without LIKE
// wildcards): each word as one term when it is short, else enough of its
// three-character pieces to cover it, all ANDed; "" when there are none. It
// finds every product holding the words, and a few more when a word is long.
QString productSearchIndexQuery(const QStringList& words);

// Whether the index decides `word` alone (no check on the doc needed).
bool productSearchIndexDecides(const QString& word);

// While one is alive on this thread, the index's triggers leave the docs
// alone: a bulk write (a page of a download) writes its products and
// variations, then brings each product's doc up to date once with
// refreshProductSearchDocs, in the same transaction.
class ProductSearchHold
{
public:
    ProductSearchHold();
    ~ProductSearchHold();
    ProductSearchHold(const ProductSearchHold&) = delete;
    ProductSearchHold& operator=(const ProductSearchHold&) = delete;
    static bool held();
};

// For a bulk write inside the caller's transaction that brings the docs up
// to date itself: the index's triggers dropped, and made again by
// restoreProductSearchTriggers before the transaction commits (a rollback
// brings them back too). Held triggers cost nothing per row, but their mere
// presence makes every single-row insert of a product or variation keep a
// statement journal of the pages it touches.
void dropProductSearchTriggers(Connection& c);
void restoreProductSearchTriggers(Connection& c);

// Rewrites the docs and index entries of the products (local ids).
void refreshProductSearchDocs(Connection& c, const QList<qint64>& productLocalIds);
