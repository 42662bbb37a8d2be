/*
 * Sends product reads and writes to the server and turns the answers into records, products or
 * exceptions. Page reads first try product_page_reader on the raw bytes through plainPage; what
 * that does not take is decoded and read record by record by readRecords. Create and update
 * flatten their JSON into multipart fields with productFormFields, while the bulk and toggle calls
 * post JSON through the shared action template. Writes need "success": true in the body besides a
 * good status, because an answer of status 200 can still report a refusal. Failures leave as
 * exceptions, except in getUpdatedProductsSince, whose request and answer failures end as nullopt,
 * and for a single unreadable record, which stays in the page with its problem text.
 */
#include "features/products/service/products_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/http/log_masking.h"
#include "core/http/http_transport.h"
#include "core/http/offline_get_cache.h"
#include "features/products/service/product_page_reader.h"

#include <QJsonDocument>

const Provider<ProductService> productServiceProvider{QStringLiteral("productService"),
                                                      [](Ref& ref) { return createService<ProductService>(ref); }};

namespace {

// The body goes through log_masking first, so log lines take an answer's text from here and not
// from r.body.
QString bodyText(const ApiResponse& r) { return log_masking::answerForLog(r.body); }

// Gives the text form used for form fields, record names and messages: 5.0 becomes "5", 2.5 stays
// "2.5", true becomes "true". Null and undefined become the word "null", so a caller that wants an
// empty or absent field must test for null before calling.
QString valueText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A whole number is printed as an integer because 'g' with 15 digits would turn a 16-digit
        // id such as 1234567890123456 into exponent form and lose its last digit.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        // Fifteen significant digits hide binary rounding: 0.30000000000000004 is written as 0.3.
        return QString::number(d, 'g', 15);
    }
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    // Lists and maps are the only kinds left at this point; they travel as compact JSON text.
    return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// An answer that is not a map gives an empty object, so callers can look up keys straight away and
// simply find them undefined.
QJsonObject bodyObject(const ApiResponse& r) { return r.data.isObject() ? r.data.toObject() : QJsonObject(); }

// The test is strict about the kind: the text "true" does not count, and the number 1 counts only
// with `acceptOne`.
bool successTrue(const ApiResponse& r, bool acceptOne = false)
{
    const QJsonValue s = bodyObject(r).value(QStringLiteral("success"));
    return s == QJsonValue(true) || (acceptOne && s.isDouble() && s.toDouble() == 1);
}

// `details` is the map at `path` of the answer; its fields come in the server's order.
QString detailsText(const ApiResponse& answer, const QStringList& path, const QJsonValue& details)
{
    if (details.isObject()) {
        QStringList lines;
        // A QJsonObject iterates by sorted key, so the server's order has to be taken from the
        // body's bytes again. If that finds no members, the loop below fills in the decoded
        // fields, in key order.
        JsonMembers fields = jsonMembersInOrder(answer.body, path).value_or(JsonMembers());
        if (fields.isEmpty()) {
            const QJsonObject o = details.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                fields.append({it.key(), it.value()});
        }
        for (const auto& [key, value] : fields) {
            QStringList values;
            // A list is joined on one line: {"sku": ["taken", "too long"]} becomes "sku: taken,
            // too long". Any other value is written as it stands.
            if (value.isArray())
                for (const QJsonValue& v : value.toArray())
                    values.append(valueText(v));
            else
                values.append(valueText(value));
            lines.append(key + QStringLiteral(": ") + values.join(QStringLiteral(", ")));
        }
        return QStringLiteral("\nDetails: ") + lines.join(QLatin1Char('\n'));
    }
    // Details that are not a map, such as a plain text or a list, are appended whole without field
    // names.
    return QStringLiteral("\nDetails: ") + valueText(details);
}

// Online actions: not a success -> handleError, transport -> handleDioError,
// anything else -> handleGenericError.
template <class Call>
QCoro::Task<ApiResponse> action(Call call, const QString& notOk, const QString& transport, const QString& other,
                                bool acceptOne = false)
{
    // The call comes in as a callable and is started inside the try, so an exception thrown while
    // making the request is mapped just like one thrown while awaiting it.
    try {
        ApiResponse r = co_await call();
        // This throw happens inside the try as well, so what handleError returns also meets the
        // clauses below if its type matches one of them. The status must be exactly 200; 201 is
        // refused here, unlike in createProduct.
        if (r.statusCode != 200 || !successTrue(r, acceptOne))
            throw BaseService::handleError(r, notOk);
        co_return r;
    } catch (const ApiError& e) {
        // Clauses are tried in order, so the one for ApiError has to stay ahead of the general one
        // for transport failures to keep their own text.
        throw BaseService::handleDioError(e, transport);
    } catch (const std::exception& e) {
        throw BaseService::handleGenericError(e, other);
    }
}

// Makes a JSON list of numbers: ids 3 and 7 give [3,7]. Some endpoints below get this form and
// others the text from joinedIds, so the two are not interchangeable.
QJsonArray idArray(const QList<qint64>& ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return a;
}

// A successful answer whose "data" is a list, read straight from its bytes
// (`needSuccess`: only with "success": true); none for anything else, which
// the caller reads from the decoded answer.
std::optional<ProductPage> plainPage(const ApiResponse& r, const QString& where, bool needSuccess,
                                     const QHash<QString, qint64>* held = nullptr, bool asEntries = false)
{
    // Any other status is left to the caller, which words the failure itself.
    if (r.statusCode != 200)
        return std::nullopt;
    std::optional<product_page_reader::Answer> read = product_page_reader::read(r.body, where, held, asEntries);
    // Nothing is returned when the bytes could not be read, when "data" is not a list, or when a
    // required "success": true is absent. An empty list is still an answer: the page then holds no
    // records, and the caller does not decode again.
    if (!read || !read->records || (needSuccess && !read->success))
        return std::nullopt;
    ProductPage answer;
    answer.records = std::move(*read->records);
    // Without a "meta" map the page keeps its default meta; that alone does not make the answer
    // unusable.
    if (read->meta)
        answer.meta = *read->meta;
    return answer;
}

// Makes one text for the endpoints that take ids as a single value: 3 and 7 give "3,7", and no ids
// give an empty text.
QString joinedIds(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

} // namespace

// Products without a SKU would otherwise all share the empty key; with the id added, product 42
// gets "no-sku-42" and stays distinct from the others.
QString productSkuKey(qint64 id, const QString& sku)
{
    return sku.isEmpty() ? QStringLiteral("no-sku-") + QString::number(id) : sku;
}

// Gives one key per record in page order, including records whose product could not be read, so
// positions match `records`. A record without a usable id contributes an empty text.
QStringList ProductPage::keys() const
{
    QStringList out;
    out.reserve(records.size());
    for (const Record& r : records)
        out.append(r.key);
    return out;
}

// Records without a product are skipped, so the list can be shorter than keys() and the two must
// not be matched by position.
QList<Product> ProductPage::products() const
{
    QList<Product> out;
    for (const Record& r : records)
        if (r.product)
            out.append(*r.product);
    return out;
}

// Builds the name used in problem texts from whatever fields are usable: id 7, name Tea and SKU T1
// give "product 7 'Tea' (SKU T1)". A value that is not a map yields no fields, and so "product
// (not a map)".
QString ProductService::recordName(const QJsonValue& record)
{
    const QJsonObject o = record.toObject();
    QString name = QStringLiteral("product");
    const QJsonValue id = o.value(QStringLiteral("id"));
    if (id.isDouble() || id.isString())
        name += QLatin1Char(' ') + valueText(id);
    if (o.value(QStringLiteral("name")).isString())
        name += QStringLiteral(" '") + o.value(QStringLiteral("name")).toString() + QLatin1Char('\'');
    if (o.value(QStringLiteral("sku")).isString() && !o.value(QStringLiteral("sku")).toString().isEmpty())
        name += QStringLiteral(" (SKU ") + o.value(QStringLiteral("sku")).toString() + QLatin1Char(')');
    if (!record.isObject())
        name += QStringLiteral(" (not a map)");
    return name;
}

ApiRequest ProductService::pageRequest(const ApiClient& client, int locationId, int page, int perPage,
                                       const std::optional<QString>& searchTerm)
{
    ApiQuery query{{QStringLiteral("location_id"), QString::number(locationId)},
                   {QStringLiteral("page"), QString::number(page)},
                   {QStringLiteral("per_page"), QString::number(perPage)}};
    // An absent term and an empty one both mean no filter. Otherwise the same term is sent under
    // all three names.
    if (searchTerm && !searchTerm->isEmpty()) {
        query.append({QStringLiteral("name"), *searchTerm});
        query.append({QStringLiteral("sku"), *searchTerm});
        query.append({QStringLiteral("sub_sku"), *searchTerm});
    }
    ApiRequest request = client.request(QByteArrayLiteral("GET"), QStringLiteral("/new_product"), std::move(query));
    // Read straight from the bytes by the page reader, not decoded into a
    // document first: that decoding costs more than receiving the page.
    request.extra.insert(HttpTransport::kRawSuccessBodyKey, true);
    return request;
}

// Fetches one page and tries the readers in order: the bytes through plainPage, then the decoded
// answer. Only when neither finds a list, nor an answer with "meta" but no data, does it throw.
QCoro::Task<ProductPage> ProductService::getProducts(int locationId, int page, int perPage, std::optional<QString> searchTerm,
                                                     HeldProducts held, bool asEntries)
{
    ApiResponse r;
    try {
        ApiClient& client = dio();
        ApiRequest request = pageRequest(client, locationId, page, perPage, searchTerm);
        r = co_await client.fetch(std::move(request));
    } catch (const ApiError& e) {
        // The transport error is first mapped to a message, which is then set into the localized
        // load failure, so the user sees the cause inside the translated sentence.
        const AppException mapped = BaseService::handleDioError(e, QStringLiteral("Failed to load products"));
        throw l10n::failure([&](const S& s) { return s.productList_failure_load(mapped.message()); });
    }
    const QString where = QStringLiteral("page %1 of location %2").arg(page).arg(locationId);
    // `needSuccess` is false here: a list is taken as the page even if the body does not say
    // "success": true. `held` is a parameter of the coroutine and so lives in its frame while the
    // reader uses the pointer.
    if (std::optional<ProductPage> answer = plainPage(r, where, false, held.get(), asEntries))
        co_return std::move(*answer);
    // Anything else is read from the decoded answer, as it always was.
    if (r.data.isUndefined() || r.data.isNull())
        r.data = decodeResponseData(r.body);
    // A body that decodes to a bare list, a text or nothing has no "data" to look for and ends
    // here.
    if (!r.data.isObject())
        throw l10n::failure([](const S& s) { return s.productList_failure_processing(); });
    const QJsonObject body = r.data.toObject();
    const QJsonValue data = body.value(QStringLiteral("data"));
    const QJsonValue metaValue = body.value(QStringLiteral("meta"));
    // `held` and `asEntries` have no effect from here on: records go through Product::fromJson. A
    // caller that asked for entries must therefore also be able to take whole products.
    ProductPage answer;
    if (metaValue.isObject())
        answer.meta = metaValue.toObject();
    if (r.statusCode == 200 && data.isArray()) {
        // One record the client cannot read (a field of a kind it does not
        // expect) is left out and named; it does not cost the page, and so
        // the location's whole catalogue.
        answer.records = readRecords(data.toArray(), where);
        co_return answer;
    }
    // An empty "data" list has already been returned above; this covers a null or absent "data".
    // The key "meta" must be there, but its value may be of any kind, even null, since it only
    // tells an empty page from an unrelated answer.
    if (r.statusCode == 200 && (data.isUndefined() || data.isNull()) && body.contains(QStringLiteral("meta"))) {
        logger().info(QStringLiteral("No products found on page %1 for the given filter (API returned empty data list).")
                          .arg(page));
        co_return answer;
    }
    // Reached with a status other than 200, with "data" of another kind, or with neither data nor
    // "meta".
    throw AppException(QStringLiteral(
        "An unexpected error occurred fetching products: Exception: Invalid product list format received or error status."));
}

// An element always yields one record, readable or not, so the result has the size and order of
// `data`.
QList<ProductPage::Record> ProductService::readRecords(const QJsonArray& data, const QString& where)
{
    QList<ProductPage::Record> records;
    records.reserve(data.size());
    for (const QJsonValue& e : data)
        records.append(readRecord(e, where));
    return records;
}

// Never drops a record: it comes back with either `product` or `problem` set. The key is taken
// before the product is read, so a record that fails still says which product it was about.
ProductPage::Record ProductService::readRecord(const QJsonValue& e, const QString& where)
{
    ProductPage::Record record;
    const QJsonValue id = e.toObject().value(QStringLiteral("id"));
    // Number and text ids lead to the same key: 12 and " 12 " both give "12". Any other kind, or
    // an element that is not a map, leaves the key empty.
    if (id.isDouble())
        record.key = QString::number(qint64(id.toDouble()));
    else if (id.isString())
        record.key = id.toString().trimmed();
    try {
        // Thrown here so that an element of the wrong kind takes the same path as a field fromJson
        // cannot read, and gets a named problem and a log line.
        if (!e.isObject())
            throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map"));
        record.product = Product::fromJson(e.toObject());
    } catch (const std::exception& failure) {
        // When fromJson throws, the assignment to `product` has not happened, so it is still empty
        // here; products() relies on that to skip the record.
        record.problem = recordName(e) + QStringLiteral(": ") + QString::fromUtf8(failure.what());
        logger().warning(QStringLiteral("[ProductService] Left out of %1, unreadable: %2").arg(where, record.problem));
    }
    return record;
}

QCoro::Task<std::optional<ProductPage>> ProductService::getUpdatedProductsSince(QDateTime since, int locationId, int page,
                                                                                 int perPage)
{
    // The time is converted to UTC before the literal Z is added: noon at two hours ahead of UTC
    // is sent as 10:00:00Z. Milliseconds are cut off, which moves the start earlier by less than a
    // second, so no change in that second is passed over.
    ApiQuery query{
        {QStringLiteral("last_sync_timestamp"), since.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"))},
        {QStringLiteral("include_details"), QStringLiteral("true")},
        {QStringLiteral("location_id"), QString::number(locationId)}};
    // With `perPage` at zero or below, neither field is sent and `page` is ignored: the changes
    // are asked for in one answer.
    if (perPage > 0) {
        query.append({QStringLiteral("page"), QString::number(page)});
        query.append({QStringLiteral("per_page"), QString::number(perPage)});
    }
    ApiClient& client = dio();
    ApiRequest request = client.request(QByteArrayLiteral("GET"), QStringLiteral("/products-updated-since"), query);
    request.extra.insert(HttpTransport::kRawSuccessBodyKey, true);
    // The changes of a large catalogue can take the server longer than the
    // usual time-out to gather: one that ran out is asked once more, given
    // longer, before the caller falls back to the whole catalogue.
    for (int attempt = 1;; ++attempt) {
        // Set anew on each pass, so only a time-out in this very attempt can lead to another.
        bool retry = false;
        try {
            // The request is passed without being moved, unlike in getProducts, because a further
            // attempt sends it again.
            ApiResponse r = co_await client.fetch(request);
            const QString where = QStringLiteral("the changes of location %1").arg(locationId);
            // Here "success": true is required. A list without it is not taken from the bytes,
            // fails the same test on the decoded body below, and ends as nullopt with a warning.
            if (std::optional<ProductPage> answer = plainPage(r, where, true))
                co_return std::move(*answer);
            if (r.data.isUndefined() || r.data.isNull())
                r.data = decodeResponseData(r.body);
            const QJsonObject body = bodyObject(r);
            if (r.statusCode == 200 && successTrue(r) && body.value(QStringLiteral("data")).isArray()) {
                ProductPage answer;
                answer.records = readRecords(body.value(QStringLiteral("data")).toArray(), where);
                if (body.value(QStringLiteral("meta")).isObject())
                    answer.meta = body.value(QStringLiteral("meta")).toObject();
                co_return answer;
            }
            logger().warning(QStringLiteral("[ProductService] Failed to get updated products. Status: %1, Message: %2")
                                 .arg(r.statusCode)
                                 .arg(valueText(body.value(QStringLiteral("msg")))));
        } catch (const ApiError& e) {
            // Only a receive time-out is worth repeating; other failures end at once. The
            // comparison counts the first request too: with a limit of 2, a time-out in attempt 1
            // asks again and one in attempt 2 does not.
            retry = e.kind() == ApiError::Kind::ReceiveTimeout && attempt < kUpdatedSinceAttempts;
            logger().error(QStringLiteral("[ProductService] Error getting updated products: %1")
                               .arg(e.response() ? bodyText(*e.response()) : e.message()));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("[ProductService] Error getting updated products"), e);
        }
        // Also reached after an answer that was received but refused, since `retry` is then still
        // false. The caller learns of a failure only through nullopt, which differs from a page
        // without records: that one means nothing changed.
        if (!retry)
            co_return std::nullopt;
        // The factor is applied to the request's current time-out, so with more than one retry the
        // waiting time compounds.
        request.receiveTimeout *= kSlowAnswerTimeoutFactor;
        logger().info(QStringLiteral("[ProductService] Asking for the updated products again, waiting up to %1 s.")
                          .arg(std::chrono::duration_cast<std::chrono::seconds>(request.receiveTimeout).count()));
    }
}

// Flattens the product's JSON into form fields, with nested values under bracketed names.
// Top-level nulls are left out, and fields follow the sorted order of the keys. Some keys are
// expanded only for a create and others only for an update; outside their mode they fall to the
// last branch and travel as plain text.
ApiFormFields ProductService::productFormFields(const QJsonObject& data, bool forUpdate)
{
    ApiFormFields fields;
    // updateProduct sends a POST, and this field tells the server to treat it as a PUT.
    if (forUpdate)
        fields.append({QStringLiteral("_method"), QStringLiteral("PUT")});
    // Expands a list of variation groups by position: the price in the second variation of the
    // first group becomes product_variation[0][variations][1][price]. An element that is not a map
    // throws, and since the fields are built before the request, nothing has been sent by then.
    auto groupsOf = [&](const QJsonArray& groups) {
        for (qsizetype a = 0; a < groups.size(); ++a) {
            if (!groups.at(a).isObject())
                throw AppException(QStringLiteral("A variation group of the product is not a map."));
            const QJsonObject g = groups.at(a).toObject();
            const QString prefix = QStringLiteral("product_variation[%1]").arg(a);
            fields.append({prefix + QStringLiteral("[name]"), valueText(g.value(QStringLiteral("name")))});
            const QJsonValue vs = g.value(QStringLiteral("variations"));
            // A group without a list of variations still sends its name.
            if (!vs.isArray())
                continue;
            const QJsonArray entries = vs.toArray();
            for (qsizetype b = 0; b < entries.size(); ++b) {
                if (!entries.at(b).isObject())
                    throw AppException(QStringLiteral("A variation of the product is not a map."));
                const QJsonObject entry = entries.at(b).toObject();
                for (auto it = entry.begin(); it != entry.end(); ++it)
                    if (!it.value().isNull())
                        fields.append({prefix + QStringLiteral("[variations][%1][%2]").arg(b).arg(it.key()),
                                       valueText(it.value())});
            }
        }
    };
    for (auto it = data.begin(); it != data.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        if (v.isNull() || v.isUndefined())
            continue;
        // The same field name is repeated once per location, which is how a form carries a list;
        // an empty list adds no field.
        if (key == QLatin1String("product_locations") && v.isArray()) {
            for (const QJsonValue& item : v.toArray())
                fields.append({QStringLiteral("product_locations[]"), valueText(item)});
        } else if (!forUpdate && key == QLatin1String("variation_options") && v.isObject()) {
            // A map of lists is numbered within each key: {"12": ["S", "M"]} gives
            // variation_options[12][0] = S and variation_options[12][1] = M. Values that are not
            // lists are skipped.
            const QJsonObject options = v.toObject();
            for (auto o = options.begin(); o != options.end(); ++o) {
                if (!o.value().isArray())
                    continue;
                const QJsonArray values = o.value().toArray();
                for (qsizetype a = 0; a < values.size(); ++a)
                    fields.append({QStringLiteral("variation_options[%1][%2]").arg(o.key()).arg(a), valueText(values.at(a))});
            }
        } else if (key == QLatin1String("product_variation") && v.isArray()) {
            groupsOf(v.toArray());
        } else if (forUpdate && key == QLatin1String("product_variation_edit") && v.isObject()) {
            // Groups and variations are addressed by their map keys here, not by position as in
            // groupsOf: group "5" with variation "9" gives
            // product_variation_edit[5][variations_edit][9][...]. The keys must therefore reach
            // the server unchanged.
            const QJsonObject groups = v.toObject();
            for (auto g = groups.begin(); g != groups.end(); ++g) {
                if (!g.value().isObject())
                    continue;
                const QJsonObject group = g.value().toObject();
                const QString prefix = QStringLiteral("product_variation_edit[%1]").arg(g.key());
                fields.append({prefix + QStringLiteral("[name]"), valueText(group.value(QStringLiteral("name")))});
                const QJsonValue edits = group.value(QStringLiteral("variations_edit"));
                if (edits.isObject()) {
                    const QJsonObject e = edits.toObject();
                    for (auto var = e.begin(); var != e.end(); ++var) {
                        if (!var.value().isObject())
                            continue;
                        const QJsonObject values = var.value().toObject();
                        // An emptied box (null) is sent as an empty value so the server
                        // clears it; the text "null" would be stored as the value itself.
                        for (auto k = values.begin(); k != values.end(); ++k)
                            fields.append({prefix + QStringLiteral("[variations_edit][%1][%2]").arg(var.key(), k.key()),
                                           k.value().isNull() || k.value().isUndefined() ? QString()
                                                                                         : valueText(k.value())});
                    }
                }
                // Values newly added to an existing group travel as a list of
                // new variations of that group, so the server learns them.
                const QJsonValue added = group.value(QStringLiteral("variations"));
                // New variations have no key yet and are numbered by their place in the list.
                // Nulls are left out here, whereas the edits above send them as empty, because a
                // new variation has no stored value to clear. A skipped element leaves its number
                // unused.
                if (added.isArray()) {
                    const QJsonArray list = added.toArray();
                    for (qsizetype b = 0; b < list.size(); ++b) {
                        if (!list.at(b).isObject())
                            continue;
                        const QJsonObject entry = list.at(b).toObject();
                        for (auto k = entry.begin(); k != entry.end(); ++k)
                            if (!k.value().isNull())
                                fields.append({prefix + QStringLiteral("[variations][%1][%2]").arg(b).arg(k.key()),
                                               valueText(k.value())});
                    }
                }
            }
        } else if (!forUpdate && key == QLatin1String("combo") && v.isArray()) {
            // On a create the list goes out as one JSON text under a different name, combo_json,
            // instead of as separate fields.
            fields.append({QStringLiteral("combo_json"),
                           QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact))});
        } else {
            // Takes plain values, and also the special keys above when their kind or the mode does
            // not match; a list or map is then sent as compact JSON.
            fields.append({key, valueText(v)});
        }
    }
    return fields;
}

// Works with two nested tries: the inner one turns a transport failure into an AppException with
// the server's details, and the outer one lets that through and wraps everything else in the
// localized "unexpected" failure.
QCoro::Task<Product> ProductService::createProduct(QJsonObject productData)
{
    try {
        const ApiFormFields fields = productFormFields(productData, false);
        QStringList shown;
        for (const auto& [name, value] : fields)
            shown.append(name + QStringLiteral(": ") + value);
        logger().info(QStringLiteral("[ProductService] Creating product with fields: %1; files: none")
                          .arg(shown.join(QStringLiteral(", "))));
        ApiResponse r;
        try {
            r = co_await dio().post(QStringLiteral("/products"), ApiBody::multipart(fields));
        } catch (const ApiError& e) {
            // Without a response the body is empty, so neither "error_details" nor "errors" is
            // found below. That is what keeps *e.response() from being reached when there is none.
            const QJsonObject body = e.response() ? bodyObject(*e.response()) : QJsonObject();
            logger().error(QStringLiteral("[ProductService] Failed to create product. Status: %1, Response: %2")
                               .arg(e.statusCode().value_or(0))
                               .arg(e.response() ? bodyText(*e.response()) : e.message()));
            // The server's own "message" comes first, then the transport's text, then a fixed
            // sentence.
            QString message = body.value(QStringLiteral("message")).isString()
                                  ? body.value(QStringLiteral("message")).toString()
                                  : (!e.message().isEmpty() ? e.message() : QStringLiteral("Failed to create product"));
            const QJsonValue details = body.value(QStringLiteral("data")).toObject().value(QStringLiteral("error_details"));
            // Only one set of details is appended: data.error_details wins, and "errors" is used
            // when that is absent or null.
            if (!details.isUndefined() && !details.isNull())
                message += detailsText(*e.response(), {QStringLiteral("data"), QStringLiteral("error_details")}, details);
            else if (body.contains(QStringLiteral("errors")))
                message += detailsText(*e.response(), {QStringLiteral("errors")}, body.value(QStringLiteral("errors")));
            throw AppException(message);
        }
        const QJsonObject body = bodyObject(r);
        // A create may answer 201 as well as 200. The data must be a map, because the returned
        // product is read from it; if fromJson throws, the outer handler reports it.
        if ((r.statusCode == 200 || r.statusCode == 201) && successTrue(r) && body.value(QStringLiteral("data")).isObject()) {
            logger().info(QStringLiteral("[ProductService] Product created successfully from API. Response: %1").arg(bodyText(r)));
            co_return Product::fromJson(body.value(QStringLiteral("data")).toObject());
        }
        logger().error(QStringLiteral("[ProductService] Failed to create product. Status: %1, Response: %2")
                           .arg(r.statusCode)
                           .arg(bodyText(r)));
        // For an answer that arrived, "msg" is tried before "message"; the transport branch above
        // looks at "message" alone.
        QString message = body.value(QStringLiteral("msg")).isString()
                              ? body.value(QStringLiteral("msg")).toString()
                              : body.value(QStringLiteral("message")).isString()
                                    ? body.value(QStringLiteral("message")).toString()
                                    : QStringLiteral("Failed to create product on server.");
        const QJsonValue details = body.value(QStringLiteral("data")).toObject().value(QStringLiteral("error_details"));
        if (!details.isUndefined() && !details.isNull())
            message += detailsText(r, {QStringLiteral("data"), QStringLiteral("error_details")}, details);
        else if (body.contains(QStringLiteral("errors")))
            message += detailsText(r, {QStringLiteral("errors")}, body.value(QStringLiteral("errors")));
        // Not an AppException, so it goes to the general clause below: a refusal "SKU taken"
        // reaches the localized failure as "Exception: SKU taken".
        throw std::runtime_error(("Exception: " + message).toStdString());
    } catch (const AppException&) {
        // Has to stand before the general clause, so that the message built in the inner handler
        // reaches the caller without being wrapped a second time.
        throw;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductService] Error creating product"), e);
        throw l10n::failure([&](const S& s) { return s.productList_failure_createUnexpected(QString::fromUtf8(e.what())); });
    }
}

QCoro::Task<Product> ProductService::updateProduct(qint64 serverId, QJsonObject productData)
{
    logger().info(QStringLiteral("[ProductService] Updating product (ID: %1) with data: %2")
                      .arg(serverId)
                      .arg(QString::fromUtf8(QJsonDocument(productData).toJson(QJsonDocument::Compact))));
    // Built outside the try, so the AppException for a malformed variation group goes to the
    // caller as it is, before any request is made.
    const ApiFormFields fields = productFormFields(productData, true);
    ApiResponse r;
    try {
        r = co_await dio().post(QStringLiteral("/products/%1").arg(serverId), ApiBody::multipart(fields));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ProductService] Error updating product %1: %2")
                           .arg(serverId)
                           .arg(e.response() ? bodyText(*e.response()) : e.message()));
        throw AppException(BaseService::parseDioError(e, S::of(nullptr).productList_failure_update()));
    }
    const QJsonObject body = bodyObject(r);
    // Stricter than createProduct: only status 200 counts. An exception from fromJson is not
    // caught here and leaves with its own type.
    if (r.statusCode == 200 && successTrue(r) && body.value(QStringLiteral("data")).isObject()) {
        logger().info(QStringLiteral("[ProductService] Product (ID: %1) updated successfully via API.").arg(serverId));
        co_return Product::fromJson(body.value(QStringLiteral("data")).toObject());
    }
    logger().error(QStringLiteral("[ProductService] Failed to update product. Status: %1, Response: %2")
                       .arg(r.statusCode)
                       .arg(bodyText(r)));
    // A refusal shows the server's "message" when it is a text, and the localized failure
    // otherwise.
    if (body.value(QStringLiteral("message")).isString())
        throw AppException(body.value(QStringLiteral("message")).toString());
    throw l10n::failure([](const S& s) { return s.productList_failure_updateOnServer(); });
}

QCoro::Task<void> ProductService::deleteProduct(qint64 serverId)
{
    logger().info(QStringLiteral("[ProductService] Deleting product (ID: %1) via API...").arg(serverId));
    ApiResponse r;
    try {
        r = co_await dio().del(QStringLiteral("/products/%1").arg(serverId));
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ProductService] Error deleting product %1: %2")
                           .arg(serverId)
                           .arg(e.response() ? bodyText(*e.response()) : e.message()));
        throw AppException(BaseService::parseDioError(e, S::of(nullptr).productList_failure_delete()));
    }
    // No "data" is asked for, since a deletion returns nothing to the caller.
    if (r.statusCode == 200 && successTrue(r)) {
        logger().info(QStringLiteral("[ProductService] Product (ID: %1) deleted successfully from API.").arg(serverId));
        co_return;
    }
    logger().error(QStringLiteral("[ProductService] Failed to delete product. Status: %1, Response: %2")
                       .arg(r.statusCode)
                       .arg(bodyText(r)));
    const QJsonObject body = bodyObject(r);
    if (body.value(QStringLiteral("message")).isString())
        throw AppException(body.value(QStringLiteral("message")).toString());
    throw l10n::failure([](const S& s) { return s.productList_failure_deleteOnServer(); });
}

QCoro::Task<void> ProductService::activateProduct(qint64 productId)
{
    logger().info(QStringLiteral("[ProductService] Activating product ID: %1").arg(productId));
    ApiClient& client = dio();
    const QString path = QStringLiteral("/products/%1/activate").arg(productId);
    // The closure refers to `client` and copies `path`. It is a local of this coroutine and so
    // stays alive in its frame until the awaited action has finished.
    auto call = [&client, path]() { return client.post(path); };
    // The answer is dropped: returning normally means success, and every failure comes out as an
    // exception from action.
    co_await action(call, QStringLiteral("Failed to activate product."),
                    QStringLiteral("Failed to activate product"), QStringLiteral("An unexpected error activating product."));
}

QCoro::Task<void> ProductService::massDeactivateProducts(QList<qint64> productIds)
{
    logger().info(QStringLiteral("[ProductService] Deactivating multiple products: %1").arg(joinedIds(productIds)));
    ApiClient& client = dio();
    // The ids go out as a JSON list of numbers here, not as joined text.
    const QJsonObject body{{QStringLiteral("product_ids"), idArray(productIds)}};
    auto call = [&client, body]() { return client.post(QStringLiteral("/product/mass-deactivate"), ApiBody::json(body)); };
    co_await action(call,
                    QStringLiteral("Failed to deactivate products."), QStringLiteral("Failed to deactivate products"),
                    QStringLiteral("An unexpected error deactivating products."));
}

QCoro::Task<void> ProductService::toggleWooCommerceSync(bool disable, QList<qint64> productIds)
{
    logger().info(QStringLiteral("[ProductService] Toggling WooCommerce sync for %1 products. Disable: %2")
                      .arg(productIds.size())
                      .arg(disable ? QStringLiteral("true") : QStringLiteral("false")));
    ApiClient& client = dio();
    // This endpoint gets the ids as one text and the flag as a number: disabling products 3 and 7
    // sends "3,7" and 1, enabling them sends 0.
    const QJsonObject body{{QStringLiteral("woocommerce_products_sync"), joinedIds(productIds)},
                           {QStringLiteral("woocommerce_disable_sync"), disable ? 1 : 0}};
    auto call = [&client, body]() {
        return client.post(QStringLiteral("/product/toggle-woocommerce-sync"), ApiBody::json(body));
    };
    // The last argument lets the number 1 pass as "success" too; the other calls through action
    // insist on true.
    co_await action(call,
        QStringLiteral("Failed to toggle WooCommerce sync."), QStringLiteral("Failed to toggle WooCommerce sync"),
        QStringLiteral("An unexpected error occurred while toggling WooCommerce sync."), true);
}

QCoro::Task<void> ProductService::bulkUpdateProducts(QJsonObject products)
{
    ApiClient& client = dio();
    // The map is forwarded under "products" as the caller built it, without any check of its keys
    // or values.
    const QJsonObject body{{QStringLiteral("products"), products}};
    auto call = [&client, body]() {
        return client.post(QStringLiteral("/desktopapi/api/product/bulk-update"), ApiBody::json(body));
    };
    co_await action(call,
        QStringLiteral("Failed to bulk update products."), QStringLiteral("Failed to bulk update products"),
        QStringLiteral("An unexpected error occurred during bulk update."));
}

QCoro::Task<void> ProductService::bulkUpdateProductLocations(QList<qint64> locationIds, QList<qint64> productIds,
                                                             QString updateType)
{
    ApiClient& client = dio();
    // The two id lists take different forms in one body: products 3 and 7 at location 1 give
    // "products": "3,7" and "product_location": [1]. `updateType` is passed on unchecked.
    const QJsonObject body{{QStringLiteral("products"), joinedIds(productIds)},
                           {QStringLiteral("product_location"), idArray(locationIds)},
                           {QStringLiteral("update_type"), updateType}};
    auto call = [&client, body]() {
        return client.post(QStringLiteral("/desktopapi/api/product/bulk-update-locations"), ApiBody::json(body));
    };
    co_await action(call,
        QStringLiteral("Failed to bulk update product locations."), QStringLiteral("Failed to bulk update product locations"),
        QStringLiteral("An unexpected error occurred while updating product locations."));
}

QCoro::Task<QJsonObject> ProductService::getProductStockHistory(qint64 productId, qint64 locationId)
{
    logger().info(QStringLiteral("[ProductService] Fetching stock history for product ID: %1 at location: %2")
                      .arg(productId)
                      .arg(locationId));
    ApiResponse r;
    try {
        const ApiQuery query{{QStringLiteral("location_id"), QString::number(locationId)}};
        r = co_await dio().get(QStringLiteral("/products/%1/stock-history").arg(productId), query);
    } catch (const ApiError& e) {
        logger().error(QStringLiteral("[ProductService] Error fetching stock history for product %1: %2")
                           .arg(productId)
                           .arg(e.response() ? bodyText(*e.response()) : e.message()));
        throw AppException(BaseService::parseDioError(e, S::of(nullptr).productList_failure_stockHistory()));
    }
    // A saved copy of another location's history is no answer for this one.
    if (isApproximateCopy(r)) {
        logger().warning(QStringLiteral("[ProductService] No saved stock history of product %1 at location %2.")
                             .arg(productId)
                             .arg(locationId));
        // This has to come before the body is examined, because a saved copy may well say
        // "success": true and hold a data map, and would then be returned as this location's
        // history.
        throw AppException(OfflineGetCache::kOfflineMessage);
    }
    const QJsonObject body = bodyObject(r);
    if (r.statusCode == 200 && successTrue(r) && body.value(QStringLiteral("data")).isObject()) {
        logger().info(QStringLiteral("[ProductService] Stock history for product %1 fetched successfully.").arg(productId));
        // The data map is returned as the server sent it; reading its fields is left to the
        // caller.
        co_return body.value(QStringLiteral("data")).toObject();
    }
    logger().error(QStringLiteral("[ProductService] Failed to fetch stock history. Status: %1, Response: %2")
                       .arg(r.statusCode)
                       .arg(bodyText(r)));
    if (body.value(QStringLiteral("message")).isString())
        throw AppException(body.value(QStringLiteral("message")).toString());
    throw l10n::failure([](const S& s) { return s.productList_failure_stockHistoryOnServer(); });
}
