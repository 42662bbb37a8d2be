#pragma once

#include "features/business_locations/models/business_location.h"
#include "features/products/database/product_dao.h"
#include "features/products/database/variation_dao.h"
#include "features/products/models/pos_search_result.h"
#include "features/products/models/product.h"
#include "features/tax_rates/database/tax_rates_table.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class AppDatabase;
struct BrandDbEntity;
struct CategoryDbEntity;
struct UnitDbEntity;
class Connection;
class AppSettingsDao;
class ProductService;
class QueuedOperationDao;

enum class LocationUpdateType { add, remove };
QString locationUpdateTypeName(LocationUpdateType type);

// Lets one catalogue download (full or incremental) run at a time; a second
// one waits for the first. Shared by every repository object, which is
// rebuilt at each change of connectivity.
class ProductDownloadGate : public QObject
{
    Q_OBJECT
public:
    QCoro::Task<void> acquire();
    void release();
    bool busy() const { return busy_; }
Q_SIGNALS:
    void released();

private:
    bool busy_ = false;
};

// The master-data records that the assembly attaches to a product, each
// absent when not given (or not stored).
struct ProductMasterData {
    std::optional<TaxRate> taxData;
    std::optional<Brand> brandData;
    std::optional<Category> categoryData;
    std::optional<Category> subCategoryData;
    std::optional<Unit> unitData;
};

// What the repository needs of the rest of the program, as plain functions
// so that the catalogue does not depend on how they are provided.
struct ProductRepositoryContext {
    // Whether the server can be reached, asked at each call (not set: offline).
    std::function<bool()> online;
    // The point-of-sale settings map of the business profile, if any.
    std::function<std::optional<QJsonObject>()> posSettings;
    // The weighing-scale settings of the business profile, if any.
    std::function<std::optional<QJsonObject>()> weighingScaleSetting;
    // The business locations the signed-in user may use; throws on failure.
    std::function<QCoro::Task<QList<BusinessLocation>>()> locations;
    // The signed-in user's business id.
    std::function<std::optional<qint64>()> businessId;
    // Asks the sync service for a queue pass, without waiting.
    std::function<void()> startSync;
    // The full download's pages: records asked for per page, and the most
    // pages read of one location before the download stops as incomplete.
    int cataloguePageSize = 1000;
    int maxCataloguePages = 500;
    // The products the full download stores in one transaction (whole pages:
    // a page that reaches it ends the transaction).
    int productsPerWrite = 10000;
};

// The one way to the product catalogue: local reads and assembly, the
// point-of-sale search, the catalogue download, offline edits and the
// online-only product actions.
class ProductRepository
{
public:
    ProductRepository(ProductService& service, AppDatabase& db, ProductDownloadGate& gate, ProductRepositoryContext context);

    // --- assembly -----------------------------------------------------------
    static Product fromDbEntity(const ProductDbEntity& row, const QList<VariationDbEntity>& variations,
                                const QHash<qint64, QList<SellingPriceGroupPrice>>& prices,
                                const QHash<qint64, QList<VariationLocationDetail>>& stock,
                                const QList<BusinessLocation>& locations = {}, const ProductMasterData& master = {});
    static VariationLocationDetail vldFromDb(const VariationLocationDetailDbEntity& row, std::optional<QString> name,
                                             std::optional<QString> subSku);
    // As the product assembly attaches it: id = server id, or the negated
    // local id while the row has none; no local id, no dates, both flags false.
    static Brand nestedBrandOf(const BrandDbEntity& row);
    // As the product assembly attaches it: id = server id, or the negated
    // local id while the row has none; no local id, no sub-categories.
    static Category nestedCategoryOf(const CategoryDbEntity& row);
    // As the product assembly attaches it: id = server id, or the negated
    // local id while the row has none; deletedAt as ISO-8601 text.
    static Unit nestedUnitOf(const UnitDbEntity& row);
    QCoro::Task<QList<Product>> buildProductsFromDbEntities(QList<ProductDbEntity> rows,
                                                            std::optional<qint64> locationId = std::nullopt);
    // What the assembly of a batch reads besides the product rows (its
    // variations, their stock and prices, the locations and master data),
    // read on the worker inside the caller's job, so that a page and its
    // assembly take one visit; assembleBatch builds the products from it.
    struct BatchReads;
    static std::shared_ptr<const BatchReads> readBatch(Connection& c, const QList<ProductDbEntity>& rows,
                                                       std::optional<qint64> locationId);
    QCoro::Task<QList<Product>> assembleBatch(QList<ProductDbEntity> rows, std::shared_ptr<const BatchReads> reads);

    // --- local reads --------------------------------------------------------
    QCoro::Task<QList<Product>> getAllProductsForListView(std::optional<qint64> brandId, std::optional<qint64> categoryId,
                                                          QJsonObject filters, int page, int pageSize,
                                                          std::optional<QString> searchTerm,
                                                          QString orderBy = QStringLiteral("sku"), bool ascending = false);
    // How many products the same arguments keep, over every page.
    QCoro::Task<qint64> countProductsForListView(std::optional<qint64> brandId, std::optional<qint64> categoryId,
                                                 QJsonObject filters, std::optional<QString> searchTerm);
    // {"data": products, "total": count}: the products as a list, and the count.
    struct Page {
        QList<Product> data;
        qint64 total = 0;
    };
    QCoro::Task<Page> getPaginatedProductsFromLocalDb(qint64 locationId, bool onlyInStock, int page, int pageSize,
                                                      std::optional<QString> searchTerm,
                                                      std::optional<qint64> brandId = std::nullopt,
                                                      std::optional<qint64> categoryId = std::nullopt);
    QCoro::Task<QList<Product>> getProducts(qint64 locationId, QString searchTerm);
    QCoro::Task<QList<Product>> getProductsForPurchases(int page, int pageSize, QString searchTerm);
    QCoro::Task<std::optional<Product>> getProductByServerId(qint64 serverId);
    QCoro::Task<std::optional<Product>> getProductDetailsByLocalId(qint64 localId);
    QCoro::Task<std::optional<Product>> getProductDetailsById(qint64 serverId);
    QCoro::Task<QList<Product>> getProductsDetailsByIds(QList<qint64> serverIds);
    // Those of `serverIds` still in the catalogue here (stored, not deleted), in order.
    QCoro::Task<QList<qint64>> listedProductIds(QList<qint64> serverIds) { return productDao_.listedServerIds(std::move(serverIds)); }
    QCoro::Task<QList<Product>> searchLocalProducts(qint64 locationId, QString searchTerm, int limit = 25);
    // The products a purchase may buy that match the search, whatever their
    // stock (a product just made here has none yet), with the stock of the location.
    QCoro::Task<QList<Product>> searchProductsToBuy(qint64 locationId, QString searchTerm, int limit = 25);
    QCoro::Task<QList<ProductWithVariation>> searchProductsAndVariationsForStockTransfer(qint64 locationId,
                                                                                        QString searchTerm);

    // --- point-of-sale search -----------------------------------------------
    QCoro::Task<PosSearchResult> handlePosSearch(qint64 locationId, QString query);
    QCoro::Task<std::optional<ProductScanResult>> findProductByWeighingScaleBarcode(QString barcode);
    QCoro::Task<std::optional<VariationMatch>> findDirectVariationInLocation(QString code, qint64 locationId);
    QCoro::Task<std::optional<VariationMatch>> findVariationBySkuOrSubSkuInLocation(QString code, qint64 locationId);

    // --- download -----------------------------------------------------------
    // Every location's catalogue replaces the stored one in one transaction;
    // any failing location (one whose pages did not all come) leaves the
    // stored catalogue as it was and fails. Records that cannot be read are
    // left out, and the answer names them.
    QCoro::Task<QStringList> forceFullProductSync(std::optional<QList<BusinessLocation>> locations = std::nullopt);
    QCoro::Task<void> cacheApiProducts(QList<Product> products, bool overwriteLocalEdits = false);
    // Records of the changes that cannot be read are left out, named in
    // `skipped` when given (it must outlive the call).
    QCoro::Task<std::optional<int>> pullProductChanges(std::optional<QList<BusinessLocation>> locations = std::nullopt,
                                                       QStringList* skipped = nullptr);
    QCoro::Task<bool> syncProductChanges(std::optional<QList<BusinessLocation>> locations = std::nullopt,
                                         QStringList* skipped = nullptr);
    static ProductsTableCompanion productToDbCompanion(const Product& product);
    // The rows the store writes for each product, in order. With
    // `productOfSku` (SKU key to the product that keeps it, kept across
    // calls), a later product of a SKU another holds writes no product row,
    // and a further copy of one already met writes neither row nor variations.
    static QList<ProductCacheEntry> cacheEntriesFor(const QList<Product>& products,
                                                    QHash<QString, qint64>* productOfSku = nullptr);
    // Marks the entry as cacheEntriesFor does for its SKU, noting the key it
    // keeps; false when another product holds the SKU (a duplicate, logged).
    static bool keepSkuOf(ProductCacheEntry& entry, const QString& sku, QHash<QString, qint64>& keptIdOfKey);
    // Marks a further copy of a product already met (another location's):
    // the first copy wrote its row, its variations and its location list.
    static void markFurtherCopy(ProductCacheEntry& entry);
    static VariationLocationDetailsTableCompanion variationLocationDetailToDbEntity(const VariationLocationDetail& detail,
                                                                                   qint64 productLocalId);

    // --- offline edits ------------------------------------------------------
    QCoro::Task<Product> createProduct(QJsonObject productData);
    QCoro::Task<Product> updateProduct(Product product, QJsonObject productData);
    QCoro::Task<void> deleteProduct(Product product);
    static QList<QMap<QString, QString>> generateVariationCombinations(const QJsonObject& options);

    // --- after sync ---------------------------------------------------------
    QCoro::Task<void> updateProductLocationsAfterSync(qint64 serverId, QList<BusinessLocation> locations);

    // --- online actions -----------------------------------------------------
    QCoro::Task<void> activateProduct(qint64 productId);
    QCoro::Task<void> massDeactivateProducts(QList<qint64> productIds);
    QCoro::Task<void> toggleWooCommerceSync(bool disable, QList<qint64> productIds);
    QCoro::Task<void> bulkUpdateProducts(QJsonObject products);
    QCoro::Task<void> bulkUpdateProductLocations(QList<qint64> locationIds, QList<qint64> productIds,
                                                 QString updateType);
    QCoro::Task<QJsonObject> getProductStockHistory(qint64 productId, qint64 locationId);

    bool online() const { return context_.online && context_.online(); }
    ProductDao& productDao() { return productDao_; }
    VariationDao& variationDao() { return variationDao_; }

private:
    bool allowOverselling() const;
    // What a whole download gathers while it stores page after page: no
    // page is held once it is stored, only what the cleanup at the end needs.
    struct FullDownload {
        QHash<QString, qint64> productOfSku; // the first product of a SKU keeps it
        QSet<qint64> productLocalIds;
        QSet<qint64> variationServerIds;
        QSet<qint64> stockServerIds;
        QList<qint64> unreadable; // server ids of the records left out
        QStringList skipped;
        int keptUnsent = 0;
        // The newest change the server reported (its products' updatedAt).
        QDateTime newestChange;
        // Whether the store held a catalogue before: only then are the ids
        // above gathered, for the removal of what the download did not name.
        bool heldRows = true;
    };
    QCoro::Task<void> downloadLocation(int locationId, FullDownload& download);
    QCoro::Task<void> storeDownloadBatch(QList<ProductCacheEntry> entries, FullDownload& download);
    QCoro::Task<QHash<qint64, QList<SellingPriceGroupPrice>>> pricesFor(QList<qint64> variationServerIds);
    static QHash<qint64, QList<SellingPriceGroupPrice>> pricesByVariation(const QList<SellingPriceGroupRow>& rows);
    // The stock rows by the variation they name (server id, else negated
    // local id), of the visible locations only when some are named.
    static QHash<qint64, QList<VariationLocationDetail>> stockByVariation(
        const QList<VariationLocationDetailDbEntity>& rows, const QList<VariationDbEntity>& variations,
        const QSet<qint64>& visible);
    static std::optional<TaxRate> taxOf(const ProductDbEntity& row, const QList<TaxRateDbEntity>& rates);
    // A product as the point of sale reads it (no brand, category, unit or
    // locations), from its rows as read in one visit to the store.
    static Product productOfRows(const ProductDbEntity& row, const QList<VariationDbEntity>& variations,
                                 const QList<VariationLocationDetailDbEntity>& stockRows, const QSet<qint64>& visible,
                                 const QList<SellingPriceGroupRow>& prices, const QList<TaxRateDbEntity>& taxRates);
    // With `brandAndCategory`, the row's brand and category are attached
    // besides its tax rate.
    QCoro::Task<std::optional<Product>> assembleOne(std::optional<ProductDbEntity> row, bool brandAndCategory);

    ProductService& service_;
    AppDatabase& db_;
    ProductDao& productDao_;
    VariationDao& variationDao_;
    AppSettingsDao& settings_;
    QueuedOperationDao& queue_;
    ProductDownloadGate& gate_;
    ProductRepositoryContext context_;
};
