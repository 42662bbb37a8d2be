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
// it), so a connection opened without the schema calls it first. Also
// registers the search's doc test, catalogue_doc_holds(doc, word, ...): 1
// when the doc holds every word byte for byte (instr(doc, word) > 0 for
// each), 0 when not, NULL for a NULL doc or word.
void registerProductSearchTokenizer(Connection& c);

// The index's query for the words (already lower-cased, without LIKE
// wildcards): each word as one term when it is short, else enough of its
// three-character pieces to cover it, all ANDed; "" when there are none. It
// finds every product holding the words, and a few more when a word is long.
QString productSearchIndexQuery(const QStringList& words);

// Whether the index decides `word` alone (no check on the doc needed).
bool productSearchIndexDecides(const QString& word);

// The index's terms for one word (lower-cased, without LIKE wildcards): the
// word itself when it is short, else its three-character pieces (every one
// of a word with a digit, pieces covering a word of letters end to end),
// those likeliest to be rare first: more digits, then later in the word
// (codes share their beginnings). Every term is in each doc holding the word.
QStringList productSearchIndexTerms(const QString& word);

// The index's query asking for every one of `terms` ("" for none).
QString productSearchIndexMatch(const QStringList& terms);

// About how many docs hold `term`: exactly when at most `sample` do; else
// scaled from how far into the doc ids (up to `highestId`) its first
// `sample` docs reach. Reads at most `sample` entries of the index, so that
// asking costs little even for a term nearly every doc holds.
// An estimate is kept until anything is written on the connection or
// another connection commits to the file (it only steers how a page is
// found, never what it holds).
qint64 productSearchTermDocs(Connection& c, const QString& term, qint64 highestId, int sample = 256);

// Drops the kept estimates of this thread (to measure a search asked for
// the first time).
void forgetProductSearchEstimates();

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

// How many pieces (segments) the index is kept in. Each write's flush adds
// one, and the index merges them only now and then: a query reads every
// piece for each of its terms.
int productSearchIndexSegments(Connection& c);

// Merges the index into one piece when it is in several (after a bulk write:
// a first download, a large change pull), so that each query term is one
// read instead of one per piece. Same entries, same answers. Returns whether
// it merged.
bool mergeProductSearchIndex(Connection& c);
