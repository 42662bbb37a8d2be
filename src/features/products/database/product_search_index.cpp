#include "features/products/database/product_search_index.h"

#include "core/database/connection.h"
#include "core/database/database_exception.h"
#include "core/database/statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <string_view>
#include <vector>

namespace {

constexpr char kTokenizer[] = "catalogue_grams";
constexpr int kLongestTerm = 3;

// White space as the search splits words at it: no word holds any.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray
// continuation byte, so that the walk always moves on).
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The tokenizer: a document gives every piece of one to three characters
// without white space as a term; a query phrase is one term as it is (the
// caller sends pieces, never longer text).
int gramsTokenize(Fts5Tokenizer*, void* ctx, int flags, const char* text, int size,
                  int (*token)(void*, int, const char*, int, int, int))
{
    if (flags & FTS5_TOKENIZE_QUERY)
        return size > 0 ? token(ctx, 0, text, size, 0, size) : SQLITE_OK;
    // Byte offsets of the characters, and whether each is white space.
    std::vector<int> starts;
    std::vector<bool> space;
    starts.reserve(size + 1);
    space.reserve(size);
    for (int i = 0; i < size;) {
        starts.push_back(i);
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        space.push_back(lead < 0x80 && isSpace(lead));
        i += std::min(sequenceLength(lead), size - i);
    }
    const int count = int(space.size());
    starts.push_back(size);
    for (int i = 0; i < count; ++i) {
        for (int n = 1; n <= kLongestTerm && i + n <= count; ++n) {
            if (space[i + n - 1])
                break;
            const int from = starts[i];
            const int to = starts[i + n];
            if (const int rc = token(ctx, 0, text + from, to - from, from, to); rc != SQLITE_OK)
                return rc;
        }
    }
    return SQLITE_OK;
}

int gramsCreate(void*, const char**, int, Fts5Tokenizer** out)
{
    static int instance = 0;
    *out = reinterpret_cast<Fts5Tokenizer*>(&instance);
    return SQLITE_OK;
}

void gramsDelete(Fts5Tokenizer*) {}

fts5_api* ftsApi(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, reinterpret_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

} // namespace

namespace {

thread_local int searchHolds = 0;

// The triggers' condition: false while a bulk write holds them.
void searchLive(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, searchHolds == 0 ? 1 : 0); }

// catalogue_doc_holds(doc, word, ...): whether the doc holds every word as it
// is, byte for byte: what instr(doc, word) > 0 tells for each word, in one
// call and without instr's count of the characters it passes.
void docHolds(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* docText = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string_view doc(docText ? docText : "", std::size_t(sqlite3_value_bytes(argv[0])));
    for (int i = 1; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto* wordText = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const std::string_view word(wordText ? wordText : "", std::size_t(sqlite3_value_bytes(argv[i])));
        if (doc.find(word) == std::string_view::npos) {
            sqlite3_result_int(context, 0);
            return;
        }
    }
    sqlite3_result_int(context, 1);
}

} // namespace

ProductSearchHold::ProductSearchHold() { ++searchHolds; }
ProductSearchHold::~ProductSearchHold() { --searchHolds; }
bool ProductSearchHold::held() { return searchHolds > 0; }

void registerProductSearchTokenizer(Connection& c)
{
    const int fn = sqlite3_create_function_v2(c.handle(), "catalogue_search_live", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
                                              &searchLive, nullptr, nullptr, nullptr);
    if (fn != SQLITE_OK)
        throw DatabaseException(QStringLiteral("The search index's condition cannot be registered"), fn, fn);
    const int holds = sqlite3_create_function_v2(c.handle(), "catalogue_doc_holds", -1,
                                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, &docHolds,
                                                 nullptr, nullptr, nullptr);
    if (holds != SQLITE_OK)
        throw DatabaseException(QStringLiteral("The search's doc test cannot be registered"), holds, holds);
    fts5_api* api = ftsApi(c.handle());
    if (!api)
        throw DatabaseException(QStringLiteral("The full-text module is missing"), SQLITE_ERROR, SQLITE_ERROR);
    static fts5_tokenizer tokenizer{&gramsCreate, &gramsDelete, &gramsTokenize};
    const int rc = api->xCreateTokenizer(api, kTokenizer, nullptr, &tokenizer, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseException(QStringLiteral("The search tokenizer cannot be registered"), rc, rc);
}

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

QStringList triggerStatements()
{
    return {
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_ai AFTER INSERT ON products_table WHEN catalogue_search_live() BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_au AFTER UPDATE OF name, sku ON "
                       "products_table WHEN catalogue_search_live() BEGIN ")
            + refresh(QStringLiteral("new.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_product_ad AFTER DELETE ON products_table WHEN catalogue_search_live() BEGIN ")
            + removal(QStringLiteral("old.local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_variation_ai AFTER INSERT ON variations WHEN catalogue_search_live() BEGIN ")
            + refresh(QStringLiteral("new.product_local_id")) + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_variation_au AFTER UPDATE OF name, sub_sku, "
                       "product_local_id ON variations WHEN catalogue_search_live() BEGIN ")
            + refresh(QStringLiteral("old.product_local_id")) + refresh(QStringLiteral("new.product_local_id"))
            + QStringLiteral(" END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS catalogue_search_variation_ad AFTER DELETE ON variations WHEN catalogue_search_live() BEGIN ")
            + refresh(QStringLiteral("old.product_local_id")) + QStringLiteral(" END"),
    };
}

QStringList statements()
{
    QStringList all{
        QStringLiteral("CREATE TABLE IF NOT EXISTS catalogue_search_docs (local_id INTEGER PRIMARY KEY, doc TEXT NOT NULL)"),
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS catalogue_search_fts USING fts5(doc, content='catalogue_search_docs', "
                       "content_rowid='local_id', tokenize='") + QLatin1String(kTokenizer) + QStringLiteral("', detail='none')"),
    };
    all += triggerStatements();
    all += {
        // Stock lookups by variation (sales, the sub-SKU stock check, the assembly).
        QStringLiteral("CREATE INDEX IF NOT EXISTS vld_variation_server_idx ON variation_location_details_table "
                       "(variation_server_id, location_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS vld_variation_local_idx ON variation_location_details_table "
                       "(variation_local_id, location_id)"),
    };
    return all;
}

// Files made before the docs table had a case-folding index over the raw
// text, and later ones a trigram index over the docs, with triggers of the
// same names: drop both so that they are made anew.
void dropOlderIndex(Connection& c)
{
    for (const char* trigger : kTriggers)
        c.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(trigger));
    c.execute(QStringLiteral("DROP TABLE IF EXISTS catalogue_search_fts"));
}

} // namespace

void ensureProductSearchIndex(Connection& c)
{
    registerProductSearchTokenizer(c);
    if (!c.tableExists(QStringLiteral("products_table")) || !c.tableExists(QStringLiteral("variations")))
        return;
    const bool noDocs = !c.tableExists(QStringLiteral("catalogue_search_docs"));
    const QString indexSql = c.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'catalogue_search_fts'"))
                                 .value_or(SqlValue(QString()))
                                 .toString();
    const bool olderIndex = !indexSql.contains(QLatin1String(kTokenizer));
    if (noDocs || olderIndex) {
        dropOlderIndex(c);
    } else if (!c.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'catalogue_search_product_ai'"))
                    .value_or(SqlValue(QString()))
                    .toString()
                    .contains(QLatin1String("catalogue_search_live"))) {
        // Triggers made before a bulk write could hold them: made anew.
        for (const char* trigger : kTriggers)
            c.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(trigger));
    }
    for (const QString& sql : statements())
        c.executeScript(sql);
    if (noDocs)
        c.execute(QStringLiteral("INSERT INTO catalogue_search_docs (local_id, doc) SELECT p.local_id, ") + documentOf()
                  + QStringLiteral(" FROM products_table p"));
    if (noDocs || olderIndex)
        c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('rebuild')"));
}

void dropProductSearchTriggers(Connection& c)
{
    for (const char* trigger : kTriggers)
        c.executeScript(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(trigger));
}

void restoreProductSearchTriggers(Connection& c)
{
    for (const QString& sql : triggerStatements())
        c.executeScript(sql);
}

void refreshProductSearchDocs(Connection& c, const QList<qint64>& productLocalIds)
{
    if (productLocalIds.isEmpty())
        return;
    c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS temp_search_refresh (id INTEGER PRIMARY KEY)"));
    c.execute(QStringLiteral("DELETE FROM temp_search_refresh"));
    Statement& add = c.cached(QStringLiteral("INSERT OR IGNORE INTO temp_search_refresh (id) VALUES (?)"));
    for (qint64 id : productLocalIds) {
        add.bind(1, id);
        add.exec();
    }
    const QString ids = QStringLiteral("(SELECT id FROM temp_search_refresh)");
    c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts, rowid, doc) SELECT 'delete', local_id, "
                             "doc FROM catalogue_search_docs WHERE local_id IN ")
              + ids);
    c.execute(QStringLiteral("DELETE FROM catalogue_search_docs WHERE local_id IN ") + ids);
    c.execute(QStringLiteral("INSERT INTO catalogue_search_docs (local_id, doc) SELECT p.local_id, ") + documentOf()
              + QStringLiteral(" FROM products_table p WHERE p.local_id IN ") + ids);
    c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (rowid, doc) SELECT local_id, doc FROM catalogue_search_docs "
                             "WHERE local_id IN ")
              + ids);
    c.execute(QStringLiteral("DELETE FROM temp_search_refresh"));
}

int productSearchIndexSegments(Connection& c)
{
    if (!c.tableExists(QStringLiteral("catalogue_search_fts_idx")))
        return 0;
    // One walk over the ids of the pieces (the table's key leads with them),
    // not over their entries.
    int segments = 0;
    Statement& next = c.cached(QStringLiteral("SELECT segid FROM catalogue_search_fts_idx WHERE segid > ? ORDER BY segid LIMIT 1"));
    qint64 after = -1;
    for (;;) {
        next.bind(1, after);
        const bool found = next.step();
        if (found)
            after = next.int64(0);
        next.reset();
        if (!found)
            return segments;
        ++segments;
    }
}

bool mergeProductSearchIndex(Connection& c)
{
    if (productSearchIndexSegments(c) <= 1)
        return false;
    c.execute(QStringLiteral("INSERT INTO catalogue_search_fts (catalogue_search_fts) VALUES ('optimize')"));
    return true;
}

namespace {

int digitsIn(const QString& piece)
{
    return int(std::count_if(piece.cbegin(), piece.cend(), [](QChar ch) { return ch.isDigit(); }));
}

QString phraseOf(QString term)
{
    return QLatin1Char('"') + term.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

// The pieces of a word of letters are found in mostly the same products, so
// pieces that cover it end to end narrow the search as well as all of them
// do; a code with digits is narrowed by every piece, each found in products
// of its own.
QStringList productSearchIndexTerms(const QString& word)
{
    const QList<uint> chars = word.toUcs4();
    if (chars.size() <= kLongestTerm)
        return {word};
    const bool code = digitsIn(word) > 0;
    const qsizetype last = chars.size() - kLongestTerm;
    struct Piece {
        QString text;
        qsizetype at;
    };
    std::vector<Piece> pieces;
    std::set<QString> seen;
    for (qsizetype i = 0;; i = std::min(i + (code ? 1 : kLongestTerm), last)) {
        QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + i), kLongestTerm);
        if (seen.insert(piece).second)
            pieces.push_back({std::move(piece), i});
        if (i == last)
            break;
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        const int da = digitsIn(a.text), db = digitsIn(b.text);
        return da != db ? da > db : a.at > b.at;
    });
    QStringList terms;
    for (const Piece& p : pieces)
        terms.append(p.text);
    return terms;
}

QString productSearchIndexMatch(const QStringList& terms)
{
    QStringList phrases;
    std::set<QString> seen;
    for (const QString& term : terms)
        if (seen.insert(term).second)
            phrases.append(phraseOf(term));
    return phrases.join(QStringLiteral(" AND "));
}

QString productSearchIndexQuery(const QStringList& words)
{
    QStringList terms;
    for (const QString& word : words)
        terms += productSearchIndexTerms(word);
    return productSearchIndexMatch(terms);
}

bool productSearchIndexDecides(const QString& word) { return word.toUcs4().size() <= kLongestTerm; }

namespace {

// The estimates already made on this thread's connection, kept until
// anything writes to it or another connection commits to its file: a search
// typed letter by letter asks about the same pieces again and again, and an
// estimate only steers how the page is found, never what it holds.
struct TermDocsCache {
    sqlite3* db = nullptr;
    sqlite3_int64 changes = -1;
    qint64 dataVersion = -1;
    std::map<std::tuple<QString, qint64, int>, qint64> docs;
};

thread_local TermDocsCache termDocsCache;

qint64 sampledTermDocs(Connection& c, const QString& term, qint64 highestId, int sample);

TermDocsCache& currentTermDocs(Connection& c)
{
    TermDocsCache& cache = termDocsCache;
    const sqlite3_int64 changes = sqlite3_total_changes64(c.handle());
    const qint64 dataVersion = c.scalar(QStringLiteral("PRAGMA data_version")).value_or(SqlValue(0)).toInt64();
    if (cache.db != c.handle() || cache.changes != changes || cache.dataVersion != dataVersion) {
        cache.docs.clear();
        cache.db = c.handle();
        cache.changes = changes;
        cache.dataVersion = dataVersion;
    }
    return cache;
}

} // namespace

void forgetProductSearchEstimates() { termDocsCache = {}; }

qint64 productSearchTermDocs(Connection& c, const QString& term, qint64 highestId, int sample)
{
    TermDocsCache& cache = currentTermDocs(c);
    const auto key = std::make_tuple(term, highestId, sample);
    if (const auto known = cache.docs.find(key); known != cache.docs.end())
        return known->second;
    const qint64 docs = sampledTermDocs(c, term, highestId, sample);
    if (cache.docs.size() >= 4096)
        cache.docs.clear();
    cache.docs.emplace(key, docs);
    return docs;
}

namespace {

qint64 sampledTermDocs(Connection& c, const QString& term, qint64 highestId, int sample)
{
    // The index gives a term's docs by rising id.
    Statement& s = c.cached(QStringLiteral("SELECT count(*), max(rowid) FROM (SELECT rowid FROM catalogue_search_fts "
                                           "WHERE catalogue_search_fts MATCH ? LIMIT ?)"));
    s.bind(1, phraseOf(term));
    s.bind(2, qint64(sample));
    qint64 docs = 0;
    qint64 reached = 0;
    if (s.step()) {
        docs = s.int64(0);
        reached = docs > 0 ? s.int64(1) : 0;
    }
    s.reset();
    if (docs < sample || reached <= 0)
        return docs;
    return std::max<qint64>(docs, docs * std::max<qint64>(highestId, reached) / reached);
}

} // namespace
