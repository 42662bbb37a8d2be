#pragma once

#include "core/database/database_providers.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "features/sell/repositories/sell_repository.h"
#include "features/sell/service/sell_service.h"

#include <functional>

extern const MemberProvider<SellDao> sellDaoProvider;
extern const MemberProvider<SellPaymentLineDao> sellPaymentLineDaoProvider;

extern const Provider<SellService> sellServiceProvider;
// Rebuilt on every change of connectivity: read it at the time of use.
extern const Provider<SellRepository> sellRepositoryProvider;

// Told when a sale has reached the server: completed there at the point of
// sale, or replayed from the queue. The sales lists' offline copy takes it in.
// The listeners are the container's own (each container, each test, has its
// set), added by the features' container set-up.
using SaleOnServerListener = std::function<void(ProviderContainer&, qint64 serverId)>;
struct SaleOnServerListeners {
    QList<SaleOnServerListener> listeners;
};
extern const Provider<SaleOnServerListeners> saleOnServerListenersProvider;
void addSaleOnServerListener(ProviderContainer& container, SaleOnServerListener listener);
void notifySaleOnServer(ProviderContainer& container, qint64 serverId);

// The local receipt of a sale, drawn by the receipts feature, which installs
// it at start-up. Without it, SellRepository::generateInvoiceDocument fails
// with a clear message. The container's own (a second container, a test,
// has its own), set by its set-up before the sale repository is first read.
using SellReceiptDocument = std::function<QCoro::Task<QByteArray>(SellRepository&, qint64 saleId, QString pageType)>;
struct SellReceiptDocumentSource {
    SellReceiptDocument document;
};
extern const Provider<SellReceiptDocumentSource> sellReceiptDocumentProvider;
void setSellReceiptDocument(ProviderContainer& container, SellReceiptDocument document);
