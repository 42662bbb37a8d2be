// The point-of-sale search of ProductRepository: weighing-scale labels, the
// exact sub-SKU with its stock check, and the short word search.
#include "features/products/repositories/product_repository.h"
#include "generated/failure_text.h"
#include "core/database/app_database.h"
#include "features/products/database/product_code_lookup.h"

#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"

namespace {

// Looks through all variation groups and returns a pointer into p, or null when no id fits. The
// pointer is good only while p lives unchanged, so callers keep the product in a variable of their
// own and must not pass a temporary.
const VariationDetail* variationWithId(const Product& p, qint64 id)
{
    for (const ProductVariation& g : p.productVariations)
        for (const VariationDetail& v : g.variations)
            if (v.id == id)
                return &v;
    return nullptr;
}

// A setting that yields no number counts as 0, so a missing length and a stored 0 look the same to
// the caller.
int lengthSetting(const QJsonObject& s, const char* key)
{
    return intFromStringOptional(s.value(QLatin1String(key))).value_or(0);
}

// Reads in base ten, so padding zeros do no harm: "001" is 1 and "0250" is 250. Text that is not a
// number, or that exceeds an int, gives 0.
int digitsValue(const QString& digits)
{
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

// Tries the most specific reading first: scale label, then exact sub-SKU, then words. The first
// step to give an answer ends the search, so reordering them changes what a scan adds. An error in
// either of the first two also ends it, and the word search is then not tried.
QCoro::Task<PosSearchResult> ProductRepository::handlePosSearch(qint64 locationId, QString query)
{
    const QString term = query.trimmed();
    // A blank query asks for the product list with an empty term and skips all lookups.
    if (term.isEmpty())
        co_return PosSearchResult::updateProductList(QString());

    try {
        // An empty result means only that the term is not a usable scale label, so the search goes
        // on. The same happens when the variation's id is not found in the product.
        const auto scan = co_await findProductByWeighingScaleBarcode(term);
        if (scan) {
            if (const VariationDetail* v = variationWithId(scan->product, scan->variationId))
                co_return PosSearchResult::itemAdded(scan->product, *v, scan->quantity);
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[ProductRepo] Error during weighing scale lookup for '%1': %2")
                           .arg(term, QString::fromUtf8(e.what())));
        co_return PosSearchResult::error(QStringLiteral("Error processing scale barcode: ") + QString::fromUtf8(e.what()));
    }

    try {
        // Throws when the product is out of stock, which ends in the catch below as an error
        // result. The cashier thus gets the reason, where falling through to the word search would
        // hide it.
        const auto match = co_await findDirectVariationInLocation(term, locationId);
        if (match && match->variationDetail)
            co_return PosSearchResult::itemAdded(match->product, *match->variationDetail, 1.0);
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        // An AppException carries its text in message(), which is used in place of what(); other
        // exceptions keep the text from what().
        if (const auto* app = dynamic_cast<const AppException*>(&e))
            text = app->message();
        // Both tests go by the wording of the message, so they must change together with it. "Too
        // many elements" ends up as "Error during direct SKU lookup: Bad state: Too many
        // elements".
        if (text == QLatin1String("Too many elements"))
            text = QStringLiteral("Bad state: Too many elements");
        else if (dynamic_cast<const AppException*>(&e) && text.startsWith(QLatin1String("The quantity of this product")))
            text = QStringLiteral("Exception: ") + text;
        logger().error(QStringLiteral("[ProductRepo] Error during direct SKU lookup for '%1': %2").arg(term, text));
        co_return PosSearchResult::error(QStringLiteral("Error during direct SKU lookup: ") + text);
    }

    // Stands outside both try blocks, so a failure of this read reaches the caller as an exception
    // and not as an error result.
    const QList<Product> products = co_await getProducts(locationId, term);
    // Only a sole hit may act on the sale. A single product goes in with quantity 1, a variable
    // one asks for a choice. Any other type, or a single product without a variation, falls
    // through to the list below.
    if (products.size() == 1) {
        const Product& p = products.first();
        if (p.type == QLatin1String("single")) {
            if (const VariationDetail* v = p.firstVariation())
                co_return PosSearchResult::itemAdded(p, *v, 1.0);
        } else if (p.type == QLatin1String("variable")) {
            co_return PosSearchResult::variationSelectionRequired(p);
        }
    }
    // Hands back the term and not the products: getProducts read two at most, just enough to judge
    // whether the hit was the only one.
    if (!products.isEmpty())
        co_return PosSearchResult::updateProductList(term);
    co_return PosSearchResult::noMatch();
}

// Splits a label into prefix, SKU digits, whole quantity digits and decimal digits. With prefix
// "2" and stored lengths 4, 2 and 2, "200123001250" loses its prefix, gives the SKU "00123", then
// "001" and "250", so product 123 with quantity 1 + 250 / 1000 = 1.25. Digits beyond these are
// ignored.
QCoro::Task<std::optional<ProductScanResult>> ProductRepository::findProductByWeighingScaleBarcode(QString barcode)
{
    // The settings source is itself optional: without one, or when it has nothing to give, scale
    // labels are switched off.
    const std::optional<QJsonObject> settings =
        context_.weighingScaleSetting ? context_.weighingScaleSetting() : std::nullopt;
    if (!settings)
        co_return std::nullopt;
    const int skuLength = lengthSetting(*settings, "product_sku_length");
    // A SKU length of 0, stored or missing, switches the parsing off. This must be tested before 1
    // is added below, or 0 would pass as a length of one digit.
    if (skuLength == 0)
        co_return std::nullopt;
    const int qtyLength = lengthSetting(*settings, "qty_length");
    const int decimalLength = lengthSetting(*settings, "qty_length_decimal");
    const QJsonValue prefixValue = settings->value(QStringLiteral("label_prefix"));
    // The prefix is turned into text whatever its JSON kind. Absent or null gives an empty prefix,
    // and then any term is tried as a label.
    const QString prefix = prefixValue.isUndefined() || prefixValue.isNull() ? QString() : jsonValueText(prefixValue);

    QString rest = barcode;
    if (!prefix.isEmpty()) {
        if (!barcode.startsWith(prefix))
            co_return std::nullopt;
        rest = barcode.mid(prefix.size());
    }
    logger().info(QStringLiteral("[ProductRepo] Attempting Weighing Scale parse. Prefix: '%1', Barcode (no prefix): '%2'")
                      .arg(prefix, rest));
    try {
        // The stored lengths are one less than the digits they stand for, so a stored 4 means five
        // digits. A negative setting gives 0 or less here and is refused.
        const int s = skuLength + 1;
        const int wholeDigits = qtyLength + 1;
        const int d = decimalLength + 1;
        if (s <= 0 || wholeDigits <= 0 || d <= 0)
            throw l10n::failure([](const S& s) { return s.pos_failure_weighingScale(); });
        if (rest.size() < s) {
            logger().warning(QStringLiteral("[ProductRepo] Barcode is too short for SKU length %1.").arg(s));
            co_return std::nullopt;
        }
        const QString rawSku = rest.left(s);
        QString sku = rawSku;
        // The label pads the SKU with zeros, and the lookup uses it without them: "00123" becomes
        // "123". The raw form is kept for the log.
        while (sku.startsWith(QLatin1Char('0')))
            sku.remove(0, 1);
        const QString after = rest.mid(s);
        double divisor = 1.0;
        // Ten to the power of d, so three decimal digits give 1000.
        for (int k = 0; k < d; ++k)
            divisor *= 10.0;
        double quantity = 0.0;
        // Here a stored 0 means no whole part at all, not one digit. The decimals then follow the
        // SKU directly: "250" with three decimal digits is 0.25.
        if (qtyLength == 0) {
            if (after.size() < d) {
                logger().warning(QStringLiteral("[ProductRepo] Barcode is too short for the quantity digits."));
                co_return std::nullopt;
            }
            quantity = digitsValue(after.left(d)) / divisor;
        } else {
            // Both parts must be complete; a label cut short is dropped instead of being read as a
            // smaller quantity.
            if (after.size() < wholeDigits + d) {
                logger().warning(QStringLiteral("[ProductRepo] Barcode is too short for the quantity digits."));
                co_return std::nullopt;
            }
            quantity = digitsValue(after.left(wholeDigits)) + digitsValue(after.mid(wholeDigits, d)) / divisor;
        }
        logger().info(QStringLiteral("[ProductRepo] Parsed Data -> SKU: '%1' (Raw: '%2'), Quantity: %3")
                          .arg(sku, rawSku, QString::number(quantity)));
        // The label carries the product's SKU, not a variation's sub-SKU, which is why the
        // product's first variation is taken below.
        const auto row = co_await productDao_.getProductBySku(sku);
        if (!row) {
            logger().warning(QStringLiteral("[ProductRepo] Product with SKU '%1' not found locally.").arg(sku));
            co_return std::nullopt;
        }
        const auto product = co_await getProductDetailsByLocalId(row->localId);
        if (!product) {
            logger().error(QStringLiteral("[ProductRepo] CRITICAL: Could not reconstruct full product model for localId %1.")
                               .arg(row->localId));
            co_return std::nullopt;
        }
        const VariationDetail* first = product->firstVariation();
        if (!first) {
            logger().warning(
                QStringLiteral("[ProductRepo] Product SKU '%1' found, but it has no variations to add to cart.").arg(sku));
            co_return std::nullopt;
        }
        logger().info(QStringLiteral("[ProductRepo] Successfully found product '%1' for scale barcode.").arg(product->name));
        // Returns the variation's id and not the pointer, which refers into the local product.
        // handlePosSearch finds the variation again in the copy it receives.
        co_return ProductScanResult{*product, first->id, quantity};
    } catch (const std::exception& e) {
        // A failure while parsing or reading counts as no label, so the search moves on to the
        // sub-SKU. Only what is thrown before this try, such as by the settings source, reaches
        // the catch in handlePosSearch.
        logger().error(QStringLiteral("[ProductRepo] Error parsing weighing scale barcode '%1': %2")
                           .arg(barcode, QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
}

// Finds the variation whose sub-SKU is the code, checks its stock, then rebuilds the whole product
// and picks the variation out of it. Nullopt means no match or a product that could not be
// rebuilt; lack of stock is thrown instead, so that the two stay distinct for the caller.
QCoro::Task<std::optional<VariationMatch>> ProductRepository::findDirectVariationInLocation(QString code,
                                                                                            qint64 locationId)
{
    const bool allow = allowOverselling();
    logger().info(QStringLiteral("[ProductRepository] Overselling allowed: %1").arg(allow ? "true" : "false"));
    logger().info(QStringLiteral("[ProductRepository] STEP 1: findDirectVariationInLocation - Searching for fullSubSku='%1' "
                                 "in LocationID=%2")
                      .arg(code)
                      .arg(locationId));
    const auto match = co_await productDao_.findDirectVariationBySubSku(code);
    if (!match) {
        logger().info(
            QStringLiteral("[ProductRepository] STEP 2: No direct variation match found by DAO for fullSubSku '%1'.").arg(code));
        co_return std::nullopt;
    }
    const ProductDbEntity& product = match->product;
    const VariationDbEntity& variation = match->variation;
    logger().info(QStringLiteral("[ProductRepository] STEP 2: DAO found directMatch. Product SKU: %1, Variation SubSKU: %2")
                      .arg(product.sku.value_or(QStringLiteral("null")), variation.subSku.value_or(QStringLiteral("null"))));
    // A variation made here (no server id yet) is checked and found by its
    // local id: its stock rows name it that way.
    if (product.enableStock && !allow) {
        // Asked only for products that track stock and while overselling is off. Both ids are
        // passed because the stock rows of a variation without a server id name it by its local
        // one.
        const auto stock = co_await productDao_.getStockRow(variation.serverId, variation.localId, locationId);
        // A missing stock row counts as no stock. Any amount above zero passes, even 0.5.
        if (!stock || stock->qtyAvailable <= 0)
            throw l10n::failure([&](const S& s) { return s.pos_failure_outOfStock(product.name, variation.name); });
        logger().info(QStringLiteral("[ProductRepository] STEP 5.4: Stock is sufficient (%1).").arg(stock->qtyAvailable));
    }
    std::optional<Product> full;
    qint64 wanted = 0;
    // The server route needs both ids. If either is missing, the product is read by its local id,
    // which it has in any case.
    if (variation.serverId && product.serverId) {
        logger().info(QStringLiteral("[ProductRepository] STEP 6: Attempting to reconstruct full Product model for serverId %1.")
                          .arg(*product.serverId));
        full = co_await getProductByServerId(*product.serverId);
        wanted = *variation.serverId;
    } else {
        full = co_await getProductDetailsByLocalId(product.localId);
        // A variation without a server id is looked for under its negated local id, so local id 12
        // becomes -12 and is not mistaken for server id 12.
        wanted = variation.serverId ? *variation.serverId : -variation.localId;
    }
    if (!full) {
        logger().error(QStringLiteral("[ProductRepository] STEP 6.1: CRITICAL - Failed to reconstruct full Product model for "
                                      "product %1. This should not happen if productEntity exists.")
                           .arg(product.localId));
        co_return std::nullopt;
    }
    // The pointer refers into full, so full must stay in place and unchanged until the result has
    // been made.
    const VariationDetail* selected = variationWithId(*full, wanted);
    if (!selected) {
        logger().error(QStringLiteral("[ProductRepository] STEP 6.2: CRITICAL - Could not find VariationDetail with serverId %1 "
                                      "within the reconstructed Product model. Data inconsistency?")
                           .arg(wanted));
        co_return std::nullopt;
    }
    const QString shown = selected->name ? *selected->name : selected->subSku.value_or(QString());
    logger().info(QStringLiteral("[ProductRepository] STEP 6.3: Quantity for location %1 from "
                                 "selectedVariationDetail.quantityForLocation() is %2")
                      .arg(locationId)
                      .arg(selected->quantityForLocation(int(locationId))));
    logger().info(QStringLiteral("[ProductRepository] STEP 7: findDirectVariationInLocation successful. Returning Product: "
                                 "'%1', Variation: '%2'.")
                      .arg(full->name, shown));
    // The last member stays empty: this lookup has no stock row for the location to hand over,
    // whereas findVariationBySkuOrSubSkuInLocation fills it.
    co_return VariationMatch{*full, *selected, std::nullopt};
}

// Resolves a code to a sole variation together with its row for the location. It compares no stock
// amount and leaves that to the caller, who finds the amount in the returned detail. Nullopt
// covers no match, several matches and a product without rows; only the first two are logged.
QCoro::Task<std::optional<VariationMatch>> ProductRepository::findVariationBySkuOrSubSkuInLocation(QString code,
                                                                                                   qint64 locationId)
{
    // One visit to the worker for the match and its product: a scan waits
    // on no further hand-over between the threads. The worker starts at
    // once; the line is written while it reads, not before.
    QCoro::Task<ScannedCodeRows> reading = db_.run(
        [](Connection& c, const QString& wanted, qint64 location) { return readScannedCodeRows(c, wanted, location); },
        code, locationId);
    logger().info(QStringLiteral("[ProductRepository] Lookup '%1' @loc=%2").arg(code).arg(locationId));
    const ScannedCodeRows rows = co_await std::move(reading);
    if (rows.matches.isEmpty()) {
        logger().info(QStringLiteral("No match for %1").arg(code));
        co_return std::nullopt;
    }
    // Several matches are not resolved by taking the first, which could put the wrong article into
    // the sale.
    if (rows.matches.size() > 1) {
        logger().warning(QStringLiteral("Multiple matches for %1 \u2013 need user selection").arg(code));
        co_return std::nullopt;
    }
    if (!rows.product || rows.variations.isEmpty())
        co_return std::nullopt;
    // Stock at the locations the user may use, as the product reads give it.
    QSet<qint64> visible;
    // The permitted locations are awaited only when there are stock rows to apply them to, which
    // spares a scan that wait otherwise. When the step is skipped, the set stays empty.
    if (context_.locations && !rows.stock.isEmpty()) {
        const QList<BusinessLocation> permitted = co_await context_.locations();
        for (const BusinessLocation& l : permitted)
            visible.insert(l.id);
    }
    const std::optional<Product> product = productOfRows(*rows.product, rows.variations, rows.stock, visible, rows.prices,
                                                         rows.taxRates);
    // Exactly one match is left at this point, so the first is the only one. It is a reference
    // into rows, which therefore has to outlive the lines below.
    const VariationWithProductAndVld& row = rows.matches.first();
    const VariationDetail* v = variationWithId(*product, row.variation.serverId.value_or(0));
    if (!v)
        co_return std::nullopt;
    VariationLocationDetail d;
    // The same sign rule as for variations: a row without a server id shows its negated local id,
    // so local id 7 becomes -7.
    d.id = int(row.vld.serverId ? *row.vld.serverId : -row.vld.localId);
    d.productId = int(row.vld.productId);
    d.productVariationId = int(row.vld.productVariationId);
    d.variationId = int(row.vld.variationServerId.value_or(0));
    d.locationId = int(row.vld.locationId);
    d.qtyAvailable = row.vld.qtyAvailable;
    co_return VariationMatch{*product, *v, d};
}
