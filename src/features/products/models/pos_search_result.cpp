/*
 * Turns search results and scan outcomes into readable text, and a scan outcome also into JSON.
 * PosSearchResult::toString tests the variant's alternatives one after another and leaves the last
 * to std::get.
 */
#include "features/products/models/pos_search_result.h"

QString PosSearchResult::toString() const
{
    if (auto* e = std::get_if<Error>(&value))
        return QStringLiteral("PosSearchResult.error(message: %1)").arg(e->message);
    // All three texts go into one arg call, so a %2 or %3 inside the product's own text is left
    // alone.
    if (auto* a = std::get_if<ItemAdded>(&value))
        return QStringLiteral("PosSearchResult.itemAdded(product: %1, variationDetail: %2, quantity: %3)")
            .arg(a->product.toString(), a->variationDetail.toString(), QString::number(a->quantity));
    if (std::holds_alternative<NoMatch>(value))
        return QStringLiteral("PosSearchResult.noMatch()");
    if (auto* u = std::get_if<UpdateProductList>(&value))
        return QStringLiteral("PosSearchResult.updateProductList(searchTerm: %1)").arg(u->searchTerm);
    // Reached by elimination: a sixth alternative without its own test would make std::get throw
    // here.
    return QStringLiteral("PosSearchResult.variationSelectionRequired(product: %1)")
        .arg(std::get<VariationSelectionRequired>(value).product.toString());
}

QJsonObject ProductScanResult::toJson() const
{
    return {{QStringLiteral("product"), product.toJson()},
            {QStringLiteral("variation_id"), variationId},
            {QStringLiteral("quantity"), quantity}};
}

QString ProductScanResult::toString() const
{
    return QStringLiteral("ProductScanResult(product: %1, variationId: %2, quantity: %3)")
        .arg(product.toString(), QString::number(variationId), QString::number(quantity));
}
