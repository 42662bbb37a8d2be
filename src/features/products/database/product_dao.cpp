#include "features/products/database/product_dao.h"

#include "core/database/app_database.h"
#include "core/database/booked_copy.h"
#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/multi_row_insert.h"
#include "core/logging/logger.h"
#include "features/products/database/catalogue_row_writer.h"
#include "features/products/database/flat_id_table.h"
#include "features/products/database/pending_stock.h"
#include "features/products/database/product_code_lookup.h"
#include "features/products/database/product_search_index.h"
#include "features/products/database/product_search_plan.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <QSet>

namespace {

const QString kP = QStringLiteral("p");

QString productColumns() { return productsTable.columnListSql(kP); }

QList<ProductDbEntity> selectProducts(Connection& c, const QString& where, const SqlArgs& args,
                                      const QString& tail = {}, const QString& from = QStringLiteral("products_table p"))
{
    QString sql = QStringLiteral("SELECT ") + productColumns() + QStringLiteral(" FROM ") + from;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += tail;
    QList<ProductDbEntity> rows;
    Statement& s = c.cached(sql);
    s.bindAll(args);
    while (s.step())
        rows.append(productsTable.readRow(s));
    s.reset();
    return rows;
}

std::optional<ProductDbEntity> singleProduct(Connection& c, const QString& where, const SqlArgs& args)
{
    const auto rows = selectProducts(c, where, args, QStringLiteral(" LIMIT 2"));
    if (rows.size() > 1)
        throw DataException(QStringLiteral("Too many elements"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// The search's words: lower-cased, split at white space.
QStringList searchWords(const QString& term)
{
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    return term.toLower().split(kSpaces, Qt::SkipEmptyParts);
}

SqlExpr stockFilter(qint64 locationId, bool onlyInStock)
{
    QString sql = QStringLiteral("(p.enable_stock = 0 OR EXISTS (SELECT 1 FROM variation_location_details_table s "
                                 "WHERE s.product_local_id = p.local_id AND s.location_id = ?");
    if (onlyInStock)
        sql += QStringLiteral(" AND s.qty_available > 0.0");
    sql += QStringLiteral("))");
    return SqlExpr(sql, {locationId});
}

// The products whose local changes the server has not confirmed: those of
// `keep` and, when asked, every row still marked as changed here.
QList<qint64> keptProductIds(Connection& c, const UnsentOperations& keep, bool withMarkedRows = true)
{
    QSet<qint64> ids = keep.idsOf(QStringLiteral("Product"));
    if (withMarkedRows)
        c.forEachRow(QStringLiteral("SELECT local_id FROM products_table WHERE needs_sync = 1 OR is_deleted_locally = 1"),
                     {}, [&](Statement& s) { ids.insert(s.int64(0)); });
    return QList<qint64>(ids.begin(), ids.end());
}

// A temporary table of ids, refilled for one statement or transaction.
void fillTempIds(Connection& c, const QString& table, const QList<qint64>& ids)
{
    c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + table + QStringLiteral(" (id INTEGER PRIMARY KEY)"));
    c.execute(QStringLiteral("DELETE FROM ") + table);
    Statement& s = c.cached(QStringLiteral("INSERT OR IGNORE INTO ") + table + QStringLiteral(" (id) VALUES (?)"));
    for (qint64 id : ids) {
        s.bind(1, id);
        s.exec();
    }
}

std::optional<qint64> localIdBy(Connection& c, const QString& table, qint64 serverId)
{
    Statement& s = c.cached(QStringLiteral("SELECT local_id FROM ") + table + QStringLiteral(" WHERE server_id = ?"));
    s.bind(1, serverId);
    std::optional<qint64> id;
    if (s.step())
        id = s.int64(0);
    s.reset();
    return id;
}

// Removes what a whole download did not mention: products, variations and
// stock rows it did not name, except those whose local changes are unsent
// (`kept`, local ids) and the products it sent but could not read.
int removeUnseen(Connection& c, QList<qint64> kept, const CatalogueSeen& seen)
{
    for (qint64 serverId : seen.keepUnreadable)
        if (const std::optional<qint64> local = localIdBy(c, QStringLiteral("products_table"), serverId))
            kept.append(*local);
    fillTempIds(c, QStringLiteral("temp_kept_products"), kept);
    fillTempIds(c, QStringLiteral("temp_seen_products"), seen.productLocalIds);
    fillTempIds(c, QStringLiteral("temp_seen_variations"), seen.variationServerIds);
    fillTempIds(c, QStringLiteral("temp_seen_stock"), seen.stockServerIds);
    const QString notKept = QStringLiteral("NOT IN (SELECT id FROM temp_kept_products)");
    const int removed = c.execute(QStringLiteral("DELETE FROM products_table WHERE local_id ") + notKept
                                  + QStringLiteral(" AND local_id NOT IN (SELECT id FROM temp_seen_products)"));
    c.execute(QStringLiteral("DELETE FROM variations WHERE product_local_id ") + notKept
              + QStringLiteral(" AND (product_local_id NOT IN (SELECT id FROM temp_seen_products) OR server_id IS "
                               "NULL OR server_id NOT IN (SELECT id FROM temp_seen_variations))"));
    // A row that only records still to be sent have moved (a purchase at a
    // location the server holds no stock of yet) stays with them.
    pending_stock::forgetSentMoves(c);
    c.execute(QStringLiteral("DELETE FROM variation_location_details_table WHERE product_local_id ") + notKept
              + QStringLiteral(" AND (product_local_id NOT IN (SELECT id FROM temp_seen_products) OR server_id IS "
                               "NULL OR server_id NOT IN (SELECT id FROM temp_seen_stock)) AND NOT (server_id IS NULL AND "
                               "product_local_id IN (SELECT id FROM temp_seen_products) AND EXISTS (SELECT 1 FROM "
                               "pending_stock_moves m WHERE m.variation_local_id = "
                               "variation_location_details_table.variation_local_id AND m.location_id = "
                               "variation_location_details_table.location_id))"));
    c.execute(QStringLiteral("DELETE FROM product_locations WHERE product_id NOT IN (SELECT server_id FROM "
                             "products_table WHERE server_id IS NOT NULL)"));
    return removed;
}

bool hasTable(Connection& c, const QString& table) { return c.tableExists(table); }

} // namespace

QList<QList<qint64>> idChunks(const QList<qint64>& ids, qsizetype size)
{
    QList<QList<qint64>> out;
    for (qsizetype i = 0; i < ids.size(); i += size)
        out.append(ids.mid(i, size));
    return out;
}

namespace {

bool hasWildcard(const QString& word)
{
    return word.contains(QLatin1Char('%')) || word.contains(QLatin1Char('_'));
}

// The words the index is asked for: those without LIKE wildcards (a
// wildcard matches text the index cannot know), but for single characters
// beside longer words: nearly every product holds each one, so asking for
// them costs a walk through most of the index and narrows little; the doc
// decides them.
QStringList indexedWords(const QStringList& words)
{
    QStringList out;
    bool longer = false;
    for (const QString& w : words)
        if (!hasWildcard(w)) {
            out.append(w);
            longer = longer || w.toUcs4().size() > 1;
        }
    if (longer)
        out.removeIf([](const QString& w) { return w.toUcs4().size() == 1; });
    return out;
}

// The word in one of the product's fields, field by field: the meaning of
// the search, and the only form that keeps a LIKE wildcard inside its field.
// LIKE itself ignores the case of ASCII letters (all that SQLite's lower()
// folds): the columns are compared as they are.
SqlExpr perFieldCondition(const QString& word)
{
    const QString pattern = QLatin1Char('%') + word + QLatin1Char('%');
    return SqlExpr(QStringLiteral("(p.name LIKE ? OR p.sku LIKE ? OR EXISTS (SELECT 1 FROM variations v "
                                  "WHERE v.product_local_id = p.local_id AND (v.name LIKE ? OR v.sub_sku LIKE ?)))"),
                   {pattern, pattern, pattern, pattern});
}

// The words in the product's lower-cased search doc (same result as the
// per-field form for words without wildcards), one row read for all of them.
// The words in the doc aliased "d". LIKE folds only ASCII letters, and
// neither the doc nor the word holds an upper-case one: a plain search for
// the word finds what LIKE '%word%' does, without LIKE's folding of every
// character it passes. One call tests every word.
SqlExpr docTest(const QStringList& words)
{
    if (words.isEmpty())
        return {};
    SqlArgs args;
    QString sql = QStringLiteral("catalogue_doc_holds(d.doc");
    for (const QString& w : words) {
        sql += QStringLiteral(", ?");
        args << w;
    }
    return SqlExpr(sql + QLatin1Char(')'), args);
}

SqlExpr docCondition(const QStringList& words)
{
    if (words.isEmpty())
        return {};
    const SqlExpr test = docTest(words);
    return SqlExpr(QStringLiteral("EXISTS (SELECT 1 FROM catalogue_search_docs d WHERE d.local_id = p.local_id AND ")
                       + test.sql() + QLatin1Char(')'),
                   test.args());
}

// The conditions for the words the index does not decide: those read from
// the docs (every word without wildcards, or, when the index's candidates
// are taken, those it was not asked for or holds only in pieces) and the
// wildcard words field by field.
// The words the index's candidates leave to check: those read from the
// docs and the wildcard words field by field.
struct LeftOverWords {
    QStringList inDocs;
    SqlExpr wildcards;
};

LeftOverWords leftOverWords(const QStringList& words, const QStringList& decided)
{
    LeftOverWords out;
    for (const QString& w : words) {
        if (hasWildcard(w))
            out.wildcards = out.wildcards && perFieldCondition(w);
        else if (!decided.contains(w))
            out.inDocs.append(w);
    }
    return out;
}

SqlExpr wordsLeftOver(const QStringList& words, const QStringList& decided)
{
    const LeftOverWords left = leftOverWords(words, decided);
    return docCondition(left.inDocs) && left.wildcards;
}

SqlExpr remainingWords(const QStringList& words, bool onCandidates)
{
    QStringList decided;
    if (onCandidates)
        for (const QString& w : indexedWords(words))
            if (productSearchIndexDecides(w))
                decided.append(w);
    return wordsLeftOver(words, decided);
}

const QString kCandidatesSql =
    QStringLiteral("p.local_id IN (SELECT rowid FROM catalogue_search_fts WHERE catalogue_search_fts MATCH ?)");

} // namespace

SqlExpr productWordSearch(const QString& term, WordSearchMode mode)
{
    const QStringList words = searchWords(term);
    if (mode == WordSearchMode::plain) {
        SqlExpr all;
        for (const QString& w : words)
            all = all && perFieldCondition(w);
        return all;
    }
    const QString query = productSearchIndexQuery(indexedWords(words));
    if (mode == WordSearchMode::walk || query.isEmpty())
        return remainingWords(words, false);
    return SqlExpr(kCandidatesSql, {query}) && remainingWords(words, true);
}

namespace {

// The column of products_table whose index gives a page's order, so that
// walking it stops after the page; none when the order is sorted.
struct IndexedOrder {
    QString column;
    bool descending = false;
};
using PageOrder = std::optional<IndexedOrder>;

// Rows walked in the page's order before the search asks the index: a
// word in one product of thirty or more fills the page there as soon as a
// plain scan would; a rarer one loses little before the index answers.
qint64 walkBudget(qint64 limit, qint64 offset) { return std::clamp<qint64>(32 * (limit + offset), 64, 4096); }

// Up to this many index candidates, the page is found among them sooner
// than by a walk through the products; more and the words are common, and
// the walk in the page's order meets the page soon.
constexpr int kCandidateLimit = 1000;

// The ids a statement gives, through the connection's prepared copy of it
// (a search asks the same few statements at every keystroke).
QList<qint64> localIds(Connection& c, const QString& sql, const SqlArgs& args)
{
    QList<qint64> ids;
    Statement& s = c.cached(sql);
    s.bindAll(args);
    while (s.step())
        ids.append(s.int64(0));
    s.reset();
    return ids;
}

// Handed over as one JSON list, so that the statement stays the same.
QString jsonIdList(const QList<qint64>& ids)
{
    QString out(QLatin1Char('['));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += QString::number(ids.at(i));
    }
    return out + QLatin1Char(']');
}


// How a search's page is found once the first products in its order have
// not filled it, chosen from how many docs hold each word's terms.
struct IndexPlan {
    // Some word has a term no doc holds: nothing matches.
    bool nothing = false;
    // A walk in the page's order meets the page sooner than the index does.
    bool walk = false;
    // The index's query for the candidates (empty when no word was asked
    // for), and the words it decides.
    QString match;
    QStringList decided;
};

// The share of products holding a single character beside longer words,
// guessed (the index is not asked: nearly every product holds each one).
constexpr double kSingleCharacterShare = 0.5;

// A term held by at most this many docs leads the search alone: its
// candidates are checked one by one sooner than any other term is read.
constexpr qint64 kLeadingTerm = 48;

// A term held by at most this many docs is read at little cost.
constexpr qint64 kRareTerm = 1000;

int digitCount(const QString& s)
{
    return int(std::count_if(s.cbegin(), s.cend(), [](QChar ch) { return ch.isDigit(); }));
}

// The share of products a filter by brand or category keeps, about.
constexpr double kNarrowFilterShare = 0.2;

// Each word's rarest term, from samples of the index (a few hundred
// entries per term at most, however common it is); the index is asked for
// the rarest ones only, each further word's term while reading it costs
// less than the candidates it turns away, and a walk in the page's order
// is taken instead when the words are common enough together that it meets
// the page sooner. `filterShare` guesses the share of products the page's
// other filters keep: the walk reads the products they turn away too.
// With `keptOnly`, only estimates kept from earlier searches are used: none
// when one the plan needs is not kept (the index is not asked).
std::optional<IndexPlan> planIndexSearch(Connection& c, const QStringList& words, qint64 wanted, double filterShare,
                                         bool keptOnly)
{
    IndexPlan plan;
    const qint64 highest =
        c.scalar(QStringLiteral("SELECT max(local_id) FROM catalogue_search_docs")).value_or(SqlValue(0)).toInt64();
    if (highest <= 0) {
        plan.nothing = true;
        return plan;
    }
    std::vector<ProductSearchTerm> rarest;
    // Words with digits first: codes are the likeliest to be rare.
    QStringList asked;
    for (const QString& w : indexedWords(words))
        if (!asked.contains(w))
            asked.append(w);
    std::stable_partition(asked.begin(), asked.end(),
                          [](const QString& w) { return digitCount(w) > 0; });
    // The pieces of a code that hold as many digits as its rarest one are
    // asked for with it: such pieces are each in few products, and together
    // in fewer still.
    QStringList alongside;
    for (const QString& w : asked) {
        ProductSearchTerm r{w, {}, std::numeric_limits<qint64>::max()};
        const QStringList terms = productSearchIndexTerms(w);
        const bool code = digitCount(w) > 0;
        for (const QString& term : terms) {
            const std::optional<qint64> kept =
                keptOnly ? productSearchTermDocsKept(c, term, highest) : productSearchTermDocs(c, term, highest);
            if (!kept)
                return std::nullopt;
            const qint64 docs = *kept;
            if (docs == 0) {
                plan.nothing = true;
                return plan;
            }
            if (docs < r.docs)
                r = {w, term, docs};
            // The pieces of a word of letters are found in much the same
            // products: one tells about all.
            if (!code || docs <= kRareTerm)
                break;
        }
        if (code)
            for (const QString& term : terms)
                if (term != r.term && digitCount(term) >= digitCount(r.term))
                    alongside.append(term);
        rarest.push_back(r);
        if (r.docs <= kLeadingTerm)
            break;
    }
    if (rarest.empty()) {
        plan.walk = true;
        return plan;
    }
    double share = filterShare;
    for (const QString& w : words)
        if (!hasWildcard(w) && !asked.contains(w))
            share *= kSingleCharacterShare;
    const ProductSearchRoute route = chooseProductSearchRoute(rarest, highest, wanted, share);
    plan.walk = route.walk;
    QStringList terms = route.terms;
    for (const ProductSearchTerm& r : rarest)
        if (terms.contains(r.term))
            for (const QString& term : alongside)
                if (productSearchIndexTerms(r.word).contains(term))
                    terms.append(term);
    plan.match = productSearchIndexMatch(terms);
    for (const ProductSearchTerm& r : rarest)
        if (terms.contains(r.term) && r.term == r.word)
            plan.decided.append(r.word);
    return plan;
}

IndexPlan planIndexSearch(Connection& c, const QStringList& words, qint64 wanted, double filterShare)
{
    return *planIndexSearch(c, words, wanted, filterShare, false);
}

// The page among the index's candidates (local ids), in the page's order.
// The candidates whose docs hold the words are put in the page's order
// first (their rows read for the order's columns only); the other
// conditions (the stock look-up above all) are then tested in that order
// until the page is full, so that a page of two tests a few products, not
// every candidate.
QList<ProductDbEntity> candidatesPage(Connection& c, const QList<qint64>& candidates, const LeftOverWords& words,
                                      const SqlExpr& filters, const QString& order, qint64 limit, qint64 offset)
{
    const SqlExpr docWords = docTest(words.inDocs);
    const SqlExpr conditions = words.wildcards && filters;
    SqlArgs args{jsonIdList(candidates)};
    args += docWords.args();
    QString sql = QStringLiteral("SELECT p.local_id FROM json_each(?) j");
    if (!docWords.isEmpty())
        sql += QStringLiteral(" CROSS JOIN catalogue_search_docs d ON d.local_id = j.value AND ") + docWords.sql();
    sql += QStringLiteral(" CROSS JOIN products_table p ON p.local_id = j.value");
    QList<qint64> page;
    if (conditions.isEmpty()) {
        args << limit << offset;
        page = localIds(c, sql + order + QStringLiteral(" LIMIT ? OFFSET ?"), args);
    } else {
        const QList<qint64> ordered = localIds(c, sql + order, args);
        Statement& test = c.cached(QStringLiteral("SELECT 1 FROM products_table p WHERE p.local_id = ? AND ") + conditions.sql());
        qint64 skip = offset;
        for (qint64 id : ordered) {
            if (qint64(page.size()) >= limit)
                break;
            test.bind(1, id);
            test.bindAll(conditions.args(), 2);
            const bool passes = test.step();
            test.reset();
            if (!passes)
                continue;
            if (skip > 0)
                --skip;
            else
                page.append(id);
        }
    }
    if (page.isEmpty())
        return {};
    return selectProducts(c, QString(), {jsonIdList(page)}, QStringLiteral(" ORDER BY j.key"),
                          QStringLiteral("json_each(?) j CROSS JOIN products_table p ON p.local_id = j.value"));
}

// The first `count` products in the order (on the walked index "q"): those
// up to the value the last of them has. Going up, products without a value
// come first and belong to them; going down they come last and never do.
SqlExpr orderPrefix(const IndexedOrder& order, qint64 count)
{
    const QString column = QStringLiteral("q.") + order.column;
    const QString edge = QStringLiteral("(SELECT ") + order.column + QStringLiteral(" FROM products_table ORDER BY ")
                         + order.column + (order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
                         + QStringLiteral(" LIMIT 1 OFFSET ?)");
    return SqlExpr(order.descending ? column + QStringLiteral(" >= ") + edge
                                    : QStringLiteral("(") + column + QStringLiteral(" IS NULL OR ") + column
                                          + QStringLiteral(" <= ") + edge + QStringLiteral(")"),
                   {std::max<qint64>(count, 1) - 1});
}

// A page of the products whose docs hold `words`, walked with each doc
// checked before the product's row is read: a product the words turn away
// costs its doc alone (a condition on the row would be tested first, and
// read every row). In an order an index gives, that index is walked by
// itself (aliased "q", `bound` limiting it) and the page ends the walk; in
// any other order the docs are read one after another and the matches
// sorted. `conditions` are those on the row.
QList<ProductDbEntity> walkedPage(Connection& c, const QStringList& words, const SqlExpr& conditions,
                                  const QString& order, PageOrder orderKind, const SqlExpr& bound, qint64 limit,
                                  qint64 offset)
{
    const SqlExpr test = docTest(words);
    QString from;
    QString tail = order;
    SqlArgs args;
    if (orderKind) {
        const QString dir = orderKind->descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        from = QStringLiteral("products_table q CROSS JOIN catalogue_search_docs d ON d.local_id = q.local_id AND ")
               + test.sql() + QStringLiteral(" CROSS JOIN products_table p ON p.local_id = q.local_id");
        tail = QStringLiteral(" ORDER BY q.") + orderKind->column + dir + QStringLiteral(", q.local_id") + dir;
    } else {
        from = QStringLiteral("catalogue_search_docs d CROSS JOIN products_table p ON p.local_id = d.local_id AND ")
               + test.sql();
    }
    args += test.args();
    const SqlExpr where = bound && conditions;
    args += where.args();
    args << limit << offset;
    return selectProducts(c, where.sql(), args, tail + QStringLiteral(" LIMIT ? OFFSET ?"), from);
}

// One page of products matching `filters` and the search `term`, in
// `order` (an ORDER BY clause over "p"; an indexed order ends with the local
// id, which the column's index holds, so that products of one value come
// alike whichever way the page is found). Every way gives the same rows; the
// cheapest one is taken:
//  - no index word (only wildcards): the walk over every product;
//  - an order an index gives: first a walk through the first products in
//    that order, which fills the page when the words are common; else the
//    index's candidates when they are few, else the whole walk;
//  - a sorted order: the index's candidates, however many.
// The word conditions come first: they turn most products away before the
// stock look-up runs.
QList<ProductDbEntity> searchPage(Connection& c, const SqlExpr& filters, const std::optional<QString>& term,
                                  const QString& order, PageOrder orderKind, qint64 limit, qint64 offset,
                                  double filterShare = 1.0)
{
    const auto page = [&](const SqlExpr& where) {
        SqlArgs args = where.args();
        args << limit << offset;
        return selectProducts(c, where.sql(), args, order + QStringLiteral(" LIMIT ? OFFSET ?"));
    };
    const QStringList words = term ? searchWords(*term) : QStringList();
    if (words.isEmpty())
        return page(filters);
    const LeftOverWords everyWord = leftOverWords(words, {});
    const SqlExpr rowConditions = everyWord.wildcards && filters;
    // The walk through every product, in the page's order (`bound` on the
    // walked index "q"; some word is read from the docs wherever one is given).
    const auto walk = [&](const SqlExpr& bound = {}) {
        if (everyWord.inDocs.isEmpty())
            return page(bound && rowConditions);
        return walkedPage(c, everyWord.inDocs, rowConditions, order, orderKind, bound, limit, offset);
    };
    if (indexedWords(words).isEmpty())
        return walk();
    // A page without an end (a negative limit) is every match: the walk
    // would not stop early either.
    if (!orderKind || limit < 0) {
        const IndexPlan plan = planIndexSearch(c, words, std::numeric_limits<qint64>::max() / 4, filterShare);
        if (plan.nothing)
            return {};
        if (plan.walk)
            return walk();
        if (limit >= 0) {
            const QList<qint64> candidates = localIds(
                c, QStringLiteral("SELECT rowid FROM catalogue_search_fts WHERE catalogue_search_fts MATCH ? LIMIT ?"),
                {plan.match, qint64(kCandidateLimit + 1)});
            if (candidates.size() <= kCandidateLimit)
                return candidatesPage(c, candidates, leftOverWords(words, plan.decided), filters, order, limit, offset);
        }
        return page(SqlExpr(kCandidatesSql, {plan.match}) && wordsLeftOver(words, plan.decided) && filters);
    }

    // A code (a word of three digits or more) is rarely among the first
    // products in the page's order: the index is sampled at once.
    const bool code = std::any_of(words.cbegin(), words.cend(),
                                  [](const QString& w) { return !hasWildcard(w) && digitCount(w) >= 3; });
    // A search whose plan is known from what earlier searches learnt of the
    // index (a search typed letter by letter asks again and again) takes
    // its way at once: the walk in the page's order (which ends with the
    // page, as the first products' walk would), or the index.
    const std::optional<IndexPlan> kept = code ? std::nullopt : planIndexSearch(c, words, limit + offset, filterShare, true);
    if (kept && kept->nothing)
        return {};
    if (kept && kept->walk)
        return walk();
    if (!code && !kept) {
        const QList<ProductDbEntity> first = walk(orderPrefix(*orderKind, walkBudget(limit, offset)));
        if (first.size() >= limit)
            return first;
    }
    const IndexPlan plan = kept ? *kept : planIndexSearch(c, words, limit + offset, filterShare);
    if (plan.nothing)
        return {};
    if (plan.walk && (plan.match.isEmpty() || !code))
        return walk();
    const QList<qint64> candidates =
        localIds(c, QStringLiteral("SELECT rowid FROM catalogue_search_fts WHERE catalogue_search_fts MATCH ? LIMIT ?"),
                 {plan.match, qint64(kCandidateLimit + 1)});
    if (candidates.isEmpty())
        return {};
    if (candidates.size() > kCandidateLimit)
        return walk();
    return candidatesPage(c, candidates, leftOverWords(words, plan.decided), filters, order, limit, offset);
}

// The count of the products matching `where` and the search: through the
// index's candidates whenever a word is indexed (never more work than
// reading every product).
qint64 countMatching(Connection& c, const SqlExpr& where, const std::optional<QString>& term)
{
    const SqlExpr all = term && !term->isEmpty() ? productWordSearch(*term) && where : where;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM products_table p WHERE ") + all.sql(), all.args())
        .value_or(SqlValue(0))
        .toInt64();
}

} // namespace

QCoro::Task<qint64> ProductDao::countProducts(bool applyLocationFilter, std::optional<qint64> locationId,
                                              std::optional<QString> searchTerm, bool onlyInStock)
{
    SqlExpr where(QStringLiteral("p.is_deleted_locally = 0"));
    if (applyLocationFilter && locationId && *locationId > 0)
        where = where && stockFilter(*locationId, onlyInStock);
    auto work = [where, searchTerm](Connection& c) { return countMatching(c, where, searchTerm); };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<ProductDbEntity>> ProductDao::getProducts(qint64 locationId, std::optional<QString> searchTerm,
                                                            qint64 limit, qint64 offset, std::optional<qint64> brandId,
                                                            std::optional<qint64> categoryId, bool onlyInStock)
{
    auto work = [locationId, searchTerm, limit, offset, brandId, categoryId, onlyInStock](Connection& c) {
        return productsPageIn(c, locationId, searchTerm, limit, offset, brandId, categoryId, onlyInStock);
    };
    co_return co_await db_.run(work);
}

QList<ProductDbEntity> ProductDao::productsPageIn(Connection& c, qint64 locationId, const std::optional<QString>& searchTerm,
                                                  qint64 limit, qint64 offset, std::optional<qint64> brandId,
                                                  std::optional<qint64> categoryId, bool onlyInStock)
{
    SqlExpr where(QStringLiteral("p.is_deleted_locally = 0"));
    if (brandId)
        where = where && SqlExpr(QStringLiteral("p.brand_id = ?"), {*brandId});
    if (categoryId)
        where = where && SqlExpr(QStringLiteral("p.category_id = ?"), {*categoryId});
    if (locationId > 0)
        where = where && stockFilter(locationId, onlyInStock);
    const double share = (brandId ? kNarrowFilterShare : 1.0) * (categoryId ? kNarrowFilterShare : 1.0);
    return searchPage(c, where, searchTerm, QStringLiteral(" ORDER BY p.sku DESC, p.local_id DESC"),
                      IndexedOrder{QStringLiteral("sku"), true}, limit, offset, share);
}

QString productListOrderSql(const QString& orderBy, bool ascending)
{
    // Each order has an index that gives it (product_name_nocase_idx,
    // product_newest_idx, product_sku_idx with the row id), so a page reads
    // its rows in order instead of sorting the catalogue.
    const QString dir = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    if (orderBy == QLatin1String("product_name"))
        return QStringLiteral(" ORDER BY p.name COLLATE NOCASE") + dir + QStringLiteral(", p.local_id") + dir;
    if (orderBy == QLatin1String("newest"))
        return QStringLiteral(" ORDER BY (p.server_id IS NULL)") + dir + QStringLiteral(", p.server_id") + dir
               + QStringLiteral(", p.local_id") + dir;
    return QStringLiteral(" ORDER BY p.sku") + dir + QStringLiteral(", p.local_id") + dir;
}

namespace {

// The conditions of the product list: its filters, without the search.
SqlExpr listViewConditions(const ProductListFilter& f)
{
    SqlExpr where(QStringLiteral("p.is_deleted_locally = 0"));
    auto eq = [&](const char* column, const SqlValue& v) {
        where = where && SqlExpr(QStringLiteral("p.") + QLatin1String(column) + QStringLiteral(" = ?"), {v});
    };
    if (f.brandId)
        eq("brand_id", *f.brandId);
    if (f.categoryId)
        eq("category_id", *f.categoryId);
    if (f.subCategoryId)
        eq("sub_category_id", *f.subCategoryId);
    if (f.type)
        eq("type", *f.type);
    if (f.unitId)
        eq("unit_id", *f.unitId);
    if (f.taxId)
        eq("tax_id", *f.taxId);
    if (f.active)
        eq("is_inactive", !*f.active);
    if (f.notForSelling)
        eq("not_for_selling", *f.notForSelling);
    if (f.locationId)
        where = where && SqlExpr(QStringLiteral("EXISTS (SELECT 1 FROM variation_location_details_table s WHERE "
                                                "s.product_local_id = p.local_id AND s.location_id = ?)"),
                                 {*f.locationId});
    return where;
}

// About the share of products the list's filters keep, for the search's
// choice of a walk or the index: a brand, category, unit or tax rate keeps
// few; a type or a flag about half.
double listFilterShare(const ProductListFilter& f)
{
    double share = 1.0;
    for (bool narrow : {f.brandId.has_value(), f.categoryId.has_value(), f.subCategoryId.has_value(),
                        f.unitId.has_value(), f.taxId.has_value()})
        if (narrow)
            share *= kNarrowFilterShare;
    for (bool half : {f.type.has_value(), f.active.has_value(), f.notForSelling.has_value()})
        if (half)
            share *= 0.5;
    return share;
}

} // namespace

QCoro::Task<qint64> ProductDao::countProductsForListView(ProductListFilter f)
{
    const SqlExpr where = listViewConditions(f);
    auto work = [where, f](Connection& c) -> qint64 { return countMatching(c, where, f.searchTerm); };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<ProductDbEntity>> ProductDao::getAllProductsForListView(ProductListFilter f)
{
    auto work = [f](Connection& c) { return listViewPageIn(c, f); };
    co_return co_await db_.run(work);
}

QList<ProductDbEntity> ProductDao::listViewPageIn(Connection& c, const ProductListFilter& f)
{
    const QString order = productListOrderSql(f.orderBy, f.ascending);
    PageOrder kind;
    if (f.orderBy != QLatin1String("product_name") && f.orderBy != QLatin1String("newest"))
        kind = IndexedOrder{QStringLiteral("sku"), !f.ascending};
    return searchPage(c, listViewConditions(f), f.searchTerm, order, kind, f.limit, f.offset, listFilterShare(f));
}

QCoro::Task<QList<ProductDbEntity>> ProductDao::getAllProductsForPurchases(qint64 limit, qint64 offset,
                                                                           QString searchTerm)
{
    const SqlExpr where(QStringLiteral("p.is_deleted_locally = 0 AND p.not_for_selling = 0"));
    auto work = [where, searchTerm, limit, offset](Connection& c) {
        return searchPage(c, where, searchTerm, QStringLiteral(" ORDER BY p.name ASC, p.local_id ASC"),
                          IndexedOrder{QStringLiteral("name")},
                          limit, offset);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<bool> ProductDao::mergeSearchIndex()
{
    co_return co_await db_.run([](Connection& c) {
        try {
            return mergeProductSearchIndex(c);
        } catch (const DatabaseException& e) {
            logger().warning(QStringLiteral("ProductDao: the search index was left in its pieces: %1")
                                 .arg(QString::fromUtf8(e.what())));
            return false;
        }
    });
}

QCoro::Task<std::optional<ProductDbEntity>> ProductDao::getProductByServerId(qint64 serverId)
{
    co_return co_await db_.run(
        [](Connection& c, qint64 id) { return singleProduct(c, QStringLiteral("p.server_id = ?"), {id}); }, serverId);
}

QCoro::Task<std::optional<ProductDbEntity>> ProductDao::getProductByLocalId(qint64 localId)
{
    co_return co_await db_.run(
        [](Connection& c, qint64 id) { return singleProduct(c, QStringLiteral("p.local_id = ?"), {id}); }, localId);
}

QCoro::Task<std::optional<ProductDbEntity>> ProductDao::getProductBySku(QString sku)
{
    co_return co_await db_.run(
        [](Connection& c, const QString& code) {
            return singleProduct(c, QStringLiteral("p.sku = ? AND p.is_deleted_locally = 0"), {code});
        },
        sku);
}

QCoro::Task<QList<qint64>> ProductDao::listedServerIds(QList<qint64> serverIds)
{
    if (serverIds.isEmpty())
        co_return {};
    auto work = [serverIds](Connection& c) {
        QSet<qint64> found;
        for (const auto& chunk : idChunks(serverIds)) {
            const SqlExpr in = ColumnRef(QStringLiteral("server_id")).in(chunk);
            for (const SqlRow& row : c.select(QStringLiteral("SELECT server_id FROM products_table WHERE is_deleted_locally = 0 AND ") +
                                                 in.sql(),
                                             in.args()))
                found.insert(row.at(0).toInt64());
        }
        QList<qint64> kept;
        for (qint64 id : serverIds)
            if (found.contains(id) && !kept.contains(id))
                kept.append(id);
        return kept;
    };
    co_return co_await db_.run(work);
}

QCoro::Task<QList<ProductDbEntity>> ProductDao::getProductsByServerIds(QList<qint64> serverIds)
{
    if (serverIds.isEmpty())
        co_return {};
    auto work = [serverIds](Connection& c) {
        QList<ProductDbEntity> rows;
        for (const auto& chunk : idChunks(serverIds)) {
            const SqlExpr in = ColumnRef(QStringLiteral("p.server_id")).in(chunk);
            rows += selectProducts(c, in.sql(), in.args());
        }
        return rows;
    };
    co_return co_await db_.run(work);
}

QCoro::Task<std::optional<DirectVariationMatch>> ProductDao::findDirectVariationBySubSku(QString subSku)
{
    auto work = [subSku](Connection& c) -> std::optional<DirectVariationMatch> {
        // Variations of products deleted here are not offered any more.
        static const QString sql =
            QStringLiteral("SELECT ") + variationsTable.columnListSql(QStringLiteral("v")) + QStringLiteral(", ")
            + productColumns()
            + QStringLiteral(" FROM variations v JOIN products_table p ON p.local_id = v.product_local_id "
                             "WHERE v.sub_sku = ? AND p.is_deleted_locally = 0 LIMIT 2");
        QList<DirectVariationMatch> found;
        const int productFirst = int(variationsTable.columnInfos().size());
        Statement& s = c.cached(sql);
        s.bind(1, subSku);
        while (s.step())
            found.append({productsTable.readRow(s, productFirst), variationsTable.readRow(s)});
        s.reset();
        if (found.size() > 1)
            throw DataException(QStringLiteral("Too many elements"));
        if (!found.isEmpty())
            return found.first();
        // A variation whose product row is missing is reported, not offered.
        Statement& orphan = c.cached(QStringLiteral(
            "SELECT v.product_local_id FROM variations v WHERE v.sub_sku = ? AND NOT EXISTS "
            "(SELECT 1 FROM products_table p WHERE p.local_id = v.product_local_id) LIMIT 1"));
        orphan.bind(1, subSku);
        if (orphan.step())
            logger().warning(QStringLiteral("Variation found for subSku %1, but parent product not found (productLocalId: %2)")
                                 .arg(subSku)
                                 .arg(orphan.int64(0)));
        orphan.reset();
        return std::nullopt;
    };
    co_return co_await db_.run(work);
}

namespace {

const QString kDecreaseSql = QStringLiteral(
    "UPDATE variation_location_details_table SET qty_available = qty_available - ? WHERE local_id = ("
    "SELECT s.local_id FROM variation_location_details_table s WHERE s.location_id = ? AND ("
    "(?3 IS NOT NULL AND s.variation_server_id = ?3) OR "
    "s.variation_local_id = COALESCE(?4, (SELECT v.local_id FROM variations v WHERE v.server_id = ?3))) "
    "ORDER BY (s.variation_server_id IS NOT NULL AND s.variation_server_id = ?3) DESC, s.local_id LIMIT 1)");

int decreaseOne(Connection& c, qint64 variationId, qint64 locationId, double quantity)
{
    if (quantity <= 0)
        return 0;
    Statement& s = c.cached(kDecreaseSql);
    s.bind(1, quantity);
    s.bind(2, locationId);
    if (variationId > 0) {
        s.bind(3, variationId);
        s.bindNull(4);
    } else {
        s.bindNull(3);
        s.bind(4, -variationId);
    }
    const int n = s.exec();
    if (n > 0 && StockMoveOwner::current()) {
        const std::optional<qint64> local =
            variationId < 0 ? std::optional<qint64>(-variationId) : localIdBy(c, QStringLiteral("variations"), variationId);
        if (local)
            pending_stock::record(c, *local, locationId, -quantity);
    }
    return n;
}

} // namespace

QCoro::Task<int> ProductDao::decreaseVariationStock(qint64 variationId, qint64 locationId, double quantity)
{
    if (quantity <= 0)
        co_return 0;
    co_return co_await db_.run([variationId, locationId, quantity](Connection& c) {
        return decreaseOne(c, variationId, locationId, quantity);
    });
}

int ProductDao::decreaseStockForSaleIn(Connection& c, const QList<std::tuple<qint64, qint64, double>>& lines)
{
    int changed = 0;
    for (const auto& [variationId, locationId, quantity] : lines)
        changed += decreaseOne(c, variationId, locationId, quantity);
    return changed;
}

QCoro::Task<int> ProductDao::decreaseStockForSale(QList<std::tuple<qint64, qint64, double>> lines)
{
    auto work = [lines](Connection& c) { return decreaseStockForSaleIn(c, lines); };
    co_return co_await db_.transaction(work);
}

QCoro::Task<void> ProductDao::clearAllProductsAndVariations(UnsentOperations keep)
{
    auto work = [keep](Connection& c) {
        const QList<qint64> kept = keptProductIds(c, keep, false);
        fillTempIds(c, QStringLiteral("temp_kept_products"), kept);
        // Lines of sales the server has not got yet are that sale's only copy:
        // they stay (a replay reads them by product server id, not by these rows).
        if (hasTable(c, QStringLiteral("sell_lines_table"))) {
            if (hasTable(c, QStringLiteral("sells_table"))) {
                const QSet<qint64> unsentSells = keep.idsOf(QStringLiteral("Sell"));
                fillTempIds(c, QStringLiteral("temp_unsent_sells"), QList<qint64>(unsentSells.begin(), unsentSells.end()));
                c.execute(QStringLiteral(
                    "DELETE FROM sell_lines_table WHERE local_sell_id IS NULL OR local_sell_id NOT IN "
                    "(SELECT local_id FROM sells_table WHERE needs_sync = 1 UNION SELECT id FROM temp_unsent_sells)"));
            } else {
                c.execute(QStringLiteral("DELETE FROM sell_lines_table"));
            }
        }
        c.execute(QStringLiteral("DELETE FROM variation_location_details_table WHERE product_local_id NOT IN "
                                 "(SELECT id FROM temp_kept_products)"));
        c.execute(QStringLiteral(
            "DELETE FROM variations WHERE product_local_id NOT IN (SELECT id FROM temp_kept_products)"));
        c.execute(QStringLiteral("DELETE FROM products_table WHERE local_id NOT IN (SELECT id FROM temp_kept_products)"));
    };
    co_await db_.transaction(work);
}

namespace {

// The span of a list of ids, when they lie close enough together that a walk
// over it reads few rows besides theirs.
struct IdSpan {
    qint64 first = 0;
    qint64 last = 0;

    static std::optional<IdSpan> of(const QList<qint64>& ids)
    {
        if (ids.isEmpty())
            return std::nullopt;
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        if (*high - *low > 4 * qint64(ids.size()) + 64)
            return std::nullopt;
        return IdSpan{*low, *high};
    }
};

// Server id to local id of one table's rows, read for a whole page in one
// statement instead of one look-up per row. An id the page did not name is
// looked up on its own; a row written here is noted; after a change it
// cannot follow (rows deleted, or a row given another server id) it forgets
// what it read and every id is looked up on its own again.
class StoredIds
{
public:
    StoredIds(Connection& c, QString table)
        : c_(c), table_(std::move(table)),
          one_(c.prepare(QStringLiteral("SELECT local_id FROM ") + table_ + QStringLiteral(" WHERE server_id = ?")))
    {
    }

    void read(const QList<qint64>& serverIds)
    {
        if (serverIds.isEmpty())
            return;
        // A page's ids mostly lie close together: one walk along the index
        // over their span costs far less than a look-up per id, and it tells
        // of every id in the span, so that one it did not meet has no row
        // (nothing to note for each: a first download's rows are all new).
        if (const std::optional<IdSpan> span = IdSpan::of(serverIds); span && !whole_) {
            Statement s = c_.prepare(QStringLiteral("SELECT server_id, local_id FROM ") + table_
                                     + QStringLiteral(" WHERE server_id BETWEEN ? AND ?"));
            s.bindAll({span->first, span->last});
            // Grown once, for the rows found and those the call writes.
            known_.reserve(known_.size() + serverIds.size());
            while (s.step())
                known_.insert(s.int64(0), s.int64(1));
            whole_ = span;
            return;
        }
        known_.reserve(known_.size() + 2 * serverIds.size());
        for (qint64 id : serverIds)
            known_.insert(id, 0);
        Statement s = c_.prepare(QStringLiteral("SELECT server_id, local_id FROM ") + table_
                                 + QStringLiteral(" WHERE server_id IN (SELECT value FROM json_each(?))"));
        s.bind(1, jsonIdList(serverIds));
        while (s.step())
            known_.insert(s.int64(0), s.int64(1));
    }

    std::optional<qint64> localId(qint64 serverId)
    {
        if (const qint64* known = known_.find(serverId))
            return *known ? std::optional<qint64>(*known) : std::nullopt;
        if (whole_ && serverId >= whole_->first && serverId <= whole_->last)
            return std::nullopt;
        one_.reset();
        one_.bind(1, serverId);
        std::optional<qint64> id;
        if (one_.step())
            id = one_.int64(0);
        one_.reset();
        return id;
    }

    void wrote(qint64 serverId, qint64 localId) { known_.insert(serverId, localId); }
    // A row queued for writing: its id is known once it is written.
    void queued(qint64 serverId) { known_.insert(serverId, kQueued); }
    bool isQueued(qint64 serverId) const { return known_.value(serverId, 0) == kQueued; }
    void forget()
    {
        known_.clear();
        whole_.reset();
    }

private:
    Connection& c_;
    QString table_;
    Statement one_;
    static constexpr qint64 kQueued = -1;
    FlatIdTable<qint64, qint64> known_; // 0: no row
    // The span whose every row is in known_ (read whole, and written since).
    std::optional<IdSpan> whole_;
};

// The variations (by local and by server id) that any stock row names, with
// the location of that row, read once for a call: a variation without a row
// at a location has no row there to find, and its stock there is inserted
// without a search (a first download's second location is all such rows).
struct StockedVariations {
    FlatIdSet<std::pair<qint64, qint64>> localIds;  // (variation local id, location)
    FlatIdSet<std::pair<qint64, qint64>> serverIds; // (variation server id, location)

    // The rows of the variations named (by local id, by server id) at the
    // locations named: each from its index alone, which holds the location.
    void read(Connection& c, const QList<qint64>& locals, const QList<qint64>& servers, const QList<qint64>& locations)
    {
        // Grown once for the rows the call writes too.
        serverIds.reserve(servers.size());
        if (locations.isEmpty())
            return;
        const QString places = jsonIdList(locations);
        readBy(c, QStringLiteral("variation_local_id"), locals, places, localIds);
        readBy(c, QStringLiteral("variation_server_id"), servers, places, serverIds);
    }
    static void readBy(Connection& c, const QString& column, const QList<qint64>& ids, const QString& places,
                       FlatIdSet<std::pair<qint64, qint64>>& into)
    {
        if (ids.isEmpty())
            return;
        const QString head = QStringLiteral("SELECT ") + column
                             + QStringLiteral(", location_id FROM variation_location_details_table WHERE ") + column;
        const QString atPlaces = QStringLiteral(" AND location_id IN (SELECT value FROM json_each(?3))");
        Statement s = [&] {
            // The rows over the span: a few more than named, which only
            // means a search for them where one was not needed.
            if (const std::optional<IdSpan> span = IdSpan::of(ids)) {
                Statement st = c.prepare(head + QStringLiteral(" BETWEEN ?1 AND ?2") + atPlaces);
                st.bindAll({span->first, span->last});
                return st;
            }
            Statement st = c.prepare(head + QStringLiteral(" IN (SELECT value FROM json_each(?1))") + atPlaces);
            st.bind(1, jsonIdList(ids));
            return st;
        }();
        s.bind(3, places);
        while (s.step())
            into.insert({s.int64(0), s.int64(1)});
    }
    bool mayHave(qint64 local, qint64 server, qint64 location) const
    {
        return localIds.contains({local, location}) || serverIds.contains({server, location});
    }
    // A row written by the call, for its variation's later rows: they come
    // with the same server id, which gives them the same local id.
    void noteWritten(qint64 server, qint64 location) { serverIds.insert({server, location}); }
};

// New rows of one table, written many to a statement: a row is queued, and
// the queue written before anything reads or changes its table (and at the
// end of the call). Rows get their ids in the order they were queued. The
// rows are the call's entries', read where they are when written.
template <class Row>
class QueuedRows
{
public:
    using Insert = QList<qint64> (CatalogueRowWriter::*)(const QList<const Row*>&);
    QueuedRows(CatalogueRowWriter& writer, Insert insert, StoredIds& stored)
        : writer_(writer), insert_(insert), stored_(stored)
    {
    }

    void add(const Row& row, std::optional<qint64> serverId)
    {
        rows_.append(&row);
        serverIds_.append(serverId);
        if (serverId)
            stored_.queued(*serverId);
        if (rows_.size() == CatalogueRowWriter::kRowsPerStatement)
            flush();
    }
    void flush()
    {
        if (rows_.isEmpty())
            return;
        const QList<qint64> ids = (writer_.*insert_)(rows_);
        for (qsizetype i = 0; i < ids.size(); ++i)
            if (const std::optional<qint64> serverId = serverIds_.at(i))
                stored_.wrote(*serverId, ids.at(i));
        rows_.clear();
        serverIds_.clear();
    }

private:
    CatalogueRowWriter& writer_;
    Insert insert_;
    StoredIds& stored_;
    QList<const Row*> rows_; // not written yet
    QList<std::optional<qint64>> serverIds_;
};
using QueuedStockRows = QueuedRows<VariationLocationDetailsTableCompanion>;

// What one call's stock rows are written with.
struct StockWrite {
    StoredIds& variations;
    StoredIds& stock;
    StockedVariations& stocked;
    Statement& find;
    Statement& doubles;
    const QHash<pending_stock::Key, double>& unsent;
    QueuedStockRows& queued;
};

// The server's stock of one variation at one location, on the one row kept
// for that pair: the row with the server's id, else the row made here for
// the variation (a product or a purchase made here before the server knew
// it), else a new one. Its figure is the server's plus what records still
// to be sent move; any second row of the pair goes.
void storeServerStock(Connection& c, VariationLocationDetailsTableCompanion& s, StockWrite& w)
{
    // The variation's local id is found by its server id only: where there is
    // one, the server id is there too.
    qint64 variationServerId = 0;
    std::optional<qint64> variationLocalId;
    if (s.variationServerId.present() && s.variationServerId.value()) {
        variationServerId = *s.variationServerId.value();
        variationLocalId = w.variations.localId(variationServerId);
    }
    const qint64 locationId = s.locationId.value();
    if (variationLocalId) {
        s.variationLocalId = variationLocalId;
        s.qtyAvailable = s.qtyAvailable.value() + w.unsent.value({*variationLocalId, locationId}, 0.0);
    }
    const std::optional<qint64> serverId =
        s.serverId.present() && s.serverId.value() ? s.serverId.value() : std::optional<qint64>();
    std::optional<qint64> row;
    if (serverId) {
        if (w.stock.isQueued(*serverId))
            w.queued.flush();
        row = w.stock.localId(*serverId);
    }
    bool found = false;
    if (!row && variationLocalId && w.stocked.mayHave(*variationLocalId, variationServerId, locationId)) {
        w.queued.flush();
        w.find.reset();
        w.find.bindAll({locationId, *variationLocalId, variationServerId});
        if (w.find.step())
            row = w.find.int64(0);
        w.find.reset();
        found = row.has_value();
    }
    const auto& t = variationLocationDetailsTable;
    // Only a row with its variation's local id is ever searched for again.
    if (variationLocalId)
        w.stocked.noteWritten(variationServerId, locationId);
    if (!row) {
        w.queued.add(s, serverId);
        return;
    }
    w.queued.flush();
    t.update(c, s, t.col(&VariationLocationDetailDbEntity::localId) == *row);
    // A row found by its variation may have held another server id.
    if (found)
        w.stock.forget();
    if (variationLocalId) {
        w.doubles.reset();
        w.doubles.bindAll({locationId, *variationLocalId, variationServerId, *row});
        if (w.doubles.exec() > 0)
            w.stock.forget();
    }
}

// The search docs of the products a write adds to the store, made from the
// rows it wrote instead of read back by SQL, and written with their index
// entries. Where the rows in hand may not be all the product holds (a stored
// variation moved under it, an index row left under its id, an SQL lower()
// that folds more than ASCII), the product is left to the SQL refresh.
class NewProductDocs
{
public:
    // The rows are the call's entries', read where they are when written.
    void add(qint64 localId, const ProductsTableCompanion& p)
    {
        index_.insert(localId, qsizetype(docs_.size()));
        docs_.push_back(Doc{localId, &p, {}});
    }
    // False when the product is not one of them.
    bool addVariations(qint64 localId, const QList<VariationsCompanion>& variations)
    {
        const qsizetype* at = index_.find(localId);
        if (!at || *at < 0)
            return false;
        Doc& d = docs_[size_t(*at)];
        for (const VariationsCompanion& v : variations)
            d.variations.append(&v);
        return true;
    }
    void drop(qint64 localId)
    {
        const qsizetype* at = index_.find(localId);
        if (!at || *at < 0)
            return;
        docs_[size_t(*at)].product = nullptr;
        index_.insert(localId, -1);
        left_.append(localId);
    }

    // Writes the docs; answers the products left to the SQL refresh.
    QList<qint64> write(Connection& c, CatalogueRowWriter& writer)
    {
        QList<qint64> left = std::move(left_);
        std::erase_if(docs_, [](const Doc& d) { return !d.product; });
        if (docs_.empty())
            return left;
        // In the order of the index's rows (the order they were written in,
        // as a rule).
        if (!std::is_sorted(docs_.begin(), docs_.end(), byId))
            std::sort(docs_.begin(), docs_.end(), byId);
        const qint64 first = docs_.front().localId;
        const bool clean =
            c.scalar(QStringLiteral("SELECT lower(char(196)) = char(196) AND NOT EXISTS (SELECT 1 FROM "
                                    "catalogue_search_docs WHERE local_id >= ?)"),
                     {first})
                ->toInt64()
            != 0;
        if (!clean) {
            for (const Doc& d : docs_)
                left.append(d.localId);
            return left;
        }
        Statement& doc = c.cached(QStringLiteral("INSERT INTO catalogue_search_docs (local_id, doc) VALUES (?, ?)"));
        Statement& index = c.cached(QStringLiteral("INSERT INTO catalogue_search_fts (rowid, doc) VALUES (?, ?)"));
        for (const Doc& d : docs_) {
            writer.bindSearchDoc({&doc, &index}, 2, d.product->name.value(), d.product->sku.value(), d.variations);
            for (Statement* s : {&doc, &index}) {
                s->bind(1, d.localId);
                s->exec();
            }
        }
        // The doc was bound without a copy.
        doc.clearBindings();
        index.clearBindings();
        return left;
    }

private:
    struct Doc {
        qint64 localId = 0;
        const ProductsTableCompanion* product = nullptr; // null: left to the SQL refresh
        QList<const VariationsCompanion*> variations;
    };
    static bool byId(const Doc& a, const Doc& b) { return a.localId < b.localId; }
    std::vector<Doc> docs_;
    FlatIdTable<qint64, qsizetype> index_; // local id to its place in docs_, -1 once dropped
    QList<qint64> left_;
};

} // namespace

QCoro::Task<ProductCacheResult> ProductDao::cacheProducts(QList<ProductCacheEntry> entries, ProductCacheOptions options)
{
    // The entries are the call's own: their rows are written from where they
    // are (ids filled in place), not copied.
    auto work = [entries = std::move(entries), options = std::move(options)](Connection& c) mutable {
        ProductCacheResult result;
        result.localIds.reserve(entries.size());
        // The search docs are written once per product below, not by the
        // triggers at each product and variation row.
        std::optional<ProductSearchHold> searchHold(std::in_place);
        dropProductSearchTriggers(c);
        QList<qint64> refreshed;
        QSet<qint64> kept;
        if (!options.overwriteLocalEdits) {
            const QList<qint64> k = keptProductIds(c, UnsentOperations::read(c));
            kept = QSet<qint64>(k.begin(), k.end());
        }
        // The rows the page names that are stored already, each table read once.
        StoredIds products(c, QStringLiteral("products_table"));
        StoredIds variations(c, QStringLiteral("variations"));
        StoredIds stock(c, QStringLiteral("variation_location_details_table"));
        // The lists below are grown once.
        qsizetype variationRows = 0;
        qsizetype stockRows = 0;
        for (const ProductCacheEntry& e : entries) {
            variationRows += e.variations.size();
            stockRows += e.stock.size();
        }
        {
            QList<qint64> productIds;
            QList<qint64> variationIds;
            QList<qint64> stockIds;
            productIds.reserve(entries.size());
            variationIds.reserve(variationRows + stockRows);
            stockIds.reserve(stockRows);
            for (const ProductCacheEntry& e : entries) {
                productIds.append(e.serverId);
                for (const VariationsCompanion& v : e.variations)
                    if (v.serverId.present() && v.serverId.value())
                        variationIds.append(*v.serverId.value());
                for (const VariationLocationDetailsTableCompanion& st : e.stock) {
                    if (st.variationServerId.present() && st.variationServerId.value())
                        variationIds.append(*st.variationServerId.value());
                    if (st.serverId.present() && st.serverId.value())
                        stockIds.append(*st.serverId.value());
                }
            }
            products.read(productIds);
            variations.read(variationIds);
            stock.read(stockIds);
        }
        // Stored as seconds since the epoch: a time in UTC gives the same
        // figure without a time-zone look-up for every row bound.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QSet<qint64> skipped; // server ids
        CatalogueRowWriter writer(c);
        // Products new to the store, written whole here: their search docs
        // are made from the rows in hand (the variations written with them).
        NewProductDocs newDocs;
        // 1. Product rows, updated in place so that local ids stay; new ones
        //    are queued and written many to a statement, in their order.
        QList<const ProductsTableCompanion*> newProducts;
        QList<qint64> newProductServerIds;
        auto writeNewProducts = [&] {
            const QList<qint64> ids = writer.insertProducts(newProducts);
            for (qsizetype i = 0; i < ids.size(); ++i) {
                products.wrote(newProductServerIds.at(i), ids.at(i));
                result.localIds.insert(newProductServerIds.at(i), ids.at(i));
                newDocs.add(ids.at(i), *newProducts.at(i));
            }
            newProducts.clear();
            newProductServerIds.clear();
        };
        for (ProductCacheEntry& e : entries) {
            // A product met again in the call is looked up once it is written.
            if (products.isQueued(e.serverId))
                writeNewProducts();
            const std::optional<qint64> existing = products.localId(e.serverId);
            if (existing && kept.contains(*existing)) {
                skipped.insert(e.serverId);
                result.localIds.insert(e.serverId, *existing);
                continue;
            }
            if (!e.writeProductRow) {
                if (existing)
                    result.localIds.insert(e.serverId, *existing);
                continue;
            }
            ProductsTableCompanion& comp = e.product;
            comp.lastModifiedOffline = std::optional<QDateTime>(now);
            if (existing) {
                productsTable.update(c, comp, productsTable.col(&ProductDbEntity::localId) == *existing);
                result.localIds.insert(e.serverId, *existing);
                refreshed.append(*existing);
            } else {
                products.queued(e.serverId);
                newProducts.append(&comp);
                newProductServerIds.append(e.serverId);
                if (newProducts.size() == CatalogueRowWriter::kRowsPerStatement)
                    writeNewProducts();
            }
        }
        writeNewProducts();
        // Each entry's product, looked up once for the steps below: its local
        // id (0 when the call has none for it), and whether it is left alone
        // (its local changes unsent).
        struct EntryProduct {
            qint64 localId = 0;
            bool skipped = false;
        };
        std::vector<EntryProduct> productOf;
        productOf.reserve(size_t(entries.size()));
        for (const ProductCacheEntry& e : entries) {
            const auto it = result.localIds.constFind(e.serverId);
            productOf.push_back(it == result.localIds.constEnd() ? EntryProduct{}
                                                                 : EntryProduct{*it, skipped.contains(e.serverId)});
        }
        // 2. Variations of every entry. A product's further copies (the same
        //    product listed at another location) bring only their stock: the
        //    variations were written with the first.
        QList<qint64> seenVariations;
        QList<qint64> seenStock;
        seenVariations.reserve(variationRows);
        seenStock.reserve(stockRows);
        QueuedRows<VariationsCompanion> newVariations(writer, &CatalogueRowWriter::insertVariations, variations);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            ProductCacheEntry& e = entries[i];
            const auto [productLocalId, left] = productOf[size_t(i)];
            if (!productLocalId || left || !e.writeVariations)
                continue;
            for (VariationsCompanion& v : e.variations) {
                v.productLocalId = productLocalId;
                const std::optional<qint64> sid = v.serverId.value();
                // A variation met again in the call is looked up once it is written.
                if (sid && variations.isQueued(*sid))
                    newVariations.flush();
                const std::optional<qint64> existing = sid ? variations.localId(*sid) : std::nullopt;
                if (existing) {
                    variationsTable.update(c, v, variationsTable.col(&VariationDbEntity::localId) == *existing);
                    // A stored variation moved under it: its doc is made by SQL.
                    newDocs.drop(productLocalId);
                    variations.wrote(*sid, *existing);
                } else {
                    newVariations.add(v, sid);
                }
                if (sid)
                    seenVariations.append(*sid);
            }
            if (!newDocs.addVariations(productLocalId, e.variations))
                refreshed.append(productLocalId);
        }
        newVariations.flush();
        // 3. Stock, locations and prices of every entry.
        StockedVariations stocked;
        {
            QList<qint64> locals;
            QList<qint64> servers;
            locals.reserve(stockRows);
            servers.reserve(stockRows);
            QList<qint64> locations;
            for (const ProductCacheEntry& e : entries)
                for (const VariationLocationDetailsTableCompanion& st : e.stock)
                    if (st.variationServerId.present() && st.variationServerId.value()) {
                        if (const std::optional<qint64> local = variations.localId(*st.variationServerId.value())) {
                            servers.append(*st.variationServerId.value());
                            locals.append(*local);
                            // A page names a location or two.
                            if (st.locationId.present() && !locations.contains(st.locationId.value()))
                                locations.append(st.locationId.value());
                        }
                    }
            stocked.read(c, locals, servers, locations);
        }
        Statement find = c.prepare(QStringLiteral(
            "SELECT local_id FROM variation_location_details_table WHERE location_id = ?1 AND "
            "(variation_local_id = ?2 OR variation_server_id = ?3) ORDER BY (server_id IS NOT NULL) DESC, local_id LIMIT 1"));
        Statement doubles = c.prepare(QStringLiteral(
            "DELETE FROM variation_location_details_table WHERE location_id = ?1 AND local_id <> ?4 AND "
            "(variation_local_id = ?2 OR variation_server_id = ?3)"));
        const QHash<pending_stock::Key, double> unsent = pending_stock::unsentMoves(c);
        QueuedStockRows queuedStock(writer, &CatalogueRowWriter::insertStock, stock);
        StockWrite stockWrite{variations, stock, stocked, find, doubles, unsent, queuedStock};
        const bool prices = hasTable(c, QStringLiteral("selling_price_groups"));
        std::optional<Statement> writePrice;
        if (prices)
            writePrice.emplace(c.prepare(QStringLiteral("INSERT OR REPLACE INTO selling_price_groups (server_id, "
                                                        "variation_server_id, price_group_id, price_inc_tax, price_type) "
                                                        "VALUES (?, ?, ?, ?, ?)")));
        // Each product's location list is replaced at its first entry of the
        // call (a further entry adds to it): the rows stored before go in one
        // statement, the new ones are written in their order, many to a
        // statement. Only rows stored before the call are removed, so that
        // comes to the same as removing them entry by entry.
        FlatIdSet<qint64> locationsRewritten;
        QList<qint64> locationsCleared;
        QList<std::pair<qint64, qint64>> locationRows;
        locationsCleared.reserve(entries.size());
        MultiRowInsert addLocations(c, QStringLiteral("INSERT OR REPLACE INTO product_locations (product_id, location_id) VALUES"), 2);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            ProductCacheEntry& e = entries[i];
            const qint64 productLocalId = productOf[size_t(i)].localId;
            if (!productLocalId) {
                logger().warning(QStringLiteral("WARN: Cache - Could not find local ID for server ID %1 after upsert. "
                                                "Skipping its variations/VLDs.")
                                     .arg(e.serverId));
                continue;
            }
            for (VariationLocationDetailsTableCompanion& s : e.stock) {
                s.productLocalId = productLocalId;
                if (s.serverId.present() && s.serverId.value())
                    seenStock.append(*s.serverId.value());
                storeServerStock(c, s, stockWrite);
            }
            if (e.writeLocations && (!e.locationIds.isEmpty() || options.replaceCatalogue || options.rewriteLocations)) {
                if (!locationsRewritten.contains(e.serverId)) {
                    locationsCleared.append(e.serverId);
                    locationsRewritten.insert(e.serverId);
                }
                for (qint64 location : e.locationIds)
                    locationRows.append({e.serverId, location});
            }
            if (writePrice) {
                for (const SellingPriceGroupRow& p : e.prices) {
                    writePrice->reset();
                    writePrice->bindAll({p.serverId, p.variationServerId, p.priceGroupId, p.priceIncTax, p.priceType});
                    writePrice->exec();
                }
            }
        }
        queuedStock.flush();
        // Rows to clear only where the store holds any over the products' span
        // (a first download's first location finds none).
        const std::optional<IdSpan> clearedSpan = IdSpan::of(locationsCleared);
        const bool anyToClear =
            !locationsCleared.isEmpty()
            && (!clearedSpan
                || c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM product_locations WHERE product_id BETWEEN ? AND ?)"),
                            {clearedSpan->first, clearedSpan->last})
                           ->toInt64()
                       != 0);
        if (anyToClear)
            c.execute(QStringLiteral("DELETE FROM product_locations WHERE product_id IN (SELECT value FROM json_each(?))"),
                      {jsonIdList(locationsCleared)});
        for (const auto& [product, location] : std::as_const(locationRows))
            addLocations.add(product, location);
        addLocations.flush();
        refreshed += newDocs.write(c, writer);
        refreshProductSearchDocs(c, refreshed);
        restoreProductSearchTriggers(c);
        searchHold.reset();
        // 4. A whole catalogue: what the server no longer has goes, except the
        //    rows whose local changes are unsent (and their variations and stock).
        if (options.replaceCatalogue) {
            CatalogueSeen seen;
            seen.productLocalIds = result.localIds.values();
            seen.variationServerIds = seenVariations;
            seen.stockServerIds = seenStock;
            seen.keepUnreadable = options.keepUnreadable;
            result.removedProducts = removeUnseen(c, QList<qint64>(kept.begin(), kept.end()), seen);
        }
        result.variationServerIds = std::move(seenVariations);
        result.stockServerIds = std::move(seenStock);
        result.skippedUnsent = QList<qint64>(skipped.begin(), skipped.end());
        return result;
    };
    auto bulkWrite = [&work](Connection& c) {
        const CatalogueBulkWrite bulk(c);
        return c.transaction([&] { return work(c); });
    };
    co_return co_await db_.run(bulkWrite);
}

QCoro::Task<int> ProductDao::removeProductsNotIn(CatalogueSeen seen)
{
    auto work = [seen = std::move(seen)](Connection& c) {
        return removeUnseen(c, keptProductIds(c, UnsentOperations::read(c)), seen);
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<bool> ProductDao::holdsCatalogueRows()
{
    co_return co_await db_.run([](Connection& c) {
        return c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM products_table) OR EXISTS (SELECT 1 FROM variations) "
                                       "OR EXISTS (SELECT 1 FROM variation_location_details_table)"))
                   .value_or(SqlValue(1))
                   .toInt64()
               != 0;
    });
}

QCoro::Task<QList<VariationDbEntity>> ProductDao::getVariationsForProducts(QList<qint64> productLocalIds)
{
    if (productLocalIds.isEmpty())
        co_return {};
    auto work = [productLocalIds](Connection& c) { return variationsOfProductsIn(c, productLocalIds); };
    co_return co_await db_.run(work);
}

QList<VariationDbEntity> ProductDao::variationsOfProductsIn(Connection& c, const QList<qint64>& productLocalIds)
{
    QList<VariationDbEntity> rows;
    for (const auto& chunk : idChunks(productLocalIds))
        rows += variationsTable.select(c, Query(variationsTable.col(&VariationDbEntity::productLocalId).in(chunk)));
    return rows;
}

QCoro::Task<QList<VariationLocationDetailDbEntity>> ProductDao::getStockForVariations(QList<qint64> serverIds,
                                                                                     QList<qint64> localIds,
                                                                                     std::optional<qint64> locationId)
{
    auto work = [serverIds, localIds, locationId](Connection& c) {
        return stockForVariationsIn(c, serverIds, localIds, locationId);
    };
    co_return co_await db_.run(work);
}

QList<VariationLocationDetailDbEntity> ProductDao::stockForVariationsIn(Connection& c, const QList<qint64>& serverIds,
                                                                        const QList<qint64>& localIds,
                                                                        std::optional<qint64> locationId)
{
    QList<VariationLocationDetailDbEntity> rows;
    QSet<qint64> seen;
    const auto& t = variationLocationDetailsTable;
    auto add = [&](const SqlExpr& in) {
        SqlExpr where = in;
        if (locationId)
            where = where && (t.col(&VariationLocationDetailDbEntity::locationId) == *locationId);
        for (const auto& r : t.select(c, Query(where)))
            if (!seen.contains(r.localId)) {
                seen.insert(r.localId);
                rows.append(r);
            }
    };
    for (const auto& chunk : idChunks(serverIds))
        add(t.col(&VariationLocationDetailDbEntity::variationServerId).in(chunk));
    for (const auto& chunk : idChunks(localIds))
        add(t.col(&VariationLocationDetailDbEntity::variationLocalId).in(chunk));
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.localId < b.localId; });
    return rows;
}

QList<VariationLocationDetailDbEntity> ProductDao::stockForVariationsIn(Connection& c,
                                                                        const QList<VariationDbEntity>& variations)
{
    QList<qint64> serverIds;
    QList<qint64> localIds;
    for (const VariationDbEntity& v : variations) {
        localIds.append(v.localId);
        if (v.serverId)
            serverIds.append(*v.serverId);
    }
    return stockForVariationsIn(c, serverIds, localIds, std::nullopt);
}

QCoro::Task<QList<ProductLocationDbEntity>> ProductDao::getProductLocations(QList<qint64> productServerIds)
{
    if (productServerIds.isEmpty())
        co_return {};
    auto work = [productServerIds](Connection& c) { return productLocationsIn(c, productServerIds); };
    co_return co_await db_.run(work);
}

QList<ProductLocationDbEntity> ProductDao::productLocationsIn(Connection& c, const QList<qint64>& productServerIds)
{
    QList<ProductLocationDbEntity> rows;
    for (const auto& chunk : idChunks(productServerIds))
        rows += productLocationsTable.select(
            c, Query(productLocationsTable.col(&ProductLocationDbEntity::productServerId).in(chunk)));
    return rows;
}

QCoro::Task<QList<SellingPriceGroupRow>> ProductDao::getPriceGroupsForVariations(QList<qint64> variationServerIds)
{
    if (variationServerIds.isEmpty())
        co_return {};
    co_return co_await db_.run(
        [](Connection& c, const QList<qint64>& ids) { return pricesOfVariationsIn(c, ids); }, variationServerIds);
}

QCoro::Task<std::optional<VariationLocationDetailDbEntity>> ProductDao::getStockRow(
    std::optional<qint64> variationServerId, qint64 variationLocalId, qint64 locationId)
{
    auto work = [variationServerId, variationLocalId, locationId](Connection& c)
        -> std::optional<VariationLocationDetailDbEntity> {
        const auto& t = variationLocationDetailsTable;
        const SqlExpr atLocation = t.col(&VariationLocationDetailDbEntity::locationId) == locationId;
        if (variationServerId) {
            if (auto row = t.selectOne(
                    c, Query(atLocation && (t.col(&VariationLocationDetailDbEntity::variationServerId) == *variationServerId))))
                return row;
        }
        return t.selectOne(c,
                           Query(atLocation && (t.col(&VariationLocationDetailDbEntity::variationLocalId) == variationLocalId)));
    };
    co_return co_await db_.run(work);
}

QCoro::Task<ProductDbEntity> ProductDao::insertLocalProductWithDetails(ProductsTableCompanion product,
                                                                      QList<std::pair<qint64, double>> stockByLocation,
                                                                      QList<VariationsCompanion> variations)
{
    auto work = [product, stockByLocation, variations](Connection& c) {
        ProductsTableCompanion p = product;
        const QDateTime now = QDateTime::currentDateTime();
        p.isSynced = false;
        p.needsSync = true;
        p.isDeletedLocally = false;
        p.lastModifiedOffline = std::optional<QDateTime>(now);
        productsTable.validateInsert(p);
        const qint64 localId = productsTable.insert(c, p);
        logger().info(QStringLiteral("[DAO] Inserted local product, localId: %1").arg(localId));
        for (VariationsCompanion v : variations) {
            v.productLocalId = localId;
            variationsTable.validateInsert(v);
            const qint64 variationLocalId = variationsTable.insert(c, v);
            logger().info(QStringLiteral("[DAO] Inserted local variation, localId: %1 for product %2")
                              .arg(variationLocalId)
                              .arg(localId));
            for (const auto& [location, qty] : stockByLocation) {
                VariationLocationDetailsTableCompanion s;
                s.productId = qint64(0);
                s.productLocalId = localId;
                s.productVariationId = v.productVariationId.value().value_or(0);
                s.variationLocalId = std::optional<qint64>(variationLocalId);
                s.locationId = location;
                s.qtyAvailable = qty;
                s.createdAt = now;
                variationLocationDetailsTable.insert(c, s);
                logger().info(QStringLiteral("[DAO] Inserted stock for variationLocalId: %1 @ loc %2, qty: %3")
                                  .arg(variationLocalId)
                                  .arg(location)
                                  .arg(qty));
            }
        }
        return *productsTable.selectOne(c, Query(productsTable.col(&ProductDbEntity::localId) == localId));
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<int> ProductDao::updateLocalProduct(qint64 localId, ProductsTableCompanion changes)
{
    auto work = [localId, changes](Connection& c) {
        return productsTable.update(c, changes, productsTable.col(&ProductDbEntity::localId) == localId);
    };
    co_return co_await db_.run(work);
}

QCoro::Task<int> ProductDao::updateLocalProductWithVariations(qint64 localId, ProductsTableCompanion changes,
                                                             QList<std::pair<qint64, VariationsCompanion>> variations)
{
    auto work = [localId, changes, variations](Connection& c) {
        productsTable.update(c, changes, productsTable.col(&ProductDbEntity::localId) == localId);
        int changed = 0;
        for (const auto& [serverId, v] : variations)
            changed += variationsTable.update(c, v,
                                              variationsTable.col(&VariationDbEntity::serverId) == serverId &&
                                                  variationsTable.col(&VariationDbEntity::productLocalId) == localId);
        return changed;
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<int> ProductDao::markProductAsDeletedLocally(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) {
        return c.execute(QStringLiteral("UPDATE products_table SET needs_sync = 1, is_deleted_locally = 1, "
                                        "last_modified_offline = ? WHERE local_id = ?"),
                         {QDateTime::currentDateTime(), localId});
    });
}

QCoro::Task<int> ProductDao::deleteSyncedDeletedProduct(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) {
        return c.execute(
            QStringLiteral("DELETE FROM products_table WHERE local_id = ? AND is_deleted_locally = 1 AND is_synced = 1"),
            {localId});
    });
}

QCoro::Task<int> ProductDao::deleteProductByLocalId(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) {
        return c.execute(QStringLiteral("DELETE FROM products_table WHERE local_id = ?"), {localId});
    });
}

QCoro::Task<bool> ProductDao::applyCreatedProduct(qint64 localId, qint64 serverId, QList<CreatedVariation> serverVariations,
                                                  std::optional<QString> serverSku)
{
    auto work = [localId, serverId, serverVariations, serverSku](Connection& c) {
        // A download while the create was on its way may have stored the
        // server's copy of this product: it merges into this row, its
        // variations and stock rows going (the server's ids go to this row's
        // below), the sale and purchase lines that name it following.
        booked_copy::RecordLinks links;
        links.table = QStringLiteral("products_table");
        links.entityType = QStringLiteral("Product");
        links.parts = {{QStringLiteral("variations"), QStringLiteral("product_local_id")},
                       {QStringLiteral("variation_location_details_table"), QStringLiteral("product_local_id")}};
        links.references = {{QStringLiteral("sell_lines_table"), QStringLiteral("product_local_id")},
                            {QStringLiteral("purchase_lines_table"), QStringLiteral("product_local_id")}};
        booked_copy::markBooked(c, links, localId, serverId, [&] {
            c.execute(QStringLiteral("UPDATE products_table SET server_id = ?, is_synced = 1, needs_sync = 0 WHERE local_id = ?"),
                      {serverId, localId});
        });
        // A product added without a SKU gets the one the server made for it,
        // so the list, its details and its labels show it before the next download.
        if (serverSku && !serverSku->isEmpty())
            c.execute(QStringLiteral("UPDATE products_table SET sku = ? WHERE local_id = ? AND (sku IS NULL OR sku = '')"),
                      {*serverSku, localId});
        const auto local = variationsTable.select(
            c, Query(variationsTable.col(&VariationDbEntity::productLocalId) == localId)
                   .orderBy(variationsTable.col(&VariationDbEntity::localId).asc()));
        if (local.size() != serverVariations.size()) {
            logger().error(QStringLiteral("Critical Mismatch: Local variations count (%1) does not match API variations "
                                          "count (%2). Cannot reliably map server IDs.")
                               .arg(local.size())
                               .arg(serverVariations.size()));
            throw DataException(QStringLiteral("Variation count mismatch after product creation."));
        }
        for (qsizetype i = 0; i < local.size(); ++i) {
            const CreatedVariation& created = serverVariations.at(i);
            const qint64 id = created.id;
            logger().info(QStringLiteral("Mapping by index: Local Var (ID: %1, Name: '%2') -> API Var (ID: %3, SubSKU: '%4')")
                              .arg(local.at(i).localId)
                              .arg(local.at(i).name)
                              .arg(id)
                              .arg(created.subSku.value_or(QStringLiteral("null"))));
            // The group's server id too: an edit before the next download
            // names the groups the server knows.
            c.execute(QStringLiteral("UPDATE variations SET server_id = ?, sub_sku = ?, product_variation_id = "
                                     "COALESCE(?, product_variation_id), product_variation_name = "
                                     "COALESCE(?, product_variation_name) WHERE local_id = ?"),
                      {id, created.subSku, created.groupId, created.groupName, local.at(i).localId});
            // The stock rows made with the product learn the server's ids too.
            c.execute(QStringLiteral("UPDATE variation_location_details_table SET variation_server_id = ?, product_id = ? "
                                     "WHERE variation_local_id = ? AND server_id IS NULL"),
                      {id, serverId, local.at(i).localId});
        }
        return true;
    };
    co_return co_await db_.transaction(work);
}

QCoro::Task<int> ProductDao::markProductSynced(qint64 localId)
{
    co_return co_await db_.run([localId](Connection& c) {
        return c.execute(QStringLiteral("UPDATE products_table SET needs_sync = 0 WHERE local_id = ?"), {localId});
    });
}

QCoro::Task<void> ProductDao::replaceProductLocations(qint64 productServerId, QList<qint64> locationIds)
{
    auto work = [productServerId, locationIds](Connection& c) {
        c.execute(QStringLiteral("DELETE FROM product_locations WHERE product_id = ?"), {productServerId});
        for (qint64 location : locationIds)
            c.execute(QStringLiteral("INSERT OR REPLACE INTO product_locations (product_id, location_id) VALUES (?, ?)"),
                      {productServerId, location});
    };
    co_await db_.transaction(work);
}

QCoro::Task<void> ProductDao::setInactiveByServerIds(QList<qint64> serverIds, bool inactive)
{
    auto work = [serverIds, inactive](Connection& c) {
        const QDateTime now = QDateTime::currentDateTime();
        for (qint64 id : serverIds)
            c.execute(QStringLiteral("UPDATE products_table SET is_inactive = ?, last_modified_offline = ? WHERE server_id = ?"),
                      {inactive, now, id});
    };
    co_await db_.transaction(work);
}

QCoro::Task<void> ProductDao::setWooCommerceDisableSync(QList<qint64> serverIds, bool disable)
{
    auto work = [serverIds, disable](Connection& c) {
        for (qint64 id : serverIds)
            c.execute(QStringLiteral("UPDATE products_table SET woocommerce_disable_sync = ? WHERE server_id = ?"),
                      {disable, id});
    };
    co_await db_.transaction(work);
}

QCoro::Task<QList<qint64>> ProductDao::syncedDeletedLocalIds()
{
    auto work = [](Connection& c) {
        QList<qint64> ids;
        for (const SqlRow& row :
             c.select(QStringLiteral("SELECT local_id FROM products_table WHERE is_deleted_locally = 1 AND is_synced = 1")))
            if (!row.at(0).isNull())
                ids.append(row.at(0).toInt64());
        return ids;
    };
    co_return co_await db_.run(work);
}

QList<ProductDbEntity> ProductDao::productsByServerIdsIn(Connection& c, const QList<qint64>& serverIds)
{
    if (serverIds.isEmpty())
        return {};
    return productsTable.select(c, Query(productsTable.col(&ProductDbEntity::serverId).in(serverIds)));
}

QList<VariationDbEntity> ProductDao::variationsByServerIdsIn(Connection& c, const QList<qint64>& serverIds)
{
    if (serverIds.isEmpty())
        return {};
    return variationsTable.select(c, Query(variationsTable.col(&VariationDbEntity::serverId).in(serverIds)));
}

QCoro::Task<QList<VariationLocationDetailDbEntity>> ProductDao::stockRowsOfProduct(qint64 productLocalId)
{
    auto work = [productLocalId](Connection& c) {
        return variationLocationDetailsTable.select(
            c, Query(variationLocationDetailsTable.col(&VariationLocationDetailDbEntity::productLocalId) == productLocalId));
    };
    co_return co_await db_.run(work);
}
