// Offline product edits and online-only actions of ProductRepository.
#include "features/products/repositories/product_repository.h"
#include "generated/failure_text.h"

#include "core/json/json_fields.h"
#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"
#include "features/products/models/price_text.h"
#include "features/products/service/products_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// The entity name stored with every queued operation below. deleteProduct also passes it to
// deleteOperationByLocalEntity, so queueing and removal have to use the same text, or the
// operations of a deleted product would not be found.
const QString kEntity = QStringLiteral("Product");


// Reads a field the product can't do without. A missing key, null or a number throws, but an empty
// text passes, because only the JSON type is checked.
QString requiredText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        throw AppException(QStringLiteral("The product field \"%1\" is missing or not a text.").arg(key));
    return v.toString();
}

// Reads an optional id. A missing key and an explicit null both give a Value that holds an empty
// optional, 12 gives a Value holding 12, and a text such as "12" throws instead of being
// converted.
Value<std::optional<qint64>> optId(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return Value<std::optional<qint64>>(std::optional<qint64>());
    if (!v.isDouble())
        throw AppException(QStringLiteral("The product field \"%1\" must be a number.").arg(key));
    return Value<std::optional<qint64>>(std::optional<qint64>(qint64(v.toDouble())));
}

// Reads an optional text. Missing and null both become nullopt, while a value of another type
// throws; an empty text stays a present, empty value.
std::optional<QString> optText(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw AppException(QStringLiteral("The product field \"%1\" must be a text.").arg(key));
    return v.toString();
}

// Reads a price or percentage. An absent key gives 0.0 rather than an empty optional, so a caller
// gets zero for a price that the payload leaves out. A JSON number is taken as it is, and
// everything else, null included, is turned into text and left to parsePriceText, whose result may
// be empty.
std::optional<double> numberOf(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return 0.0;
    if (v.isDouble())
        return v.toDouble();
    return parsePriceText(jsonValueText(v));
}

// Only the JSON number 1 counts as set. The boolean true, the text "1" and a missing key all give
// false.
bool isOne(const QJsonValue& v) { return v.isDouble() && v.toDouble() == 1.0; }

// A whole number given as a number or as decimal text; nothing otherwise.
std::optional<qint64> idOf(const QJsonValue& v)
{
    // The round trip through qint64 rejects fractions: 17.0 becomes 17, but 17.5 is cut to 17,
    // differs from the original and falls through to nullopt.
    if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble())))
        return qint64(v.toDouble());
    // JSON object keys are always text, so the ids used as keys under "variations_edit" arrive
    // here as "17". Text that isn't wholly a number leaves ok false and gives no id.
    if (v.isString()) {
        bool ok = false;
        const qint64 id = v.toString().toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

// The stored variations an update payload changes, by their server ids: the
// single variation of a single product, and every value under
// "product_variation_edit" / "variations_edit" of a variable one.
QList<std::pair<qint64, VariationsCompanion>> editedVariationsOf(const QJsonObject& data)
{
    // Builds the list that updateProduct hands to the DAO. Nothing is written here, and a field of
    // the wrong type throws out of optText, so a malformed entry stops the whole update before the
    // database is touched.
    QList<std::pair<qint64, VariationsCompanion>> out;
    const QString type = data.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("single")) {
        const std::optional<qint64> id = idOf(data.value(QStringLiteral("single_variation_id")));
        // Server ids start at 1. Without a usable id no stored variation can be addressed, so the
        // list stays empty and only the product's own fields are updated.
        if (!id || *id < 1)
            return out;
        VariationsCompanion v;
        v.subSku = optText(data, QStringLiteral("sku"));
        v.defaultPurchasePrice = numberOf(data, QStringLiteral("single_dpp"));
        v.dppIncTax = numberOf(data, QStringLiteral("single_dpp_inc_tax"));
        v.defaultSellPrice = numberOf(data, QStringLiteral("single_dsp"));
        v.sellPriceIncTax = numberOf(data, QStringLiteral("single_dsp_inc_tax"));
        v.profitPercent = numberOf(data, QStringLiteral("profit_percent"));
        out.append({*id, v});
        return out;
    }
    // Every type other than "single" reaches this point. toObject() gives an empty object when the
    // key is missing or holds something else, so the loops simply don't run and no variation is
    // changed.
    const QJsonObject groups = data.value(QStringLiteral("product_variation_edit")).toObject();
    for (auto g = groups.begin(); g != groups.end(); ++g) {
        // The group's name is read once and applied to each variation edited in that group.
        const std::optional<QString> groupName = optText(g.value().toObject(), QStringLiteral("name"));
        const QJsonObject edits = g.value().toObject().value(QStringLiteral("variations_edit")).toObject();
        for (auto e = edits.begin(); e != edits.end(); ++e) {
            const std::optional<qint64> id = idOf(QJsonValue(e.key()));
            // An unusable key or a value that is no object skips this entry alone; the other
            // entries of the group are still collected.
            if (!id || *id < 1 || !e.value().isObject())
                continue;
            const QJsonObject entry = e.value().toObject();
            VariationsCompanion v;
            // The name is assigned only when the payload brings one, so an entry without "value"
            // leaves this companion field unset. The prices below are assigned in every case, with
            // 0.0 for a missing key.
            if (const auto name = optText(entry, QStringLiteral("value")))
                v.name = *name;
            if (groupName)
                v.productVariationName = groupName;
            v.subSku = optText(entry, QStringLiteral("sub_sku"));
            v.defaultPurchasePrice = numberOf(entry, QStringLiteral("default_purchase_price"));
            v.dppIncTax = numberOf(entry, QStringLiteral("dpp_inc_tax"));
            v.defaultSellPrice = numberOf(entry, QStringLiteral("default_sell_price"));
            v.sellPriceIncTax = numberOf(entry, QStringLiteral("sell_price_inc_tax"));
            v.profitPercent = numberOf(entry, QStringLiteral("profit_percent"));
            out.append({*id, v});
        }
    }
    return out;
}


} // namespace

// Builds the cross product of all option values, one map of option name to value per combination.
// With Color [Red, Blue] and Size [S, M] the list grows from 1 to 2 to 4 maps: Red/S, Red/M,
// Blue/S, Blue/M. The size is the product of the list lengths, so it rises quickly with each
// option. An option with an empty list leaves no combinations at all.
QList<QMap<QString, QString>> ProductRepository::generateVariationCombinations(const QJsonObject& options)
{
    QList<QMap<QString, QString>> current;
    if (options.isEmpty())
        return current;
    // The single empty map is the seed that the first option extends. Without it the loop over
    // current would never run and the result would always be empty.
    current.append(QMap<QString, QString>());
    QStringList names = options.keys();
    // A fixed order of the names makes the order of the combinations repeatable, with the last
    // name varying fastest.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        const QJsonValue values = options.value(name);
        if (!values.isArray())
            throw AppException(QStringLiteral("The values of the option \"%1\" are not a list.").arg(name));
        // Each pass builds a new list, because every existing combination is replaced by one
        // extended copy per value; appending to current while iterating over it would be invalid.
        QList<QMap<QString, QString>> next;
        for (const auto& combination : current)
            for (const QJsonValue& v : values.toArray()) {
                auto copy = combination;
                copy.insert(name, jsonValueText(v));
                next.append(copy);
            }
        current = next;
    }
    return current;
}

// Stores a new product locally, queues its upload and returns the stored product read back from
// the database, so it works without a connection. The row and its variations come from the same
// payload that is later queued as JSON. The parameter is taken by value because the coroutine
// changes it and still needs it after suspending.
QCoro::Task<Product> ProductRepository::createProduct(QJsonObject data)
{
    logger().debug(QStringLiteral("[ProductRepository] Received product data: ") + jsonfields::compactText(data));
    // The callback may be unset, and it may also return nothing; both cases end in the same
    // failure before anything is stored.
    const std::optional<qint64> businessId = context_.businessId ? context_.businessId() : std::nullopt;
    if (!businessId)
        throw l10n::failure([](const S& s) { return s.productList_failure_noBusiness(); });
    // The id goes into the payload itself, not just into the row, so that the queued operation
    // carries it too.
    data.insert(QStringLiteral("business_id"), *businessId);
    try {
        ProductsTableCompanion row;
        row.name = requiredText(data, QStringLiteral("name"));
        const QString type = requiredText(data, QStringLiteral("type"));
        row.type = type;
        const std::optional<QString> sku = optText(data, QStringLiteral("sku"));
        // A SKU that is empty or only blanks is stored as no SKU, and others are trimmed: " A1 "
        // becomes "A1".
        row.sku = sku && !sku->trimmed().isEmpty() ? std::optional<QString>(sku->trimmed()) : std::optional<QString>();
        row.businessId = *businessId;
        row.unitId = optId(data, QStringLiteral("unit_id"));
        row.brandId = optId(data, QStringLiteral("brand_id"));
        row.categoryId = optId(data, QStringLiteral("category_id"));
        row.subCategoryId = optId(data, QStringLiteral("sub_category_id"));
        row.taxId = optId(data, QStringLiteral("tax"));
        row.taxType = optText(data, QStringLiteral("tax_type"));
        row.alertQuantity = optText(data, QStringLiteral("alert_quantity"));
        row.productDescription = optText(data, QStringLiteral("product_description"));
        row.enableStock = isOne(data.value(QStringLiteral("enable_stock")));
        row.isInactive = false;
        row.notForSelling = false;

        // This list stays empty for a type that is neither "single" nor "variable"; such a product
        // is stored without variations.
        QList<VariationsCompanion> variations;
        if (type == QLatin1String("single")) {
            // A single product also gets exactly one variation row, since its prices are kept on
            // the variation and not on the product row.
            VariationsCompanion v;
            v.name = QStringLiteral("Default");
            const QJsonValue skuValue = data.value(QStringLiteral("sku"));
            v.subSku = skuValue.isString() ? std::optional<QString>(skuValue.toString()) : std::nullopt;
            v.productVariationId = std::optional<qint64>();
            v.defaultPurchasePrice = numberOf(data, QStringLiteral("single_dpp"));
            v.defaultSellPrice = numberOf(data, QStringLiteral("single_dsp"));
            v.sellPriceIncTax = numberOf(data, QStringLiteral("single_dsp_inc_tax"));
            v.profitPercent = numberOf(data, QStringLiteral("profit_percent"));
            // The purchase price with tax as typed: the form shows it again
            // when the product is edited before the next download.
            v.dppIncTax = numberOf(data, QStringLiteral("single_dpp_inc_tax"));
            variations.append(v);
        } else if (type == QLatin1String("variable")) {
            const QJsonValue options = data.value(QStringLiteral("variation_options"));
            const QJsonValue groups = data.value(QStringLiteral("product_variation"));
            // Options take precedence over the product_variation list. An empty options object
            // counts as absent, so it falls through to the list below.
            if (options.isObject() && !options.toObject().isEmpty()) {
                const auto combinations = generateVariationCombinations(options.toObject());
                logger().debug(QStringLiteral("[Repo-Create] Generated %1 variation combinations from options.")
                                   .arg(combinations.size()));
                // One set of prices is read from the payload and shared by all generated
                // combinations. A price that can't be read becomes 0 here, whereas the other
                // branches keep the empty optional.
                const double purchase = numberOf(data, QStringLiteral("variable_default_purchase_price")).value_or(0);
                const double sell = numberOf(data, QStringLiteral("variable_default_sell_price")).value_or(0);
                const double purchaseInc = numberOf(data, QStringLiteral("variable_dpp_inc_tax")).value_or(0);
                const double sellInc = numberOf(data, QStringLiteral("variable_sell_price_inc_tax")).value_or(0);
                // Profit is the markup on the purchase price without tax: buying at 80 and selling
                // at 100 gives 20 * 100 / 80 = 25. A purchase price of 0 would divide by zero, so
                // the percentage is then 0.
                const double profit = purchase > 0 ? (sell - purchase) * 100 / purchase : 0;
                for (const auto& combination : combinations) {
                    VariationsCompanion v;
                    // QMap returns its values in key order, so the parts follow the option names:
                    // Color Red and Size S give "Red - S".
                    v.name = QStringList(combination.values()).join(QStringLiteral(" - "));
                    v.productVariationId = std::optional<qint64>(0);
                    v.defaultPurchasePrice = std::optional<double>(purchase);
                    v.dppIncTax = std::optional<double>(purchaseInc);
                    v.defaultSellPrice = std::optional<double>(sell);
                    v.sellPriceIncTax = std::optional<double>(sellInc);
                    v.profitPercent = std::optional<double>(profit);
                    variations.append(v);
                }
            } else if (groups.isArray()) {
                logger().warning(QStringLiteral("[Repo-Create] No variation options; using the product_variation list."));
                for (const QJsonValue& g : groups.toArray()) {
                    // A group without a list of variations is passed over and the remaining groups
                    // are still read.
                    if (!g.isObject() || !g.toObject().value(QStringLiteral("variations")).isArray())
                        continue;
                    const std::optional<QString> groupName = optText(g.toObject(), QStringLiteral("name"));
                    for (const QJsonValue& e : g.toObject().value(QStringLiteral("variations")).toArray()) {
                        if (!e.isObject())
                            continue;
                        const QJsonObject entry = e.toObject();
                        VariationsCompanion v;
                        v.productVariationName = groupName;
                        // The name has to hold a text, so a variation without a "value" gets this
                        // placeholder, while its sub-SKU may stay empty.
                        v.name = optText(entry, QStringLiteral("value")).value_or(QStringLiteral("Unnamed"));
                        v.subSku = optText(entry, QStringLiteral("sub_sku"));
                        v.productVariationId = std::optional<qint64>(0);
                        v.defaultPurchasePrice = numberOf(entry, QStringLiteral("default_purchase_price"));
                        v.dppIncTax = numberOf(entry, QStringLiteral("dpp_inc_tax"));
                        v.defaultSellPrice = numberOf(entry, QStringLiteral("default_sell_price"));
                        v.sellPriceIncTax = numberOf(entry, QStringLiteral("sell_price_inc_tax"));
                        v.profitPercent = numberOf(entry, QStringLiteral("profit_percent"));
                        variations.append(v);
                    }
                }
            } else {
                // This case is logged but doesn't stop the creation; the product row is still
                // saved and queued.
                logger().error(QStringLiteral("[Repo-Create] A variable product without variation options or variations; "
                                              "stored without variations."));
            }
        }
        // The list is mandatory, though it may be empty. A missing key throws here, before
        // anything has been written.
        const QJsonValue locationsValue = data.value(QStringLiteral("product_locations"));
        if (!locationsValue.isArray())
            throw AppException(QStringLiteral("The product field \"product_locations\" must be a list of location ids."));
        QList<std::pair<qint64, double>> stock;
        for (const QJsonValue& l : locationsValue.toArray()) {
            // A fractional or non-numeric id rejects the whole product instead of being skipped,
            // unlike malformed variation entries above.
            if (!l.isDouble() || l.toDouble() != double(qint64(l.toDouble())))
                throw AppException(QStringLiteral("The product field \"product_locations\" must be a list of location ids."));
            const qint64 id = qint64(l.toDouble());
            // Each location is kept once and starts with a stock of 0: [2, 5, 2] gives entries for
            // 2 and 5.
            if (std::none_of(stock.begin(), stock.end(), [id](const auto& e) { return e.first == id; }))
                stock.append({id, 0.0});
        }
        logger().info(QStringLiteral("[Repo-Create] Total variations prepared to be saved: %1").arg(variations.size()));
        // The product, its locations and its variations go to the DAO in a single call. The
        // localId it returns is what the queue entry and the read-back below refer to, so this has
        // to come first.
        const ProductDbEntity inserted = co_await productDao_.insertLocalProductWithDetails(row, stock, variations);
        logger().info(QStringLiteral("[ProductRepository] Local product created with localId: %1.").arg(inserted.localId));
        // The queued payload is the complete form data, including keys that have no column in the
        // row above, such as variation_options.
        const auto operation1 = QueuedOperationsTableCompanion::insert(QStringLiteral("createProduct"), kEntity, inserted.localId, std::optional<QString>(jsonfields::compactText(data)));
        co_await queue_.addOperation(operation1);
        logger().info(
            QStringLiteral("[ProductRepository] 'createProduct' operation queued for localId: %1.").arg(inserted.localId));
        // Started only after the operation is in the queue, so that the sync finds it. The
        // callback is optional; without it the operation simply stays queued.
        if (context_.startSync)
            context_.startSync();
        // Reading the product back gives the caller the model as stored, with its localId, rather
        // than one assembled from the payload.
        const auto product = co_await getProductDetailsByLocalId(inserted.localId);
        if (!product)
            throw AppException(QStringLiteral("Failed to reconstruct the product model after local creation."));
        co_return *product;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepository] Error creating local product: ") + QString::fromUtf8(e.what()));
        // A bare throw keeps the original exception type, so callers can still tell an
        // AppException from other errors after it has been logged.
        throw;
    }
}

// Writes an edit to the local database first and then queues it for the server. The product
// argument supplies only the two ids; all new values come from data, which must hold name and type
// even when they haven't changed.
QCoro::Task<Product> ProductRepository::updateProduct(Product product, QJsonObject data)
{
    logger().info(QStringLiteral("[ProductRepo-Offline] Updating product (localId: %1)...")
                      .arg(product.localId ? QString::number(*product.localId) : QStringLiteral("null")));
    // The localId addresses the row and the queue entry, so an update is impossible without it,
    // even if the server id is known.
    if (!product.localId)
        throw AppException(QStringLiteral("Cannot update a product without a localId."));
    const qint64 localId = *product.localId;
    try {
        ProductsTableCompanion c;
        c.name = requiredText(data, QStringLiteral("name"));
        c.sku = optText(data, QStringLiteral("sku"));
        c.type = requiredText(data, QStringLiteral("type"));
        c.unitId = optId(data, QStringLiteral("unit_id"));
        c.brandId = optId(data, QStringLiteral("brand_id"));
        c.categoryId = optId(data, QStringLiteral("category_id"));
        c.taxId = optId(data, QStringLiteral("tax"));
        c.taxType = optText(data, QStringLiteral("tax_type"));
        c.enableStock = isOne(data.value(QStringLiteral("enable_stock")));
        c.notForSelling = isOne(data.value(QStringLiteral("not_for_selling")));
        const QJsonValue alert = data.value(QStringLiteral("alert_quantity"));
        // The alert quantity may arrive as a number or a text and is stored as text either way;
        // missing or null becomes an empty optional.
        c.alertQuantity = alert.isUndefined() || alert.isNull() ? std::optional<QString>() : std::optional<QString>(jsonValueText(alert));
        c.productDescription = optText(data, QStringLiteral("product_description"));
        c.subCategoryId = optId(data, QStringLiteral("sub_category_id"));
        // Marks the row as holding a change made on this device, together with the time of the
        // edit.
        c.needsSync = true;
        c.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTime());
        // The edited prices, names and sub-SKUs of the stored variations, so
        // that the point of sale sells at the new price before the next download.
        const QList<std::pair<qint64, VariationsCompanion>> variations = editedVariationsOf(data);
        // The product row and its variations are handed over in one call. The result is the number
        // of variations changed, which is used only for the log.
        const int changed = co_await productDao_.updateLocalProductWithVariations(localId, c, variations);
        logger().info(QStringLiteral("[ProductRepo] Updated %1 stored variations of localId: %2.").arg(changed).arg(localId));
        logger().info(QStringLiteral("[ProductRepo] Updated local product record for localId: %1.").arg(localId));
        // An id below 1 means that the server doesn't know the product yet, so the operation is
        // queued with the localId alone. With id 42 it carries "42" as well.
        const std::optional<QString> serverId =
            product.id >= 1 ? std::optional<QString>(QString::number(product.id)) : std::nullopt;
        const auto operation2 = QueuedOperationsTableCompanion::insert(QStringLiteral("updateProduct"), kEntity, localId, std::optional<QString>(jsonfields::compactText(data)), serverId);
        co_await queue_.addOperation(operation2);
        logger().info(QStringLiteral("[ProductRepo] Queued 'updateProduct' operation for localId: %1.").arg(localId));
        // As in createProduct, the sync is started after queueing, so that it can pick up this
        // edit.
        if (context_.startSync)
            context_.startSync();
        const auto updated = co_await getProductDetailsByLocalId(localId);
        if (!updated)
            throw AppException(QStringLiteral("Failed to refetch product after local update."));
        co_return *updated;
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo-Offline] Error updating local product %1: %2")
                           .arg(localId)
                           .arg(QString::fromUtf8(e.what())));
        throw;
    }
}

// Takes one of two paths. A product without a server id is removed at once along with its queued
// operations; a product known to the server is only marked as deleted, and a delete operation is
// queued for it.
QCoro::Task<void> ProductRepository::deleteProduct(Product product)
{
    logger().info(QStringLiteral("[ProductRepo-Offline] Marking product for deletion (localId: %1)...")
                      .arg(product.localId ? QString::number(*product.localId) : QStringLiteral("null")));
    if (!product.localId)
        throw AppException(QStringLiteral("Cannot delete a product without a localId."));
    const qint64 localId = *product.localId;
    try {
        // The server has nothing to delete here, so no operation is queued and no sync is started.
        if (product.id < 1) {
            logger().info(QStringLiteral("Deleting an offline-only product (localId: %1). Removing from DB and queue.").arg(localId));
            co_await productDao_.deleteProductByLocalId(localId);
            // Operations still waiting for this localId, such as its createProduct, must go too;
            // otherwise the queue would refer to a row that no longer exists.
            co_await queue_.deleteOperationByLocalEntity(kEntity, localId);
            co_return;
        }
        // The row is marked and not removed, so it remains available under its localId while the
        // queued deletion is pending.
        co_await productDao_.markProductAsDeletedLocally(localId);
        logger().info(QStringLiteral("[ProductRepo] Marked local product %1 as deleted.").arg(localId));
        // A deletion needs no payload; the server id identifies the product. It is always present
        // here, because ids below 1 returned earlier.
        const auto operation3 = QueuedOperationsTableCompanion::insert(QStringLiteral("deleteProduct"), kEntity, localId, {}, std::optional<QString>(QString::number(product.id)));
        co_await queue_.addOperation(operation3);
        logger().info(QStringLiteral("[ProductRepo] Queued 'deleteProduct' operation for localId: %1.").arg(localId));
        if (context_.startSync)
            context_.startSync();
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo-Offline] Error deleting product %1: %2")
                           .arg(localId)
                           .arg(QString::fromUtf8(e.what())));
        throw;
    }
}

// Replaces the locations of a product addressed by its server id, unlike the edits above, which
// use the localId. Nothing is queued, since the data already comes from a sync.
QCoro::Task<void> ProductRepository::updateProductLocationsAfterSync(qint64 serverId, QList<BusinessLocation> locations)
{
    logger().info(QStringLiteral("[ProductRepo] Updating locations for synced product serverId: %1").arg(serverId));
    QList<qint64> ids;
    for (const BusinessLocation& l : locations)
        ids.append(l.id);
    // This is called for an empty list as well, so that a product without locations has its old
    // relations replaced by none; only the log line below is skipped.
    co_await productDao_.replaceProductLocations(serverId, ids);
    if (!ids.isEmpty())
        logger().info(QStringLiteral("[ProductRepo] Successfully inserted %1 location relations for product serverId: %2")
                          .arg(ids.size())
                          .arg(serverId));
}

// --- online actions ------------------------------------------------------------

QCoro::Task<void> ProductRepository::activateProduct(qint64 productId)
{
    // Unlike the offline edits, this action is never queued: without a connection it fails at once
    // with a message for the user.
    logger().info(QStringLiteral("[ProductRepo] Requesting activation for product ID: %1.").arg(productId));
    if (!online())
        throw l10n::failure([](const S& s) { return s.productList_failure_activateOffline(); });
    try {
        // The server is asked first. If it refuses, the exception skips the local write, and the
        // stored product keeps its previous state.
        co_await service_.activateProduct(productId);
        // The DAO works on a list of server ids, so the single id is wrapped in one.
        const QList<qint64> ids{productId};
        co_await productDao_.setInactiveByServerIds(ids, false);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Failed to activate product %1: %2").arg(productId).arg(QString::fromUtf8(e.what())));
        throw;
    }
}

// Deactivates several products with one request and then sets the same flag locally for all of
// them. It follows the order of activateProduct: connection check, server, database.
QCoro::Task<void> ProductRepository::massDeactivateProducts(QList<qint64> productIds)
{
    logger().info(QStringLiteral("[ProductRepo] Requesting mass deactivation for %1 products.").arg(productIds.size()));
    if (!online())
        throw l10n::failure([](const S& s) { return s.productList_failure_deactivateOffline(); });
    try {
        co_await service_.massDeactivateProducts(productIds);
        // All given ids are marked once the request returns without throwing; no result per
        // product is examined.
        co_await productDao_.setInactiveByServerIds(productIds, true);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Failed to mass deactivate products: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// Switches the WooCommerce sync for the given products. The flag is inverted compared with a usual
// switch: true turns the sync off, and the same value goes to the server and the local column.
QCoro::Task<void> ProductRepository::toggleWooCommerceSync(bool disable, QList<qint64> productIds)
{
    logger().info(QStringLiteral("[ProductRepo] Requesting WooCommerce sync toggle for %1 products. Disable: %2")
                      .arg(productIds.size())
                      .arg(disable ? QStringLiteral("true") : QStringLiteral("false")));
    if (!online())
        throw l10n::failure([](const S& s) { return s.productList_failure_wooOffline(); });
    try {
        co_await service_.toggleWooCommerceSync(disable, productIds);
        co_await productDao_.setWooCommerceDisableSync(productIds, disable);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Failed to toggle WooCommerce sync: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// Sends the edits straight to the server and writes nothing to the local database, so stored
// products keep their old values after this call.
QCoro::Task<void> ProductRepository::bulkUpdateProducts(QJsonObject products)
{
    if (!online())
        throw l10n::failure([](const S& s) { return s.productList_failure_bulkOffline(); });
    // The count is the number of top-level keys in the object, so it matches the number of
    // products only when there is one key per product.
    logger().info(QStringLiteral("[ProductRepo] Requesting bulk update for %1 products.").arg(products.size()));
    try {
        co_await service_.bulkUpdateProducts(products);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Failed to bulk update products: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// Passes the location change on to the server without touching the local location relations;
// updateType is forwarded unchanged and not checked here.
QCoro::Task<void> ProductRepository::bulkUpdateProductLocations(QList<qint64> locationIds, QList<qint64> productIds,
                                                                QString updateType)
{
    if (!online())
        throw l10n::failure([](const S& s) { return s.productList_failure_locationsOffline(); });
    logger().info(QStringLiteral("[ProductRepo] Requesting bulk location update for %1 products.").arg(productIds.size()));
    try {
        co_await service_.bulkUpdateProductLocations(locationIds, productIds, updateType);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Failed to bulk update product locations: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// Reads the history directly from the server and returns the JSON as received, without storing it.
// There is no connection check up front, so being offline shows up as whatever exception the
// service call throws.
QCoro::Task<QJsonObject> ProductRepository::getProductStockHistory(qint64 productId, qint64 locationId)
{
    logger().info(QStringLiteral("[ProductRepo] Fetching stock history for product ID: %1 at location: %2 (API-call)")
                      .arg(productId)
                      .arg(locationId));
    try {
        // The co_await stays inside the try block so that a failed request is logged here before
        // it reaches the caller.
        co_return co_await service_.getProductStockHistory(productId, locationId);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Error fetching stock history: ") + QString::fromUtf8(e.what()));
        throw;
    }
}
