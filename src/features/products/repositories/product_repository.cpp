#include "features/products/repositories/product_repository.h"
#include "features/products/repositories/product_row_fields.h"

#include "core/database/app_database.h"
#include "core/database/app_settings_dao.h"
#include "core/database/queued_operation.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/utils/app_exception.h"
#include "core/utils/pos_settings.h"
#include "features/products/models/price_text.h"
#include "features/brands/repositories/brand_repository.h"
#include "features/categories/database/category_dao.h"
#include "features/products/database/product_code_lookup.h"
#include "features/products/service/products_service.h"
#include "features/tax_rates/database/tax_rate_dao.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"
#include "features/units/repositories/unit_repository.h"
#include "core/utils/signal_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

std::optional<int> narrow(const std::optional<qint64>& v) { return v ? std::optional<int>(int(*v)) : std::nullopt; }

std::optional<QString> fourDecimals(const std::optional<double>& v)
{
    if (!v)
        return std::nullopt;
    return QString::number(*v, 'f', 4);
}

qint64 variationKey(const VariationDbEntity& v) { return v.serverId ? *v.serverId : -v.localId; }

// The master data of a batch of products, keyed by server id. Read in one
// job on the worker, one statement per table whatever the number of products.
struct MasterDataLookup {
    QHash<qint64, Brand> brands;
    QHash<qint64, Category> categories; // categories and sub-categories alike
    QHash<qint64, Unit> units;
    QHash<int, TaxRate> taxRates;

    static MasterDataLookup read(Connection& c, const QList<qint64>& brandIds, const QList<qint64>& categoryIds,
                                 const QList<qint64>& unitIds)
    {
        MasterDataLookup m;
        for (const BrandDbEntity& row : BrandDao::byServerIdsIn(c, brandIds))
            m.brands.insert(*row.serverId, ProductRepository::nestedBrandOf(row));
        for (const CategoryDbEntity& row : CategoryDao::byServerIdsIn(c, categoryIds))
            m.categories.insert(*row.serverId, ProductRepository::nestedCategoryOf(row));
        for (const UnitDbEntity& row : UnitDao::byServerIdsIn(c, unitIds))
            m.units.insert(*row.serverId, ProductRepository::nestedUnitOf(row));
        m.taxRates = TaxRateRepository::byServerId(TaxRateDao::allTaxRatesIn(c));
        return m;
    }

    ProductMasterData of(const ProductDbEntity& r) const
    {
        ProductMasterData d;
        const auto find = [](const auto& table, const std::optional<qint64>& id) {
            using V = typename std::decay_t<decltype(table)>::mapped_type;
            if (!id)
                return std::optional<V>();
            const auto it = table.constFind(typename std::decay_t<decltype(table)>::key_type(*id));
            return it == table.constEnd() ? std::optional<V>() : std::optional<V>(it.value());
        };
        d.taxData = find(taxRates, r.taxId);
        d.brandData = find(brands, r.brandId);
        d.categoryData = find(categories, r.categoryId);
        d.subCategoryData = find(categories, r.subCategoryId);
        d.unitData = find(units, r.unitId);
        return d;
    }
};

// Appends the id once; absent ids are left out.
void addUnique(QList<qint64>& ids, QSet<qint64>& seen, const std::optional<qint64>& id)
{
    if (id && !seen.contains(*id)) {
        seen.insert(*id);
        ids.append(*id);
    }
}

} // namespace

QString locationUpdateTypeName(LocationUpdateType type)
{
    return type == LocationUpdateType::add ? QStringLiteral("add") : QStringLiteral("remove");
}

QCoro::Task<void> ProductDownloadGate::acquire()
{
    // The gate goes with its container, after the repositories: a download
    // still waiting for it then has nothing left to go on in, and ends here
    // instead of reading the gate it waited for.
    const QPointer<ProductDownloadGate> self(this);
    while (self && self->busy_)
        co_await signal_wait::next(self.data(), &ProductDownloadGate::released);
    if (!self)
        throw std::runtime_error("The product download gate ended while a download waited for it.");
    busy_ = true;
}

void ProductDownloadGate::release()
{
    busy_ = false;
    Q_EMIT released();
}

ProductRepository::ProductRepository(ProductService& service, AppDatabase& db, ProductDownloadGate& gate,
                                     ProductRepositoryContext context)
    : service_(service),
      db_(db),
      productDao_(db.dao<ProductDao>()),
      variationDao_(db.dao<VariationDao>()),
      settings_(db.appSettingsDao()),
      queue_(db.queuedOperationDao()),
      gate_(gate),
      context_(std::move(context))
{
}

bool ProductRepository::allowOverselling() const
{
    const std::optional<QJsonObject> settings = context_.posSettings ? context_.posSettings() : std::nullopt;
    return settings && settingOn(settings->value(QStringLiteral("allow_overselling")));
}

// --- assembly ----------------------------------------------------------------

Brand ProductRepository::nestedBrandOf(const BrandDbEntity& row)
{
    Brand b;
    b.id = int(row.serverId ? *row.serverId : -row.localId);
    b.name = row.name;
    b.description = row.description;
    b.businessId = narrow(row.businessId);
    b.createdBy = narrow(row.createdBy);
    return b;
}

Category ProductRepository::nestedCategoryOf(const CategoryDbEntity& row)
{
    Category c;
    c.id = int(row.serverId ? *row.serverId : -row.localId);
    c.name = row.name;
    c.businessId = narrow(row.businessId);
    c.shortCode = row.shortCode;
    c.parentId = narrow(row.parentId);
    c.createdBy = narrow(row.createdBy);
    c.categoryType = row.categoryType;
    return c;
}

Unit ProductRepository::nestedUnitOf(const UnitDbEntity& row)
{
    Unit u;
    u.localId = int(row.localId);
    u.id = int(row.serverId ? *row.serverId : -row.localId);
    u.businessId = narrow(row.businessId);
    u.actualName = row.actualName;
    u.shortName = row.shortName;
    u.allowDecimal = row.allowDecimal;
    u.baseUnitId = narrow(row.baseUnitId);
    u.baseUnitMultiplier = row.baseUnitMultiplier;
    u.createdBy = narrow(row.createdBy);
    if (row.deletedAt)
        u.deletedAt = row.deletedAt->toString(Qt::ISODate);
    u.needsSync = row.needsSync;
    u.isDeletedLocally = row.isDeletedLocally;
    return u;
}

VariationLocationDetail ProductRepository::vldFromDb(const VariationLocationDetailDbEntity& row,
                                                     std::optional<QString> name, std::optional<QString> subSku)
{
    VariationLocationDetail d;
    d.id = int(row.serverId ? *row.serverId : -row.localId);
    d.productId = int(row.productId);
    d.name = std::move(name);
    d.subSku = std::move(subSku);
    d.productVariationId = int(row.productVariationId);
    d.variationId = int(row.variationServerId && *row.variationServerId != 0
                            ? *row.variationServerId
                            : (row.variationLocalId ? -*row.variationLocalId : 0));
    d.locationId = int(row.locationId);
    d.qtyAvailable = row.qtyAvailable;
    d.createdAt = row.createdAt.toString(Qt::ISODate);
    if (row.updatedAt)
        d.updatedAt = row.updatedAt->toString(Qt::ISODate);
    return d;
}

Product ProductRepository::fromDbEntity(const ProductDbEntity& r, const QList<VariationDbEntity>& variations,
                                        const QHash<qint64, QList<SellingPriceGroupPrice>>& prices,
                                        const QHash<qint64, QList<VariationLocationDetail>>& stock,
                                        const QList<BusinessLocation>& locations, const ProductMasterData& master)
{
    Product p;
    p.localId = int(r.localId);
    p.id = int(r.serverId ? *r.serverId : -r.localId);
    p.isLocalOnly = !r.serverId;
    p.syncStatus = (r.isDeletedLocally || r.needsSync) ? SyncStatus::syncing
                   : r.isSynced                        ? SyncStatus::success
                                                       : SyncStatus::idle;
    auto i = [](const std::optional<qint64>& v) { return v ? std::optional<int>(int(*v)) : std::nullopt; };
    const std::optional<int> serverId = i(r.serverId);
    if (!variations.isEmpty()) {
        QList<std::optional<qint64>> keys;
        QHash<qint64, QList<VariationDbEntity>> groups;
        QList<VariationDbEntity> noGroup;
        for (const VariationDbEntity& v : variations) {
            if (!v.productVariationId) {
                if (noGroup.isEmpty())
                    keys.append(std::nullopt);
                noGroup.append(v);
            } else {
                if (!groups.contains(*v.productVariationId))
                    keys.append(v.productVariationId);
                groups[*v.productVariationId].append(v);
            }
        }
        for (const std::optional<qint64>& key : keys) {
            const QList<VariationDbEntity>& rows = key ? groups[*key] : noGroup;
            ProductVariation g;
            g.id = key ? int(*key) : -1;
            for (const VariationDbEntity& v : rows) {
                VariationDetail d;
                d.id = int(variationKey(v));
                d.localId = int(v.localId);
                d.productId = serverId;
                d.productLocalId = int(r.localId);
                d.productVariationId = i(v.productVariationId);
                d.name = v.name;
                d.subSku = v.subSku;
                d.defaultPurchasePrice = fourDecimals(v.defaultPurchasePrice);
                d.dppIncTax = fourDecimals(v.dppIncTax);
                d.profitPercent = fourDecimals(v.profitPercent);
                d.defaultSellPrice = fourDecimals(v.defaultSellPrice);
                d.sellPriceIncTax = fourDecimals(v.sellPriceIncTax);
                d.variationLocationDetails = stock.value(variationKey(v));
                if (v.serverId)
                    d.sellingPriceGroup = prices.value(*v.serverId);
                g.variations.append(d);
            }
            const VariationDetail& first = g.variations.first();
            // The group's own name where it is stored; older files only know
            // the names of its values.
            const std::optional<QString>& stored = rows.first().productVariationName;
            g.name = stored && !stored->isEmpty()
                         ? stored
                         : first.name ? first.name
                                      : std::optional<QString>(QStringLiteral("Group ")
                                                               + (key ? QString::number(*key) : QStringLiteral("Default")));
            g.productId = serverId;
            p.productVariations.append(g);
        }
    } else if (r.type == QLatin1String("single")) {
        ProductVariation g;
        g.id = -1;
        VariationDetail d;
        d.id = serverId.value_or(-1);
        d.name = QStringLiteral("Default");
        d.productId = serverId;
        d.productLocalId = int(r.localId);
        d.subSku = r.sku;
        d.productVariationId = -1;
        d.defaultSellPrice = fourDecimals(r.priceExcTax);
        d.sellPriceIncTax = fourDecimals(r.priceIncTax);
        for (auto it = stock.begin(); it != stock.end(); ++it)
            d.variationLocationDetails += it.value();
        g.variations.append(d);
        p.productVariations.append(g);
    }
    if (r.subUnitIds && !r.subUnitIds->isEmpty()) {
        QList<int> ids;
        for (const QString& piece : r.subUnitIds->split(QLatin1Char(','))) {
            bool ok = false;
            const int n = piece.trimmed().toInt(&ok);
            if (ok)
                ids.append(n);
        }
        p.subUnitIds = ids;
    }
    product_row::readInto(p, r);
    p.sku = r.sku.value_or(QString());
    p.woocommerceDisableSync = r.woocommerceDisableSync;
    p.ecomActiveInStore = true;
    p.brand = master.brandData;
    p.unit = master.unitData;
    p.category = master.categoryData;
    p.subCategory = master.subCategoryData;
    p.productTax = master.taxData;
    p.productLocations = locations;
    if (r.lastModifiedOffline)
        p.updatedAt = r.lastModifiedOffline->toString(Qt::ISODate);
    return p;
}

QCoro::Task<QHash<qint64, QList<SellingPriceGroupPrice>>> ProductRepository::pricesFor(QList<qint64> variationServerIds)
{
    QHash<qint64, QList<SellingPriceGroupPrice>> out;
    if (variationServerIds.isEmpty())
        co_return out;
    const auto rows = co_await productDao_.getPriceGroupsForVariations(variationServerIds);
    co_return pricesByVariation(rows);
}

QHash<qint64, QList<SellingPriceGroupPrice>> ProductRepository::pricesByVariation(const QList<SellingPriceGroupRow>& rows)
{
    QHash<qint64, QList<SellingPriceGroupPrice>> out;
    for (const SellingPriceGroupRow& row : rows) {
        SellingPriceGroupPrice p;
        p.id = int(row.serverId.value_or(0));
        p.variationId = int(row.variationServerId.value_or(0));
        p.priceGroupId = int(row.priceGroupId);
        p.priceIncTax = row.priceIncTax;
        p.priceType = row.priceType;
        out[row.variationServerId.value_or(0)].append(p);
    }
    return out;
}

QHash<qint64, QList<VariationLocationDetail>> ProductRepository::stockByVariation(
    const QList<VariationLocationDetailDbEntity>& rows, const QList<VariationDbEntity>& variations,
    const QSet<qint64>& visible)
{
    QHash<qint64, QList<VariationLocationDetail>> stock;
    for (const VariationLocationDetailDbEntity& s : rows) {
        if (!visible.isEmpty() && !visible.contains(s.locationId))
            continue;
        const VariationDbEntity* match = nullptr;
        for (const VariationDbEntity& v : variations) {
            if ((s.variationLocalId && *s.variationLocalId == v.localId)
                || (v.serverId && s.variationServerId && *s.variationServerId == *v.serverId)) {
                match = &v;
                break;
            }
        }
        if (match)
            stock[variationKey(*match)].append(vldFromDb(s, match->name, match->subSku));
    }
    return stock;
}

std::optional<TaxRate> ProductRepository::taxOf(const ProductDbEntity& row, const QList<TaxRateDbEntity>& rates)
{
    if (!row.taxId)
        return std::nullopt;
    const QHash<int, TaxRate> byId = TaxRateRepository::byServerId(rates);
    const auto it = byId.constFind(int(*row.taxId));
    if (it == byId.constEnd())
        return std::nullopt;
    return it.value();
}

Product ProductRepository::productOfRows(const ProductDbEntity& row, const QList<VariationDbEntity>& variations,
                                         const QList<VariationLocationDetailDbEntity>& stockRows,
                                         const QSet<qint64>& visible, const QList<SellingPriceGroupRow>& prices,
                                         const QList<TaxRateDbEntity>& taxRates)
{
    ProductMasterData master;
    if (const std::optional<TaxRate> tax = taxOf(row, taxRates))
        master.taxData = *tax;
    return fromDbEntity(row, variations, pricesByVariation(prices), stockByVariation(stockRows, variations, visible), {},
                        master);
}

// Everything the assembly of a batch reads besides the product rows.
struct ProductRepository::BatchReads {
    MasterDataLookup master;
    QList<VariationDbEntity> variations;
    QList<ProductLocationDbEntity> productLocations;
    QList<VariationLocationDetailDbEntity> stock;
    QList<SellingPriceGroupRow> prices;
};

std::shared_ptr<const ProductRepository::BatchReads> ProductRepository::readBatch(Connection& c,
                                                                                   const QList<ProductDbEntity>& rows,
                                                                                   std::optional<qint64> locationId)
{
    auto reads = std::make_shared<BatchReads>();
    if (rows.isEmpty())
        return reads;
    QList<qint64> localIds;
    QList<qint64> serverIds;
    QList<qint64> brandIds;
    QList<qint64> categoryIds;
    QList<qint64> unitIds;
    QSet<qint64> seenServer;
    QSet<qint64> seenBrand;
    QSet<qint64> seenCategory;
    QSet<qint64> seenUnit;
    for (const ProductDbEntity& r : rows) {
        localIds.append(r.localId);
        addUnique(serverIds, seenServer, r.serverId);
        addUnique(brandIds, seenBrand, r.brandId);
        addUnique(categoryIds, seenCategory, r.categoryId);
        addUnique(unitIds, seenUnit, r.unitId);
    }
    // Sub-categories come from the same table, after the categories.
    for (const ProductDbEntity& r : rows)
        addUnique(categoryIds, seenCategory, r.subCategoryId);
    reads->master = MasterDataLookup::read(c, brandIds, categoryIds, unitIds);
    reads->variations = ProductDao::variationsOfProductsIn(c, localIds);
    reads->productLocations = ProductDao::productLocationsIn(c, serverIds);
    QList<qint64> variationServerIds;
    QList<qint64> variationLocalIds;
    for (const VariationDbEntity& v : reads->variations) {
        variationLocalIds.append(v.localId);
        if (v.serverId)
            variationServerIds.append(*v.serverId);
    }
    if (!reads->variations.isEmpty())
        reads->stock = ProductDao::stockForVariationsIn(c, variationServerIds, variationLocalIds, locationId);
    if (!variationServerIds.isEmpty())
        reads->prices = pricesOfVariationsIn(c, variationServerIds);
    return reads;
}

QCoro::Task<QList<Product>> ProductRepository::buildProductsFromDbEntities(QList<ProductDbEntity> rows,
                                                                           std::optional<qint64> locationId)
{
    if (rows.isEmpty())
        co_return {};
    // One visit to the worker for the whole batch.
    auto read = [locationId](Connection& c, const QList<ProductDbEntity>& batch) { return readBatch(c, batch, locationId); };
    const std::shared_ptr<const BatchReads> reads = co_await db_.run(read, rows);
    co_return co_await assembleBatch(rows, reads);
}

QCoro::Task<QList<Product>> ProductRepository::assembleBatch(QList<ProductDbEntity> rows,
                                                             std::shared_ptr<const BatchReads> reads)
{
    if (rows.isEmpty())
        co_return {};
    const MasterDataLookup& master = reads->master;
    const QList<VariationDbEntity>& variations = reads->variations;
    QList<BusinessLocation> userLocations;
    if (context_.locations)
        userLocations = co_await context_.locations();

    QHash<qint64, BusinessLocation> locationById;
    for (const BusinessLocation& l : userLocations)
        locationById.insert(l.id, l);
    QHash<qint64, QList<BusinessLocation>> locationsOfProduct;
    for (const ProductLocationDbEntity& pl : reads->productLocations)
        if (locationById.contains(pl.locationId))
            locationsOfProduct[pl.productServerId].append(locationById.value(pl.locationId));
    QHash<qint64, QList<VariationDbEntity>> variationsOfProduct;
    QHash<qint64, qint64> localByServer; // first variation per server id
    QHash<qint64, const VariationDbEntity*> byLocal;
    for (const VariationDbEntity& v : variations) {
        variationsOfProduct[v.productLocalId].append(v);
        byLocal.insert(v.localId, &v);
        if (v.serverId && !localByServer.contains(*v.serverId))
            localByServer.insert(*v.serverId, v.localId);
    }
    QHash<qint64, QList<VariationLocationDetail>> stockByVariation;
    for (const VariationLocationDetailDbEntity& s : reads->stock) {
        // Stock is shown for the locations the user may work in only.
        if (!locationById.isEmpty() && !locationById.contains(s.locationId))
            continue;
        const VariationDbEntity* v = nullptr;
        if (s.variationServerId && localByServer.contains(*s.variationServerId))
            v = byLocal.value(localByServer.value(*s.variationServerId));
        else if (s.variationLocalId && byLocal.contains(*s.variationLocalId))
            v = byLocal.value(*s.variationLocalId);
        if (!v)
            continue;
        stockByVariation[variationKey(*v)].append(vldFromDb(s, v->name, v->subSku));
    }
    const auto prices = pricesByVariation(reads->prices);

    QList<Product> out;
    out.reserve(rows.size());
    for (const ProductDbEntity& r : rows) {
        const QList<VariationDbEntity> own = variationsOfProduct.value(r.localId);
        QHash<qint64, QList<VariationLocationDetail>> stock;
        QHash<qint64, QList<SellingPriceGroupPrice>> ownPrices;
        for (const VariationDbEntity& v : own) {
            const auto it = stockByVariation.constFind(variationKey(v));
            if (it != stockByVariation.constEnd())
                stock.insert(it.key(), it.value());
            if (v.serverId && prices.contains(*v.serverId))
                ownPrices.insert(*v.serverId, prices.value(*v.serverId));
        }
        QList<BusinessLocation> locations;
        if (r.serverId) {
            locations = locationsOfProduct.value(*r.serverId);
        } else {
            // A product added here that the server has not received yet: its
            // locations are those of the stock rows made with it.
            QList<qint64> seen;
            for (const VariationDbEntity& v : own)
                for (const VariationLocationDetail& d : stock.value(variationKey(v)))
                    if (!seen.contains(d.locationId) && locationById.contains(d.locationId)) {
                        seen.append(d.locationId);
                        locations.append(locationById.value(d.locationId));
                    }
            std::sort(locations.begin(), locations.end(),
                      [](const BusinessLocation& a, const BusinessLocation& b) { return a.id < b.id; });
        }
        out.append(fromDbEntity(r, own, ownPrices, stock, locations, master.of(r)));
    }
    co_return out;
}

QCoro::Task<std::optional<Product>> ProductRepository::assembleOne(std::optional<ProductDbEntity> row,
                                                                  bool brandAndCategory)
{
    if (!row)
        co_return std::nullopt;
    const QList<VariationDbEntity> variations = co_await variationDao_.getVariationsForProduct(row->localId);
    QList<qint64> serverIds;
    QList<qint64> localIds;
    for (const VariationDbEntity& v : variations) {
        localIds.append(v.localId);
        if (v.serverId)
            serverIds.append(*v.serverId);
    }
    QHash<qint64, QList<VariationLocationDetail>> stock;
    if (!variations.isEmpty()) {
        const auto stockRows = co_await productDao_.getStockForVariations(serverIds, localIds, std::nullopt);
        QSet<qint64> visible;
        if (context_.locations) {
            const QList<BusinessLocation> permitted = co_await context_.locations();
            for (const BusinessLocation& l : permitted)
                visible.insert(l.id);
        }
        stock = stockByVariation(stockRows, variations, visible);
    } else if (row->type == QLatin1String("single")) {
        // A single product without variation rows keeps the stock of its
        // default variation on rows tied to the product only.
        const QList<VariationLocationDetailDbEntity> rows = co_await productDao_.stockRowsOfProduct(row->localId);
        for (const auto& s : rows)
            stock[0].append(vldFromDb(s, QStringLiteral("Default"), row->sku));
    }
    const auto prices = co_await pricesFor(serverIds);
    ProductMasterData master;
    if (brandAndCategory && row->brandId) {
        if (const auto brand = co_await db_.dao<BrandDao>().byServerId(*row->brandId))
            master.brandData = ProductRepository::nestedBrandOf(*brand);
    }
    if (brandAndCategory && row->categoryId) {
        if (const auto category = co_await db_.dao<CategoryDao>().byServerId(*row->categoryId))
            master.categoryData = ProductRepository::nestedCategoryOf(*category);
    }
    if (brandAndCategory && row->unitId) {
        QList<qint64> ids;
        ids.append(*row->unitId);
        auto readUnits = [](Connection& c, const QList<qint64>& wanted) { return UnitDao::byServerIdsIn(c, wanted); };
        const QList<UnitDbEntity> units = co_await db_.run(readUnits, ids);
        if (!units.isEmpty())
            master.unitData = ProductRepository::nestedUnitOf(units.first());
    }
    if (row->taxId) {
        const QList<TaxRateDbEntity> rows = co_await db_.dao<TaxRateDao>().getAllTaxRates();
        if (const std::optional<TaxRate> tax = taxOf(*row, rows))
            master.taxData = *tax;
    }
    // The details page counts its business locations and opens the stock
    // history of one of them: those the user may use, as the list read gives.
    QList<BusinessLocation> locations;
    if (brandAndCategory && row->serverId) {
        QList<qint64> serverIds;
        serverIds.append(*row->serverId);
        const QList<ProductLocationDbEntity> stored = co_await productDao_.getProductLocations(serverIds);
        QList<BusinessLocation> userLocations;
        if (context_.locations && !stored.isEmpty())
            userLocations = co_await context_.locations();
        for (const ProductLocationDbEntity& pl : stored)
            for (const BusinessLocation& l : userLocations)
                if (l.id == pl.locationId) {
                    locations.append(l);
                    break;
                }
    }
    co_return fromDbEntity(*row, variations, prices, stock, locations, master);
}

#include "moc_product_repository.cpp"
