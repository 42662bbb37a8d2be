#pragma once

// The members a product and its "products_table" row both hold under one
// name, each copied between the two as it is (an id the row keeps as a
// qint64 and the model as an int). Reading a row into the model and writing
// the model into a row are both made from this list; what either copy does
// of its own (the ids and the sync state, the SKU, the prices, the sub-units,
// the dates, the WooCommerce flag only its toggle writes) stands beside it
// in the repository.

#include "core/entity/entity_fields.h"
#include "features/products/database/products_table.h"
#include "features/products/models/product.h"

#define PRODUCT_ROW_FIELDS(F)                                                                                          \
    F(name)                                                                                                            \
    F(type)                                                                                                            \
    F(businessId)                                                                                                      \
    F(enableStock)                                                                                                     \
    F(unitId)                                                                                                          \
    F(brandId)                                                                                                         \
    F(categoryId)                                                                                                      \
    F(subCategoryId)                                                                                                   \
    F(taxId)                                                                                                           \
    F(taxType)                                                                                                         \
    F(alertQuantity)                                                                                                   \
    F(barcodeType)                                                                                                     \
    F(expiryPeriod)                                                                                                    \
    F(expiryPeriodType)                                                                                                \
    F(enableSerialNumber)                                                                                              \
    F(weight)                                                                                                          \
    F(productCustomField1)                                                                                             \
    F(productCustomField2)                                                                                             \
    F(productCustomField3)                                                                                             \
    F(productCustomField4)                                                                                             \
    F(image)                                                                                                           \
    F(productDescription)                                                                                              \
    F(createdBy)                                                                                                       \
    F(warrantyId)                                                                                                      \
    F(isInactive)                                                                                                      \
    F(notForSelling)                                                                                                   \
    F(imageUrl)

namespace product_row {

// A member of the model into its slot of the row: a value as it is; an
// unset optional leaves the slot out.
template <class T, class M>
void give(Value<T>& slot, const M& member)
{
    slot = entity_fields::convertValue<T>(member);
}
template <class T, class M>
void give(Value<T>& slot, const std::optional<M>& member)
{
    if (member)
        slot = entity_fields::convertValue<T>(member);
}

// The listed members of `row` into `product`.
inline void readInto(Product& product, const ProductDbEntity& row)
{
#define PRODUCT_ROW_READ(member) entity_fields::assignField(product.member, row.member);
    PRODUCT_ROW_FIELDS(PRODUCT_ROW_READ)
#undef PRODUCT_ROW_READ
}

// The listed members of `product` into `row`.
inline void writeInto(ProductsTableCompanion& row, const Product& product)
{
#define PRODUCT_ROW_WRITE(member) give(row.member, product.member);
    PRODUCT_ROW_FIELDS(PRODUCT_ROW_WRITE)
#undef PRODUCT_ROW_WRITE
}

} // namespace product_row
