#pragma once

#include "core/http/base_service.h"
#include "core/json/paginated_response.h"
#include "features/barcodes/models/barcode.h"

#include <QCoroTask>
#include <QJsonObject>

// "/barcodes" on the server, as the screens reach it: the business's label
// sheet settings, fifteen to a page. Every call is made when the user acts;
// nothing is kept, cached or queued here, so every call fails while the
// server cannot be reached, and there is no local copy to choose from.
// Failures are AppExceptions carrying the text a screen shows.
class BarcodeRepository : public BaseService
{
public:
    using BaseService::BaseService;

    static constexpr int kPerPage = kBarcodesPerPage;

    // One page ("page" counts from 1); one unreadable setting fails the page.
    QCoro::Task<PaginatedResponse<Barcode>> getBarcodes(int page);
    // `body` goes as given (snake_case keys); answered 201 or 200.
    QCoro::Task<Barcode> createBarcode(QJsonObject body);
    // Answered 200 only.
    QCoro::Task<Barcode> updateBarcode(int id, QJsonObject body);
    // Answered 200 or 204; the server refuses the default setting with 409.
    QCoro::Task<void> deleteBarcode(int id);
    QCoro::Task<Barcode> setDefaultBarcode(int id);
};
