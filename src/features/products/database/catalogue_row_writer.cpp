#include "features/products/database/catalogue_row_writer.h"

#include "core/database/connection.h"
#include "core/database/database_exception.h"

#include <QStringEncoder>

#include <sqlite3.h>

namespace {

// The column lists, in the order the binds below follow.
const char kInsertProduct[] =
    "INSERT INTO products_table (server_id, name, sku, type, image_url, price_inc_tax, price_exc_tax, enable_stock, "
    "business_id, unit_id, brand_id, category_id, sub_category_id, tax_id, tax_type, alert_quantity, barcode_type, "
    "expiry_period, expiry_period_type, enable_serial_number, weight, product_custom_field1, product_custom_field2, "
    "product_custom_field3, product_custom_field4, image, product_description, created_by, warranty_id, is_inactive, "
    "not_for_selling, woocommerce_disable_sync, is_synced, needs_sync, is_deleted_locally, last_modified_offline, "
    "sub_unit_ids) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
    "?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36, ?37)";
const char kInsertVariation[] =
    "INSERT INTO variations (server_id, product_local_id, product_server_id, product_variation_id, name, sub_sku, "
    "default_purchase_price, dpp_inc_tax, profit_percent, default_sell_price, sell_price_inc_tax, "
    "product_variation_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
#define POS_STOCK_COLUMNS                                                                                             \
    "(server_id, product_id, product_local_id, product_variation_id, variation_server_id, variation_local_id, "        \
    "location_id, qty_available, created_at, updated_at)"
const char kInsertStock[] = "INSERT INTO variation_location_details_table " POS_STOCK_COLUMNS
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        throw DatabaseException(QString::fromUtf8(sqlite3_errmsg(db)), rc & 0xff, sqlite3_extended_errcode(db));
}

// Bound as the table's own insert binds them: whole seconds, null when unset.
void bindTime(Statement& s, int index, const QDateTime& t)
{
    if (t.isValid())
        s.bind(index, qint64(t.toSecsSinceEpoch()));
    else
        s.bindNull(index);
}

template <class T>
void bindOptional(Statement& s, int index, const Value<std::optional<T>>& v)
{
    if (!v.value())
        s.bindNull(index);
    else if constexpr (std::is_same_v<T, QDateTime>)
        bindTime(s, index, *v.value());
    else
        s.bind(index, *v.value());
}

// A NOT NULL column without default must be given, as in the table's insert.
template <class T>
const T& required(const Value<T>& v, const char* table, const char* column)
{
    if (!v.present())
        throw DataException(QStringLiteral("Missing value for the NOT NULL column \"%1\" of table \"%2\".")
                                .arg(QLatin1String(column), QLatin1String(table)));
    return v.value();
}

void appendAsciiLower(QString& out, const QString& text)
{
    const qsizetype from = out.size();
    out += text;
    for (QChar* c = out.data() + from, *end = out.data() + out.size(); c != end; ++c)
        if (c->unicode() >= u'A' && c->unicode() <= u'Z')
            *c = QChar(char16_t(c->unicode() + (u'a' - u'A')));
}

} // namespace

void CatalogueRowWriter::Texts::bind(Statement& s, int index, const QString& text)
{
    if (text.isNull()) {
        s.bindNull(index);
        return;
    }
    QByteArray& buffer = buffers_.at(size_t(index));
    // UTF-8 takes at most three bytes for each UTF-16 unit.
    buffer.resize(text.size() * 3 + 1);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char* end = encoder.appendToBuffer(buffer.data(), text);
    const int size = int(end - buffer.data());
    sqlite3_stmt* statement = s.handle();
    check(sqlite3_db_handle(statement), sqlite3_bind_text(statement, index, buffer.constData(), size, SQLITE_STATIC));
}

void CatalogueRowWriter::Texts::bind(Statement& s, int index, const std::optional<QString>& text)
{
    if (text)
        bind(s, index, *text);
    else
        s.bindNull(index);
}

CatalogueRowWriter::CatalogueRowWriter(Connection& c)
    : c_(c), product_(c.prepare(QString::fromLatin1(kInsertProduct))),
      variation_(c.prepare(QString::fromLatin1(kInsertVariation))), stock_(c.prepare(QString::fromLatin1(kInsertStock)))
{
}

qint64 CatalogueRowWriter::run(Statement& s)
{
    s.exec();
    const qint64 id = c_.lastInsertRowId();
    // The texts are bound without a copy: no statement keeps pointing into
    // buffers the next row rewrites.
    s.clearBindings();
    return id;
}

qint64 CatalogueRowWriter::insertProduct(const ProductsTableCompanion& p)
{
    constexpr const char* t = "products_table";
    Statement& s = product_;
    Texts& x = texts_;
    const QString& name = required(p.name, t, "name");
    const QString& type = required(p.type, t, "type");
    const bool enableStock = required(p.enableStock, t, "enable_stock");
    const qint64 businessId = required(p.businessId, t, "business_id");
    const bool isInactive = required(p.isInactive, t, "is_inactive");
    const bool notForSelling = required(p.notForSelling, t, "not_for_selling");
    bindOptional(s, 1, p.serverId);
    x.bind(s, 2, name);
    x.bind(s, 3, p.sku.value());
    x.bind(s, 4, type);
    x.bind(s, 5, p.imageUrl.value());
    bindOptional(s, 6, p.priceIncTax);
    bindOptional(s, 7, p.priceExcTax);
    s.bind(8, enableStock);
    s.bind(9, businessId);
    bindOptional(s, 10, p.unitId);
    bindOptional(s, 11, p.brandId);
    bindOptional(s, 12, p.categoryId);
    bindOptional(s, 13, p.subCategoryId);
    bindOptional(s, 14, p.taxId);
    x.bind(s, 15, p.taxType.value());
    x.bind(s, 16, p.alertQuantity.value());
    x.bind(s, 17, p.barcodeType.value());
    bindOptional(s, 18, p.expiryPeriod);
    x.bind(s, 19, p.expiryPeriodType.value());
    // The columns with a default take it when absent.
    s.bind(20, p.enableSerialNumber.valueOr(false));
    x.bind(s, 21, p.weight.value());
    x.bind(s, 22, p.productCustomField1.value());
    x.bind(s, 23, p.productCustomField2.value());
    x.bind(s, 24, p.productCustomField3.value());
    x.bind(s, 25, p.productCustomField4.value());
    x.bind(s, 26, p.image.value());
    x.bind(s, 27, p.productDescription.value());
    bindOptional(s, 28, p.createdBy);
    bindOptional(s, 29, p.warrantyId);
    s.bind(30, isInactive);
    s.bind(31, notForSelling);
    s.bind(32, p.woocommerceDisableSync.valueOr(false));
    s.bind(33, p.isSynced.valueOr(false));
    s.bind(34, p.needsSync.valueOr(true));
    s.bind(35, p.isDeletedLocally.valueOr(false));
    bindOptional(s, 36, p.lastModifiedOffline);
    x.bind(s, 37, p.subUnitIds.value());
    return run(s);
}

qint64 CatalogueRowWriter::insertVariation(const VariationsCompanion& v)
{
    constexpr const char* t = "variations";
    Statement& s = variation_;
    Texts& x = texts_;
    const qint64 productLocalId = required(v.productLocalId, t, "product_local_id");
    const QString& name = required(v.name, t, "name");
    bindOptional(s, 1, v.serverId);
    s.bind(2, productLocalId);
    bindOptional(s, 3, v.productServerId);
    bindOptional(s, 4, v.productVariationId);
    x.bind(s, 5, name);
    x.bind(s, 6, v.subSku.value());
    bindOptional(s, 7, v.defaultPurchasePrice);
    bindOptional(s, 8, v.dppIncTax);
    bindOptional(s, 9, v.profitPercent);
    bindOptional(s, 10, v.defaultSellPrice);
    bindOptional(s, 11, v.sellPriceIncTax);
    x.bind(s, 12, v.productVariationName.value());
    return run(s);
}

const char* const CatalogueRowWriter::kStockColumns = POS_STOCK_COLUMNS;

std::array<SqlValue, CatalogueRowWriter::kStockValues> CatalogueRowWriter::stockValues(
    const VariationLocationDetailsTableCompanion& r)
{
    constexpr const char* t = "variation_location_details_table";
    const qint64 productId = required(r.productId, t, "product_id");
    const qint64 productLocalId = required(r.productLocalId, t, "product_local_id");
    const qint64 productVariationId = required(r.productVariationId, t, "product_variation_id");
    const qint64 locationId = required(r.locationId, t, "location_id");
    const double qty = required(r.qtyAvailable, t, "qty_available");
    auto optional = [](const auto& v) { return v.value() ? SqlValue(*v.value()) : SqlValue(); };
    return {optional(r.serverId), productId, productLocalId, productVariationId, optional(r.variationServerId),
            optional(r.variationLocalId), locationId, qty,
            // Absent: what the column's default gives, the time of the write.
            r.createdAt.present() ? SqlValue(r.createdAt.value()) : SqlValue(QDateTime::currentSecsSinceEpoch()),
            optional(r.updatedAt)};
}

qint64 CatalogueRowWriter::insertStock(const VariationLocationDetailsTableCompanion& r)
{
    Statement& s = stock_;
    const std::array<SqlValue, kStockValues> values = stockValues(r);
    for (int i = 0; i < kStockValues; ++i)
        s.bind(i + 1, values[size_t(i)]);
    return run(s);
}

namespace {
// 96 MB of pages (negative: in KiB), against the usual 32: a batch of ten
// thousand products with their variations, stock and index entries fits.
constexpr qint64 kBulkCacheKiB = -98304;
// Pages of journal before a checkpoint: 128 MB, against the usual 4.
constexpr qint64 kBulkCheckpointPages = 32768;

qint64 pragmaValue(Connection& c, const QString& name)
{
    return c.scalar(QStringLiteral("PRAGMA ") + name)->toInt64();
}
} // namespace

CatalogueBulkWrite::CatalogueBulkWrite(Connection& c)
    : c_(c), cacheSize_(pragmaValue(c, QStringLiteral("cache_size"))),
      checkpoint_(pragmaValue(c, QStringLiteral("wal_autocheckpoint")))
{
    if (cacheSize_ < 0 && cacheSize_ > kBulkCacheKiB)
        c_.executeScript(QStringLiteral("PRAGMA cache_size=%1").arg(kBulkCacheKiB));
    if (checkpoint_ > 0 && checkpoint_ < kBulkCheckpointPages)
        c_.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kBulkCheckpointPages));
}

CatalogueBulkWrite::~CatalogueBulkWrite()
{
    try {
        c_.executeScript(QStringLiteral("PRAGMA cache_size=%1").arg(cacheSize_));
        c_.executeScript(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(checkpoint_));
    } catch (const std::exception&) {
        // Settings of this connection only; the write itself is done.
    }
}

QString catalogueSearchDoc(const QString& name, const std::optional<QString>& sku,
                           const QList<const VariationsCompanion*>& variations)
{
    QString doc;
    qsizetype size = name.size() + 1 + (sku ? sku->size() : 0);
    for (const VariationsCompanion* v : variations)
        size += 2 + v->name.value().size() + (v->subSku.value() ? v->subSku.value()->size() : 0);
    doc.reserve(size);
    appendAsciiLower(doc, name);
    doc += QLatin1Char('\n');
    if (sku)
        appendAsciiLower(doc, *sku);
    for (const VariationsCompanion* v : variations) {
        doc += QLatin1Char('\n');
        appendAsciiLower(doc, v->name.value());
        doc += QLatin1Char('\n');
        if (v->subSku.value())
            appendAsciiLower(doc, *v->subSku.value());
    }
    return doc;
}
