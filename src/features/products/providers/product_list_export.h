#pragma once

#include "core/export/table_export_data.h"
#include "features/business_details/models/money_format.h"
#include "features/products/models/product.h"

#include <QList>

// The product list's export, "Products": name, business locations, unit
// purchase price, selling price, current stock, type, category, brand, tax
// and SKU, one row a product. Without the right to see purchase prices the
// purchase price column is left out, as it is in the grid.
TableExportData productExportTable(const QList<Product>& products, bool withPurchasePrice, const MoneyFormat& money);
