/*
 * Builds the export table with one row per product, its cells appended in the same order as the
 * headers. Both prices come from the product's first variation and are written as formatted money.
 */
#include "features/products/providers/product_list_export.h"

#include "features/products/models/price_text.h"

#include <QStringList>

namespace {

double priceOf(const std::optional<QString>& text) { return text ? parsePriceTextOrZero(*text) : 0.0; }

// A location without a name still takes its place, leaving an empty entry between the commas.
QString locationNames(const Product& p)
{
    QStringList names;
    for (const BusinessLocation& l : p.productLocations)
        names << l.name.value_or(QString());
    return names.join(QStringLiteral(", "));
}

} // namespace

TableExportData productExportTable(const QList<Product>& products, bool withPurchasePrice, const MoneyFormat& money)
{
    TableExportData data;
    data.title = QStringLiteral("Products");
    data.headers << QStringLiteral("Product") << QStringLiteral("Business Location");
    // The same flag decides the cell in the loop below; if the two differed, later cells would sit
    // under the wrong headers.
    if (withPurchasePrice)
        data.headers << QStringLiteral("Unit Purchase Price");
    data.headers << QStringLiteral("Selling Price") << QStringLiteral("Current stock") << QStringLiteral("Product Type")
                 << QStringLiteral("Category") << QStringLiteral("Brand") << QStringLiteral("Tax") << QStringLiteral("SKU");
    for (const Product& p : products) {
        // Null for a product without variations, whose prices are then written as 0.
        const VariationDetail* first = p.firstVariation();
        QVariantList row;
        row << p.name << locationNames(p);
        if (withPurchasePrice) {
            // The tax-inclusive price is used only if it can be parsed; otherwise the default
            // purchase price is.
            const std::optional<QString> purchase =
                first ? (first->dppIncTax && parsePriceText(*first->dppIncTax) ? first->dppIncTax : first->defaultPurchasePrice)
                      : std::nullopt;
            row << money.format(priceOf(purchase));
        }
        row << money.format(first ? priceOf(first->sellPriceIncTax) : 0.0);
        // Without stock tracking the cell stays empty, so it is not read as a stock of 0.
        row << (p.enableStock ? QVariant(p.totalQuantity()) : QVariant(QString()));
        row << p.type << (p.category ? p.category->name.value_or(QString()) : QString())
            << (p.brand ? p.brand->name : QString()) << (p.productTax ? p.productTax->name : QString()) << p.sku;
        data.rows.append(row);
    }
    return data;
}
