#pragma once

#include "core/http/base_service.h"
#include "features/products/models/product.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

struct ProductCacheEntry;

// One page of a location's catalogue as the server sent it: every record in
// its order, read or, when it cannot be read, named with the reason.
struct ProductPage {
    struct Record {
        QString key; // the record's id as text; empty when it has none
        std::optional<Product> product;
        // For a record that could not be read: "product 12 'Tea' (SKU T-1):
        // <why>"; the rest of the page is read all the same.
        QString problem;
        // A further copy of a product the caller holds whole (see
        // HeldProducts): only its id, SKU, change time, locations and its
        // variations' ids, stock and prices are read; its other texts are
        // left empty.
        bool heldCopy = false;
        // Read for the store straight from the page (asked for with
        // `asEntries`): the rows the download writes, with no Product made
        // on the way. Its product's server id is `key`; product stays none.
        std::shared_ptr<ProductCacheEntry> entry;
        // The product's change time as sent, for an entry.
        std::optional<QString> updatedAt;
    };
    QList<Record> records;
    // The answer's paging meta ("meta"), empty when it has none.
    QJsonObject meta;

    QStringList keys() const;
    QList<Product> products() const;
};

// What tells a product apart in a catalogue download: its SKU, or for one
// without SKU its id ("no-sku-<id>").
QString productSkuKey(qint64 id, const QString& sku);

// The products a download holds whole already, by productSkuKey to the id
// that holds the key: a page's record with that id and key is a further copy
// (the same product listed at another location), read for its stock alone.
using HeldProducts = std::shared_ptr<const QHash<QString, qint64>>;

// The product endpoints of the server. Failures are AppExceptions whose
// message a screen shows.
class ProductService : public BaseService
{
public:
    explicit ProductService(ApiClient& dio) : BaseService(dio) {}

    // One page of a location's catalogue ("/new_product"). A record that
    // cannot be read is named in the page, not a failure of it. With
    // `asEntries` a plain record comes as the rows the store writes
    // (Record::entry) rather than as a Product.
    QCoro::Task<ProductPage> getProducts(int locationId, int page, int perPage,
                                         std::optional<QString> searchTerm = std::nullopt, HeldProducts held = {},
                                         bool asEntries = false);
    // The request `getProducts` sends for a page: a successful answer keeps
    // its bytes only (`data` stays null), for the page reader to read once.
    static ApiRequest pageRequest(const ApiClient& client, int locationId, int page, int perPage,
                                  const std::optional<QString>& searchTerm = std::nullopt);
    // What a record that cannot be read is called: "product <id> '<name>'
    // (SKU <sku>)", each part as far as the record holds it.
    static QString recordName(const QJsonValue& record);
    // The products changed since a time at one location, one page of
    // `perPage` (0: the whole list in one answer), read like a catalogue page;
    // none when the server did not answer them (a time-out is asked once more
    // with a longer wait).
    QCoro::Task<std::optional<ProductPage>> getUpdatedProductsSince(QDateTime since, int locationId, int page = 1,
                                                                    int perPage = 0);
    // The records of a list answer's "data", each read or named with why not.
    static QList<ProductPage::Record> readRecords(const QJsonArray& data, const QString& where);
    // One record of a list answer's "data", read or named with why not.
    static ProductPage::Record readRecord(const QJsonValue& record, const QString& where);
    static constexpr int kUpdatedSinceAttempts = 2;
    static constexpr int kSlowAnswerTimeoutFactor = 4;

    QCoro::Task<Product> createProduct(QJsonObject productData);
    QCoro::Task<Product> updateProduct(qint64 serverId, QJsonObject productData);
    QCoro::Task<void> deleteProduct(qint64 serverId);

    QCoro::Task<void> activateProduct(qint64 productId);
    QCoro::Task<void> massDeactivateProducts(QList<qint64> productIds);
    QCoro::Task<void> toggleWooCommerceSync(bool disable, QList<qint64> productIds);
    QCoro::Task<void> bulkUpdateProducts(QJsonObject products);
    QCoro::Task<void> bulkUpdateProductLocations(QList<qint64> locationIds, QList<qint64> productIds,
                                                 QString updateType);
    QCoro::Task<QJsonObject> getProductStockHistory(qint64 productId, qint64 locationId);

    // The multipart fields of a create (and, after "_method", of an update).
    // Throws AppException when a variation group or entry is not a map.
    static ApiFormFields productFormFields(const QJsonObject& productData, bool forUpdate);
};

extern const Provider<ProductService> productServiceProvider;
