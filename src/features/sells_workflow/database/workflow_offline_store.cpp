/*
 * Keeps downloaded sales and delivery riders in SQLite and answers filtered, searched and sorted
 * pages of sales from them. A sale is stored in two forms: typed columns that queryOn filters and
 * sorts by, and JSON text that it parses to build the rows it returns. The pending column ties the
 * writers together: upserts, keepOnly and clearList leave a row with pending = 1 alone until
 * markSent sets it back to 0. The coroutines hand their work to db_, and the functions ending in
 * On do it on the connection they receive.
 */
#include "features/sells_workflow/database/workflow_offline_store.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/json/json_fields.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// An absent key reads as undefined and a JSON null as null; both count as no value here, while an
// empty string or 0 counts as a value.
bool missing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

QString textForm(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    return jsonValueText(v);
}

// Numbers lose their fraction towards zero (12.9 gives 12, -12.9 gives -12). Text must be a whole
// number once trimmed: " 7 " gives 7, while "12.5" or "abc" gives NULL.
SqlValue asInteger(const QJsonValue& v)
{
    if (missing(v))
        return {};
    if (v.isDouble()) {
        const double d = v.toDouble();
        return std::isfinite(d) ? SqlValue(qint64(std::trunc(d))) : SqlValue();
    }
    bool ok = false;
    const qint64 n = textForm(v).trimmed().toLongLong(&ok);
    return ok ? SqlValue(n) : SqlValue();
}

SqlValue asDecimal(const QJsonValue& v)
{
    if (missing(v))
        return {};
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = textForm(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? SqlValue(d) : SqlValue();
}

// Missing values stay NULL and an empty string stays text, which matters to tests such as
// "shipping_status IS NOT NULL" in queryOn.
SqlValue asText(const QJsonValue& v) { return missing(v) ? SqlValue() : SqlValue(textForm(v)); }


// The conflict is on id alone, so a sale that moves to another list keeps one row and changes its
// list. The closing WHERE leaves a pending row wholly untouched, and COALESCE keeps the stored
// lines when the new row brings none. An INSERT OR REPLACE would not do: SQLite skips the delete
// trigger for replaced rows unless recursive triggers are on, which would leave old entries in the
// search index.
const QString kUpsert = QStringLiteral(
    "INSERT INTO wf_sales (id, list, invoice_no, invoice_token, transaction_date, location_id, contact_id, created_by, "
    "rider_id, payment_status, shipping_status, is_verified, workflow_status, status, sub_status, is_direct_sale, "
    "final_total, customer, mobile, location, route, rider, added_by, total_paid, total_items, search, row_json, "
    "lines_json, pending) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) "
    "ON CONFLICT(id) DO UPDATE SET list = excluded.list, invoice_no = excluded.invoice_no, "
    "invoice_token = excluded.invoice_token, transaction_date = excluded.transaction_date, "
    "location_id = excluded.location_id, contact_id = excluded.contact_id, created_by = excluded.created_by, "
    "rider_id = excluded.rider_id, payment_status = excluded.payment_status, shipping_status = excluded.shipping_status, "
    "is_verified = excluded.is_verified, workflow_status = excluded.workflow_status, status = excluded.status, "
    "sub_status = excluded.sub_status, is_direct_sale = excluded.is_direct_sale, final_total = excluded.final_total, "
    "customer = excluded.customer, mobile = excluded.mobile, location = excluded.location, route = excluded.route, "
    "rider = excluded.rider, added_by = excluded.added_by, total_paid = excluded.total_paid, "
    "total_items = excluded.total_items, search = excluded.search, row_json = excluded.row_json, "
    "lines_json = COALESCE(excluded.lines_json, wf_sales.lines_json) WHERE wf_sales.pending = 0");

// An argument typed by its value: integers as integers, other numbers as reals, the rest as text.
SqlValue typedArg(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound lies just under 2^53 (about 9.007e15), below which a double holds each whole
        // number exactly. So 3.0 is bound as the integer 3, while 2.5 and larger magnitudes stay
        // real.
        if (std::trunc(d) == d && std::abs(d) < 9e15)
            return qint64(d);
        return d;
    }
    return textForm(v);
}

// An unreadable value gives no filter rather than one that matches nothing: with "abc" as
// location_id, queryOn adds no location condition.
std::optional<qint64> integerFilter(const QJsonValue& v)
{
    if (missing(v))
        return std::nullopt;
    bool ok = false;
    const qint64 n = textForm(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

// Doubles as the list of names that may be pasted into ORDER BY, since a column name cannot be
// bound as an argument. An entry must therefore be a real column of wf_sales.
const QStringList& WorkflowOfflineStore::sortColumns()
{
    static const QStringList columns{
        QStringLiteral("transaction_date"), QStringLiteral("invoice_no"), QStringLiteral("customer"),
        QStringLiteral("mobile"), QStringLiteral("location"), QStringLiteral("route"), QStringLiteral("rider"),
        QStringLiteral("payment_status"), QStringLiteral("final_total"), QStringLiteral("total_paid"),
        QStringLiteral("shipping_status"), QStringLiteral("total_items"), QStringLiteral("added_by")};
    return columns;
}

// Derives the step from shipping_status and, for packed sales only, from whether a rider is set:
// packed with rider_id 5 gives delivery_pending, packed with a null rider gives
// ready_to_be_picked. A missing or other shipping status falls through to awaiting_packing.
// Verification plays no part here; queryOn tests it separately.
QString WorkflowOfflineStore::workflowOf(const QJsonObject& row)
{
    const QJsonValue shipping = row.value(QStringLiteral("shipping_status"));
    const QString status = missing(shipping) ? QString() : textForm(shipping);
    if (status == QLatin1String("delivered"))
        return QStringLiteral("delivered");
    if (status == QLatin1String("packed"))
        return missing(row.value(QStringLiteral("rider_id"))) ? QStringLiteral("ready_to_be_picked")
                                                              : QStringLiteral("delivery_pending");
    return QStringLiteral("awaiting_packing");
}

// Lower-casing must stay in step with queryOn, which lower-cases the typed words and compares
// case-sensitively. An invoice_no "INV-7" with route "North" gives "inv-7 north". A change to the
// keys reaches stored rows only when they are upserted again.
QString WorkflowOfflineStore::searchTextOf(const QJsonObject& row)
{
    static const char* const keys[] = {"invoice_no", "customer", "supplier_business_name", "mobile", "contact_code",
                                       "route", "rider", "staff_note", "sell_note", "location"};
    QStringList parts;
    for (const char* key : keys) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (!missing(v))
            parts << textForm(v);
    }
    return parts.join(QLatin1Char(' ')).toLower();
}

// Writes the batch in one transaction, which also spares a commit for each row. It opens that
// transaction itself, so upsertRows can pass it to a plain run.
void WorkflowOfflineStore::upsertRowsOn(Connection& c, const QString& list, const QList<QJsonObject>& rows)
{
    if (rows.isEmpty())
        return;
    c.transaction([&] {
        Statement& insert = c.cached(kUpsert);
        for (const QJsonObject& row : rows) {
            const SqlValue id = asInteger(row.value(QStringLiteral("id")));
            // A NULL bound to an INTEGER PRIMARY KEY makes SQLite pick an id of its own, so the
            // sale would be stored under a made-up number. The exception ends the batch instead.
            if (id.isNull())
                throw AppException(QStringLiteral("A downloaded sale has no readable id."));
            // Accepts true, the number 1 and the text "1" as verified; anything else, null
            // included, is stored as 0, so the column never holds NULL from here.
            const QJsonValue verified = row.value(QStringLiteral("is_verified"));
            const bool isVerified = verified == QJsonValue(true) || (verified.isDouble() && verified.toDouble() == 1.0)
                                    || (verified.isString() && verified.toString().trimmed() == QLatin1String("1"));
            // The business name comes first and empty parts are left out, so "Corner Shop" and
            // "Ann" give "Corner Shop, Ann", and a lone name carries no stray comma.
            QStringList customer;
            for (const char* key : {"supplier_business_name", "customer"}) {
                const QJsonValue v = row.value(QLatin1String(key));
                if (!missing(v) && !textForm(v).isEmpty())
                    customer << textForm(v);
            }
            // The lines go into a column of their own, so that a later row without lines can
            // replace row_json and still keep the lines stored earlier. queryOn puts the two
            // together again.
            QJsonObject withoutLines = row;
            withoutLines.remove(QStringLiteral("lines"));
            const QJsonValue lines = row.value(QStringLiteral("lines"));
            // A missing flag is stored as 0 further down, because the "pos" list tests
            // is_direct_sale = 0 and a NULL would never pass that test.
            const SqlValue directSale = asInteger(row.value(QStringLiteral("is_direct_sale")));
            // The order must match the column list of kUpsert: 28 values for 28 placeholders, with
            // pending fixed at 0 in the SQL. The workflow is stored only when has_workflow is
            // exactly true, otherwise it is NULL.
            const SqlArgs args{
                id,
                list,
                asText(row.value(QStringLiteral("invoice_no"))),
                asText(row.value(QStringLiteral("invoice_token"))),
                asText(row.value(QStringLiteral("transaction_date"))),
                asInteger(row.value(QStringLiteral("location_id"))),
                asInteger(row.value(QStringLiteral("contact_id"))),
                asInteger(row.value(QStringLiteral("created_by"))),
                asInteger(row.value(QStringLiteral("rider_id"))),
                asText(row.value(QStringLiteral("payment_status"))),
                asText(row.value(QStringLiteral("shipping_status"))),
                qint64(isVerified ? 1 : 0),
                row.value(QStringLiteral("has_workflow")) == QJsonValue(true) ? SqlValue(workflowOf(row)) : SqlValue(),
                asText(row.value(QStringLiteral("status"))),
                asText(row.value(QStringLiteral("sub_status"))),
                directSale.isNull() ? SqlValue(qint64(0)) : directSale,
                asDecimal(row.value(QStringLiteral("final_total"))),
                customer.join(QStringLiteral(", ")),
                asText(row.value(QStringLiteral("mobile"))),
                asText(row.value(QStringLiteral("location"))),
                asText(row.value(QStringLiteral("route"))),
                asText(row.value(QStringLiteral("rider"))),
                asText(row.value(QStringLiteral("added_by"))),
                asDecimal(row.value(QStringLiteral("total_paid"))),
                asDecimal(row.value(QStringLiteral("total_items"))),
                searchTextOf(row),
                jsonfields::compactText(withoutLines),
                lines.isArray() ? SqlValue(jsonfields::compactText(lines.toArray())) : SqlValue(),
            };
            // The cached statement is used again for each row and must be reset before new values
            // can be bound to it.
            insert.reset();
            insert.bindAll(args);
            insert.exec();
        }
    });
}

// The arguments are taken by value because the coroutine may suspend; a reference to a caller's
// temporary could be gone when it resumes.
QCoro::Task<void> WorkflowOfflineStore::upsertRows(QString list, QList<QJsonObject> rows)
{
    if (rows.isEmpty())
        co_return;
    co_await db_.run([](Connection& c, const QString& l, const QList<QJsonObject>& r) { upsertRowsOn(c, l, r); }, list,
                     rows);
}

// Drops the rows of one list whose ids are not given, except pending ones. An empty id list
// therefore removes every row of that list that is not pending.
QCoro::Task<void> WorkflowOfflineStore::keepOnly(QString list, QList<qint64> ids)
{
    co_await db_.transaction(
        [](Connection& c, const QString& l, const QList<qint64>& keep) {
            c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS wf_keep (id INTEGER PRIMARY KEY)"));
            // The temporary table lives as long as the connection, so ids from an earlier call
            // would still be there and protect rows that should go.
            c.execute(QStringLiteral("DELETE FROM wf_keep"));
            // Inserting in groups of 500 keeps the number of bound values in one statement within
            // SQLite's limit: 1200 ids go in as 500, 500 and 200.
            for (qsizetype start = 0; start < keep.size(); start += 500) {
                const qsizetype n = std::min<qsizetype>(500, keep.size() - start);
                QStringList marks;
                SqlArgs args;
                for (qsizetype i = 0; i < n; ++i) {
                    marks << QStringLiteral("(?)");
                    args << keep.at(start + i);
                }
                // OR IGNORE lets the same id appear twice in the list without breaking the primary
                // key.
                c.execute(QStringLiteral("INSERT OR IGNORE INTO wf_keep (id) VALUES ") + marks.join(QStringLiteral(", ")), args);
            }
            // Runs once, after all groups are in; deleting after a single group would remove rows
            // named in a later one.
            c.execute(QStringLiteral("DELETE FROM wf_sales WHERE list = ? AND pending = 0 AND id NOT IN (SELECT id FROM wf_keep)"),
                      {l});
        },
        list, ids);
}

QCoro::Task<void> WorkflowOfflineStore::clearList(QString list)
{
    co_await db_.run([](Connection& c, const QString& l) {
        c.execute(QStringLiteral("DELETE FROM wf_sales WHERE list = ? AND pending = 0"), {l});
    }, list);
}

// Replaces the whole set: the delete and the inserts share a transaction, so readers on other
// connections don't see a half-filled table. An empty list leaves no riders.
QCoro::Task<void> WorkflowOfflineStore::saveRiders(QList<QJsonObject> riders)
{
    co_await db_.transaction(
        [](Connection& c, const QList<QJsonObject>& list) {
            c.execute(QStringLiteral("DELETE FROM wf_riders"));
            for (const QJsonObject& r : list) {
                auto value = [&r](const char* key) -> SqlValue {
                    const QJsonValue v = r.value(QLatin1String(key));
                    if (missing(v))
                        return {};
                    return typedArg(v);
                };
                // When two riders share an id, the later one wins.
                c.execute(QStringLiteral("INSERT OR REPLACE INTO wf_riders (id, name, rider_code, contact_number) VALUES (?, ?, ?, ?)"),
                          {value("id"), value("name"), value("rider_code"), value("contact_number")});
            }
        },
        riders);
}

// With pending back at 0, the next download may overwrite the row again, and keepOnly and
// clearList may remove it.
QCoro::Task<void> WorkflowOfflineStore::markSent(QList<qint64> saleIds)
{
    for (const qint64 id : saleIds)
        co_await db_.run([](Connection& c, qint64 saleId) {
            c.execute(QStringLiteral("UPDATE wf_sales SET pending = 0 WHERE id = ?"), {saleId});
        }, id);
}

// Counts the queued steps of this sale that are waiting or running, leaving out the given
// operation itself; 0 means no other step is outstanding.
QCoro::Task<int> WorkflowOfflineStore::countOtherUnfinishedSteps(qint64 saleId, qint64 operationId)
{
    co_return co_await db_.run(
        [](Connection& c, qint64 sale, qint64 op) {
            // The entity type is part of the test because local_entity_id alone could equal the id
            // of another kind of record.
            return int(c.scalar(QStringLiteral("SELECT COUNT(*) AS c FROM queued_operations_table WHERE entity_type = ? AND "
                                               "local_entity_id = ? AND id != ? AND status IN ('pending', 'processing')"),
                                {QStringLiteral("SaleWorkflow"), sale, op})
                           ->toInt64());
        },
        saleId, operationId);
}

// Conditions are collected in where and their values in args, in the same order, as the
// placeholders are filled by position. A condition with a "?" needs its value appended at the same
// point.
WorkflowPage WorkflowOfflineStore::queryOn(Connection& c, const QJsonObject& f, const QString& list, int page, int perPage)
{
    QStringList where;
    SqlArgs args;
    // Quotations are gathered from two places: draft rows with that sub_status and rows of the
    // quotation list. "pos" is the part of the sell list that is not a direct sale, and an unknown
    // name is treated as "sell".
    if (list == QLatin1String("draft"))
        where << QStringLiteral("list = 'draft' AND status = 'draft'");
    else if (list == QLatin1String("quotation"))
        where << QStringLiteral("((list = 'draft' AND sub_status = 'quotation') OR list = 'quotation')");
    else if (list == QLatin1String("pos"))
        where << QStringLiteral("list = 'sell' AND is_direct_sale = 0");
    else
        where << QStringLiteral("list = 'sell'");

    // Only the text "true" switches this on; a JSON true does not.
    if (f.value(QStringLiteral("only_shipments")) == QJsonValue(QStringLiteral("true")))
        where << QStringLiteral("shipping_status IS NOT NULL");
    // Filter names and columns differ in one case: customer_id is looked up in contact_id. The
    // column names are constants from this table, so joining them into the SQL brings in no
    // outside text.
    for (const auto& [key, column] : {std::pair{"location_id", "location_id"}, std::pair{"customer_id", "contact_id"},
                                      std::pair{"created_by", "created_by"}, std::pair{"rider_id", "rider_id"}}) {
        if (const auto n = integerFilter(f.value(QLatin1String(key)))) {
            where << QLatin1String(column) + QStringLiteral(" = ?");
            args << *n;
        }
    }
    const QJsonValue payment = f.value(QStringLiteral("payment_status"));
    if (payment == QJsonValue(QStringLiteral("overdue"))) {
        where << QStringLiteral("payment_status IN ('overdue', 'partial-overdue')");
    } else if (!missing(payment)) {
        where << QStringLiteral("payment_status = ?");
        args << typedArg(payment);
    }
    const QJsonValue shipping = f.value(QStringLiteral("shipping_status"));
    if (!missing(shipping)) {
        where << QStringLiteral("shipping_status = ?");
        args << typedArg(shipping);
    }
    const QJsonValue workflow = f.value(QStringLiteral("workflow_status"));
    // awaiting_verification is never a result of workflowOf, so it is worked out from
    // shipping_status and is_verified. Delivered also goes by shipping_status, which finds
    // delivered sales whose workflow_status is NULL.
    if (workflow == QJsonValue(QStringLiteral("awaiting_verification"))) {
        where << QStringLiteral("shipping_status = 'packed' AND is_verified = 0");
    } else if (workflow == QJsonValue(QStringLiteral("delivered"))) {
        where << QStringLiteral("shipping_status = 'delivered'");
    } else if (workflow.isString()) {
        where << QStringLiteral("workflow_status = ?");
        args << workflow.toString();
    }
    const QJsonValue start = f.value(QStringLiteral("start_date"));
    const QJsonValue end = f.value(QStringLiteral("end_date"));
    // The range applies only when both ends are given. The comparison is on text, and the added
    // times take in the whole first and last day.
    if (!missing(start) && !missing(end)) {
        where << QStringLiteral("transaction_date >= ? AND transaction_date <= ?");
        args << textForm(start) + QStringLiteral(" 00:00:00") << textForm(end) + QStringLiteral(" 23:59:59");
    }
    const QJsonValue search = f.value(QStringLiteral("search"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Makes an FTS5 string, in which a quote is written twice: 5"x becomes "5""x". Without this,
    // signs in a typed word would be read as query syntax.
    auto quoted = [](const QString& term) {
        return QLatin1Char('"') + QString(term).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    QStringList phrases;
    QStringList pairs;
    // Each word must occur somewhere in the text, in any order; a blank or missing search adds no
    // condition.
    for (const QString& word : (missing(search) ? QString() : textForm(search)).trimmed().toLower().split(blanks, Qt::SkipEmptyParts)) {
        // The stored text and the word are both lower-cased: a plain substring
        // test finds what "search LIKE '%word%'" finds and takes "%" and "_" literally.
        where << QStringLiteral("instr(search, ?) > 0");
        args << word;
        // Words of three characters or more also narrow through the trigram
        // index first, so that only their candidate rows are read.
        // The index keeps no positions: a word is asked as all its trigrams.
        const QList<uint> chars = word.toUcs4();
        // Length is counted in Unicode characters, as the trigram tokenizer does, not in UTF-16
        // units. A one-character word is left to the instr test alone.
        if (chars.size() == 2 && !pairs.contains(word))
            pairs << word;
        // "river" is asked as "riv", "ive" and "ver", each once. A text holding these three apart
        // from each other also passes the index, and the instr condition then removes it.
        for (qsizetype i = 0; i + 3 <= chars.size(); ++i) {
            const QString phrase = quoted(QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData() + i), 3));
            if (!phrases.contains(phrase))
                phrases << phrase;
        }
    }
    // A two-character word beside longer ones narrows too: the index holds
    // the text with a blank after it, so every place the word stands starts
    // one of the index's trigrams, and the word is asked as any trigram that
    // begins with it. Without it, a common longer word ("rivera") would have
    // every one of its rows read to test a short one ("12").
    bool noMatch = false;
    // A two-character word searched without a longer one skips this and is tested by instr only.
    if (!phrases.isEmpty() && !pairs.isEmpty()) {
        // The vocabulary table has one row for each distinct trigram in the index, so the lookup
        // below reads terms rather than sales.
        c.execute(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.wf_sales_search_terms USING "
                                 "fts5vocab(main, 'wf_sales_search', 'row')"));
        for (const QString& pair : pairs) {
            QStringList terms;
            // The upper bound is the pair followed by the highest Unicode character, so for "12"
            // the range covers terms such as "12 " and "123". startsWith then confirms each one.
            c.forEachRow(QStringLiteral("SELECT term FROM temp.wf_sales_search_terms WHERE term >= ? AND term < ?"),
                         {pair, pair + QString::fromUcs4(U"\U0010FFFF", 1)}, [&](Statement& s) {
                             const QString term = s.text(0);
                             if (term.startsWith(pair))
                                 terms << quoted(term);
                         });
            // No trigram beginning with the pair means no stored text contains it, so the result
            // is empty without reading a sale. Above 500 trigrams the pair is left out of the
            // index query to bound its size; the result stays right because instr still tests the
            // word.
            if (terms.isEmpty())
                noMatch = true;
            else if (terms.size() <= 500)
                phrases << QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
    }
    if (noMatch)
        return {};
    // With indexed words the index's hits drive the query (CROSS JOIN keeps
    // them the outer loop): only their rows are read, not the whole list.
    QString from = QStringLiteral("wf_sales");
    if (!phrases.isEmpty()) {
        from = QStringLiteral("(SELECT rowid AS hit FROM wf_sales_search WHERE wf_sales_search MATCH ?) AS hits "
                              "CROSS JOIN wf_sales ON wf_sales.id = hits.hit");
        // The MATCH placeholder stands in FROM, ahead of those in WHERE, so its value must come
        // first. For "river 12" it reads like "riv" AND "ive" AND "ver" AND ("12 " OR "123").
        args.prepend(phrases.join(QStringLiteral(" AND ")));
    }
    const QString conditions = where.join(QStringLiteral(" AND "));

    const QString sortBy = textForm(f.value(QStringLiteral("sort_by")));
    // The name is joined into the SQL, so one that is not in sortColumns is replaced by
    // transaction_date.
    const QString column = sortColumns().contains(sortBy) ? sortBy : QStringLiteral("transaction_date");
    const QString direction = f.value(QStringLiteral("sort_dir")) == QJsonValue(QStringLiteral("asc")) ? QStringLiteral("ASC")
                                                                                                       : QStringLiteral("DESC");
    // The id settles ties; without it, rows with equal values could change places between two
    // queries and show up on two pages or on none.
    const QString order = QStringLiteral(" ORDER BY ") + column + QLatin1Char(' ') + direction + QStringLiteral(", id DESC LIMIT ? OFFSET ?");
    // A copy, because the count queries have no LIMIT and OFFSET placeholders and need args as it
    // is. Page 3 with 25 per page gives limit 25 and offset 50; page 0 or less counts as page 1.
    SqlArgs pageArgs = args;
    pageArgs << qint64(perPage) << qint64(perPage) * qint64(std::max(0, page - 1));

    WorkflowPage out;
    QList<qint64> ids;
    if (phrases.isEmpty()) {
        // The count and the page's ids from the narrow indexes; then the rows' texts by id.
        out.total = int(c.scalar(QStringLiteral("SELECT COUNT(*) AS c FROM wf_sales WHERE ") + conditions, args)->toInt64());
        c.forEachRow(QStringLiteral("SELECT id FROM wf_sales WHERE ") + conditions + order, pageArgs,
                     [&ids](Statement& s) { ids << s.int64(0); });
    } else {
        // One pass over the index's hits gives the page and the count.
        std::optional<int> total;
        // The window count is taken before LIMIT applies, so each returned row carries the number
        // of all matches.
        c.forEachRow(QStringLiteral("SELECT id, COUNT(*) OVER () AS total FROM ") + from + QStringLiteral(" WHERE ") + conditions + order,
                     pageArgs, [&ids, &total](Statement& s) {
                         ids << s.int64(0);
                         total = int(s.int64(1));
                     });
        // A page past the end returns no row to carry the count: with 30 matches, page 3 of 25 is
        // empty, and the total of 30 comes from this second query.
        out.total = total ? *total
                          : int(c.scalar(QStringLiteral("SELECT COUNT(*) AS c FROM ") + from + QStringLiteral(" WHERE ") + conditions, args)
                                    ->toInt64());
    }
    Statement& byId = c.cached(QStringLiteral("SELECT row_json, lines_json, pending FROM wf_sales WHERE id = ?"));
    // Reading by id in the order of ids keeps the sorting of the page.
    for (const qint64 id : ids) {
        byId.reset();
        byId.bind(1, id);
        if (!byId.step())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(byId.text(0).toUtf8());
        if (!doc.isObject())
            throw AppException(QStringLiteral("A stored sale of the offline copy cannot be read."));
        QJsonObject row = doc.object();
        // Without stored lines the row gets no "lines" key, so a reader can tell unknown lines
        // from an empty list.
        if (!byId.isNull(1))
            row.insert(QStringLiteral("lines"), QJsonDocument::fromJson(byId.text(1).toUtf8()).array());
        // Set from the column after parsing, so it replaces a key of the same name in the stored
        // JSON.
        row.insert(QStringLiteral("_pending"), byId.int64(2) == 1);
        out.rows.append(row);
    }
    return out;
}

QCoro::Task<WorkflowPage> WorkflowOfflineStore::query(QJsonObject filters, QString list, int page, int perPage)
{
    co_return co_await db_.run(
        [](Connection& c, const QJsonObject& f, const QString& l, int p, int pp) { return queryOn(c, f, l, p, pp); },
        filters, list, page, perPage);
}
