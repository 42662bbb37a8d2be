// Products: the catalogue pages ("/new_product"), the changes since a time,
// create and update (multipart forms, prices and variations included), delete, activation, mass deactivation,
// the WooCommerce flag and bulk updates. The stock at each location is product_stock.cpp's.

#include "sandbox_server/routes/products.h"

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/json_text.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

namespace sandbox {

namespace {

// Writes the ids as the inside of an SQL IN (...) list: {4, 7} gives "4,7". An empty list gives
// "0", so the SQL still has a value to compare with, and it matches no product because
// AUTOINCREMENT ids start at 1.
std::string idList(const std::vector<long long>& ids)
{
    std::string out;
    for (long long id : ids) {
        if (!out.empty())
            out += ',';
        out += std::to_string(id);
    }
    return out.empty() ? std::string("0") : out;
}

// Fields a test lays over a product's record as the catalogue sends it
// ({"enableStock": 1}, say), so that the client meets records a real server
// may send and it cannot read.
void ensureAnswerOverrides(SandboxDatabase& db)
{
    // IF NOT EXISTS lets productsText call this on each request; the table is made on first use
    // and is not part of declareProducts.
    db.exec("CREATE TABLE IF NOT EXISTS product_answer_overrides (product_id INTEGER PRIMARY KEY, fields TEXT NOT NULL)");
}

// The text of the JSON array of the client's camelCase product records for
// the given product ids, in that order; stock rows only of `locationId` when
// it is above 0. Each table is read once for all the ids, through its index
// on the product, and the records are written straight into the text.
std::string productsText(SandboxContext& ctx, const std::vector<long long>& ids, long long locationId)
{
    using json_text::Object;
    SandboxDatabase& db = ctx.db();
    // Returns before any query, so an empty page costs no database work.
    if (ids.empty())
        return "[]";
    // The list is joined into the SQL text and not bound, which is why it is built from integers
    // only. It also leaves the first bind index free for the location filter of the stock query.
    const std::string in = idList(ids); // ids are numbers read from the database
    ensureAnswerOverrides(db);
    // Product id to the fields to lay over it. Stored text that does not parse as a JSON object
    // gives an empty object, and so changes nothing.
    std::unordered_map<long long, QJsonObject> overridesOf;
    for (const QJsonValue& r : db.rows("SELECT product_id, fields FROM product_answer_overrides WHERE product_id IN (" + in + ")"))
        overridesOf[intOf(r.toObject().value(QStringLiteral("product_id")))] =
            QJsonDocument::fromJson(r.toObject().value(QStringLiteral("fields")).toString().toUtf8()).object();
    // Each location's record is written once for the whole answer.
    std::unordered_map<long long, std::string> locationText;
    for (const QJsonValue& l : db.rows("SELECT * FROM business_locations"))
        locationText[intOf(l.toObject().value(QStringLiteral("id")))] = toJsonText(locationCamelJson(ctx, l.toObject()));
    // The members of an array, each list keyed by its owner's id.
    using Lists = std::unordered_map<long long, std::string>;
    // Appends the finished item to its owner's list, with a comma before all but the first. The
    // lists hold only the members; the brackets come from array().
    auto add = [](Lists& lists, long long owner, Object& item) {
        std::string& list = lists[owner];
        if (!list.empty())
            list += ',';
        item.appendTo(list);
    };
    // An owner without rows still gets "[]", so the member is present as an empty array and not
    // missing.
    auto array = [](const Lists& lists, long long owner) {
        const auto it = lists.find(owner);
        return it == lists.end() ? std::string("[]") : "[" + it->second + "]";
    };
    // Object::set takes finished JSON text, so a plain value has to be turned into text first:
    // this helper does it for numbers, the next one for strings.
    auto number = [](double value) {
        std::string text;
        json_text::appendNumber(text, value);
        return text;
    };
    auto string = [](const QString& value) {
        std::string text;
        json_text::appendString(text, value.toStdString());
        return text;
    };
    // Drops any fraction; used for ids and 0/1 flags only, not for quantities or prices.
    auto whole = [](const SQLite::Column& column) { return static_cast<long long>(json_text::columnNumber(column)); };
    using Columns = std::initializer_list<std::pair<const char*, const char*>>;
    // Members that carry a column as it stands: {key, column}.
    auto copy = [](Object& object, SQLite::Statement& q, Columns columns) {
        // The column is looked up by name, so the query must select it under that name; the SELECT
        // * queries below do.
        for (const auto& [key, column] : columns)
            object.setColumn(key, q.getColumn(column));
    };
    // The record is built from the inside out, because a parent takes in the finished text of its
    // children: stock and group prices go into variations, variations into their groups, groups
    // and locations into products. Moving a query above the one that fills its lists would send
    // empty arrays.
    return db.withConnection([&](SQLite::Database& c) {
        // One Object is used for the rows of all the queries below, each row being filled in
        // completely and then appended before the next one begins.
        Object o;
        Lists locationsOf;
        {
            // The order by location_id fixes the order of productLocations, since the rows are
            // appended as they arrive.
            SQLite::Statement q(c, "SELECT product_id, location_id FROM product_locations WHERE product_id IN (" + in +
                                       ") ORDER BY location_id");
            while (q.executeStep()) {
                const auto it = locationText.find(whole(q.getColumn(1)));
                // A link to a location that has no business_locations row is skipped and does not
                // leave a hole in the array.
                if (it == locationText.end())
                    continue;
                std::string& list = locationsOf[whole(q.getColumn(0))];
                if (!list.empty())
                    list += ',';
                list += it->second;
            }
        }
        Lists stockOf;
        {
            // Only the stock rows are narrowed by the location. The product's own location list
            // and its variations stay complete, so a variation without stock there is sent with an
            // empty variationLocationDetails.
            SQLite::Statement q(c, "SELECT * FROM variation_location_details WHERE product_id IN (" + in + ")" +
                                       (locationId > 0 ? " AND location_id = ?" : "") + " ORDER BY id");
            // The placeholder exists only when the filter was added above; binding without it
            // would be an index out of range and throw.
            if (locationId > 0)
                q.bind(1, static_cast<int64_t>(locationId));
            while (q.executeStep()) {
                copy(o, q,
                     {{"id", "id"}, {"productId", "product_id"}, {"productVariationId", "product_variation_id"},
                      {"variationId", "variation_id"}, {"locationId", "location_id"}, {"createdAt", "created_at"},
                      {"updatedAt", "updated_at"}});
                o.set("qtyAvailable", number(json_text::columnNumber(q.getColumn("qty_available"))));
                // Keyed by variation and not by product, because the variation's record is what
                // takes the rows in.
                add(stockOf, whole(q.getColumn("variation_id")), o);
            }
        }
        Lists pricesOf;
        {
            // variation_group_prices has no product column, so the products are reached through
            // variations. Prices of a variation with deleted_at set are read too, but nobody picks
            // them up, as the variations query leaves that variation out.
            SQLite::Statement q(c, "SELECT g.* FROM variation_group_prices g JOIN variations v ON v.id = g.variation_id "
                                   "WHERE v.product_id IN (" + in + ") ORDER BY g.id");
            while (q.executeStep()) {
                copy(o, q,
                     {{"id", "id"}, {"variationId", "variation_id"}, {"priceGroupId", "price_group_id"},
                      {"priceType", "price_type"}, {"createdAt", "created_at"}, {"updatedAt", "updated_at"}});
                o.set("priceIncTax", number(json_text::columnNumber(q.getColumn("price_inc_tax"))));
                add(pricesOf, whole(q.getColumn("variation_id")), o);
            }
        }
        Lists variationsOf;
        {
            // A row with deleted_at set counts as deleted: it stays in the table but is not sent.
            SQLite::Statement q(c, "SELECT * FROM variations WHERE product_id IN (" + in +
                                       ") AND deleted_at IS NULL ORDER BY id");
            while (q.executeStep()) {
                const long long id = whole(q.getColumn("id"));
                json_text::appendInteger(o["id"], id);
                copy(o, q,
                     {{"name", "name"}, {"productId", "product_id"}, {"subSku", "sub_sku"},
                      {"productVariationId", "product_variation_id"}, {"createdAt", "created_at"},
                      {"updatedAt", "updated_at"}});
                // These five prices go out as JSON strings made by money(), while qtyAvailable and
                // priceIncTax above go out as JSON numbers. The client sees the difference, so the
                // two helpers cannot be swapped.
                for (const auto& [key, column] : {std::pair{"defaultPurchasePrice", "default_purchase_price"},
                                                  {"dppIncTax", "dpp_inc_tax"},
                                                  {"profitPercent", "profit_percent"},
                                                  {"defaultSellPrice", "default_sell_price"},
                                                  {"sellPriceIncTax", "sell_price_inc_tax"}})
                    o.set(key, string(money(json_text::columnNumber(q.getColumn(column)))));
                o.set("variationLocationDetails", array(stockOf, id));
                // Ready JSON text, not a string value: no table is read for media or discounts,
                // and both are sent as empty arrays.
                o.set("media", "[]");
                o.set("discounts", "[]");
                o.set("sellingPriceGroup", array(pricesOf, id));
                // The key is the group's id (product_variations.id), which is how the next query
                // looks the variations up.
                add(variationsOf, whole(q.getColumn("product_variation_id")), o);
            }
        }
        Lists groupsOf;
        {
            // A group is sent even when none of its variations is left; its variations member is
            // then an empty array.
            SQLite::Statement q(c, "SELECT * FROM product_variations WHERE product_id IN (" + in + ") ORDER BY id");
            while (q.executeStep()) {
                const long long id = whole(q.getColumn("id"));
                json_text::appendInteger(o["id"], id);
                copy(o, q,
                     {{"variationTemplateId", "variation_template_id"}, {"name", "name"}, {"productId", "product_id"},
                      {"createdAt", "created_at"}, {"updatedAt", "updated_at"}});
                o.setBool("isDummy", whole(q.getColumn("is_dummy")) != 0);
                o.set("variations", array(variationsOf, id));
                add(groupsOf, whole(q.getColumn("product_id")), o);
            }
        }
        // The products query has no ORDER BY and may return the rows in another order than asked
        // for, so the texts are parked here by id and put in the caller's order at the end.
        std::unordered_map<long long, std::string> byId;
        SQLite::Statement q(c, "SELECT * FROM products WHERE id IN (" + in + ")");
        while (q.executeStep()) {
            const long long id = whole(q.getColumn("id"));
            json_text::appendInteger(o["id"], id);
            copy(o, q,
                 {{"name", "name"}, {"businessId", "business_id"}, {"type", "type"}, {"taxType", "tax_type"},
                  {"sku", "sku"}, {"barcodeType", "barcode_type"}, {"createdAt", "created_at"},
                  {"updatedAt", "updated_at"}});
            // Ids the product has not are left out, not sent as null.
            for (const auto& [key, column] : {std::pair{"unitId", "unit_id"},
                                              {"brandId", "brand_id"},
                                              {"categoryId", "category_id"},
                                              {"subCategoryId", "sub_category_id"},
                                              {"taxId", "tax"}})
                if (!q.getColumn(column).isNull())
                    o.setColumn(key, q.getColumn(column));
            // The tables hold flags as 0 and 1; the client's record carries true and false, so
            // these columns are not copied as they stand.
            o.setBool("enableStock", whole(q.getColumn("enable_stock")) != 0);
            // A fixed value: no column stands behind it.
            o.setBool("enableSerialNumber", false);
            o.setBool("isInactive", whole(q.getColumn("is_inactive")) != 0);
            o.setBool("notForSelling", whole(q.getColumn("not_for_selling")) != 0);
            o.setBool("woocommerceDisableSync", whole(q.getColumn("woocommerce_disable_sync")) != 0);
            o.set("productVariations", array(groupsOf, id));
            o.set("productLocations", array(locationsOf, id));
            // Sent as text with up to 15 significant digits, so a REAL 5.0 becomes "5" and 2.5
            // becomes "2.5". A null quantity leaves the member out.
            if (const SQLite::Column alert = q.getColumn("alert_quantity"); !alert.isNull())
                o.set("alertQuantity", string(QString::number(json_text::columnNumber(alert), 'g', 15)));
            // Only a column that holds text is copied; a null description leaves the member out.
            if (const SQLite::Column text = q.getColumn("product_description"); text.isText() || text.isBlob())
                o.setColumn("productDescription", text);
            // Must stay after all the columns, as it is meant to replace what they set: with
            // {"enableStock": 1} the record carries the number 1 in place of true. The values may
            // be of any JSON type.
            if (const auto over = overridesOf.find(id); over != overridesOf.end())
                for (auto it = over->second.begin(); it != over->second.end(); ++it)
                    o.set(it.key().toStdString(), toJsonText(it.value()));
            o.appendTo(byId[id]);
        }
        std::string out = "[";
        // Walks the caller's ids, so the answer has their order; an id without a product row is
        // passed over and an id given twice is written twice.
        for (long long id : ids) {
            const auto it = byId.find(id);
            if (it == byId.end())
                continue;
            // The text starts with "[", so a size above 1 means that a record is already there and
            // a comma is due.
            if (out.size() > 1)
                out += ',';
            out += it->second;
        }
        out += ']';
        return out;
    });
}

// The same records as Qt values, for answers that hold a few products. The text is parsed back,
// which costs time that the large pages avoid by sending the text itself.
QJsonArray productsJson(SandboxContext& ctx, const std::vector<long long>& ids, long long locationId)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(productsText(ctx, ids, locationId))).array();
}

// Catalogue pages are large: they go out uncompressed (with a charset
// parameter the server does not compress them), since brotli at its highest
// quality spends seconds on a page of a thousand products. `data` is the text
// of the records; the members are in the order Qt writes them (by key).
void sendLargeJson(Call& call, const std::string& data, const std::optional<QJsonObject>& meta, bool success)
{
    // The data text is spliced in without a check, so it must already be a whole JSON value.
    std::string body = "{\"data\":" + data;
    if (meta)
        body += ",\"meta\":" + toJsonText(*meta);
    // With success false the member is left out; it is not sent as false. The catalogue page
    // relies on this, as its answer carries data and meta only.
    if (success)
        body += ",\"success\":true";
    body += '}';
    call.res.status = 200;
    call.res.set_content(std::move(body), "application/json; charset=utf-8");
}

// Takes the "id" member of each row, in row order; the query must therefore select a column of
// that name.
std::vector<long long> idsOf(const QJsonArray& rows)
{
    std::vector<long long> ids;
    for (const QJsonValue& r : rows)
        ids.push_back(intOf(r.toObject().value(QStringLiteral("id"))));
    return ids;
}

// Reads one product back in the form the catalogue sends it. The business is not checked here: the
// callers have either called ownProduct or just inserted the row themselves.
QJsonObject oneProduct(Call& call, long long id)
{
    // Location 0 means no filter, so the stock rows of all locations are included.
    const QJsonArray list = productsJson(call.ctx, {id}, 0);
    if (list.isEmpty())
        throw HttpError(404, "Product not found.");
    return list.first().toObject();
}

// The ids `sql` (a "SELECT p.id FROM products p ..." query) matches, in id
// order. A download asks for a hundred pages of one query in a row; the ids
// are read once and kept while nothing is written, so that each page costs
// its own rows and not a count and an OFFSET walk over the whole catalogue.
std::shared_ptr<const std::vector<long long>> matchingIds(SandboxDatabase& db, const std::string& sql, const SqlArgs& args)
{
    struct Kept
    {
        // The database's change stamp from before the ids were read; the entry is used only while
        // the stamp is still the same.
        std::int64_t stamp = 0;
        std::shared_ptr<const std::vector<long long>> ids;
    };
    // The map is shared by all calls in the process, hence the mutex and the database's instance
    // id in the key: two databases with the same query must not get each other's ids.
    static std::mutex keptMutex;
    static std::map<std::string, Kept> kept;
    // The key is the instance, the query and its arguments, one per line. For instance 1, business
    // 1 and location 2 it is "1", the SQL, "n1" and "n2". The letters keep the text "5" (s5) apart
    // from the number 5 (n5).
    std::string key = std::to_string(db.instanceId()) + '\n' + sql;
    for (const SqlValue& a : args)
        std::visit(
            [&key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                key += '\n';
                if constexpr (std::is_same_v<T, std::monostate>)
                    key += "null";
                else if constexpr (std::is_same_v<T, std::string>)
                    key += 's' + v;
                else
                    key += 'n' + std::to_string(v);
            },
            a);
    return db.withConnection([&](SQLite::Database& c) {
        // Read before the query: a write after it moves the stamp on.
        const std::int64_t stamp = db.changeStamp();
        {
            // Held for the lookup only. The query below runs without this lock and takes it again
            // to store its result, so the map is not blocked while a large catalogue is read.
            std::lock_guard lock(keptMutex);
            if (const auto it = kept.find(key); it != kept.end() && it->second.stamp == stamp)
                return it->second.ids;
        }
        auto ids = std::make_shared<std::vector<long long>>();
        // The appended order names the alias p, so `sql` must call the products table p and must
        // not bring an ORDER BY of its own.
        SQLite::Statement q(c, sql + " ORDER BY p.id");
        bindAll(q, args);
        while (q.executeStep())
            ids->push_back(q.getColumn(0).getInt64());
        std::lock_guard lock(keptMutex);
        // Bounds the memory: at 16 entries all are dropped and the cache fills anew. Pages still
        // being built keep their list, since they hold a shared_ptr to it.
        if (kept.size() >= 16)
            kept.clear();
        kept[key] = Kept{stamp, ids};
        // Handed out as const, because the same list is in the cache and may be in use by several
        // calls at once.
        return std::shared_ptr<const std::vector<long long>>(std::move(ids));
    });
}

// One page of what `sql` matches, with the meta of its place in the whole.
void sendPage(Call& call, const std::string& sql, const SqlArgs& args, long long location, bool success)
{
    // The limits on page and per_page also keep (page - 1) * perPage below about a thousand
    // million, far from overflow. A page of 0 or less is read as page 1.
    const long long page = std::clamp(call.intParam("page", 1), 1LL, 1000000LL);
    const long long perPage = std::clamp(call.intParam("per_page", 25), 1LL, 1000LL);
    const std::shared_ptr<const std::vector<long long>> all = matchingIds(call.ctx.db(), sql, args);
    const long long total = static_cast<long long>(all->size());
    // With 53 matches and 25 per page, page 3 covers the ids from 50 up to 53. Page 4 would start
    // at 75, which is cut to 53, so it is an empty page and the iterators stay inside the list.
    const long long from = std::min(total, (page - 1) * perPage);
    const std::vector<long long> ids(all->begin() + from, all->begin() + std::min(total, from + perPage));
    // last_page rounds up: 53 matches at 25 per page give (53 + 24) / 25 = 3. With no matches the
    // division gives 0 and the lower bound makes it 1.
    const QJsonObject meta{{QStringLiteral("current_page"), page},
                           {QStringLiteral("per_page"), perPage},
                           {QStringLiteral("total"), total},
                           {QStringLiteral("last_page"), std::max<long long>(1, (total + perPage - 1) / perPage)}};
    sendLargeJson(call, productsText(call.ctx, ids, location), meta, success);
}

// Builds the condition and its arguments side by side: each "?" added to the text needs its value
// pushed at the same point, or later values move to the wrong placeholder.
void listCatalogue(Call& call)
{
    const long long location = call.intParam("location_id", 0);
    // The business comes from the signed-in user and not from a parameter, so a caller sees the
    // products of their own business only.
    std::string where = "p.business_id = ?";
    SqlArgs args{call.me().businessId};
    if (location > 0) {
        where += " AND EXISTS (SELECT 1 FROM product_locations pl WHERE pl.product_id = p.id AND pl.location_id = ?)";
        args.push_back(location);
    }
    // An empty name parameter counts as no search. A search finds the term anywhere in the name,
    // but a SKU, the product's or one of its variations', must match in full.
    if (const auto term = call.param("name"); term && !term->empty()) {
        where += " AND (p.name LIKE ? OR p.sku = ? OR EXISTS (SELECT 1 FROM variations v WHERE v.product_id = p.id AND "
                 "v.sub_sku = ?))";
        // The condition has three placeholders, so the term is pushed three times: once between %
        // signs for LIKE and twice as it is for the SKUs.
        args.push_back("%" + *term + "%");
        args.push_back(*term);
        args.push_back(*term);
    }
    sendPage(call, "SELECT p.id FROM products p WHERE " + where, args, location, false);
}

// Products whose updated_at is at or after the given time. This is why the routes that change a
// product also set updated_at: without it a client that only asks for changes would not see the
// edit.
void updatedSince(Call& call)
{
    const auto since = call.param("last_sync_timestamp");
    // A missing parameter gives an invalid QDateTime, so absent and unreadable times end in the
    // same validation error. A time without an offset is read as local time.
    const QDateTime time = since ? QDateTime::fromString(QString::fromStdString(*since), Qt::ISODate) : QDateTime();
    if (!time.isValid())
        throw HttpError::validation("last_sync_timestamp", "The last sync timestamp is not a valid date.");
    const long long location = call.intParam("location_id", 0);
    // updated_at is text and compared as text, so the time must first be brought to UTC and to the
    // same layout: 2024-01-05T10:00:00+02:00 becomes 2024-01-05T08:00:00.000Z.
    const std::string stamp = time.toUTC().toString(Qt::ISODateWithMs).toStdString();
    SqlArgs args{call.me().businessId, stamp};
    // With >= a product changed at exactly the given moment is sent again and not missed.
    std::string sql = "SELECT p.id FROM products p WHERE p.business_id = ? AND p.updated_at >= ?";
    if (location > 0) {
        sql += " AND EXISTS (SELECT 1 FROM product_locations pl WHERE pl.product_id = p.id AND pl.location_id = ?)";
        args.push_back(location);
    }
    // Paged like the catalogue when the client asks for pages; whole otherwise.
    if (!call.param("per_page")) {
        // The order is added here because matchingIds, which adds it for the paged answer, is not
        // used on this path.
        const QJsonArray rows = call.ctx.db().rows(sql + " ORDER BY p.id", args);
        sendLargeJson(call, productsText(call.ctx, idsOf(rows), location), std::nullopt, true);
        return;
    }
    sendPage(call, sql, args, location, true);
}

// Text fields of a multipart form, repeated names kept in order.
std::multimap<std::string, std::string> formOf(Call& call)
{
    // A multimap keeps entries of the same name in the order they were inserted, which repeated
    // fields such as product_locations[] need. Different names come out sorted as text.
    std::multimap<std::string, std::string> out;
    if (call.req.is_multipart_form_data()) {
        // A part with a file name is an uploaded file and is left out; the remaining parts are the
        // text fields.
        for (const auto& [name, part] : call.req.files)
            if (part.filename.empty())
                out.emplace(name, part.content);
    } else {
        // A body that is not multipart is turned into the same name and text pairs, so the create
        // and update code deals with one shape of input.
        const QJsonObject body = call.input();
        for (auto it = body.begin(); it != body.end(); ++it)
            out.emplace(it.key().toStdString(), it.value().isString() ? it.value().toString().toStdString()
                                                                      : QString::number(it.value().toDouble()).toStdString());
    }
    return out;
}

// A form field, trimmed as the server trims its input.
std::optional<std::string> field(const std::multimap<std::string, std::string>& f, const std::string& name)
{
    const auto it = f.find(name);
    // No value means that the field was not sent; an empty string means that it was sent empty.
    // The update depends on the difference: the first leaves a column alone, the second overwrites
    // it.
    if (it == f.end())
        return std::nullopt;
    return QString::fromStdString(it->second).trimmed().toStdString();
}

// A field that is absent, empty or not a number gives 0. Where absence matters the caller must ask
// field() first.
double number(const std::multimap<std::string, std::string>& f, const std::string& name)
{
    const auto v = field(f, name);
    return v ? QString::fromStdString(*v).toDouble() : 0.0;
}

// For id columns that may be null: "12" gives 12, while an absent, empty or unreadable field gives
// NULL and not 0, which would look like an id.
SqlValue optionalInt(const std::multimap<std::string, std::string>& f, const std::string& name)
{
    const auto v = field(f, name);
    bool ok = false;
    const long long n = v ? QString::fromStdString(*v).toLongLong(&ok) : 0;
    return ok ? SqlValue(n) : sqlNull();
}

// The prices of one variation as the forms send them.
struct VariationPrices {
    // The callers fill this struct by position, {purchase, purchaseIncTax, sell, sellIncTax,
    // profit}, so a change of the member order silently swaps their prices.
    double purchase = 0;
    double purchaseIncTax = 0;
    double sell = 0;
    double sellIncTax = 0;
    // A percentage, stored in profit_percent; it is kept as sent and not worked out from the
    // prices.
    double profit = 0;
};

// The prices of one value of a product_variation list (a map of its fields);
// a value without a purchase price with tax takes the one without.
VariationPrices pricesOf(const std::map<std::string, std::string>& e)
{
    // A field that the entry lacks counts as 0, and so does one that is not a number.
    auto value = [&](const char* k) { return e.count(k) ? QString::fromStdString(e.at(k)).toDouble() : 0.0; };
    VariationPrices p{value("default_purchase_price"), value("dpp_inc_tax"), value("default_sell_price"),
                      value("sell_price_inc_tax"), value("profit_percent")};
    // Depends on the field being absent, not on its value: a price of 8 without dpp_inc_tax gives
    // 8 for both, but a dpp_inc_tax sent as 0 stays 0.
    if (!e.count("dpp_inc_tax"))
        p.purchaseIncTax = p.purchase;
    return p;
}

// One variation with a stock row of 0 at each of the locations.
long long insertVariation(SandboxDatabase& db, long long productId, long long group, const std::string& name,
                          const std::string& subSku, const VariationPrices& p, const std::vector<long long>& locations,
                          const std::string& now)
{
    // The column list has profit_percent before the selling prices, unlike the struct, so the
    // values below are in the order of the columns.
    const long long v = db.insert(
        "INSERT INTO variations (product_id, product_variation_id, name, sub_sku, default_purchase_price, dpp_inc_tax, "
        "profit_percent, default_sell_price, sell_price_inc_tax, created_at, updated_at) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {productId, group, name, subSku, p.purchase, p.purchaseIncTax, p.profit, p.sell, p.sellIncTax, now, now});
    // With no locations the variation has no stock rows at first; addVariationStock makes a row
    // when the first stock arrives.
    for (long long l : locations)
        db.exec("INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, location_id, "
                "qty_available, created_at, updated_at) VALUES (?, ?, ?, ?, 0, ?, ?)",
                {productId, group, v, l, now, now});
    return v;
}

// The prices and variations an update form changes: the single variation of
// a single product; the groups, values and new values of a variable one.
// Only the fields that are sent change, so the next download shows the edit.
void updateVariations(SandboxDatabase& db, long long id, const std::multimap<std::string, std::string>& f,
                      const std::string& now)
{
    // Writes the fields of one variation that are in `values`, one UPDATE each, and leaves its
    // other columns as they are.
    auto setVariation = [&](long long variationId, const std::map<std::string, std::string>& values) {
        // Form key to column. The column name is joined into the SQL, so it may only come from
        // this list; a form key that is not listed is ignored.
        static const std::pair<const char*, const char*> columns[] = {
            {"value", "name"},
            {"sub_sku", "sub_sku"},
            {"default_purchase_price", "default_purchase_price"},
            {"dpp_inc_tax", "dpp_inc_tax"},
            {"profit_percent", "profit_percent"},
            {"default_sell_price", "default_sell_price"},
            {"sell_price_inc_tax", "sell_price_inc_tax"}};
        for (const auto& [key, column] : columns) {
            const auto it = values.find(key);
            if (it == values.end())
                continue;
            // Names and SKUs are bound as text: as a number the SKU "0004" would lose its zeros.
            // The other columns are REAL and get a double.
            const bool text = std::string(column) == "name" || std::string(column) == "sub_sku";
            // The variation id may come straight from a form key, so the product id is part of the
            // condition: an id that belongs to another product changes nothing.
            db.exec(std::string("UPDATE variations SET ") + column + " = ?, updated_at = ? WHERE id = ? AND product_id = ?",
                    {text ? SqlValue(it->second) : SqlValue(QString::fromStdString(it->second).toDouble()), now, variationId,
                     id});
        }
    };
    // Read from the table after updateProduct has stored the form's own type and SKU, so a form
    // that changes them is handled by its new values.
    const auto type = db.row("SELECT type, sku FROM products WHERE id = ?", {id});
    if (!type)
        return;
    if (type->value(QStringLiteral("type")).toString() == QLatin1String("single")) {
        // Translates the flat names of the single-product form into the keys that setVariation
        // knows. The product's SKU goes along as sub_sku, since a single product and its one
        // variation share it.
        std::map<std::string, std::string> values;
        for (const auto& [from, to] : {std::pair<const char*, const char*>{"single_dpp", "default_purchase_price"},
                                       {"single_dpp_inc_tax", "dpp_inc_tax"},
                                       {"single_dsp", "default_sell_price"},
                                       {"single_dsp_inc_tax", "sell_price_inc_tax"},
                                       {"profit_percent", "profit_percent"},
                                       {"sku", "sub_sku"}})
            if (const auto v = field(f, from))
                values[to] = *v;
        // The oldest row is taken as the variation of the single product; if there is none, the
        // prices have nowhere to go and are dropped.
        const auto variation = db.row("SELECT id FROM variations WHERE product_id = ? ORDER BY id LIMIT 1", {id});
        if (variation)
            setVariation(variation->value(QStringLiteral("id")).toInteger(), values);
        return;
    }
    // updateProduct has replaced the product's locations by now, so new variations get their stock
    // rows at the new ones.
    std::vector<long long> locations;
    for (const QJsonValue& r : db.rows("SELECT location_id FROM product_locations WHERE product_id = ?", {id}))
        locations.push_back(r.toObject().value(QStringLiteral("location_id")).toInteger());
    const std::string sku = type->value(QStringLiteral("sku")).toString().toStdString();
    // The "_edit" names refer to what exists, and their first number is a row id of
    // product_variations. The names without it describe new groups, and their numbers are only
    // positions in the form.
    static const QRegularExpression groupName(QStringLiteral(R"(^product_variation_edit\[(\d+)\]\[name\]$)"));
    // For example product_variation_edit[2][variations_edit][4][sub_sku] is the sub_sku of
    // variation 4 in group 2. The group number is matched but not used, as the variation id is
    // enough.
    static const QRegularExpression editField(
        QStringLiteral(R"(^product_variation_edit\[(\d+)\]\[variations_edit\]\[(\d+)\]\[(\w+)\]$)"));
    // A new value in an existing group: product_variation_edit[2][variations][0][value] belongs to
    // group 2, and 0 is its position in the form.
    static const QRegularExpression addedField(
        QStringLiteral(R"(^product_variation_edit\[(\d+)\]\[variations\]\[(\d+)\]\[(\w+)\]$)"));
    static const QRegularExpression newGroupName(QStringLiteral(R"(^product_variation\[(\d+)\]\[name\]$)"));
    static const QRegularExpression newGroupField(
        QStringLiteral(R"(^product_variation\[(\d+)\]\[variations\]\[(\d+)\]\[(\w+)\]$)"));
    // The fields of one value arrive as separate form entries, so they are gathered per value
    // first and written afterwards. The numeric keys also restore the order: as text "[10]" sorts
    // before "[2]", as numbers 2 comes before 10.
    std::map<long long, std::map<std::string, std::string>> edited;
    std::map<std::pair<long long, int>, std::map<std::string, std::string>> added;
    std::map<int, std::string> newGroups;
    std::map<std::pair<int, int>, std::map<std::string, std::string>> newValues;
    for (const auto& [key, value] : f) {
        const QString k = QString::fromStdString(key);
        // Renames the group at once, as it needs nothing from the other entries; the product id in
        // the condition keeps it to groups of this product.
        if (const auto m = groupName.match(k); m.hasMatch())
            db.exec("UPDATE product_variations SET name = ? WHERE id = ? AND product_id = ?",
                    {QString::fromStdString(value).trimmed().toStdString(), m.captured(1).toLongLong(), id});
        else if (const auto m = editField.match(k); m.hasMatch())
            edited[m.captured(2).toLongLong()][m.captured(3).toStdString()] = value;
        else if (const auto m = addedField.match(k); m.hasMatch())
            added[{m.captured(1).toLongLong(), m.captured(2).toInt()}][m.captured(3).toStdString()] = value;
        else if (const auto m = newGroupName.match(k); m.hasMatch())
            newGroups[m.captured(1).toInt()] = value;
        else if (const auto m = newGroupField.match(k); m.hasMatch())
            newValues[{m.captured(1).toInt(), m.captured(2).toInt()}][m.captured(3).toStdString()] = value;
    }
    for (const auto& [variationId, values] : edited)
        setVariation(variationId, values);
    // The starting point for generated SKUs. Product MH0002 with three variations gives MH0002-4
    // to the next value that brings no SKU of its own.
    const auto count = db.row("SELECT COUNT(*) AS n FROM variations WHERE product_id = ?", {id});
    long long n = count ? count->value(QStringLiteral("n")).toInteger() : 0;
    // Shared by values added to existing groups and values of new groups. The counter only moves
    // when a SKU is generated, so a value with its own SKU leaves no gap.
    auto insertValue = [&](long long group, const std::map<std::string, std::string>& e) {
        const std::string subSku = e.count("sub_sku") ? e.at("sub_sku") : std::string();
        insertVariation(db, id, group, e.count("value") ? e.at("value") : std::string(),
                        subSku.empty() ? sku + "-" + std::to_string(++n) : subSku, pricesOf(e), locations, now);
    };
    // The group id comes from the form; a value for a group that is not this product's is passed
    // over without an error.
    for (const auto& [key, e] : added)
        if (db.row("SELECT id FROM product_variations WHERE id = ? AND product_id = ?", {key.first, id}))
            insertValue(key.first, e);
    // Position of a new group in the form to the id of its inserted row. The row is made when the
    // first of its values is met, so a group that has a name but no values is not stored.
    std::map<int, long long> groups;
    for (const auto& [key, e] : newValues) {
        if (!groups.count(key.first))
            groups[key.first] = db.insert("INSERT INTO product_variations (product_id, name, is_dummy) VALUES (?, ?, 0)",
                                          {id, newGroups.count(key.first) ? newGroups.at(key.first) : std::string("Variation")});
        insertValue(groups[key.first], e);
    }
}

void createProduct(Call& call)
{
    const auto f = formOf(call);
    const auto name = field(f, "name");
    const auto type = field(f, "type");
    // All the checks run before the first insert, so a refused form leaves nothing behind.
    if (!name || name->empty())
        throw HttpError::validation("name", "The name field is required.");
    if (!type || (*type != "single" && *type != "variable"))
        throw HttpError::validation("type", "The selected type is invalid.");
    const long long businessId = call.me().businessId;
    SandboxDatabase& db = call.ctx.db();
    std::string sku = field(f, "sku").value_or("");
    // A SKU must be unique within the business only; another business may use the same one. An
    // empty SKU passes, because one is generated below.
    if (!sku.empty() && db.row("SELECT id FROM products WHERE business_id = ? AND sku = ?", {businessId, sku}))
        throw HttpError::validation("sku", "The SKU has already been taken.");
    const std::string now = nowUtcMillis();
    std::vector<long long> locations;
    // The ids are read before the product is inserted: std::stoll throws on text that is not a
    // number, and at this point nothing has been written yet.
    for (auto [it, end] = f.equal_range("product_locations[]"); it != end; ++it)
        locations.push_back(std::stoll(it->second));
    // The sku column is NOT NULL, but a generated SKU needs the id that this insert yields. The
    // row therefore starts with "pending" and gets its SKU in the UPDATE below, which must run
    // whether or not the form sent one.
    const long long id = db.insert(
        "INSERT INTO products (business_id, name, type, unit_id, brand_id, category_id, sub_category_id, tax, tax_type, "
        "enable_stock, alert_quantity, sku, product_description, created_by, created_at, updated_at) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {businessId, *name, *type, optionalInt(f, "unit_id"), optionalInt(f, "brand_id"), optionalInt(f, "category_id"),
         optionalInt(f, "sub_category_id"), optionalInt(f, "tax"), field(f, "tax_type").value_or("exclusive"),
         (long long)(field(f, "enable_stock").value_or("0") == "1"), number(f, "alert_quantity"),
         std::string("pending"), field(f, "product_description") ? SqlValue(*field(f, "product_description")) : sqlNull(),
         call.me().id, now, now});
    // The generated SKU is the id padded to at least four digits: 7 gives 0007, and 12345 stays
    // 12345.
    if (sku.empty()) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04lld", id);
        sku = buffer;
    }
    db.exec("UPDATE products SET sku = ? WHERE id = ?", {sku, id});
    // OR IGNORE works through the table's primary key on product and location, so a location sent
    // twice is stored once.
    for (long long l : locations)
        db.exec("INSERT OR IGNORE INTO product_locations (product_id, location_id) VALUES (?, ?)", {id, l});
    // Gives the branches below one way to add a variation with this product's id, locations and
    // time.
    auto addVariation = [&](long long group, const std::string& vname, const std::string& subSku, VariationPrices prices) {
        insertVariation(db, id, group, vname, subSku, prices, locations, now);
    };
    if (*type == "single") {
        // A single product also gets a group and a variation, both named DUMMY and marked by
        // is_dummy, because prices and stock hang on variations and not on the product.
        const long long group = db.insert("INSERT INTO product_variations (product_id, name, is_dummy) VALUES (?, 'DUMMY', 1)", {id});
        // The purchase price with tax as sent, else the one without.
        const double dpp = number(f, "single_dpp");
        addVariation(group, "DUMMY", sku,
                     {dpp, field(f, "single_dpp_inc_tax") ? number(f, "single_dpp_inc_tax") : dpp, number(f, "single_dsp"),
                      number(f, "single_dsp_inc_tax"), number(f, "profit_percent")});
    } else {
        // variation_options[Name][i], combined with the first name varying slowest.
        static const QRegularExpression optionField(QStringLiteral("^variation_options\\[(.+)\\]\\[(\\d+)\\]$"));
        // The map sorts the options by name. Colour {Red, Blue} and Size {S, M} give "Red - S",
        // "Red - M", "Blue - S" and "Blue - M", with the SKU endings -1 to -4.
        std::map<std::string, std::vector<std::string>> options;
        for (const auto& [k, v] : f) {
            const auto m = optionField.match(QString::fromStdString(k));
            if (m.hasMatch())
                options[m.captured(1).toStdString()].push_back(v);
        }
        int n = 0;
        if (!options.empty()) {
            // All the combinations go into one group, which carries the name of the first option
            // only.
            const long long group = db.insert("INSERT INTO product_variations (product_id, name, is_dummy) VALUES (?, ?, 0)",
                                              {id, options.begin()->first});
            // Starts with one empty combination, not with none: the loops extend what is there, so
            // an empty list would stay empty.
            std::vector<std::vector<std::string>> combos{{}};
            for (const auto& [optionName, values] : options) {
                // Each round replaces each combination by one copy per value of the next option,
                // so 2 colours and then 3 sizes grow the list from 1 to 2 to 6.
                std::vector<std::vector<std::string>> next;
                for (const auto& c : combos)
                    for (const auto& v : values) {
                        auto copy = c;
                        copy.push_back(v);
                        next.push_back(copy);
                    }
                combos = next;
            }
            for (const auto& c : combos) {
                std::string vname;
                for (const auto& part : c)
                    vname += (vname.empty() ? "" : " - ") + part;
                // The form has one set of prices for all combinations, so each variation gets the
                // same; the profit percentage is stored as 0.
                addVariation(group, vname, sku + "-" + std::to_string(++n),
                             {number(f, "variable_default_purchase_price"), number(f, "variable_dpp_inc_tax"),
                              number(f, "variable_default_sell_price"), number(f, "variable_sell_price_inc_tax"), 0});
            }
        } else {
            // Without options the values are listed one by one, as in
            // product_variation[0][variations][1][value]: group 0, value 1, field "value".
            static const QRegularExpression entryField(
                QStringLiteral("^product_variation\\[(\\d+)\\]\\[variations\\]\\[(\\d+)\\]\\[(\\w+)\\]$"));
            std::map<std::pair<int, int>, std::map<std::string, std::string>> entries;
            for (const auto& [k, v] : f) {
                const auto m = entryField.match(QString::fromStdString(k));
                if (m.hasMatch())
                    entries[{m.captured(1).toInt(), m.captured(2).toInt()}][m.captured(3).toStdString()] = v;
            }
            std::map<int, long long> groups;
            // The pairs are sorted by group and then by value, so a group's row is inserted once,
            // before its first value, and the generated SKU numbers run on across the groups.
            for (const auto& [key, e] : entries) {
                if (!groups.count(key.first))
                    groups[key.first] = db.insert("INSERT INTO product_variations (product_id, name, is_dummy) VALUES (?, ?, 0)",
                                                  {id, field(f, "product_variation[" + std::to_string(key.first) + "][name]")
                                                           .value_or("Variation")});
                const std::string subSku = e.count("sub_sku") ? e.at("sub_sku") : std::string();
                addVariation(groups[key.first], e.count("value") ? e.at("value") : std::string(),
                             subSku.empty() ? sku + "-" + std::to_string(++n) : subSku, pricesOf(e));
            }
        }
    }
    // The answer is read back from the tables and not built from the form, so it shows the
    // generated SKU and the new ids.
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("msg"), QStringLiteral("Product added successfully")},
                               {QStringLiteral("data"), oneProduct(call, id)}});
}

void updateProduct(Call& call)
{
    const long long id = call.pathId(1);
    // Ends the call with a 404 before the form is looked at; the updates below go by id alone and
    // rely on this check.
    ownProduct(call, id);
    const auto f = formOf(call);
    // The update arrives as a POST that names its real method in the _method field; without that
    // field it is answered as a wrong method.
    if (field(f, "_method").value_or("") != "PUT")
        throw HttpError(405, "The POST method is not supported for this route.");
    SandboxDatabase& db = call.ctx.db();
    if (const auto sku = field(f, "sku")) {
        // The product itself is left out of the search, since a form that sends the unchanged SKU
        // would otherwise collide with its own row.
        if (db.row("SELECT id FROM products WHERE business_id = ? AND sku = ? AND id <> ?", {call.me().businessId, *sku, id}))
            throw HttpError::validation("sku", "The SKU has already been taken.");
    }
    const std::string now = nowUtcMillis();
    // The form names are also the column names and are joined into the SQL, so the list must stay
    // a fixed one. A field that was not sent is skipped.
    for (const char* text : {"name", "sku", "type", "tax_type", "product_description"})
        if (const auto v = field(f, text))
            db.exec(std::string("UPDATE products SET ") + text + " = ? WHERE id = ?", {*v, id});
    // A field sent empty sets the column to NULL, which is how a form takes the brand or category
    // away; a field left out changes nothing.
    for (const char* key : {"unit_id", "brand_id", "category_id", "sub_category_id"})
        if (field(f, key))
            db.exec(std::string("UPDATE products SET ") + key + " = ? WHERE id = ?", {optionalInt(f, key), id});
    if (field(f, "tax"))
        db.exec("UPDATE products SET tax = ? WHERE id = ?", {optionalInt(f, "tax"), id});
    // Only "1" switches the flag on; any other text that is sent switches it off.
    if (const auto v = field(f, "enable_stock"))
        db.exec("UPDATE products SET enable_stock = ? WHERE id = ?", {(long long)(*v == "1"), id});
    if (const auto v = field(f, "not_for_selling"))
        db.exec("UPDATE products SET not_for_selling = ? WHERE id = ?", {(long long)(*v == "1"), id});
    if (field(f, "alert_quantity"))
        db.exec("UPDATE products SET alert_quantity = ? WHERE id = ?", {number(f, "alert_quantity"), id});
    // The old locations are deleted when the first new one turns up, and only once. A form without
    // product_locations[] therefore keeps the locations it had.
    bool locationsGiven = false;
    for (auto [it, end] = f.equal_range("product_locations[]"); it != end; ++it) {
        if (!locationsGiven)
            db.exec("DELETE FROM product_locations WHERE product_id = ?", {id});
        locationsGiven = true;
        db.exec("INSERT OR IGNORE INTO product_locations (product_id, location_id) VALUES (?, ?)", {id, std::stoll(it->second)});
    }
    // Must come after the writes above, because it reads the type, the SKU and the locations back
    // from the tables.
    updateVariations(db, id, f, now);
    // Set in any case, also when only a price of a variation changed, so that the product appears
    // among the changes since an earlier time.
    db.exec("UPDATE products SET updated_at = ? WHERE id = ?", {now, id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("msg"), QStringLiteral("Product updated successfully")},
                               {QStringLiteral("data"), oneProduct(call, id)}});
}

void deleteProduct(Call& call)
{
    const long long id = call.pathId(1);
    ownProduct(call, id);
    SandboxDatabase& db = call.ctx.db();
    // One statement serves the four tables because each has a product_id column; the product's own
    // row goes last.
    for (const char* table : {"variation_location_details", "variations", "product_variations", "product_locations"})
        db.exec(std::string("DELETE FROM ") + table + " WHERE product_id = ?", {id});
    db.exec("DELETE FROM products WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Product deleted successfully")}});
}

// Accepts the ways a client may send ids: an array of numbers or strings, or one string with
// commas, where "3, 5,,8" gives 3, 5 and 8. Any other type gives an empty list, and an entry that
// is not a number becomes 0.
std::vector<long long> idsFrom(const QJsonValue& v)
{
    std::vector<long long> ids;
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            ids.push_back(e.isString() ? e.toString().toLongLong() : (long long)e.toDouble());
    } else if (v.isString()) {
        for (const QString& part : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids.push_back(part.trimmed().toLongLong());
    }
    return ids;
}

// `column` is joined into the SQL, so callers must pass a fixed name and not input. The business
// id in the condition makes ids of other businesses do nothing, which lets the bulk routes skip a
// check per id. updated_at moves too, so the change is part of the next download.
void setFlag(Call& call, const std::vector<long long>& ids, const char* column, long long value)
{
    for (long long id : ids)
        call.ctx.db().exec(std::string("UPDATE products SET ") + column + " = ?, updated_at = ? WHERE id = ? AND business_id = ?",
                           {value, nowUtcMillis(), id, call.me().businessId});
}

void ok(Call& call, const char* message)
{
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QString::fromUtf8(message)}});
}

} // namespace

// Throws unless the product exists and belongs to the caller's business. Both cases give the same
// 404, so the answer does not tell them apart. Routes that then write by id alone must call it
// first.
void ownProduct(Call& call, long long id)
{
    if (!call.ctx.db().row("SELECT id FROM products WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
        throw HttpError(404, "Product not found.");
}

// Adds delta, which may be negative, to the stock of a variation at a location. An UPDATE is tried
// first; if it hits no row, a row is inserted with delta as its quantity, as if it had stood at 0.
// The result is not held above 0, and products.updated_at is not touched.
void addVariationStock(SandboxDatabase& db, long long productId, long long variationId, long long locationId, double delta,
                       StockStamp stamp)
{
    // Without the stamp an existing row keeps its updated_at, and an inserted row names neither of
    // the time columns.
    const bool stamped = stamp == StockStamp::now;
    const std::string now = nowUtcMillis();
    // The addition happens inside the UPDATE, so there is no gap between reading and writing the
    // quantity; the returned row count tells whether a row was there.
    const long long updated = stamped
        ? db.exec("UPDATE variation_location_details SET qty_available = qty_available + ?, updated_at = ? "
                  "WHERE variation_id = ? AND location_id = ?",
                  {delta, now, variationId, locationId})
        : db.exec("UPDATE variation_location_details SET qty_available = qty_available + ? "
                  "WHERE variation_id = ? AND location_id = ?",
                  {delta, variationId, locationId});
    if (updated > 0)
        return;
    // Needed only for the insert, since the row repeats the id of the variation's group; a
    // variation that does not exist gives 0.
    const auto variation = db.row("SELECT product_variation_id FROM variations WHERE id = ?", {variationId});
    const long long productVariation = variation ? intOf(variation->value(QStringLiteral("product_variation_id"))) : 0LL;
    if (stamped)
        db.insert("INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, location_id, "
                  "qty_available, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {productId, productVariation, variationId, locationId, delta, now, now});
    else
        db.insert("INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, location_id, "
                  "qty_available) VALUES (?, ?, ?, ?, ?)",
                  {productId, productVariation, variationId, locationId, delta});
}

// Fills the catalogue with `count` products, alternating single and variable, and returns the id
// of the first, or 0 when count is not above 0. Names, prices and quantities follow from a running
// number and not from chance, so the same start gives the same data.
long long generateProductCatalogue(SandboxDatabase& db, long long businessId, int count,
                                   const std::vector<long long>& locationIds, int variationsPerVariable)
{
    static const char* const kAdjectives[] = {"Classic", "Fresh", "Organic", "Roasted", "Spiced", "Golden", "Smoky",
                                              "Crispy", "Silky", "Wild", "Honey", "Royal", "Rustic", "Zesty"};
    static const char* const kNouns[] = {"Coffee", "Tea", "Biscuit", "Juice", "Cereal", "Cheese", "Bread", "Sauce",
                                         "Noodles", "Chocolate", "Soap", "Candle", "Shirt", "Basket", "Mug", "Lamp"};
    static const char* const kSizes[] = {"S", "M", "L", "XL", "XXL"};
    // The whole run is one transaction: SQLite would otherwise commit after each insert, which
    // makes thousands of rows very slow. The statements are prepared once and reset after each
    // use.
    return db.transaction([&](SQLite::Database& c) {
        const std::string now = nowUtcMillis();
        SQLite::Statement product(c, "INSERT INTO products (business_id, name, type, unit_id, tax_type, enable_stock, "
                                     "alert_quantity, sku, created_by, created_at, updated_at) VALUES (?, ?, ?, 1, "
                                     "'exclusive', 1, 2, ?, 1, ?, ?)");
        SQLite::Statement group(c, "INSERT INTO product_variations (product_id, name, is_dummy) VALUES (?, ?, ?)");
        SQLite::Statement variation(c, "INSERT INTO variations (product_id, product_variation_id, name, sub_sku, "
                                       "default_purchase_price, dpp_inc_tax, profit_percent, default_sell_price, "
                                       "sell_price_inc_tax, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 25, ?, ?, ?, ?)");
        SQLite::Statement stock(c, "INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, "
                                   "location_id, qty_available, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
        SQLite::Statement location(c, "INSERT OR IGNORE INTO product_locations (product_id, location_id) VALUES (?, ?)");
        SQLite::Statement maxId(c, "SELECT COALESCE(MAX(id), 0) FROM products");
        maxId.executeStep();
        const long long base = maxId.getColumn(0).getInt64();
        long long first = 0;
        for (int i = 0; i < count; ++i) {
            // A running number for names and SKUs, not the row's id: AUTOINCREMENT does not reuse
            // the ids of deleted rows, so the two can differ. The id is read from the insert
            // below.
            const long long n = base + i + 1;
            // Odd positions are variable, so a run of 5 gives 3 single and 2 variable products.
            const bool variable = i % 2 == 1;
            char sku[32];
            std::snprintf(sku, sizeof sku, "GEN%06lld", n);
            // The divisors 14 and 16 are the lengths of the two lists and must change with them.
            // With n = 6 the name is "Smoky Coffee 6"; the noun moves on after 14 products, and
            // the number keeps names apart once the pairs repeat.
            const std::string name = std::string(kAdjectives[n % 14]) + " " + kNouns[(n / 14) % 16] + " " +
                                     std::to_string(n);
            product.bind(1, static_cast<int64_t>(businessId));
            product.bind(2, name);
            product.bind(3, variable ? "variable" : "single");
            product.bind(4, sku);
            product.bind(5, now);
            product.bind(6, now);
            product.exec();
            product.reset();
            // Must be read before the locations are inserted, as each insert moves the
            // connection's last row id; the same goes for the group and the variation below.
            const long long productId = c.getLastInsertRowid();
            if (!first)
                first = productId;
            for (long long l : locationIds) {
                location.bind(1, static_cast<int64_t>(productId));
                location.bind(2, static_cast<int64_t>(l));
                location.exec();
                location.reset();
            }
            group.bind(1, static_cast<int64_t>(productId));
            group.bind(2, variable ? "Size" : "DUMMY");
            group.bind(3, variable ? 0 : 1);
            group.exec();
            group.reset();
            const long long groupId = c.getLastInsertRowid();
            const int variations = variable ? variationsPerVariable : 1;
            for (int v = 0; v < variations; ++v) {
                // n = 6 gives 1 + 6 + 0 = 7 for the first variation, and each further one costs 1
                // more. The purchase price is 80 % of it, 5.6, which fits the fixed profit of 25 %
                // in the statement: 5.6 * 1.25 = 7.
                const double price = 1.0 + double(n % 97) + v;
                variation.bind(1, static_cast<int64_t>(productId));
                variation.bind(2, static_cast<int64_t>(groupId));
                // There are five size names, so a sixth variation is called S again; its SKU
                // ending, -6, still tells it apart.
                variation.bind(3, variable ? kSizes[v % 5] : "DUMMY");
                variation.bind(4, variable ? std::string(sku) + "-" + std::to_string(v + 1) : std::string(sku));
                variation.bind(5, price * 0.8);
                variation.bind(6, price * 0.8);
                variation.bind(7, price);
                variation.bind(8, price * 1.19);
                variation.bind(9, now);
                variation.bind(10, now);
                variation.exec();
                variation.reset();
                const long long variationId = c.getLastInsertRowid();
                for (long long l : locationIds) {
                    stock.bind(1, static_cast<int64_t>(productId));
                    stock.bind(2, static_cast<int64_t>(groupId));
                    stock.bind(3, static_cast<int64_t>(variationId));
                    stock.bind(4, static_cast<int64_t>(l));
                    // Quantities run from 0 to 49, so some variations are out of stock: n = 6, v =
                    // 0 at location 1 gives 7, and a sum of 50 gives 0.
                    stock.bind(5, double((n + v + l) % 50));
                    stock.bind(6, now);
                    stock.bind(7, now);
                    stock.exec();
                    stock.reset();
                }
            }
        }
        return first;
    });
}

// Registers the tables, the first rows, the indexes and the routes of the products with the given
// resource.
void declareProducts(Resource& r)
{
    // A product has groups (product_variations), and a group has variations, which carry the
    // prices. The primary key of product_locations is what the INSERT OR IGNORE statements rely
    // on. deleted_at marks a variation as gone without removing it.
    r.tables(R"SQL(
CREATE TABLE products (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  type TEXT NOT NULL, unit_id INTEGER, brand_id INTEGER, category_id INTEGER,
  sub_category_id INTEGER, tax INTEGER, tax_type TEXT NOT NULL DEFAULT 'exclusive',
  enable_stock INTEGER NOT NULL DEFAULT 1, alert_quantity REAL, sku TEXT NOT NULL,
  barcode_type TEXT NOT NULL DEFAULT 'C128', not_for_selling INTEGER NOT NULL DEFAULT 0,
  created_by INTEGER, created_at TEXT, updated_at TEXT, is_inactive INTEGER NOT NULL DEFAULT 0,
  woocommerce_disable_sync INTEGER NOT NULL DEFAULT 0, product_description TEXT);
CREATE TABLE product_locations (
  product_id INTEGER NOT NULL, location_id INTEGER NOT NULL, PRIMARY KEY (product_id, location_id));
CREATE TABLE product_variations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL, name TEXT NOT NULL,
  is_dummy INTEGER NOT NULL DEFAULT 0, variation_template_id INTEGER,
  created_at TEXT, updated_at TEXT);
CREATE TABLE variations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL,
  product_variation_id INTEGER NOT NULL, name TEXT NOT NULL, sub_sku TEXT NOT NULL,
  default_purchase_price REAL NOT NULL, dpp_inc_tax REAL NOT NULL, profit_percent REAL NOT NULL,
  default_sell_price REAL NOT NULL, sell_price_inc_tax REAL NOT NULL,
  created_at TEXT, updated_at TEXT, deleted_at TEXT);
CREATE TABLE variation_group_prices (
  id INTEGER PRIMARY KEY AUTOINCREMENT, variation_id INTEGER NOT NULL, price_group_id INTEGER NOT NULL,
  price_inc_tax REAL NOT NULL, price_type TEXT NOT NULL DEFAULT 'fixed', created_at TEXT, updated_at TEXT);
)SQL");
    // Products 1 to 4 belong to business 1 and product 5 to business 2, so the checks on the
    // business have something to refuse. Single products share their SKU with their variation, and
    // the sizes of MH0002 end in -1 to -3, the same pattern that createProduct and
    // updateVariations generate.
    r.seed(R"SQL(
INSERT INTO products (id, business_id, name, type, unit_id, brand_id, category_id, sub_category_id, tax,
                      tax_type, enable_stock, alert_quantity, sku, created_by, created_at, updated_at) VALUES
  (1, 1, 'Espresso Beans 1kg', 'single', 1, 1, 1, NULL, 2, 'exclusive', 1, 5, 'MH0001', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (2, 1, 'Harbour T-Shirt', 'variable', 1, 2, 3, NULL, 1, 'exclusive', 1, 2, 'MH0002', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (3, 1, 'Butter Croissant', 'single', 1, NULL, 2, NULL, 2, 'inclusive', 1, 10, 'MH0003', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (4, 1, 'Loose Green Tea', 'single', 2, NULL, 1, 4, 2, 'exclusive', 1, 1, '0004', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (5, 2, 'Dates Box', 'single', 3, NULL, 5, NULL, 3, 'exclusive', 1, 3, 'TR0001', 4, '2024-02-05T08:00:00.000000Z', '2024-02-05T08:00:00.000000Z');
INSERT INTO product_locations (product_id, location_id) VALUES (1, 1), (1, 2), (2, 1), (3, 1), (3, 2), (4, 1), (5, 3);
INSERT INTO product_variations (id, product_id, name, is_dummy) VALUES
  (1, 1, 'DUMMY', 1), (2, 2, 'Size', 0), (3, 3, 'DUMMY', 1), (4, 4, 'DUMMY', 1), (5, 5, 'DUMMY', 1);
INSERT INTO variations (id, product_id, product_variation_id, name, sub_sku, default_purchase_price, dpp_inc_tax,
                        profit_percent, default_sell_price, sell_price_inc_tax, created_at, updated_at) VALUES
  (1, 1, 1, 'DUMMY', 'MH0001', 12.0, 12.84, 25.0, 15.0, 16.05, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (2, 2, 2, 'S', 'MH0002-1', 8.0, 9.52, 50.0, 12.0, 14.28, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (3, 2, 2, 'M', 'MH0002-2', 8.0, 9.52, 50.0, 12.0, 14.28, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (4, 2, 2, 'L', 'MH0002-3', 9.0, 10.71, 50.0, 13.5, 16.07, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (5, 3, 3, 'DUMMY', 'MH0003', 0.6, 0.64, 150.0, 1.5, 1.61, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (6, 4, 4, 'DUMMY', '0004', 20.0, 21.4, 100.0, 40.0, 42.8, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (7, 5, 5, 'DUMMY', 'TR0001', 2.5, 2.5, 40.0, 3.5, 3.5, '2024-02-05T08:00:00.000000Z', '2024-02-05T08:00:00.000000Z');
INSERT INTO variation_group_prices (id, variation_id, price_group_id, price_inc_tax, price_type, created_at, updated_at) VALUES
  (1, 1, 1, 14.5, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (2, 1, 2, 13.0, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (3, 2, 1, 12.5, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (4, 5, 2, 1.2, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z');
)SQL");
    // A catalogue page reads each table by its products: without these a
    // page of a large catalogue scans every variation and stock row.
    r.onStart([](SandboxContext& ctx) {
        // IF NOT EXISTS lets this run at each start, also on a database that has the indexes
        // already. The stock index has the location as its second column, which serves the pages
        // that ask for one location.
        for (const char* sql : {"CREATE INDEX IF NOT EXISTS variations_product ON variations (product_id)",
                                "CREATE INDEX IF NOT EXISTS product_variations_product ON product_variations (product_id)",
                                "CREATE INDEX IF NOT EXISTS variation_location_details_product ON "
                                "variation_location_details (product_id, location_id)",
                                "CREATE INDEX IF NOT EXISTS variation_group_prices_variation ON "
                                "variation_group_prices (variation_id)"})
            ctx.db().exec(sql);
    });
    r.get("/new_product", Access::User, listCatalogue);
    r.get("/products-updated-since", Access::User, updatedSince);
    r.post("/products", Access::User, createProduct);
    // The update is a POST on the product's path, with its method in the form; the bracketed part
    // of the pattern is what pathId(1) returns.
    r.post(R"(/products/(\d+))", Access::User, updateProduct);
    r.del(R"(/products/(\d+))", Access::User, deleteProduct);
    // Checks the owner first so that an unknown product gives a 404; setFlag alone would change
    // nothing and still report success.
    r.post(R"(/products/(\d+)/activate)", Access::User, [](Call& call) {
        const long long id = call.pathId(1);
        ownProduct(call, id);
        setFlag(call, {id}, "is_inactive", 0);
        ok(call, "Product activated successfully");
    });
    r.post("/product/mass-deactivate", Access::User, [](Call& call) {
        // Ids that are unknown or belong to another business are passed over, and the answer is a
        // success all the same.
        setFlag(call, idsFrom(call.input().value(QStringLiteral("product_ids"))), "is_inactive", 1);
        ok(call, "Products deactivated successfully");
    });
    r.post("/product/toggle-woocommerce-sync", Access::User, [](Call& call) {
        const QJsonObject body = call.input();
        const QJsonValue flag = body.value(QStringLiteral("woocommerce_disable_sync"));
        // The flag may come as the string "1" or the number 1; a missing flag is read as 0, which
        // turns the sync on again.
        const long long disable = flag.isString() ? flag.toString().toLongLong() : (long long)flag.toDouble();
        setFlag(call, idsFrom(body.value(QStringLiteral("woocommerce_products_sync"))), "woocommerce_disable_sync", disable);
        // This answer has the number 1 as its success member, where the other routes send true, so
        // it is not built by ok().
        call.json(200, QJsonObject{{QStringLiteral("success"), 1}, {QStringLiteral("msg"), QStringLiteral("Updated")}});
    });
    r.post("/product/bulk-update", Access::User, [](Call& call) {
        // The products come as an object keyed by product id, such as {"12": {"category_id": 3,
        // "product_locations": [1, 2]}}. Anything that is not an object gives an empty one and
        // changes nothing.
        const QJsonObject products = call.input().value(QStringLiteral("products")).toObject();
        for (auto it = products.begin(); it != products.end(); ++it) {
            const long long id = it.key().toLongLong();
            const QJsonObject changes = it.value().toObject();
            // A product of another business, or a key that is not an id, is skipped, and the rest
            // of the batch goes on.
            if (!call.ctx.db().row("SELECT id FROM products WHERE id = ? AND business_id = ?", {id, call.me().businessId}))
                continue;
            for (const char* key : {"category_id", "brand_id", "tax"}) {
                // Three cases: a key that is absent leaves the column alone, null clears it, and a
                // number sets it.
                const QJsonValue v = changes.value(QLatin1String(key));
                if (!v.isUndefined())
                    call.ctx.db().exec(std::string("UPDATE products SET ") + key + " = ? WHERE id = ? AND business_id = ?",
                                       {v.isNull() ? sqlNull() : SqlValue((long long)v.toDouble()), id, call.me().businessId});
            }
            const QJsonValue locations = changes.value(QStringLiteral("product_locations"));
            // An array replaces all the product's locations, so an empty one removes them all;
            // without an array they stay as they are.
            if (locations.isArray()) {
                call.ctx.db().exec("DELETE FROM product_locations WHERE product_id = ?", {id});
                // The SELECT yields a row only when the location belongs to the caller's business,
                // so a foreign or unknown id inserts nothing.
                for (long long location : idsFrom(locations))
                    call.ctx.db().exec("INSERT OR IGNORE INTO product_locations (product_id, location_id) SELECT ?, id FROM "
                                       "business_locations WHERE id = ? AND business_id = ?",
                                       {id, location, call.me().businessId});
            }
            // The next download of changes brings it.
            call.ctx.db().exec("UPDATE products SET updated_at = ? WHERE id = ?", {nowUtcMillis(), id});
        }
        ok(call, "Products updated successfully");
    });
    r.post("/product/bulk-update-locations", Access::User, [](Call& call) {
        const QJsonObject body = call.input();
        // Only "add" adds; any other update_type, also a missing one, removes the given locations.
        const bool add = body.value(QStringLiteral("update_type")).toString() == QLatin1String("add");
        for (long long product : idsFrom(body.value(QStringLiteral("products")))) {
            if (!call.ctx.db().row("SELECT id FROM products WHERE id = ? AND business_id = ?", {product, call.me().businessId}))
                continue;
            // The two statements take different arguments: adding needs the business id as a third
            // value to check the location, while removing needs only the product, whose owner was
            // checked above. Text and arguments must be chosen by the same flag.
            for (long long location : idsFrom(body.value(QStringLiteral("product_location"))))
                call.ctx.db().exec(add ? "INSERT OR IGNORE INTO product_locations (product_id, location_id) SELECT ?, id FROM "
                                         "business_locations WHERE id = ? AND business_id = ?"
                                       : "DELETE FROM product_locations WHERE product_id = ? AND location_id = ?",
                                   add ? SqlArgs{product, location, call.me().businessId} : SqlArgs{product, location});
            // Set for each of the caller's products in the list, even when its locations were
            // already as asked, so the next download of changes includes it.
            call.ctx.db().exec("UPDATE products SET updated_at = ? WHERE id = ?", {nowUtcMillis(), product});
        }
        ok(call, "Product locations updated successfully");
    });
}

} // namespace sandbox
