#pragma once

// Shared by the stock adjustment and transfer tests of the stock stored here:
// the sandbox's catalogue downloaded into the local store, and its figures.

#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "core/http/api_interceptor.h"
#include "core/providers/provider_container.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_details/repositories/business_details_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/products/database/variation_location_details_table.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"

#include <QJsonObject>

#include <functional>
#include <utility>

namespace stocktest {

// What a suite's configure() adds so that the catalogue can be downloaded:
// the business profile, and the locations of a super administrator.
inline void provideCatalogueSources(ProviderContainer& container)
{
    container.overrideWith(businessDetailsProvider, std::make_unique<BusinessDetailsNotifier>());
    container.overrideWith(userAuthProfileSourceProvider,
                           std::make_unique<UserAuthProfileSource>(UserAuthProfileSource{
                               [](ProviderContainer&) -> QCoro::Task<QJsonObject> { co_return QJsonObject{{"isSuperadmin", true}}; }}));
}

// Every location's catalogue, as the initial sync downloads it (the container connected).
inline void downloadCatalogue(ProviderContainer& container)
{
    awaitTask(container.read(businessDetailsRepositoryProvider).fetchBusinessDetails());
    awaitTask(container.read(productRepositoryProvider).forceFullProductSync());
}

// Runs `between` once, when the answer to the first POST to a path ending in
// `path` has come back and before its caller sees it: the server holds the
// record, the replay that posted it has not marked it here yet.
class BeforeThePostIsAnswered : public ApiInterceptor
{
public:
    BeforeThePostIsAnswered(QString path, std::function<QCoro::Task<void>()> between)
        : path_(std::move(path)), between_(std::move(between))
    {
    }
    QCoro::Task<ResponseStep> onResponse(ApiResponse response) override
    {
        if (between_ && response.request.method == "POST" && response.request.path.endsWith(path_)) {
            const std::function<QCoro::Task<void>()> between = std::exchange(between_, {});
            co_await between();
        }
        co_return ResponseStep::pass(std::move(response));
    }

private:
    QString path_;
    std::function<QCoro::Task<void>()> between_;
};

// A sandbox suite of stock records: what the queue holds here, and the
// server's stock.
class StockSandboxTest : public SandboxTest
{
protected:
    QList<QueuedOperation> queued()
    {
        return db().runBlocking([](Connection& c) { return queuedOperationsTable.select(c); });
    }
    // The server's stock of a variation at a location.
    double serverStock(int variationId, int locationId)
    {
        return serverRow("SELECT qty_available FROM variation_location_details WHERE variation_id = ? AND location_id = ?",
                         {variationId, locationId})
            ->value(QStringLiteral("qty_available"))
            .toDouble();
    }
};

// A suite of `Base` (a SandboxTest) with the sandbox's catalogue stored
// here, and the stock figures it holds.
template <class Base>
class WithCatalogue : public Base
{
protected:
    void configure(ProviderContainer& container) override
    {
        Base::configure(container);
        provideCatalogueSources(container);
    }
    void SetUp() override
    {
        Base::SetUp();
        this->setConnected(true);
        downloadCatalogue(this->container());
    }
    // The stock stored here of a variation (by its server id) at a location.
    double localStock(qint64 variationId, qint64 locationId)
    {
        return this->db().runBlocking([variationId, locationId](Connection& c) {
            const auto& t = variationLocationDetailsTable;
            double sum = 0;
            for (const VariationLocationDetailDbEntity& row :
                 t.select(c, Query(t.col(&VariationLocationDetailDbEntity::variationServerId) == variationId
                                   && t.col(&VariationLocationDetailDbEntity::locationId) == locationId)))
                sum += row.qtyAvailable;
            return sum;
        });
    }
};

} // namespace stocktest
