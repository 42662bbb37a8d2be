#include "features/products/database/catalogue_row_writer.h"

#include "core/database/connection.h"
#include "core/database/database_exception.h"

#include <QStringEncoder>

#include <sqlite3.h>

namespace {

// The column lists, in the order the binds below follow. "OR FAIL": a row
// that breaks a constraint fails the statement without undoing the rows it
// wrote before, which the caller's transaction then rolls back with the
// rest. So the engine keeps no journal of the pages each statement of many
// rows touches (as "ABORT" does, in a temporary file), which cost the
// download more than writing the rows.
const char kInsertProducts[] =
    "INSERT OR FAIL INTO products_table (server_id, name, sku, type, image_url, price_inc_tax, price_exc_tax, enable_stock, "
    "business_id, unit_id, brand_id, category_id, sub_category_id, tax_id, tax_type, alert_quantity, barcode_type, "
    "expiry_period, expiry_period_type, enable_serial_number, weight, product_custom_field1, product_custom_field2, "
    "product_custom_field3, product_custom_field4, image, product_description, created_by, warranty_id, is_inactive, "
    "not_for_selling, woocommerce_disable_sync, is_synced, needs_sync, is_deleted_locally, last_modified_offline, "
    "sub_unit_ids) VALUES ";
constexpr int kProductColumns = 37;
const char kInsertVariations[] =
    "INSERT OR FAIL INTO variations (server_id, product_local_id, product_server_id, product_variation_id, name, sub_sku, "
    "default_purchase_price, dpp_inc_tax, profit_percent, default_sell_price, sell_price_inc_tax, "
    "product_variation_name) VALUES ";
constexpr int kVariationColumns = 12;
const char kInsertStock[] =
    "INSERT OR FAIL INTO variation_location_details_table (server_id, product_id, product_local_id, "
    "product_variation_id, variation_server_id, variation_local_id, location_id, qty_available, created_at, "
    "updated_at) VALUES ";
constexpr int kStockColumns = 10;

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

} // namespace

void CatalogueRowWriter::Texts::bind(Statement& s, int index, const QString& text)
{
    if (text.isNull()) {
        s.bindNull(index);
        return;
    }
    if (buffers_.size() <= size_t(index))
        buffers_.resize(size_t(index) + 1);
    QByteArray& buffer = buffers_[size_t(index)];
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

CatalogueRowWriter::CatalogueRowWriter(Connection& c) : c_(c) {}

template <class Row>
QList<qint64> CatalogueRowWriter::insertRows(const QList<const Row*>& rows, const char* head, int columns,
                                             std::optional<Statement>& full,
                                             void (CatalogueRowWriter::*bindRow)(Statement&, int, const Row&))
{
    QList<qint64> ids;
    ids.reserve(rows.size());
    auto sqlFor = [&](qsizetype count) {
        // Plain "?": numbered by place all the same, while each "?NNN" makes
        // the engine search the numbers given before it, a cost that grows
        // with the square of a statement's thousands of parameters.
        QString sql = QString::fromLatin1(head);
        sql.reserve(sql.size() + count * (columns * 3 + 3));
        for (qsizetype row = 0; row < count; ++row) {
            sql += row ? QStringLiteral(", (") : QStringLiteral("(");
            for (int column = 0; column < columns; ++column) {
                if (column)
                    sql += QStringLiteral(", ");
                sql += QLatin1Char('?');
            }
            sql += QLatin1Char(')');
        }
        return sql;
    };
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(kRowsPerStatement, rows.size() - from);
        std::optional<Statement> tail;
        if (count == kRowsPerStatement && !full)
            full.emplace(c_.prepare(sqlFor(count)));
        else if (count < kRowsPerStatement)
            tail.emplace(c_.prepare(sqlFor(count)));
        Statement& s = tail ? *tail : *full;
        for (qsizetype i = 0; i < count; ++i)
            (this->*bindRow)(s, int(i) * columns + 1, *rows.at(from + i));
        s.exec();
        // With the ids the engine gives, the rows of one insert get the ids
        // up to the last one's, in their order.
        const qint64 last = c_.lastInsertRowId();
        for (qint64 id = last - count + 1; id <= last; ++id)
            ids.append(id);
        // The texts are bound without a copy: no statement keeps pointing
        // into buffers the next statement rewrites.
        s.clearBindings();
    }
    return ids;
}

QList<qint64> CatalogueRowWriter::insertProducts(const QList<const ProductsTableCompanion*>& rows)
{
    return insertRows(rows, kInsertProducts, kProductColumns, products_, &CatalogueRowWriter::bindProduct);
}

QList<qint64> CatalogueRowWriter::insertVariations(const QList<const VariationsCompanion*>& rows)
{
    return insertRows(rows, kInsertVariations, kVariationColumns, variations_, &CatalogueRowWriter::bindVariation);
}

QList<qint64> CatalogueRowWriter::insertStock(const QList<const VariationLocationDetailsTableCompanion*>& rows)
{
    return insertRows(rows, kInsertStock, kStockColumns, stock_, &CatalogueRowWriter::bindStock);
}

void CatalogueRowWriter::bindProduct(Statement& s, int first, const ProductsTableCompanion& p)
{
    constexpr const char* t = "products_table";
    Texts& x = texts_;
    const QString& name = required(p.name, t, "name");
    const QString& type = required(p.type, t, "type");
    const bool enableStock = required(p.enableStock, t, "enable_stock");
    const qint64 businessId = required(p.businessId, t, "business_id");
    const bool isInactive = required(p.isInactive, t, "is_inactive");
    const bool notForSelling = required(p.notForSelling, t, "not_for_selling");
    const int o = first - 1;
    bindOptional(s, o + 1, p.serverId);
    x.bind(s, o + 2, name);
    x.bind(s, o + 3, p.sku.value());
    x.bind(s, o + 4, type);
    x.bind(s, o + 5, p.imageUrl.value());
    bindOptional(s, o + 6, p.priceIncTax);
    bindOptional(s, o + 7, p.priceExcTax);
    s.bind(o + 8, enableStock);
    s.bind(o + 9, businessId);
    bindOptional(s, o + 10, p.unitId);
    bindOptional(s, o + 11, p.brandId);
    bindOptional(s, o + 12, p.categoryId);
    bindOptional(s, o + 13, p.subCategoryId);
    bindOptional(s, o + 14, p.taxId);
    x.bind(s, o + 15, p.taxType.value());
    x.bind(s, o + 16, p.alertQuantity.value());
    x.bind(s, o + 17, p.barcodeType.value());
    bindOptional(s, o + 18, p.expiryPeriod);
    x.bind(s, o + 19, p.expiryPeriodType.value());
    // The columns with a default take it when absent.
    s.bind(o + 20, p.enableSerialNumber.valueOr(false));
    x.bind(s, o + 21, p.weight.value());
    x.bind(s, o + 22, p.productCustomField1.value());
    x.bind(s, o + 23, p.productCustomField2.value());
    x.bind(s, o + 24, p.productCustomField3.value());
    x.bind(s, o + 25, p.productCustomField4.value());
    x.bind(s, o + 26, p.image.value());
    x.bind(s, o + 27, p.productDescription.value());
    bindOptional(s, o + 28, p.createdBy);
    bindOptional(s, o + 29, p.warrantyId);
    s.bind(o + 30, isInactive);
    s.bind(o + 31, notForSelling);
    s.bind(o + 32, p.woocommerceDisableSync.valueOr(false));
    s.bind(o + 33, p.isSynced.valueOr(false));
    s.bind(o + 34, p.needsSync.valueOr(true));
    s.bind(o + 35, p.isDeletedLocally.valueOr(false));
    bindOptional(s, o + 36, p.lastModifiedOffline);
    x.bind(s, o + 37, p.subUnitIds.value());
}

void CatalogueRowWriter::bindVariation(Statement& s, int first, const VariationsCompanion& v)
{
    constexpr const char* t = "variations";
    Texts& x = texts_;
    const qint64 productLocalId = required(v.productLocalId, t, "product_local_id");
    const QString& name = required(v.name, t, "name");
    const int o = first - 1;
    bindOptional(s, o + 1, v.serverId);
    s.bind(o + 2, productLocalId);
    bindOptional(s, o + 3, v.productServerId);
    bindOptional(s, o + 4, v.productVariationId);
    x.bind(s, o + 5, name);
    x.bind(s, o + 6, v.subSku.value());
    bindOptional(s, o + 7, v.defaultPurchasePrice);
    bindOptional(s, o + 8, v.dppIncTax);
    bindOptional(s, o + 9, v.profitPercent);
    bindOptional(s, o + 10, v.defaultSellPrice);
    bindOptional(s, o + 11, v.sellPriceIncTax);
    x.bind(s, o + 12, v.productVariationName.value());
}

void CatalogueRowWriter::bindStock(Statement& s, int first, const VariationLocationDetailsTableCompanion& r)
{
    constexpr const char* t = "variation_location_details_table";
    const qint64 productId = required(r.productId, t, "product_id");
    const qint64 productLocalId = required(r.productLocalId, t, "product_local_id");
    const qint64 productVariationId = required(r.productVariationId, t, "product_variation_id");
    const qint64 locationId = required(r.locationId, t, "location_id");
    const double qty = required(r.qtyAvailable, t, "qty_available");
    const int o = first - 1;
    bindOptional(s, o + 1, r.serverId);
    s.bind(o + 2, productId);
    s.bind(o + 3, productLocalId);
    s.bind(o + 4, productVariationId);
    bindOptional(s, o + 5, r.variationServerId);
    bindOptional(s, o + 6, r.variationLocalId);
    s.bind(o + 7, locationId);
    s.bind(o + 8, qty);
    // Absent: what the column's default gives, the time of the write.
    if (r.createdAt.present())
        bindTime(s, o + 9, r.createdAt.value());
    else
        s.bind(o + 9, qint64(QDateTime::currentSecsSinceEpoch()));
    bindOptional(s, o + 10, r.updatedAt);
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

void CatalogueRowWriter::bindSearchDoc(std::initializer_list<Statement*> statements, int index, const QString& name,
                                       const std::optional<QString>& sku,
                                       const QList<const VariationsCompanion*>& variations)
{
    // The texts in UTF-8 as the rows' own binds encode them, lower-cased as
    // SQL's lower() does: ASCII letters only, which in UTF-8 are the bytes
    // A-Z (every byte of a longer character is above them).
    qsizetype units = name.size() + 1 + (sku ? sku->size() : 0);
    for (const VariationsCompanion* v : variations)
        units += 2 + v->name.value().size() + (v->subSku.value() ? v->subSku.value()->size() : 0);
    doc_.resize(units * 3);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char* out = doc_.data();
    auto add = [&](const QString& text) { out = encoder.appendToBuffer(out, text); };
    auto line = [&] { *out++ = '\n'; };
    add(name);
    line();
    if (sku)
        add(*sku);
    for (const VariationsCompanion* v : variations) {
        line();
        add(v->name.value());
        line();
        if (v->subSku.value())
            add(*v->subSku.value());
    }
    for (char* c = doc_.data(); c != out; ++c)
        if (*c >= 'A' && *c <= 'Z')
            *c = char(*c + ('a' - 'A'));
    const int size = int(out - doc_.constData());
    for (Statement* s : statements) {
        sqlite3_stmt* statement = s->handle();
        check(sqlite3_db_handle(statement), sqlite3_bind_text(statement, index, doc_.constData(), size, SQLITE_STATIC));
    }
}
