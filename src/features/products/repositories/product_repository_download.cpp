// The catalogue download of ProductRepository: the full download of every
// location, the incremental pull and the mapping of server products to rows.
#include "features/products/repositories/product_repository.h"
#include "features/products/repositories/product_row_fields.h"
#include "generated/failure_text.h"

#include "core/database/app_settings_dao.h"
#include "core/logging/logger.h"
#include "core/json/json_readers.h"
#include "core/json/paged_download.h"
#include "core/utils/app_exception.h"
#include "core/utils/freed_memory.h"
#include "features/products/models/price_text.h"
#include "features/products/service/product_page_reader.h"
#include "features/products/service/products_service.h"

#include <QSet>

namespace {

// What a download leaves behind, given back when it ends: the page reader's
// memory on this thread, then what the process freed.
class DownloadMemory
{
public:
    DownloadMemory() = default;
    ~DownloadMemory()
    {
        product_page_reader::releaseMemory();
        freed_memory::giveBack();
    }
    DownloadMemory(const DownloadMemory&) = delete;
    DownloadMemory& operator=(const DownloadMemory&) = delete;
};

const QString kSyncDoneKey = QStringLiteral("initial_product_sync_done_v1");
const QString kTimestampKey = QStringLiteral("last_full_product_sync_timestamp_v1");
// Where the next change pull starts: the newest change the server reported
// to the last complete download or pull, but never after that run's start
// (a change made while it ran may be older than one it reported).
const QString kChangesSinceKey = QStringLiteral("product_changes_since_v1");
// A change pull whose first page says it brings more than this share of the
// stored catalogue is left to the whole download, which writes it faster.
constexpr double kMostOfTheCatalogue = 0.5;
// A change pull that wrote at least this share of the stored catalogue (a
// product counted once per location it came for) merges the search index
// again: each page it wrote left a piece of the index and the products'
// earlier entries, so that every search term reads them all until the
// index's own occasional merges catch up. Smaller pulls leave them to those.
constexpr double kLargeShareOfTheCatalogue = 0.1;
// How often the first download asks for one catalogue page before the
// location fails.
constexpr int kPageAttempts = 2;
// Set by a full download that stored the selling-price group prices; a
// catalogue downloaded before they were kept lacks them, and is downloaded
// once more in full instead of by changes.
const QString kPriceGroupsStoredKey = QStringLiteral("product_price_groups_stored_v1");

class GateHold
{
public:
    explicit GateHold(ProductDownloadGate& gate) : gate_(gate) {}
    ~GateHold() { gate_.release(); }

private:
    ProductDownloadGate& gate_;
};

std::optional<double> price(const std::optional<QString>& text)
{
    return text ? parsePriceText(*text) : std::nullopt;
}

QDateTime parsedTime(const std::optional<QString>& text)
{
    return text ? product_page_reader::catalogueTime(*text) : QDateTime();
}

void noteNewestChange(QDateTime& newest, const std::optional<QString>& updatedAt)
{
    const QDateTime t = parsedTime(updatedAt);
    if (t.isValid() && (!newest.isValid() || t > newest))
        newest = t;
}

void noteNewestChange(QDateTime& newest, const QList<Product>& products)
{
    for (const Product& p : products)
        noteNewestChange(newest, p.updatedAt);
}

// The start of the next pull's window (ms since the epoch), or none when
// nothing was reported: the second after the newest change reported (the
// server is asked by whole seconds, from the given one on), unless the run
// started before that.
std::optional<qint64> nextWindowStart(const QDateTime& newest, qint64 runStartMs)
{
    if (!newest.isValid())
        return std::nullopt;
    const qint64 afterNewest = (newest.toMSecsSinceEpoch() / 1000 + 1) * 1000;
    return std::min(afterNewest, runStartMs);
}

} // namespace

ProductsTableCompanion ProductRepository::productToDbCompanion(const Product& p)
{
    ProductsTableCompanion c;
    c.serverId = std::optional<qint64>(p.id);
    product_row::writeInto(c, p);
    // An empty SKU is stored as none: SKUs are unique, and products without
    // one must not collide with each other.
    c.sku = p.sku.isEmpty() ? std::optional<QString>() : std::optional<QString>(p.sku);
    if (const VariationDetail* first = p.firstVariation()) {
        if (auto v = price(first->sellPriceIncTax))
            c.priceIncTax = std::optional<double>(*v);
        if (auto v = price(first->defaultSellPrice))
            c.priceExcTax = std::optional<double>(*v);
    }
    if (p.subUnitIds) {
        QStringList parts;
        for (int id : *p.subUnitIds)
            parts.append(QString::number(id));
        c.subUnitIds = std::optional<QString>(parts.join(QLatin1Char(',')));
    }
    c.isSynced = true;
    c.needsSync = false;
    c.isDeletedLocally = false;
    // In UTC: stored as seconds since the epoch all the same, and read back
    // without a time-zone look-up per row.
    c.lastModifiedOffline = std::optional<QDateTime>(QDateTime::currentDateTimeUtc());
    return c;
}

VariationLocationDetailsTableCompanion ProductRepository::variationLocationDetailToDbEntity(
    const VariationLocationDetail& d, qint64 productLocalId)
{
    VariationLocationDetailsTableCompanion c;
    c.serverId = std::optional<qint64>(d.id);
    c.productId = qint64(d.productId);
    c.productLocalId = productLocalId;
    c.productVariationId = qint64(d.productVariationId.value_or(0));
    c.variationServerId = std::optional<qint64>(d.variationId);
    c.locationId = qint64(d.locationId);
    c.qtyAvailable = d.qtyAvailable;
    const QDateTime created = parsedTime(d.createdAt);
    c.createdAt = created.isValid() ? created : QDateTime::currentDateTimeUtc();
    const QDateTime updated = parsedTime(d.updatedAt);
    c.updatedAt = updated.isValid() ? std::optional<QDateTime>(updated) : std::nullopt;
    return c;
}

bool ProductRepository::keepSkuOf(ProductCacheEntry& e, const QString& sku, QHash<QString, qint64>& keptIdOfKey)
{
    // One product row per SKU (the first product keeps it); products without
    // SKU are told apart by id.
    const QString key = productSkuKey(e.serverId, sku);
    const auto it = keptIdOfKey.constFind(key);
    if (it == keptIdOfKey.constEnd()) {
        keptIdOfKey.insert(key, e.serverId);
        return true;
    }
    if (*it == e.serverId) {
        markFurtherCopy(e);
        return true;
    }
    e.writeProductRow = false;
    e.product = {};
    logger().warning(QStringLiteral("Duplicate SKU found in API response and will be ignored. SKU: '%1', Product "
                                    "IDs: %2 and %3")
                         .arg(sku)
                         .arg(*it)
                         .arg(e.serverId));
    return false;
}

void ProductRepository::markFurtherCopy(ProductCacheEntry& e)
{
    e.writeProductRow = false;
    e.writeVariations = false;
    e.writeLocations = false;
    e.product = {};
    e.variations.clear();
}

QList<ProductCacheEntry> ProductRepository::cacheEntriesFor(const QList<Product>& products,
                                                            QHash<QString, qint64>* productOfSku)
{
    QHash<QString, qint64> ownKeys;
    QHash<QString, qint64>& keptIdOfKey = productOfSku ? *productOfSku : ownKeys;
    int removed = 0;
    QList<ProductCacheEntry> entries;
    entries.reserve(products.size());
    for (const Product& p : products) {
        ProductCacheEntry e;
        e.serverId = p.id;
        if (!keepSkuOf(e, p.sku, keptIdOfKey))
            ++removed;
        if (e.writeProductRow)
            e.product = productToDbCompanion(p);
        for (const ProductVariation& g : p.productVariations) {
            for (const VariationDetail& v : g.variations) {
                // A further copy of a product brings only its stock and prices.
                if (e.writeVariations) {
                    VariationsCompanion vc;
                    vc.serverId = std::optional<qint64>(v.id);
                    vc.productServerId = std::optional<qint64>(p.id);
                    vc.productVariationId = std::optional<qint64>(g.id);
                    vc.name = v.name.value_or(QStringLiteral("Default"));
                    vc.subSku = v.subSku;
                    vc.defaultPurchasePrice = price(v.defaultPurchasePrice);
                    vc.dppIncTax = price(v.dppIncTax);
                    vc.profitPercent = price(v.profitPercent);
                    vc.defaultSellPrice = price(v.defaultSellPrice);
                    vc.sellPriceIncTax = price(v.sellPriceIncTax);
                    vc.productVariationName = g.name;
                    e.variations.append(std::move(vc));
                }
                for (const VariationLocationDetail& d : v.variationLocationDetails)
                    e.stock.append(variationLocationDetailToDbEntity(d, 0));
                for (const SellingPriceGroupPrice& sp : v.sellingPriceGroup)
                    e.prices.append({std::optional<qint64>(sp.id), std::optional<qint64>(sp.variationId), sp.priceGroupId,
                                     sp.priceIncTax, sp.priceType});
            }
        }
        for (const BusinessLocation& l : p.productLocations)
            e.locationIds.append(l.id);
        entries.append(std::move(e));
    }
    if (removed > 0)
        logger().warning(QStringLiteral("Removed %1 products with duplicate SKUs before caching.").arg(removed));
    return entries;
}

QCoro::Task<void> ProductRepository::cacheApiProducts(QList<Product> products, bool overwriteLocalEdits)
{
    if (products.isEmpty())
        co_return;
    try {
        // Named before the await: GCC 12 destroys a braced temporary written
        // inside a co_await expression twice.
        ProductCacheOptions options;
        options.overwriteLocalEdits = overwriteLocalEdits;
        const auto result = co_await productDao_.cacheProducts(cacheEntriesFor(products), std::move(options));
        if (!result.skippedUnsent.isEmpty())
            logger().info(QStringLiteral("ProductRepository: kept %1 products whose local changes are not sent yet.")
                              .arg(result.skippedUnsent.size()));
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("ProductRepository: CRITICAL - Failed during bulk cache transaction: %1\n%2")
                           .arg(QString::fromUtf8(e.what()), stackTraceOf(e)));
        throw;
    }
}

QCoro::Task<void> ProductRepository::storeDownloadBatch(QList<ProductCacheEntry> entries, FullDownload& download)
{
    ProductCacheOptions options;
    options.rewriteLocations = true;
    const ProductCacheResult stored = co_await productDao_.cacheProducts(std::move(entries), std::move(options));
    download.keptUnsent += stored.skippedUnsent.size();
    // A first download removes nothing: what it stored need not be gathered.
    if (!download.heldRows)
        co_return;
    for (qint64 local : stored.localIds)
        download.productLocalIds.insert(local);
    for (qint64 id : stored.variationServerIds)
        download.variationServerIds.insert(id);
    for (qint64 id : stored.stockServerIds)
        download.stockServerIds.insert(id);
}

QCoro::Task<void> ProductRepository::downloadLocation(int locationId, FullDownload& download)
{
    if (!online())
        throw l10n::failure([&](const S& s) { return s.productList_failure_offlineLocation(QString::number(locationId)); });
    const int pageSize = std::max(1, context_.cataloguePageSize);
    PagedDownload walk(QStringLiteral("the products of location %1").arg(locationId),
                       {pageSize, std::max(1, context_.maxCataloguePages)});
    // The next page is asked for while this one is stored: the server makes
    // it while the database writes, and the download takes about the longer
    // of the two, not their sum.
    std::optional<QCoro::Task<ProductPage>> ahead;
    // The products earlier locations brought: their copies here are read for
    // their stock alone (what a further copy gives the store).
    HeldProducts held;
    if (!download.productOfSku.isEmpty())
        held = std::make_shared<const QHash<QString, qint64>>(download.productOfSku);
    // Several pages are stored in one transaction (each commit rewrites the
    // index pages a page's rows touched), bounded so that a large catalogue
    // is never held whole.
    QList<ProductCacheEntry> batch;
    qsizetype batchProducts = 0;
    const qsizetype batchBound = std::max<qsizetype>(1, context_.productsPerWrite);
    // Room for a whole batch at once: the list's growth would move every
    // entry (some forty fields each) once per doubling.
    const auto reserveBatch = [&] { batch.reserve(std::min<qsizetype>(batchBound, 100000) + pageSize); };
    reserveBatch();
    for (int page = 1; !walk.finished(); ++page) {
        {
            ProductPage answer;
            std::optional<AppException> fetchFailure;
            // A page that failed (on a busy server, one that timed out) is
            // asked for once more: a failed location costs the whole
            // catalogue again when the sync retries it.
            for (int attempt = 1; attempt <= kPageAttempts; ++attempt) {
                try {
                    if (ahead) {
                        QCoro::Task<ProductPage> next = std::move(*ahead);
                        ahead.reset();
                        answer = co_await std::move(next);
                    } else {
                        QCoro::Task<ProductPage> asked =
                            service_.getProducts(locationId, page, pageSize, std::nullopt, held, true);
                        answer = co_await std::move(asked);
                    }
                    fetchFailure.reset();
                    break;
                } catch (const AppException& e) {
                    if (attempt < kPageAttempts && online())
                        logger().warning(QStringLiteral("ProductRepository: page %1 of location %2 failed, asked for once "
                                                        "more: %3")
                                             .arg(page)
                                             .arg(locationId)
                                             .arg(e.message()));
                    if (page == 1)
                        fetchFailure = AppException(QStringLiteral("Failed to fetch first page for location %1: %2")
                                                        .arg(locationId)
                                                        .arg(e.message()));
                    else
                        // A missing page would make the catalogue look smaller than it is.
                        fetchFailure = AppException(QStringLiteral("Failed to fetch page %1 for location %2: %3")
                                                        .arg(page)
                                                        .arg(locationId)
                                                        .arg(e.message()));
                }
                if (!online())
                    break;
            }
            if (fetchFailure) {
                // The pages that arrived are stored all the same.
                if (!batch.isEmpty())
                    co_await storeDownloadBatch(std::move(batch), download);
                throw *fetchFailure;
            }
            int removed = 0;
            for (qsizetype i : walk.take(page, answer.keys(), answer.meta)) {
                ProductPage::Record& record = answer.records[i];
                if (record.entry) {
                    ProductCacheEntry& e = *record.entry;
                    noteNewestChange(download.newestChange, record.updatedAt);
                    if (record.heldCopy)
                        markFurtherCopy(e); // its first copy holds the key
                    else if (!keepSkuOf(e, e.product.sku.value().value_or(QString()), download.productOfSku)) {
                        ++removed;
                    }
                    batch.append(std::move(e));
                    ++batchProducts;
                    continue;
                }
                if (record.product) {
                    // Read the usual way (not plain): its entry is made of the
                    // Product, in its place among the page's records.
                    const QList<Product> one{std::move(*record.product)};
                    noteNewestChange(download.newestChange, one);
                    batch.append(cacheEntriesFor(one, &download.productOfSku));
                    ++batchProducts;
                    continue;
                }
                if (!download.skipped.contains(record.problem))
                    download.skipped.append(record.problem);
                bool numeric = false;
                const qint64 id = record.key.toLongLong(&numeric);
                if (numeric)
                    download.unreadable.append(id);
            }
            if (removed > 0)
                logger().warning(QStringLiteral("Removed %1 products with duplicate SKUs before caching.").arg(removed));
        }
        if (!walk.finished() && online())
            ahead.emplace(service_.getProducts(locationId, page + 1, pageSize, std::nullopt, held, true));
        if (batch.isEmpty() || (batchProducts < batchBound && !walk.finished()))
            continue;
        // Stored as it arrives; what the download did not name is removed
        // only once it is complete.
        std::exception_ptr failure;
        try {
            co_await storeDownloadBatch(std::move(batch), download);
        } catch (...) {
            failure = std::current_exception();
        }
        batch.clear();
        batchProducts = 0;
        if (!walk.finished())
            reserveBatch();
        if (failure) {
            // The page asked for ahead is let finish before the failure goes on.
            if (ahead) {
                QCoro::Task<ProductPage> next = std::move(*ahead);
                ahead.reset();
                try {
                    co_await std::move(next);
                } catch (...) {
                }
            }
            std::rethrow_exception(failure);
        }
    }
    logger().info(QStringLiteral("ProductRepository: ") + walk.reason());
    // A download cut short must not remove the products it did not reach.
    if (!walk.complete())
        throw AppException(walk.reason());
}

QCoro::Task<QStringList> ProductRepository::forceFullProductSync(std::optional<QList<BusinessLocation>> given)
{
    QStringList skipped;
    if (!online())
        co_return skipped;
    co_await gate_.acquire();
    GateHold hold(gate_);
    QList<BusinessLocation> locations;
    if (given && !given->isEmpty())
        locations = *given;
    else if (context_.locations)
        locations = co_await context_.locations();
    if (locations.isEmpty()) {
        try {
            co_await settings_.setValue(kSyncDoneKey, QStringLiteral("true"));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("ProductRepository: Warning - Could not set sync flag (no locations): %1")
                                 .arg(QString::fromUtf8(e.what())));
        }
        co_return skipped;
    }
    // The download's pages, rows and lists take hundreds of megabytes at their
    // peak: once they are gone (however it ends), the process returns them.
    const DownloadMemory memory;
    FullDownload download;
    QStringList failed;
    QStringList why;
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    // A first download has nothing stored to compare with what it brought.
    const bool heldRows = co_await productDao_.holdsCatalogueRows();
    download.heldRows = heldRows;

    for (const BusinessLocation& location : locations) {
        try {
            co_await downloadLocation(location.id, download);
        } catch (const std::exception& e) {
            failed.append(QString::number(location.id));
            why.append(QString::fromUtf8(e.what()));
            logger().error(QStringLiteral("--- ERROR force syncing Location ID: %1: %2\n%3 ---")
                               .arg(location.id)
                               .arg(QString::fromUtf8(e.what()), stackTraceOf(e)));
        }
    }
    skipped = download.skipped;
    if (!failed.isEmpty()) {
        // The pages that arrived are stored, but nothing is removed: a partial
        // download would remove the products of the failed locations.
        logger().warning(QStringLiteral("ProductRepository: Following locations FAILED to sync products: [%1]. The stored "
                                        "catalogue was kept.")
                             .arg(failed.join(QStringLiteral(", "))));
        throw l10n::failure([&](const S& s) {
            return s.productList_failure_download(failed.join(QStringLiteral(", ")), why.join(QLatin1Char(' ')));
        });
    }
    if (!download.productLocalIds.isEmpty() && heldRows) {
        try {
            CatalogueSeen seen;
            seen.productLocalIds = QList<qint64>(download.productLocalIds.begin(), download.productLocalIds.end());
            seen.variationServerIds =
                QList<qint64>(download.variationServerIds.begin(), download.variationServerIds.end());
            seen.stockServerIds = QList<qint64>(download.stockServerIds.begin(), download.stockServerIds.end());
            seen.keepUnreadable = download.unreadable;
            const int removed = co_await productDao_.removeProductsNotIn(std::move(seen));
            logger().info(QStringLiteral("ProductRepository: full download stored %1 products, removed %2, kept %3 with "
                                         "unsent changes.")
                              .arg(download.productLocalIds.size())
                              .arg(removed)
                              .arg(download.keptUnsent));
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("ProductRepository: CRITICAL - Failed during bulk product cache: %1\n%2")
                               .arg(QString::fromUtf8(e.what()), stackTraceOf(e)));
            throw;
        }
    }
    // The catalogue is searched faster from one piece of the index.
    co_await productDao_.mergeSearchIndex();
    try {
        co_await settings_.setValue(kSyncDoneKey, QStringLiteral("true"));
        co_await settings_.setValue(kPriceGroupsStoredKey, QStringLiteral("true"));
        if (const std::optional<qint64> since = nextWindowStart(download.newestChange, startMs))
            co_await settings_.setIntValue(kChangesSinceKey, *since);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("ProductRepository: Warning - Could not set sync flag after sync attempt: %1")
                             .arg(QString::fromUtf8(e.what())));
    }
    if (!skipped.isEmpty())
        logger().warning(QStringLiteral("ProductRepository: %1 products could not be read and were left out: %2")
                             .arg(skipped.size())
                             .arg(skipped.join(QStringLiteral("; "))));
    co_return skipped;
}

QCoro::Task<std::optional<int>> ProductRepository::pullProductChanges(std::optional<QList<BusinessLocation>> given,
                                                                      QStringList* skipped)
{
    if (!online())
        co_return std::nullopt;
    co_await gate_.acquire();
    GateHold hold(gate_);
    // A bulk change pulls page after page of it.
    const DownloadMemory memory;
    const std::optional<qint64> stored = co_await settings_.getIntValue(kTimestampKey);
    if (!stored)
        co_return std::nullopt;
    if (co_await settings_.getValue(kPriceGroupsStoredKey) != QStringLiteral("true")) {
        logger().info(QStringLiteral("ProductRepository: the stored catalogue has no selling-price group prices yet; a full "
                                     "download is needed."));
        co_return std::nullopt;
    }
    // From the newest change the last run was told of; a catalogue stored
    // before that was kept asks from ten minutes before the last download.
    const std::optional<qint64> reported = co_await settings_.getIntValue(kChangesSinceKey);
    const QDateTime since = QDateTime::fromMSecsSinceEpoch(reported ? *reported : *stored - 600 * 1000);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<BusinessLocation> locations;
    if (given)
        locations = *given;
    else if (context_.locations)
        locations = co_await context_.locations();
    const int pageSize = std::max(1, context_.cataloguePageSize);
    const qint64 stockedProducts = co_await productDao_.countProducts(false, std::nullopt, std::nullopt, false);
    QDateTime newest;
    int count = 0;
    for (const BusinessLocation& location : locations) {
        // Page by page, each page stored as it arrives: a bulk change on the
        // server is never held whole.
        PagedDownload walk(QStringLiteral("the changed products of location %1").arg(location.id),
                           {pageSize, std::max(1, context_.maxCataloguePages)});
        for (int page = 1; !walk.finished(); ++page) {
            QList<Product> products;
            {
                const std::optional<ProductPage> answer =
                    co_await service_.getUpdatedProductsSince(since, location.id, page, pageSize);
                if (!answer) {
                    logger().warning(QStringLiteral("ProductRepository: incremental sync failed for location %1; a full "
                                                    "download is needed.")
                                         .arg(location.id));
                    co_return std::nullopt;
                }
                const qint64 total = answer->meta.value(QStringLiteral("total")).toInteger(-1);
                if (page == 1 && stockedProducts > 0 && total > pageSize
                    && double(total) > kMostOfTheCatalogue * double(stockedProducts)) {
                    logger().info(QStringLiteral("ProductRepository: %1 products changed at location %2, most of the %3 "
                                                 "stored; the whole catalogue is downloaded instead.")
                                      .arg(total)
                                      .arg(location.id)
                                      .arg(stockedProducts));
                    co_return std::nullopt;
                }
                for (qsizetype i : walk.take(page, answer->keys(), answer->meta)) {
                    const ProductPage::Record& record = answer->records.at(i);
                    if (record.product) {
                        products.append(*record.product);
                        continue;
                    }
                    logger().warning(QStringLiteral("ProductRepository: a changed product of location %1 could not be "
                                                    "read and was left out: %2")
                                         .arg(location.id)
                                         .arg(record.problem));
                    if (skipped && !skipped->contains(record.problem))
                        skipped->append(record.problem);
                }
            }
            if (products.isEmpty())
                continue;
            noteNewestChange(newest, products);
            count += int(products.size());
            co_await cacheApiProducts(std::move(products));
        }
        if (!walk.complete()) {
            logger().warning(QStringLiteral("ProductRepository: the changes of location %1 did not arrive whole (%2); a "
                                            "full download is needed.")
                                 .arg(location.id)
                                 .arg(walk.reason()));
            co_return std::nullopt;
        }
    }
    co_await settings_.setIntValue(kTimestampKey, now);
    if (const std::optional<qint64> next = nextWindowStart(newest, now))
        co_await settings_.setIntValue(kChangesSinceKey, *next);
    if (count > 0 && double(count) >= kLargeShareOfTheCatalogue * double(stockedProducts))
        co_await productDao_.mergeSearchIndex();
    logger().info(QStringLiteral("ProductRepository: incremental sync stored %1 changed products across %2 locations.")
                      .arg(count)
                      .arg(locations.size()));
    co_return count;
}

QCoro::Task<bool> ProductRepository::syncProductChanges(std::optional<QList<BusinessLocation>> locations,
                                                        QStringList* skipped)
{
    const auto result = co_await pullProductChanges(locations, skipped);
    co_return result.has_value();
}
