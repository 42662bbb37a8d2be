#pragma once

#include "core/sync/unsent_operations.h"
#include "features/products/database/product_locations_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/database/variations_table.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>

#include <optional>

class AppDatabase;
class Connection;

// The exact sub-SKU match of the point-of-sale search.
struct DirectVariationMatch {
    ProductDbEntity product;
    VariationDbEntity variation;
};

// A row of the selling-price-group table, as the catalogue reads and writes it.
struct SellingPriceGroupRow {
    std::optional<qint64> serverId;
    std::optional<qint64> variationServerId;
    qint64 priceGroupId = 0;
    double priceIncTax = 0.0;
    QString priceType;
};

// Filters of the product list; each one only when given.
struct ProductListFilter {
    std::optional<QString> searchTerm;
    std::optional<qint64> brandId;
    std::optional<qint64> categoryId;
    std::optional<qint64> subCategoryId;
    std::optional<QString> type;
    std::optional<qint64> unitId;
    std::optional<qint64> taxId;
    std::optional<bool> active;
    std::optional<bool> notForSelling;
    std::optional<qint64> locationId;
    qint64 limit = 20;
    qint64 offset = 0;
    // "sku" (the default), "product_name" or "newest" (products not yet on
    // the server first, then by server id).
    QString orderBy = QStringLiteral("sku");
    bool ascending = false;
};

// One product of a download, mapped to rows. The DAO fills in the local ids.
struct ProductCacheEntry {
    qint64 serverId = 0;
    // Whether this entry writes the product row (one entry per SKU does).
    bool writeProductRow = true;
    // Whether it writes the variations (not for a product's further copies,
    // listed at another location, whose variations the first one wrote).
    bool writeVariations = true;
    // Whether it writes the product's location list; false leaves the stored
    // location rows exactly as they are (a further copy whose list was
    // written with the first).
    bool writeLocations = true;
    ProductsTableCompanion product;
    QList<VariationsCompanion> variations;
    // Stock rows, each with the server id of its variation in variationServerId.
    QList<VariationLocationDetailsTableCompanion> stock;
    QList<qint64> locationIds;
    QList<SellingPriceGroupRow> prices;
};

struct ProductCacheOptions {
    // The download holds the whole catalogue: rows it does not mention are
    // removed (except those whose local changes are still unsent).
    bool replaceCatalogue = false;
    // The server's answer to this computer's own change: it overwrites the
    // row even though the row still waits for that change to be confirmed.
    bool overwriteLocalEdits = false;
    // Server ids of products the download sent but could not read: with
    // replaceCatalogue, their stored rows (variations and stock too) stay as
    // they were instead of going as products the server no longer has.
    QList<qint64> keepUnreadable{};
    // Each product's location list is replaced by the one given, also when it
    // is empty: a page of a whole download, stored as it arrives.
    bool rewriteLocations = false;
};

struct ProductCacheResult {
    // Server id to local id of every product row the call knows.
    QHash<qint64, qint64> localIds;
    // Server ids of products left alone because their local changes are unsent.
    QList<qint64> skippedUnsent;
    int removedProducts = 0;
    // Server ids of the variations and stock rows the call stored.
    QList<qint64> variationServerIds;
    QList<qint64> stockServerIds;
};

// What a whole download named, gathered page by page: what it did not name
// goes once every page has arrived.
struct CatalogueSeen {
    QList<qint64> productLocalIds;
    QList<qint64> variationServerIds;
    QList<qint64> stockServerIds;
    // Server ids of products it sent but could not read: their stored rows stay.
    QList<qint64> keepUnreadable{};
};

// Reads and writes of the local product catalogue.
class ProductDao
{
public:
    explicit ProductDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<qint64> countProducts(bool applyLocationFilter = true, std::optional<qint64> locationId = std::nullopt,
                                      std::optional<QString> searchTerm = std::nullopt, bool onlyInStock = true);
    QCoro::Task<QList<ProductDbEntity>> getProducts(qint64 locationId, std::optional<QString> searchTerm, qint64 limit,
                                                    qint64 offset, std::optional<qint64> brandId = std::nullopt,
                                                    std::optional<qint64> categoryId = std::nullopt,
                                                    bool onlyInStock = true);
    QCoro::Task<QList<ProductDbEntity>> getAllProductsForListView(ProductListFilter filter);
    // The same pages on the worker, for a caller that reads more in the same job.
    static QList<ProductDbEntity> productsPageIn(Connection& c, qint64 locationId, const std::optional<QString>& searchTerm,
                                                 qint64 limit, qint64 offset, std::optional<qint64> brandId = std::nullopt,
                                                 std::optional<qint64> categoryId = std::nullopt, bool onlyInStock = true);
    static QList<ProductDbEntity> listViewPageIn(Connection& c, const ProductListFilter& filter);
    // How many products the list's filter and search keep (limit and offset unused).
    QCoro::Task<qint64> countProductsForListView(ProductListFilter filter);
    QCoro::Task<QList<ProductDbEntity>> getAllProductsForPurchases(qint64 limit, qint64 offset, QString searchTerm);
    // After a whole download's write: the search index merged into one piece
    // (each search term is then one read of it). A failure is logged and
    // answered false: the index stays whole and searchable in its pieces.
    QCoro::Task<bool> mergeSearchIndex();

    // Single rows. The lookups by SKU skip rows deleted locally; every
    // lookup throws DataException when more than one row matches.
    QCoro::Task<std::optional<ProductDbEntity>> getProductByServerId(qint64 serverId);
    QCoro::Task<std::optional<ProductDbEntity>> getProductByLocalId(qint64 localId);
    QCoro::Task<std::optional<ProductDbEntity>> getProductBySku(QString sku);
    QCoro::Task<QList<ProductDbEntity>> getProductsByServerIds(QList<qint64> serverIds);
    // Those of `serverIds` that a stored product not deleted here holds, in the given order.
    QCoro::Task<QList<qint64>> listedServerIds(QList<qint64> serverIds);
    QCoro::Task<std::optional<DirectVariationMatch>> findDirectVariationBySubSku(QString subSku);

    // A sale lowers the stock of a variation at a location by one statement.
    // `variationId` is the server id, or the negated local id of a variation
    // made here; the row of the variation's server id wins over one tied to
    // its local id, so each sale line lowers exactly one row.
    QCoro::Task<int> decreaseVariationStock(qint64 variationId, qint64 locationId, double quantity);
    // A whole sale in one transaction: (variation id, location id, quantity) per line.
    QCoro::Task<int> decreaseStockForSale(QList<std::tuple<qint64, qint64, double>> lines);
    // The same on the worker's connection, inside the caller's transaction.
    static int decreaseStockForSaleIn(Connection& c, const QList<std::tuple<qint64, qint64, double>>& lines);

    // On the worker, for callers that read products inside their own transaction.
    static QList<ProductDbEntity> productsByServerIdsIn(Connection& c, const QList<qint64>& serverIds);
    static QList<VariationDbEntity> variationsByServerIdsIn(Connection& c, const QList<qint64>& serverIds);
    // The stock rows tied to the product's local id.
    QCoro::Task<QList<VariationLocationDetailDbEntity>> stockRowsOfProduct(qint64 productLocalId);

    // Deletes the catalogue (stock, variations, products), keeping only the
    // products in `keep` with their variations and stock, and the lines of
    // synced sales; the lines of a sale still to be sent (marked to sync, or
    // in `keep`) stay.
    QCoro::Task<void> clearAllProductsAndVariations(UnsentOperations keep = {});

    // One transaction: writes the entries (see ProductCacheOptions).
    // Removes the products, variations and stock rows a whole download did
    // not name (except those with unsent local changes); the number of
    // products removed.
    QCoro::Task<int> removeProductsNotIn(CatalogueSeen seen);
    // Whether any product, variation or stock row is stored (a download into
    // a store that held none has nothing to remove afterwards).
    QCoro::Task<bool> holdsCatalogueRows();
    QCoro::Task<ProductCacheResult> cacheProducts(QList<ProductCacheEntry> entries, ProductCacheOptions options);

    // Assembly reads; long id lists are read in chunks.
    QCoro::Task<QList<VariationDbEntity>> getVariationsForProducts(QList<qint64> productLocalIds);
    QCoro::Task<QList<VariationLocationDetailDbEntity>> getStockForVariations(QList<qint64> variationServerIds,
                                                                             QList<qint64> variationLocalIds,
                                                                             std::optional<qint64> locationId);
    // The stock rows naming one of the variations by server id or by local id,
    // each row once, in local-id order; at `locationId` alone when given.
    static QList<VariationLocationDetailDbEntity> stockForVariationsIn(Connection& c, const QList<qint64>& serverIds,
                                                                       const QList<qint64>& localIds,
                                                                       std::optional<qint64> locationId);
    // The same for these variations, each named by its server id (when it
    // has one) and its local id, at every location.
    static QList<VariationLocationDetailDbEntity> stockForVariationsIn(Connection& c,
                                                                       const QList<VariationDbEntity>& variations);
    QCoro::Task<QList<ProductLocationDbEntity>> getProductLocations(QList<qint64> productServerIds);
    // The same two reads on the worker.
    static QList<VariationDbEntity> variationsOfProductsIn(Connection& c, const QList<qint64>& productLocalIds);
    static QList<ProductLocationDbEntity> productLocationsIn(Connection& c, const QList<qint64>& productServerIds);
    QCoro::Task<QList<SellingPriceGroupRow>> getPriceGroupsForVariations(QList<qint64> variationServerIds);
    // The stock row of a variation (server id or local id) at a location:
    // the row of the server id first.
    QCoro::Task<std::optional<VariationLocationDetailDbEntity>> getStockRow(std::optional<qint64> variationServerId,
                                                                           qint64 variationLocalId, qint64 locationId);

    // Offline edits.
    QCoro::Task<ProductDbEntity> insertLocalProductWithDetails(ProductsTableCompanion product,
                                                              QList<std::pair<qint64, double>> stockByLocation,
                                                              QList<VariationsCompanion> variations);
    QCoro::Task<int> updateLocalProduct(qint64 localId, ProductsTableCompanion changes);
    // The product row and the given variations of that product (by their
    // server ids), in one transaction. Variations of other products are left
    // alone. Answers the variation rows changed.
    QCoro::Task<int> updateLocalProductWithVariations(qint64 localId, ProductsTableCompanion changes,
                                                      QList<std::pair<qint64, VariationsCompanion>> variations);
    QCoro::Task<int> markProductAsDeletedLocally(qint64 localId);
    QCoro::Task<int> deleteSyncedDeletedProduct(qint64 localId);
    // Local ids of rows marked deleted here whose deletion the server has.
    QCoro::Task<QList<qint64>> syncedDeletedLocalIds();
    QCoro::Task<int> deleteProductByLocalId(qint64 localId);

    // Sync results.
    // One variation of the server's answer to a create, in its order.
    struct CreatedVariation {
        qint64 id = 0;
        std::optional<QString> subSku{};
        std::optional<qint64> groupId{};   // its variation group on the server
        std::optional<QString> groupName{};
    };
    // Sets the server ids after a create (the product's, its variations' and
    // their groups', and the server's SKU where none was given); throws, with
    // nothing written, when the number of local variations differs from the server's.
    QCoro::Task<bool> applyCreatedProduct(qint64 localId, qint64 serverId, QList<CreatedVariation> serverVariations,
                                          std::optional<QString> serverSku = std::nullopt);
    QCoro::Task<int> markProductSynced(qint64 localId);
    QCoro::Task<void> replaceProductLocations(qint64 productServerId, QList<qint64> locationIds);

    // Online actions, by server id, in one transaction.
    QCoro::Task<void> setInactiveByServerIds(QList<qint64> serverIds, bool inactive);
    QCoro::Task<void> setWooCommerceDisableSync(QList<qint64> serverIds, bool disable);

private:
    AppDatabase& db_;
};

// The product list's ORDER BY clause (products_table aliased "p") for one of
// its orders ("sku", "product_name", "newest") and directions.
QString productListOrderSql(const QString& orderBy, bool ascending);

// Ids in pieces small enough for SQLite's limit on bound parameters.
QList<QList<qint64>> idChunks(const QList<qint64>& ids, qsizetype size = 500);
// How the word search finds its products; every mode gives the same rows.
enum class WordSearchMode {
    plain, // each word LIKE'd field by field, variations included
    index, // the search index's candidates; long and wildcard words checked on them
    walk,  // every product's search doc read in turn (for common words, when the page's order finds matches soon)
};

// The conditions of the word search (each word, case-insensitively, in the
// product's name or SKU or a variation's name or sub-SKU), for products_table
// aliased as "p".
SqlExpr productWordSearch(const QString& term, WordSearchMode mode = WordSearchMode::index);
