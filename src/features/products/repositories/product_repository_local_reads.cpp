// The repository's reads of the local catalogue: the product list with its
// filters, the pickers' searches and the details of one product, each
// assembled with its variations and master data.

#include "features/products/repositories/product_repository.h"

#include "core/database/app_database.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QJsonObject>

namespace {

// The list's query from its arguments; a filter of the wrong kind is refused.
ProductListFilter listViewFilterOf(std::optional<qint64> brandId, std::optional<qint64> categoryId,
                                   const QJsonObject& filters, std::optional<QString> searchTerm)
{
    // Reads an optional whole number. A key that is absent or null gives nullopt, which leaves
    // that filter unset, while a value of another kind is refused instead of being ignored: the
    // text "5" throws just as true does, because isDouble holds for JSON numbers alone.
    auto intFilter = [&](const char* key) -> std::optional<qint64> {
        const QJsonValue v = filters.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isDouble())
            throw AppException(QStringLiteral("The filter \"%1\" must be a number.").arg(QLatin1String(key)));
        // JSON numbers are read as doubles, so the cast drops a fraction without a complaint: 3.7
        // becomes 3.
        return qint64(v.toDouble());
    };
    // Keeps three states apart: absent or null means no filter, while false is a filter of its own
    // that asks for the products without the property. The number 1 and the text "true" are
    // refused, since no conversion to bool is tried.
    auto boolFilter = [&](const char* key) -> std::optional<bool> {
        const QJsonValue v = filters.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isBool())
            throw AppException(QStringLiteral("The filter \"%1\" must be true or false.").arg(QLatin1String(key)));
        return v.toBool();
    };
    ProductListFilter f;
    // The parameter was passed by value, so moving from it leaves the caller's own search term as
    // it was.
    f.searchTerm = std::move(searchTerm);
    f.brandId = brandId;
    f.categoryId = categoryId;
    f.subCategoryId = intFilter("sub_category_id");
    // The same rule as in the two lambdas, written out because this is the one text filter. An
    // empty text is not taken as absent: f.type is then set to it.
    if (filters.contains(QStringLiteral("type")) && !filters.value(QStringLiteral("type")).isNull()) {
        if (!filters.value(QStringLiteral("type")).isString())
            throw AppException(QStringLiteral("The filter \"type\" must be a text."));
        f.type = filters.value(QStringLiteral("type")).toString();
    }
    f.unitId = intFilter("unit_id");
    f.taxId = intFilter("tax_id");
    f.active = boolFilter("active");
    f.notForSelling = boolFilter("not_for_selling");
    f.locationId = intFilter("location_id");
    return f;
}

} // namespace

// Reads one page of the list, counted from 1. The filters are checked before the database is
// visited, and nothing is caught here, so a refused filter or a failed read reaches the caller
// when it awaits the task. That differs from the purchase reads below, which turn a failure into
// an empty list.
QCoro::Task<QList<Product>> ProductRepository::getAllProductsForListView(std::optional<qint64> brandId,
                                                                         std::optional<qint64> categoryId,
                                                                         QJsonObject filters, int page, int pageSize,
                                                                         std::optional<QString> searchTerm,
                                                                         QString orderBy, bool ascending)
{
    logger().info(QStringLiteral("[Repo (NEW METHOD)] Getting all products for list view. Page: %1, Search: '%2', "
                                 "Brand: %3, Category: %4")
                      .arg(page)
                      .arg(searchTerm.value_or(QStringLiteral("null")))
                      .arg(brandId ? QString::number(*brandId) : QStringLiteral("null"))
                      .arg(categoryId ? QString::number(*categoryId) : QStringLiteral("null")));
    // Shared with countProductsForListView, so that the list and its count understand the same
    // arguments in the same way. Change how a filter is read in the helper, not here, or the two
    // drift apart.
    ProductListFilter f = listViewFilterOf(brandId, categoryId, filters, searchTerm);
    f.limit = pageSize;
    // Page 1 starts at offset 0; page 3 with a size of 20 starts at 20 * 2 = 40. The size is
    // widened first so that the product is worked out in 64 bits.
    f.offset = qint64(pageSize) * (page - 1);
    f.orderBy = orderBy;
    f.ascending = ascending;
    // The page and everything its products are assembled from, in one visit
    // to the worker.
    auto read = [f](Connection& c) {
        // The filter is captured by value, so the read has its own copy to work from on the
        // worker. Rows and batch must come from this same connection visit, because the batch is
        // read for exactly these rows.
        const QList<ProductDbEntity> rows = ProductDao::listViewPageIn(c, f);
        // No location is passed for this list; the reads for a point of sale below hand over their
        // location instead.
        return std::make_pair(rows, readBatch(c, rows, std::nullopt));
    };
    const auto listed = co_await db_.run(read);
    // Assembly takes place after the visit has ended, from the rows and the batch alone, so the
    // worker's connection is not needed for it in this function.
    co_return co_await assembleBatch(listed.first, listed.second);
}

// Takes no page, size or order: those fields of the filter stay as ProductListFilter sets them. A
// filter of the wrong kind throws here too.
QCoro::Task<qint64> ProductRepository::countProductsForListView(std::optional<qint64> brandId,
                                                                std::optional<qint64> categoryId, QJsonObject filters,
                                                                std::optional<QString> searchTerm)
{
    co_return co_await productDao_.countProductsForListView(listViewFilterOf(brandId, categoryId, filters, searchTerm));
}

QCoro::Task<ProductRepository::Page> ProductRepository::getPaginatedProductsFromLocalDb(
    qint64 locationId, bool onlyInStock, int page, int pageSize, std::optional<QString> searchTerm,
    std::optional<qint64> brandId, std::optional<qint64> categoryId)
{
    // Where overselling is allowed, stock must not hide a product, so the caller's wish is
    // overruled: onlyInStock true with overselling allowed gives false. Without overselling the
    // caller's value stands.
    const bool effective = allowOverselling() ? false : onlyInStock;
    logger().info(QStringLiteral("Repo: getPaginatedProductsFromLocalDb - Page: %1, PerPage: %2, EffectiveOnlyInStock: %3")
                      .arg(page)
                      .arg(pageSize)
                      .arg(effective ? QStringLiteral("true") : QStringLiteral("false")));
    Page result;
    result.total = co_await productDao_.countProducts(true, locationId, searchTerm, effective);
    // With nothing counted, the page is not read and the result goes back with a total of 0 and
    // the data it was created with.
    if (result.total == 0)
        co_return result;
    const qint64 offset = qint64(pageSize) * (page - 1);
    // Every value is captured by copy, including the offset worked out above, so the read does not
    // reach back into this coroutine's variables from the worker.
    auto read = [locationId, searchTerm, pageSize, offset, brandId, categoryId, effective](Connection& c) {
        const QList<ProductDbEntity> rows =
            ProductDao::productsPageIn(c, locationId, searchTerm, pageSize, offset, brandId, categoryId, effective);
        // The location goes along to the batch as well as to the row query, so both are asked
        // about the same place.
        return std::make_pair(rows, readBatch(c, rows, locationId));
    };
    const auto rows = co_await db_.run(read);
    result.data = co_await assembleBatch(rows.first, rows.second);
    co_return result;
}

// Takes no stock argument: the stock filter follows from the overselling setting alone.
// handlePosSearch relies on the limit of two, which is enough to tell a sole hit from several;
// with a limit of one, every ambiguous term would look like a sole hit and go straight into the
// sale.
QCoro::Task<QList<Product>> ProductRepository::getProducts(qint64 locationId, QString searchTerm)
{
    const bool effective = !allowOverselling();
    logger().info(QStringLiteral("ProductRepository: getProducts - Loc: %1, Page: 1, Search: '%2', PerPage: 2, "
                                 "EffectiveOnlyInStock: %3")
                      .arg(locationId)
                      .arg(searchTerm, effective ? QStringLiteral("true") : QStringLiteral("false")));
    // The first page of two, as getPaginatedProductsFromLocalDb reads it; the
    // total is not needed here, so it is not counted.
    auto read = [locationId, searchTerm, effective](Connection& c) {
        const QList<ProductDbEntity> rows =
            ProductDao::productsPageIn(c, locationId, searchTerm, 2, 0, std::nullopt, std::nullopt, effective);
        return std::make_pair(rows, readBatch(c, rows, locationId));
    };
    const auto rows = co_await db_.run(read);
    co_return co_await assembleBatch(rows.first, rows.second);
}

// A failure is logged and answered with an empty list, the same answer as for no hits, so the
// caller can tell the two apart only through the log. Pages count from 1, as in the list view.
QCoro::Task<QList<Product>> ProductRepository::getProductsForPurchases(int page, int pageSize, QString searchTerm)
{
    logger().info(QStringLiteral("[ProductRepository] getProductsForPurchases - Page: %1, PerPage: %2, Search: '%3'")
                      .arg(page)
                      .arg(pageSize)
                      .arg(searchTerm));
    try {
        const auto rows = co_await productDao_.getAllProductsForPurchases(pageSize, qint64(pageSize) * (page - 1), searchTerm);
        if (rows.isEmpty())
            co_return {};
        // Awaited inside the try, since a task's exception surfaces at its co_await. Returning the
        // task's result from outside the block would let a failed build escape the catch.
        const auto products = co_await buildProductsFromDbEntities(rows);
        logger().info(QStringLiteral("ProductRepository: Returning %1 products for purchase constructed from local DB.")
                          .arg(products.size()));
        co_return products;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("ProductRepository: CRITICAL - Failed to fetch/construct products for purchase from "
                                      "local DB: %1")
                           .arg(QString::fromUtf8(e.what())));
        co_return {};
    }
}

// Gives nullopt both for a product that is not held and for a read that failed.
// findDirectVariationInLocation builds on this and treats either case as a product it could not
// rebuild.
QCoro::Task<std::optional<Product>> ProductRepository::getProductByServerId(qint64 serverId)
{
    logger().info(QStringLiteral("[ProductRepository] Getting product by Server ID: %1").arg(serverId));
    try {
        const auto row = co_await productDao_.getProductByServerId(serverId);
        if (!row) {
            logger().info(QStringLiteral("[ProductRepository] Product with Server ID %1 not found locally.").arg(serverId));
            co_return std::nullopt;
        }
        // The second argument is false here, whereas both reads named for details pass true. Keep
        // that difference in mind before replacing one method by another.
        auto product = co_await assembleOne(row, false);
        logger().info(
            QStringLiteral("[ProductRepository] Successfully fetched and constructed Product model for Server ID: %1").arg(serverId));
        co_return product;
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("[ProductRepository] Error getting product by Server ID %1: %2\n%3")
                          .arg(serverId)
                          .arg(QString::fromUtf8(e.what()), stackTraceOf(e)));
        co_return std::nullopt;
    }
}

// Finds a product by its local key, so it also serves products that have no server id yet. The
// scale lookup and the direct variation lookup both come through here. Errors are logged and
// become nullopt.
QCoro::Task<std::optional<Product>> ProductRepository::getProductDetailsByLocalId(qint64 localId)
{
    logger().info(QStringLiteral("[ProductRepository] Getting product by Local ID: %1").arg(localId));
    try {
        const auto row = co_await productDao_.getProductByLocalId(localId);
        if (!row) {
            logger().warning(QStringLiteral("[ProductRepository] Product with Local ID %1 not found.").arg(localId));
            co_return std::nullopt;
        }
        co_return co_await assembleOne(row, true);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepository] Error in getProductDetailsByLocalId(%1)").arg(localId), e);
        co_return std::nullopt;
    }
}

// Unlike its neighbours it has no catch, so a failed read reaches the caller. The row is handed on
// whether or not one was found, which leaves the empty case to assembleOne.
QCoro::Task<std::optional<Product>> ProductRepository::getProductDetailsById(qint64 serverId)
{
    const auto row = co_await productDao_.getProductByServerId(serverId);
    co_return co_await assembleOne(row, true);
}

QCoro::Task<QList<Product>> ProductRepository::getProductsDetailsByIds(QList<qint64> serverIds)
{
    // An empty list of ids is answered at once, without a query or a log line.
    if (serverIds.isEmpty())
        co_return {};
    logger().info(QStringLiteral("[ProductRepo] Fetching details for %1 products by IDs.").arg(serverIds.size()));
    const auto rows = co_await productDao_.getProductsByServerIds(serverIds);
    // A differing count changes only the level of the log line: the rows that did come back are
    // still built. The result can therefore be shorter than serverIds, so match it by id and not
    // by position.
    if (rows.size() == serverIds.size())
        logger().info(QStringLiteral("[ProductRepo] Found %1 product rows for %2 ids.").arg(rows.size()).arg(serverIds.size()));
    else
        logger().warning(
            QStringLiteral("[ProductRepo] Found %1 product rows for %2 ids.").arg(rows.size()).arg(serverIds.size()));
    co_return co_await buildProductsFromDbEntities(rows);
}

QCoro::Task<QList<Product>> ProductRepository::searchLocalProducts(qint64 locationId, QString searchTerm, int limit)
{
    logger().info(QStringLiteral("ProductRepository: searchLocalProducts (LIKE) - Term: '%1', Loc: %2, Limit: %3")
                      .arg(searchTerm)
                      .arg(locationId)
                      .arg(limit));
    // Trimming serves only to detect a blank term; the query below receives the term as it was
    // typed.
    if (searchTerm.trimmed().isEmpty())
        co_return {};
    try {
        const auto rows = co_await productDao_.getProducts(locationId, searchTerm, limit, 0);
        logger().info(QStringLiteral("ProductRepository LIKE Search: DAO returned %1 product entities.").arg(rows.size()));
        if (rows.isEmpty())
            co_return {};
        auto products = co_await buildProductsFromDbEntities(rows, locationId);
        logger().info(QStringLiteral("ProductRepository LIKE Search: Constructed %1 Product models.").arg(products.size()));
        co_return products;
    } catch (const std::exception& e) {
        logger().info(QStringLiteral("Error in Repository searchLocalProducts (LIKE): %1\n%2")
                          .arg(QString::fromUtf8(e.what()), stackTraceOf(e)));
        co_return {};
    }
}

// Uses the same query as getProductsForPurchases, fixed to the first rows, but differs in two
// ways: a blank term gives nothing instead of a full page, and the products are built for the
// given location.
QCoro::Task<QList<Product>> ProductRepository::searchProductsToBuy(qint64 locationId, QString searchTerm, int limit)
{
    if (searchTerm.trimmed().isEmpty())
        co_return {};
    try {
        const auto rows = co_await productDao_.getAllProductsForPurchases(limit, 0, searchTerm);
        if (rows.isEmpty())
            co_return {};
        co_return co_await buildProductsFromDbEntities(rows, locationId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("ProductRepository: the purchase search failed: %1").arg(QString::fromUtf8(e.what())));
        co_return {};
    }
}

// Turns product hits into one entry for each matching variation. A failed search has already
// become an empty list inside searchLocalProducts, so it shows here as zero combinations.
QCoro::Task<QList<ProductWithVariation>> ProductRepository::searchProductsAndVariationsForStockTransfer(
    qint64 locationId, QString searchTerm)
{
    logger().info(QStringLiteral("[ProductRepository] Searching products and variations for stock transfer. Term: '%1', "
                                 "Loc: %2")
                      .arg(searchTerm)
                      .arg(locationId));
    if (searchTerm.trimmed().isEmpty())
        co_return {};
    // The limit of 50 applies to products, not to pairs: a product with several variations can add
    // several entries, so the output can be longer than 50.
    const auto products = co_await searchLocalProducts(locationId, searchTerm, 50);
    const QString t = searchTerm.toLower();
    QList<ProductWithVariation> out;
    // A hit on the product's name or SKU admits all its variations, otherwise each variation must
    // match by itself. For "red", a "Red shirt" in S and M gives two entries, while a "Shirt" in
    // Red and Blue gives only the red one. Both sides are lower-cased, so case does not matter.
    for (const Product& p : products)
        for (const ProductVariation& g : p.productVariations)
            for (const VariationDetail& v : g.variations)
                if (p.name.toLower().contains(t) || p.sku.toLower().contains(t)
                    || v.name.value_or(QString()).toLower().contains(t)
                    || v.subSku.value_or(QString()).toLower().contains(t))
                    out.append({p, v});
    logger().info(QStringLiteral("[ProductRepository] Found %1 product-variation combinations.").arg(out.size()));
    co_return out;
}
