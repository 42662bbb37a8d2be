/*
 * Keeps the rows of the purchase lists in wf_purchases and answers filtered, sorted and paged
 * queries from them. Writing copies the fields used for filtering and sorting into columns and
 * stores the whole row as JSON beside them; a query works on the columns and gives back the JSON.
 * The helpers at the top turn JSON values into SQL values or text for both sides. The coroutine
 * methods pass the work to db_.run, where the static "On" functions get the connection.
 */
#include "features/purchases/list/database/purchase_offline_store.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/statement.h"
#include "core/utils/app_exception.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// The order of the columns is the order of the argument list in upsertOn, so the two change
// together. REPLACE drops the old row whole: a field absent from the new JSON becomes NULL and
// does not keep its earlier value.
const QString kUpsert = QStringLiteral(
    "INSERT OR REPLACE INTO wf_purchases (id, type, transaction_date, ref_no, location_id, contact_id, status, "
    "payment_status, shipping_status, final_total, payment_due, supplier, location, added_by, delivery_date, search, "
    "row_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

bool missing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

QString textOf(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Below 9e15, just under 2^53, a double holds whole numbers exactly, so 12.0 can become
        // "12" without loss. Other numbers get 17 digits, enough to read the same double back.
        if (std::trunc(d) == d && std::abs(d) < 9e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

SqlValue text(const QJsonValue& v) { return missing(v) ? SqlValue() : SqlValue(textOf(v)); }

SqlValue integer(const QJsonValue& v)
{
    if (missing(v))
        return {};
    // A fraction is cut toward zero, 7.9 to 7. Text such as " 42 " becomes 42, while text that is
    // no integer is kept as text and not dropped.
    if (v.isDouble())
        return qint64(std::trunc(v.toDouble()));
    bool ok = false;
    const qint64 n = textOf(v).trimmed().toLongLong(&ok);
    return ok ? SqlValue(n) : SqlValue(textOf(v));
}

// A number, or a number written as text; anything else is refused.
SqlValue real(const QJsonObject& row, const QString& key)
{
    const QJsonValue v = row.value(key);
    if (missing(v))
        return {};
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    throw AppException(QStringLiteral("Purchase list row %1: \"%2\" is not a number.")
                           .arg(textOf(row.value(QStringLiteral("id"))), key));
}

// Integers as integers, every other value as its text.
SqlValue bound(const QJsonValue& v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 9e15)
            return qint64(d);
    }
    return textOf(v);
}

} // namespace

// Lowercased here and again in queryOn, because SQLite's LIKE ignores case for ASCII letters only.
// Query words hold no blanks, so the joining space keeps a word from matching across two fields.
QString PurchaseOfflineStore::searchTextOf(const QJsonObject& row)
{
    QStringList parts;
    for (const char* key : {"ref_no", "supplier", "location_name", "added_by", "parent_purchase"}) {
        const QJsonValue v = row.value(QLatin1String(key));
        if (!missing(v))
            parts << textOf(v);
    }
    return parts.join(QLatin1Char(' ')).toLower();
}

QString PurchaseOfflineStore::sortColumnOf(const QString& sortBy)
{
    static const QStringList columns{QStringLiteral("transaction_date"), QStringLiteral("ref_no"), QStringLiteral("location"),
                                     QStringLiteral("supplier"),         QStringLiteral("status"), QStringLiteral("payment_status"),
                                     QStringLiteral("final_total"),      QStringLiteral("added_by")};
    // A column name cannot be bound as a parameter and goes into the SQL text itself, so only
    // names from this list pass. An unknown or empty one sorts by date.
    return columns.contains(sortBy) ? sortBy : QStringLiteral("transaction_date");
}

void PurchaseOfflineStore::upsertOn(Connection& c, const QList<QJsonObject>& rows)
{
    if (rows.isEmpty())
        return;
    c.transaction([&] {
        Statement& st = c.cached(kUpsert);
        for (const QJsonObject& r : rows) {
            // Queries always compare type with a value, and NULL equals nothing, so a row without
            // a type could never be listed.
            if (missing(r.value(QStringLiteral("type"))))
                throw AppException(QStringLiteral("Purchase list row %1 has no type.").arg(textOf(r.value(QStringLiteral("id")))));
            const SqlArgs args{integer(r.value(QStringLiteral("id"))),
                               text(r.value(QStringLiteral("type"))),
                               text(r.value(QStringLiteral("transaction_date"))),
                               text(r.value(QStringLiteral("ref_no"))),
                               integer(r.value(QStringLiteral("location_id"))),
                               integer(r.value(QStringLiteral("contact_id"))),
                               text(r.value(QStringLiteral("status"))),
                               text(r.value(QStringLiteral("payment_status"))),
                               text(r.value(QStringLiteral("shipping_status"))),
                               real(r, QStringLiteral("final_total")),
                               real(r, QStringLiteral("payment_due")),
                               text(r.value(QStringLiteral("supplier"))),
                               text(r.value(QStringLiteral("location_name"))),
                               text(r.value(QStringLiteral("added_by"))),
                               text(r.value(QStringLiteral("delivery_date"))),
                               searchTextOf(r),
                               QString::fromUtf8(QJsonDocument(r).toJson(QJsonDocument::Compact))};
            // The cached statement serves every row of the batch; SQLite refuses new bindings on a
            // statement that has run until it is reset.
            st.reset();
            st.clearBindings();
            st.bindAll(args);
            st.exec();
        }
    });
}

PurchaseOfflinePage PurchaseOfflineStore::queryOn(Connection& c, const QString& list, const QJsonObject& f, int page,
                                                  int perPage)
{
    // Conditions and arguments grow in step: each "?" added to where needs its value pushed to
    // args in the same order.
    QStringList where{QStringLiteral("type = ?")};
    SqlArgs args{list};
    auto present = [&f](const char* key) { return f.contains(QLatin1String(key)) && !missing(f.value(QLatin1String(key))); };
    for (const auto& [key, column] : {std::pair{"location_id", "location_id"}, std::pair{"supplier_id", "contact_id"},
                                      std::pair{"status", "status"}}) {
        if (present(key)) {
            where << QLatin1String(column) + QStringLiteral(" = ?");
            args.push_back(bound(f.value(QLatin1String(key))));
        }
    }
    if (present("payment_status") && textOf(f.value(QStringLiteral("payment_status"))) != QStringLiteral("overdue")) {
        where << QStringLiteral("payment_status = ?");
        args.push_back(bound(f.value(QStringLiteral("payment_status"))));
    }
    if (present("start_date")) {
        where << QStringLiteral("transaction_date >= ?") << QStringLiteral("transaction_date <= ?");
        args.push_back(textOf(f.value(QStringLiteral("start_date"))) + QStringLiteral(" 00:00:00"));
        args.push_back(textOf(f.value(QStringLiteral("end_date"))) + QStringLiteral(" 23:59:59"));
    }
    const QString search = missing(f.value(QStringLiteral("search"))) ? QString() : textOf(f.value(QStringLiteral("search")));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Each word gets its own condition and all must hold, so the words may come in any order and
    // from different fields.
    for (const QString& word : search.toLower().split(blanks, Qt::SkipEmptyParts)) {
        where << QStringLiteral("search LIKE ?");
        args.push_back(QLatin1Char('%') + word + QLatin1Char('%'));
    }
    const QString condition = where.join(QStringLiteral(" AND "));
    const QString column = sortColumnOf(f.value(QStringLiteral("sort_by")).toString());
    const QString direction = f.value(QStringLiteral("sort_dir")).toString() == QStringLiteral("asc") ? QStringLiteral("ASC")
                                                                                                        : QStringLiteral("DESC");
    PurchaseOfflinePage out;
    // Count and sum cover all matching rows, not just the page. SUM over no rows is NULL, which
    // COALESCE turns into 0.
    for (const SqlRow& r : c.select(QStringLiteral("SELECT COUNT(*) AS c, COALESCE(SUM(final_total), 0) AS s FROM wf_purchases WHERE ")
                                        + condition,
                                    args)) {
        out.total = int(r.at(0).toInt64());
        out.sum = r.at(1).toDouble();
    }
    const int per = std::max(1, perPage);
    SqlArgs pageArgs = args;
    pageArgs.push_back(qint64(per));
    // Page 3 with 20 per page skips 40 rows; a page below 1 counts as the first. Widening to
    // qint64 first keeps the product from overflowing an int.
    pageArgs.push_back(qint64(per) * (std::max(1, page) - 1));
    // The page is chosen on the list index (filters, search and sort keys
    // are all in it); only its own rows are read with their texts.
    const QString order = QStringLiteral(" ORDER BY ") + column + QLatin1Char(' ') + direction + QStringLiteral(", id DESC");
    // The order stands twice: inside it picks the page's ids, outside it sorts the rows read,
    // since IN keeps no order. The id breaks ties, so rows with equal sort values do not shift
    // between pages.
    c.forEachRow(QStringLiteral("SELECT row_json FROM wf_purchases WHERE id IN (SELECT id FROM wf_purchases WHERE ") + condition
                     + order + QStringLiteral(" LIMIT ? OFFSET ?)") + order,
                 pageArgs, [&out](Statement& st) {
                     out.rows.append(QJsonDocument::fromJson(st.text(0).toUtf8()).object());
                 });
    return out;
}

QCoro::Task<void> PurchaseOfflineStore::upsert(QList<QJsonObject> rows)
{
    if (rows.isEmpty())
        co_return;
    co_await db_.run([](Connection& c, const QList<QJsonObject>& batch) { upsertOn(c, batch); }, rows);
}

QCoro::Task<void> PurchaseOfflineStore::remove(qint64 id)
{
    // Deleting an id that is not stored changes nothing and raises no error.
    co_await db_.run([id](Connection& c) { c.execute(QStringLiteral("DELETE FROM wf_purchases WHERE id = ?"), {id}); });
}

QCoro::Task<PurchaseOfflinePage> PurchaseOfflineStore::query(QString list, QJsonObject filters, int page, int perPage)
{
    co_return co_await db_.run(
        [](Connection& c, const QString& key, const QJsonObject& f, int p, int per) { return queryOn(c, key, f, p, per); }, list,
        filters, page, perPage);
}
